#include "platform/single_instance/launch_call.h"

#include <cstring>
#include <string_view>

namespace single_instance {
namespace {

constexpr const char* launch_interface_xml =
    "<node><interface name='org.morvane.SingleInstance'>"
    "<method name='HandOver'>"
    "<arg name='arguments' type='aay' direction='in'/>"
    "<arg name='working_directory' type='ay' direction='in'/>"
    "</method></interface></node>";

// The bytes of an "ay" up to its first NUL, or all of them.
std::string bytes_of(GVariant* array) {
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_variant_get_fixed_array(array, &size, 1));
  if (data == nullptr) return {};
  const void* nul = std::memchr(data, '\0', size);
  return std::string(data, nul != nullptr ? static_cast<const char*>(nul) - data : size);
}

// The bytes of an "ay" as the peer sent them, less the one NUL that ends a
// byte string made by g_variant_new_bytestring: its end, not its content.
std::string_view content_of(GVariant* array) {
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_variant_get_fixed_array(array, &size, 1));
  if (data == nullptr) return {};
  std::string_view bytes(data, size);
  if (!bytes.empty() && bytes.back() == '\0') bytes.remove_suffix(1);
  return bytes;
}

std::string longer_than(std::size_t bound) { return " is longer than " + std::to_string(bound) + " bytes"; }

// One byte string of the call, whose content adds to `total`.
std::expected<void, std::string> check_byte_string(GVariant* array, const char* what, std::size_t bound,
                                                   std::size_t& total) {
  const std::string_view bytes = content_of(array);
  if (bytes.size() > bound) return std::unexpected(what + longer_than(bound));
  if (bytes.find('\0') != std::string_view::npos) return std::unexpected(std::string(what) + " holds a NUL byte");
  total += bytes.size();
  return {};
}

}  // namespace

std::expected<void, std::string> check_launch_parameters(GVariant* parameters, const LaunchBounds& bounds) {
  // The serialised size bounds the whole call at once, so a call far past
  // the bound is refused before any of it is read; it allows for the
  // offsets and terminators around the bytes themselves.
  const gsize framing = 16 * (bounds.arguments + 1);
  if (g_variant_get_size(parameters) > bounds.total_bytes + framing)
    return std::unexpected("the command line" + longer_than(bounds.total_bytes));
  GVariant* list = g_variant_get_child_value(parameters, 0);
  GVariant* directory = g_variant_get_child_value(parameters, 1);
  const gsize count = g_variant_n_children(list);
  std::size_t total = 0;
  std::expected<void, std::string> verdict;
  if (count > bounds.arguments)
    verdict = std::unexpected("the command line has more than " + std::to_string(bounds.arguments) + " arguments");
  else
    verdict = check_byte_string(directory, "the working directory", bounds.argument_bytes, total);
  for (gsize i = 0; verdict && i < count; ++i) {
    GVariant* item = g_variant_get_child_value(list, i);
    verdict = check_byte_string(item, "an argument", bounds.argument_bytes, total);
    g_variant_unref(item);
  }
  if (verdict && total > bounds.total_bytes) verdict = std::unexpected("the command line" + longer_than(bounds.total_bytes));
  g_variant_unref(directory);
  g_variant_unref(list);
  return verdict;
}

GDBusInterfaceInfo* launch_interface_info() {
  static GDBusNodeInfo* const node = g_dbus_node_info_new_for_xml(launch_interface_xml, nullptr);
  return node->interfaces[0];
}

std::string launch_object_path(const std::string& identifier) {
  std::string path = "/";
  for (const char c : identifier) path += c == '.' ? '/' : c == '-' ? '_' : c;
  return path;
}

GVariant* launch_parameters(std::span<const std::string> arguments, const std::string& working_directory) {
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("aay"));
  for (const auto& argument : arguments) g_variant_builder_add(&list, "@ay", g_variant_new_bytestring(argument.c_str()));
  return g_variant_new("(@aay@ay)", g_variant_builder_end(&list), g_variant_new_bytestring(working_directory.c_str()));
}

ForwardedCommandLine read_launch_parameters(GVariant* parameters) {
  ForwardedCommandLine out;
  GVariant* list = g_variant_get_child_value(parameters, 0);
  const gsize count = g_variant_n_children(list);
  for (gsize i = 0; i < count; ++i) {
    GVariant* item = g_variant_get_child_value(list, i);
    std::string argument = bytes_of(item);
    g_variant_unref(item);
    // Arguments are texts: one that is not valid UTF-8 is skipped, except the
    // program path, which always comes first.
    if (i == 0 || g_utf8_validate(argument.data(), static_cast<gssize>(argument.size()), nullptr))
      out.arguments.push_back(std::move(argument));
  }
  g_variant_unref(list);
  GVariant* directory = g_variant_get_child_value(parameters, 1);
  out.working_directory = bytes_of(directory);
  g_variant_unref(directory);
  return out;
}

}  // namespace single_instance
