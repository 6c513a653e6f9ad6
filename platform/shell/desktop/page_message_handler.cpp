// The one page message handler of every web view, with WebKit's reply API:
// a page posts one text and gets a promise of one reply text. The shared part
// may answer later; the reply stays referenced until then, and one never
// given is released (WebKit then answers with undefined).

#include <memory>

#include "platform/shell/bridge/protocol.h"
#include "platform/shell/desktop/native_window.h"

namespace shell::desktop {
namespace {

// The reply of one message and the script context to make its value in.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  bool answered = false;

  PendingReply(WebKitScriptMessageReply* pending, JSCContext* script_context)
      : reply(webkit_script_message_reply_ref(pending)), context(JSC_CONTEXT(g_object_ref(script_context))) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }

  void answer(const std::string& text) {
    if (answered) return;
    answered = true;
    g_autoptr(GBytes) bytes = g_bytes_new(text.data(), text.size());
    g_autoptr(JSCValue) value = jsc_value_new_string_from_bytes(context, bytes);
    webkit_script_message_reply_return_value(reply, value);
  }
};

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto* window = static_cast<PortWindow*>(data);
  if (!jsc_value_is_string(value)) {
    webkit_script_message_reply_return_error_message(reply, "a page message must be a text");
    return TRUE;
  }
  g_autoptr(GBytes) bytes = jsc_value_to_string_as_bytes(value);
  gsize size = 0;
  const auto* text = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  const char* page_url = window->view != nullptr ? webkit_web_view_get_uri(window->view) : nullptr;
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
  window->signals.page_message(PageMessage{
      .body = std::string(text != nullptr ? text : "", size),
      .page_url = page_url != nullptr ? page_url : "",
      .reply = [pending](std::string answer) { pending->answer(answer); }});
  return TRUE;
}

}  // namespace

Result<> register_page_message_handler(WebKitUserContentManager* content, PortWindow& window) {
  const std::string name(bridge::message_handler_name);
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(content, name.c_str(), nullptr))
    return fail("can't register the page message handler " + name);
  const std::string signal = "script-message-with-reply-received::" + name;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(on_message), &window);
  return {};
}

}  // namespace shell::desktop
