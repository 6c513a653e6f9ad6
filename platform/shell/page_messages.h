#pragma once
// Messages that pages post to their web view's one page message handler
// (shell::bridge::message_handler_name). The caller's window is the one whose
// web view received the message: it comes from the shell's own records,
// never from the message.

#include "platform/shell/app.h"
#include "platform/shell/port.h"

namespace shell {

// Today's one message: the opener's link interception,
//     {"open_link": "<absolute URL>"}
// handed to the desktop's default handler when the opener intercepts links
// and the URL is http, https, mailto or tel. Every message is answered, with
// {"ok": null} or {"error": "<text>"}.
void receive_page_message(const AppHandle& app, const WindowHandle& window, PageMessage message);

}  // namespace shell
