#include "platform/shell/bridge/page_script.h"

namespace shell::bridge {

std::string callback_script(std::uint32_t callback_id, const Json& value) {
  const std::string json = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::string script = "window.__SHELL_IPC__.callback(" + std::to_string(callback_id) + ", ";
  script.reserve(script.size() + json.size() + 4);
  // U+2028 and U+2029 (E2 80 A8 / E2 80 A9) are valid in JSON strings; they
  // are escaped so that the text is a script in every engine.
  for (std::size_t i = 0; i < json.size(); ++i) {
    if (json[i] == '\xE2' && i + 2 < json.size() && json[i + 1] == '\x80' &&
        (json[i + 2] == '\xA8' || json[i + 2] == '\xA9')) {
      script += json[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      script.push_back(json[i]);
    }
  }
  script += ");";
  return script;
}

std::vector<std::string> webview_scripts(const AppContext& context, std::string_view key,
                                         std::string_view window_label, std::string_view webview_label) {
  std::vector<std::string> scripts;
  if (!context.bridge_scripts || context.bridge_scripts->empty()) return scripts;
  const auto& list = *context.bridge_scripts;
  const Json labels{{"window", window_label}, {"webview", webview_label}};
  std::string core = "(function (__shellIpcKey, __shellLabels) {";
  core += list.front();
  core += "})(\"" + std::string(key) + "\", " + labels.dump(-1, ' ', false, Json::error_handler_t::replace) + ");\n";
  scripts.push_back(std::move(core));
  for (std::size_t i = 1; i < list.size(); ++i) scripts.emplace_back(list[i]);
  return scripts;
}

}  // namespace shell::bridge
