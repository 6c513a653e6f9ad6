// The cost of the image and menu page commands on the recording port, as the
// service's dashboard calls them through the page bridge (request decoded,
// checked against the application's own permission table, served, reply
// encoded): image new and rgba for a 256 x 256 picture, a menu of 100 items
// built with new and append, and such a menu rendered for a port.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "bench/support/recording_dashboard.h"
#include "platform/shell/app/state.h"
#include "platform/shell/resources/menu_render.h"

namespace {

using nlohmann::json;

using bench_support::exchange;

std::string body(const char* command, const json& args) { return bench_support::dashboard_request(command, args); }

// The result of one call.
json send(const std::string& request) {
  json parsed = json::parse(exchange(request), nullptr, false);
  return parsed.is_object() && parsed.contains("ok") ? parsed["ok"] : json(nullptr);
}

std::vector<int> picture(int side) {
  std::vector<int> rgba(std::size_t(side) * side * 4);
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<int>(i % 251);
  return rgba;
}

void BM_ImageNew256(benchmark::State& state) {
  const std::string request = body("plugin:image|new", {{"rgba", picture(256)}, {"width", 256}, {"height", 256}});
  for (auto _ : state) {
    const json rid = send(request);
    if (!rid.is_number()) state.SkipWithError("image new failed");
    state.PauseTiming();
    send(body("plugin:resources|close", {{"rid", rid}}));
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * request.size());
}
BENCHMARK(BM_ImageNew256)->Unit(benchmark::kMillisecond);

void BM_ImageRgba256(benchmark::State& state) {
  const json rid = send(body("plugin:image|new", {{"rgba", picture(256)}, {"width", 256}, {"height", 256}}));
  const std::string request = body("plugin:image|rgba", {{"rid", rid}});
  std::size_t bytes = 0;
  for (auto _ : state) {
    // The reply text is what the page receives; reading it back is the page's.
    const std::string reply = exchange(request);
    if (!reply.starts_with(R"({"ok":[)")) state.SkipWithError("image rgba failed");
    bytes += reply.size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  send(body("plugin:resources|close", {{"rid", rid}}));
}
BENCHMARK(BM_ImageRgba256)->Unit(benchmark::kMillisecond);

// 100 items made with "new", a menu made, the items appended in one call,
// and the menu rendered as a port is given it.
void BM_MenuBuild100(benchmark::State& state) {
  std::vector<std::string> items;
  for (int i = 0; i < 100; ++i) {
    json options = {{"id", "item-" + std::to_string(i)}, {"text", "Conversation " + std::to_string(i)}};
    if (i < 9) options["accelerator"] = "Ctrl+" + std::to_string(i + 1);
    items.push_back(body("plugin:menu|new", {{"kind", "MenuItem"}, {"options", options}}));
  }
  const std::string new_menu = body("plugin:menu|new", {{"kind", "Menu"}, {"options", json::object()}});
  std::size_t entries = 0;
  for (auto _ : state) {
    json pairs = json::array();
    std::vector<json> rids;
    for (const std::string& request : items) {
      const json made = send(request);
      pairs.push_back({made[0], "MenuItem"});
      rids.push_back(made[0]);
    }
    const json menu = send(new_menu);
    send(body("plugin:menu|append", {{"rid", menu[0]}, {"kind", "Menu"}, {"items", pairs}}));
    const auto& tables = bench_support::dashboard().state->resources.tables;
    const auto& node = std::get<shell::resources::NodePtr>(tables.webviews.at("main").held.at(menu[0].get<std::uint32_t>()));
    const shell::resources::MenuRendering rendering = shell::resources::render_menu(node);
    entries += rendering.spec.entries.size();
    state.PauseTiming();
    for (const json& rid : rids) send(body("plugin:resources|close", {{"rid", rid}}));
    send(body("plugin:resources|close", {{"rid", menu[0]}}));
    state.ResumeTiming();
  }
  if (entries != 100 * static_cast<std::size_t>(state.iterations())) state.SkipWithError("the menu lost items");
}
BENCHMARK(BM_MenuBuild100)->Unit(benchmark::kMicrosecond);

// Rendering alone: what every change to a shown menu costs on top of the port.
void BM_MenuRender100(benchmark::State& state) {
  json pairs = json::array();
  for (int i = 0; i < 100; ++i) {
    const json made = send(body("plugin:menu|new", {{"kind", i % 10 == 0 ? "Check" : "MenuItem"},
                                                    {"options", {{"text", "Conversation " + std::to_string(i)}}}}));
    pairs.push_back({made[0], i % 10 == 0 ? "Check" : "MenuItem"});
  }
  const json menu = send(body("plugin:menu|new", {{"kind", "Menu"}, {"options", {{"items", pairs}}}}));
  const auto& tables = bench_support::dashboard().state->resources.tables;
  const auto node = std::get<shell::resources::NodePtr>(tables.webviews.at("main").held.at(menu[0].get<std::uint32_t>()));
  for (auto _ : state) {
    const shell::resources::MenuRendering rendering = shell::resources::render_menu(node);
    benchmark::DoNotOptimize(rendering.spec.entries.data());
  }
}
BENCHMARK(BM_MenuRender100)->Unit(benchmark::kMicrosecond);

}  // namespace
