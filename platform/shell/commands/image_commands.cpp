// The image plug-in's commands: pictures a page makes from RGBA bytes, from
// an image file's bytes or from an image file, held for its web view and
// read back as RGBA and size. Decoding is the port's (the desktop's image
// loaders); every picture counts against the web view's memory budget.

#include "platform/shell/app/app_services.h"
#include "platform/shell/commands/command_support.h"
#include "platform/shell/commands/commands.h"
#include "platform/shell/commands/image_file.h"
#include "platform/shell/commands/resource_arguments.h"
#include "platform/shell/pages/held_resources.h"

namespace shell::commands {
namespace {

constexpr std::string_view prefix = "plugin:image|";

using Outcome = std::expected<Json, std::string>;

Outcome held(const AppHandle& app, const Invocation& call, std::shared_ptr<resources::ImageResource> image) {
  auto rid = hold_page_resource(app, call.webview_label, std::move(image));
  if (!rid) return std::unexpected(rid.error().message);
  return Json(*rid);
}

Outcome new_image(const AppHandle& app, const Invocation& call) {
  auto width = resources::image_side(call.args, "width");
  if (!width) return std::unexpected(width.error());
  auto height = resources::image_side(call.args, "height");
  if (!height) return std::unexpected(height.error());
  const std::size_t count = std::size_t{*width} * *height * 4;
  const auto rgba = call.args.find("rgba");
  if (rgba == call.args.end() || rgba->is_null()) return std::unexpected("missing argument \"rgba\"");
  if (rgba->is_array() && rgba->size() != count)
    return std::unexpected("argument \"rgba\" must hold " + std::to_string(count) + " bytes for " +
                           std::to_string(*width) + " x " + std::to_string(*height) + " pixels, not " +
                           std::to_string(rgba->size()));
  const auto& budget = page_resources(app, call.webview_label).budget;
  if (count > resources::remaining(*budget)) return std::unexpected(resources::over_budget_message(*budget));
  auto bytes = resources::byte_array(*rgba, "rgba", count);
  if (!bytes) return std::unexpected(bytes.error());
  auto image = resources::make_image(std::move(*bytes), *width, *height, budget);
  if (!image) return std::unexpected(image.error().message);
  return held(app, call, std::move(*image));
}

// Decodes an image file's bytes with the port; the port's error (which never
// quotes the bytes) after `source`. A picture larger than the page's whole
// budget is stopped by the port before its pixels are made; one that fits
// the budget but not what is left of it is refused as any resource is.
Outcome decoded(const AppHandle& app, const Invocation& call, const std::vector<std::uint8_t>& bytes,
                const std::string& source) {
  auto port = port_of(app);
  if (!port) return std::unexpected(port.error().message);
  if (!(*port)->decode_image) return std::unexpected(std::string("this desktop can't decode images"));
  const auto& budget = page_resources(app, call.webview_label).budget;
  auto image = (*port)->decode_image((*port)->self, bytes, budget->limit);
  if (!image) return std::unexpected(source + image.error().message);
  const auto pixels = rgba(*image);
  auto made = resources::make_image(std::vector<std::uint8_t>(pixels.begin(), pixels.end()), image->width,
                                    image->height, budget);
  if (!made) return std::unexpected(made.error().message);
  return held(app, call, std::move(*made));
}

Outcome from_bytes(const AppHandle& app, const Invocation& call) {
  const auto member = call.args.is_object() ? call.args.find("bytes") : call.args.end();
  if (member == call.args.end() || member->is_null()) return std::unexpected("missing argument \"bytes\"");
  auto bytes = resources::byte_array(*member, "bytes", max_image_file_bytes);
  if (!bytes) return std::unexpected(bytes.error());
  return decoded(app, call, *bytes, "");
}

Outcome from_path(const AppHandle& app, const Invocation& call) {
  auto path = text_argument(call.args, "path");
  if (!path) return std::unexpected(path.error());
  auto bytes = read_image_file(*path);
  if (!bytes) return std::unexpected(bytes.error());
  return decoded(app, call, *bytes, "\"" + *path + "\": ");
}

Outcome rgba_of(const AppHandle& app, const Invocation& call) {
  auto image = image_argument(app, call);
  if (!image) return std::unexpected(image.error());
  const auto pixels = rgba((*image)->image);
  Json bytes = Json::array();
  bytes.get_ref<Json::array_t&>().assign(pixels.begin(), pixels.end());
  return bytes;
}

Outcome size_of(const AppHandle& app, const Invocation& call) {
  auto image = image_argument(app, call);
  if (!image) return std::unexpected(image.error());
  return Json{{"width", (*image)->image.width}, {"height", (*image)->image.height}};
}

}  // namespace

void add_image_commands(CommandTable& table, const AppRef& app) {
  const std::pair<std::string_view, Outcome (*)(const AppHandle&, const Invocation&)> commands[] = {
      {"new", new_image}, {"from_bytes", from_bytes}, {"from_path", from_path}, {"rgba", rgba_of}, {"size", size_of}};
  for (const auto& [name, serve] : commands) {
    table[std::string(prefix) + std::string(name)] =
        with_app(app, [serve](const AppHandle& handle, Invocation call) { reply_with(call, serve(handle, call)); });
  }
}

}  // namespace shell::commands
