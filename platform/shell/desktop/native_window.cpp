#include "platform/shell/desktop/native_window.h"

#include "platform/shell/core/guard.h"

namespace shell::desktop {

namespace {

// Every top-level navigation of the web view, first load included, is put to
// the window's navigation filter. The WebKit API does not tell main-frame
// from sub-frame navigations, so both are filtered; new-window requests are
// refused by the web view itself (no "create" handler).
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  auto* callbacks = static_cast<NativeWindowCallbacks*>(data);
  bool allowed = true;
  core::call_guarded([&] {
    if (!callbacks->navigation_filter) return;
    auto* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    auto target = url::parse(uri != nullptr ? uri : "");
    // A target that doesn't parse is never offered to the filter: refused.
    allowed = target && callbacks->navigation_filter(*target);
  });
  if (allowed) return FALSE;  // WebKit's default decision: go ahead
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  auto* callbacks = static_cast<NativeWindowCallbacks*>(data);
  bool prevented = false;
  core::call_guarded([&] { prevented = callbacks->on_close_request && callbacks->on_close_request(); });
  return prevented ? TRUE : FALSE;
}

void deliver(NativeWindowCallbacks* callbacks, WindowEvent::Kind kind) {
  core::call_guarded([&] {
    if (callbacks->on_event) callbacks->on_event(kind);
  });
}

gboolean on_configure_event(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  auto* window = static_cast<NativeWindow*>(data);
  const bool resized = event->width != window->last_width || event->height != window->last_height;
  const bool moved = event->x != window->last_x || event->y != window->last_y;
  window->last_width = event->width;
  window->last_height = event->height;
  window->last_x = event->x;
  window->last_y = event->y;
  if (resized) deliver(window->callbacks.get(), WindowEvent::Kind::resized);
  if (moved) deliver(window->callbacks.get(), WindowEvent::Kind::moved);
  return FALSE;
}

gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer data) {
  deliver(static_cast<NativeWindowCallbacks*>(data), WindowEvent::Kind::focused);
  return FALSE;
}

gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer data) {
  deliver(static_cast<NativeWindowCallbacks*>(data), WindowEvent::Kind::unfocused);
  return FALSE;
}

void on_destroy(GtkWidget*, gpointer data) {
  auto* window = static_cast<NativeWindow*>(data);
  // GTK frees the window and its web view: nothing may call back into this
  // record afterwards.
  NativeWindowCallbacks* callbacks = window->callbacks.get();
  g_signal_handlers_disconnect_by_data(window->view, callbacks);
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(window->view);
  for (const auto& handler : callbacks->message_handlers) g_signal_handlers_disconnect_by_data(content, handler.get());
  window->window = nullptr;
  window->view = nullptr;
  deliver(callbacks, WindowEvent::Kind::destroyed);
}

void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* handler = static_cast<ScriptMessageHandler*>(data);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) return;  // every handler takes a text
  char* text = jsc_value_to_string(value);
  std::string message = text != nullptr ? text : "";
  g_free(text);
  core::call_guarded([&] { handler->receive(std::move(message)); });
}

void set_icon(GtkWindow* window, const Image& icon) {
  auto pixels = rgba(icon);
  if (icon.width == 0 || icon.height == 0 || pixels.size() != std::size_t{icon.width} * icon.height * 4) return;
  GBytes* bytes = g_bytes_new(pixels.data(), pixels.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                                static_cast<int>(icon.height), static_cast<int>(icon.width) * 4);
  g_bytes_unref(bytes);
  gtk_window_set_icon(window, pixbuf);
  g_object_unref(pixbuf);
}

}  // namespace

Result<std::unique_ptr<NativeWindow>> open_native_window(const WindowBuilder& builder,
                                                        const std::optional<Image>& icon,
                                                        std::span<const std::string> page_scripts,
                                                        std::span<const ScriptMessageHandler> message_handlers,
                                                        NativeWindowCallbacks callbacks) {
  auto native = std::make_unique<NativeWindow>();
  native->callbacks = std::make_unique<NativeWindowCallbacks>(std::move(callbacks));
  NativeWindowCallbacks* data = native->callbacks.get();

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  for (const auto& script : page_scripts) {
    WebKitUserScript* user_script =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, user_script);
    webkit_user_script_unref(user_script);
  }
  for (const auto& handler : message_handlers) {
    if (!webkit_user_content_manager_register_script_message_handler(content, handler.name.c_str())) {
      g_object_unref(content);
      return fail("can't register the page message handler " + handler.name);
    }
    auto& kept = data->message_handlers.emplace_back(std::make_unique<ScriptMessageHandler>(handler));
    const std::string signal = "script-message-received::" + handler.name;
    g_signal_connect(content, signal.c_str(), G_CALLBACK(on_script_message), kept.get());
  }

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content, nullptr));
  g_object_unref(content);  // the view holds it now
  if (view == nullptr) return fail("can't create the web view");

  auto* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  if (window == nullptr) return fail("can't create the window");
  native->window = window;
  native->view = view;

  gtk_window_set_title(window, builder.title.c_str());
  // GTK sizes are logical pixels: the monitor's scale factor is applied by GDK.
  gtk_window_set_default_size(window, static_cast<int>(builder.inner_width), static_cast<int>(builder.inner_height));
  if (builder.min_inner_width || builder.min_inner_height) {
    GdkGeometry hints{};
    hints.min_width = static_cast<int>(builder.min_inner_width.value_or(0.0));
    hints.min_height = static_cast<int>(builder.min_inner_height.value_or(0.0));
    gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  if (icon) set_icon(window, *icon);

  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show(GTK_WIDGET(view));

  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), data);
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), data);
  g_signal_connect(window, "configure-event", G_CALLBACK(on_configure_event), native.get());
  g_signal_connect(window, "focus-in-event", G_CALLBACK(on_focus_in), data);
  g_signal_connect(window, "focus-out-event", G_CALLBACK(on_focus_out), data);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), native.get());

  gtk_widget_show(GTK_WIDGET(window));
  gdk_display_flush(gtk_widget_get_display(GTK_WIDGET(window)));  // mapped now, not at the next loop turn
  webkit_web_view_load_uri(view, std::string(url::href(builder.url)).c_str());
  return native;
}

Result<> show_native(NativeWindow& window) {
  if (window.window == nullptr) return fail("the window was destroyed");
  gtk_widget_show(GTK_WIDGET(window.window));
  gdk_display_flush(gtk_widget_get_display(GTK_WIDGET(window.window)));
  return {};
}

Result<> hide_native(NativeWindow& window) {
  if (window.window == nullptr) return fail("the window was destroyed");
  gtk_widget_hide(GTK_WIDGET(window.window));
  return {};
}

Result<> unminimize_native(NativeWindow& window) {
  if (window.window == nullptr) return fail("the window was destroyed");
  gtk_window_deiconify(window.window);
  return {};
}

Result<> focus_native(NativeWindow& window) {
  if (window.window == nullptr) return fail("the window was destroyed");
  gtk_window_present(window.window);
  return {};
}

Result<> eval_native(NativeWindow& window, std::string_view script) {
  if (window.view == nullptr) return fail("the window was destroyed");
  webkit_web_view_evaluate_javascript(window.view, script.data(), static_cast<gssize>(script.size()), nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
  return {};
}

}  // namespace shell::desktop
