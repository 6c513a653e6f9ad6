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

}  // namespace shell::bridge
