// Windows of the desktop port: a GTK window with one WebKit web view (below
// the menu bar, when there is one), its page scripts and its page message
// handler. Signals are wired in one
// function per object (window, web view); every callback goes to the
// signals the shared part handed in, which guard themselves.

#include "platform/shell/desktop/native_window.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/shell/desktop/desktop_port.h"
#include "platform/shell/desktop/web_context.h"

namespace shell::desktop {
namespace {

// Every top-level navigation of the web view, first load included, is put to
// the window's navigation signal. The WebKit API does not tell main-frame
// from sub-frame navigations, so both are put to it; new-window requests are
// refused by the web view itself (no "create" handler).
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  auto* window = static_cast<PortWindow*>(data);
  auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (window->signals.navigation(uri != nullptr ? uri : "")) return FALSE;  // WebKit's default: go ahead
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  return static_cast<PortWindow*>(data)->signals.close_requested() ? TRUE : FALSE;
}

gboolean on_configure_event(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  auto* window = static_cast<PortWindow*>(data);
  const bool resized = event->width != window->last_width || event->height != window->last_height;
  const bool moved = event->x != window->last_x || event->y != window->last_y;
  window->last_width = event->width;
  window->last_height = event->height;
  window->last_x = event->x;
  window->last_y = event->y;
  if (resized) window->signals.event(WindowEvent::Kind::resized);
  if (moved) window->signals.event(WindowEvent::Kind::moved);
  return FALSE;
}

gboolean on_window_state_event(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  auto* window = static_cast<PortWindow*>(data);
  const GdkWindowState state = event->new_window_state;
  window->minimized = (state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  window->maximized = (state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  window->fullscreen = (state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  window->above = (state & GDK_WINDOW_STATE_ABOVE) != 0;
  return FALSE;
}

void on_scale_factor(GObject*, GParamSpec*, gpointer data) {
  static_cast<PortWindow*>(data)->signals.event(WindowEvent::Kind::scale_changed);
}

// The desktop's theme settings are one for all windows; each window hears
// their changes on its own.
void on_theme_setting(GObject*, GParamSpec*, gpointer data) {
  static_cast<PortWindow*>(data)->signals.event(WindowEvent::Kind::theme_changed);
}

gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer data) {
  auto* window = static_cast<PortWindow*>(data);
  window->focused = true;
  window->signals.event(WindowEvent::Kind::focused);
  return FALSE;
}

gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer data) {
  auto* window = static_cast<PortWindow*>(data);
  window->focused = false;
  window->signals.event(WindowEvent::Kind::unfocused);
  return FALSE;
}

void on_destroy(GtkWidget*, gpointer data) {
  auto* window = static_cast<PortWindow*>(data);
  // GTK frees the window and its web view: nothing may call back into this
  // record afterwards.
  g_signal_handlers_disconnect_by_data(window->view, window);
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(window->view), window);
  g_signal_handlers_disconnect_by_data(gtk_settings_get_default(), window);
  if (window->about != nullptr) {
    g_signal_handlers_disconnect_by_data(window->about, window);
    gtk_widget_destroy(window->about);
  }
  g_clear_object(&window->menu_bar_keys);
  window->menu_bar_activated.reset();
  window->window = nullptr;
  window->view = nullptr;
  window->content = nullptr;
  window->menu_bar = nullptr;
  window->about = nullptr;
  window->signals.event(WindowEvent::Kind::destroyed);
  // The record goes on a later loop turn, not while GTK is still inside its
  // signal handlers.
  g_idle_add(
      [](gpointer record) {
        delete static_cast<PortWindow*>(record);
        return G_SOURCE_REMOVE;
      },
      window);
}

void connect_window_signals(PortWindow& window) {
  g_signal_connect(window.window, "delete-event", G_CALLBACK(on_delete_event), &window);
  g_signal_connect(window.window, "configure-event", G_CALLBACK(on_configure_event), &window);
  g_signal_connect(window.window, "window-state-event", G_CALLBACK(on_window_state_event), &window);
  g_signal_connect(window.window, "focus-in-event", G_CALLBACK(on_focus_in), &window);
  g_signal_connect(window.window, "focus-out-event", G_CALLBACK(on_focus_out), &window);
  g_signal_connect(window.window, "destroy", G_CALLBACK(on_destroy), &window);
  g_signal_connect(window.window, "notify::scale-factor", G_CALLBACK(on_scale_factor), &window);
  GtkSettings* settings = gtk_settings_get_default();
  g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(on_theme_setting), &window);
  g_signal_connect(settings, "notify::gtk-application-prefer-dark-theme", G_CALLBACK(on_theme_setting), &window);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<PortWindow*>(data)->signals.document_changed();
}

void connect_view_signals(PortWindow& window) {
  g_signal_connect(window.view, "decide-policy", G_CALLBACK(on_decide_policy), &window);
  g_signal_connect(window.view, "load-changed", G_CALLBACK(on_load_changed), &window);
}

void set_icon(GtkWindow* window, const Image& icon) {
  auto pixels = rgba(icon);
  if (icon.width == 0 || icon.height == 0 || pixels.size() != std::size_t{icon.width} * icon.height * 4) return;
  g_autoptr(GBytes) bytes = g_bytes_new(pixels.data(), pixels.size());
  g_autoptr(GdkPixbuf) pixbuf =
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                static_cast<int>(icon.height), static_cast<int>(icon.width) * 4);
  gtk_window_set_icon(window, pixbuf);
}

void set_minimum_size(GtkWindow* window, const WindowSpec& spec) {
  if (!spec.min_inner_width && !spec.min_inner_height) return;
  GdkGeometry hints{};
  hints.min_width = static_cast<int>(spec.min_inner_width.value_or(0.0));
  hints.min_height = static_cast<int>(spec.min_inner_height.value_or(0.0));
  gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
}

// The content manager of a new web view: the page scripts in the main frame
// at document start, in order, and the page message handler.
Result<WebKitUserContentManager*> content_for(const WindowSpec& spec, PortWindow& window) {
  g_autoptr(WebKitUserContentManager) content = webkit_user_content_manager_new();
  for (const auto& script : spec.page_scripts) {
    g_autoptr(WebKitUserScript) user_script = webkit_user_script_new(
        script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
        nullptr);
    webkit_user_content_manager_add_script(content, user_script);
  }
  if (auto registered = register_page_message_handler(content, window); !registered)
    return std::unexpected(registered.error());
  return static_cast<WebKitUserContentManager*>(g_steal_pointer(&content));
}

PhysicalPosition physical_position(int x, int y, double scale) {
  return {static_cast<std::int32_t>(std::lround(x * scale)), static_cast<std::int32_t>(std::lround(y * scale))};
}

PhysicalSize physical_size(int width, int height, double scale) {
  return {static_cast<std::uint32_t>(std::lround(std::max(0, width) * scale)),
          static_cast<std::uint32_t>(std::lround(std::max(0, height) * scale))};
}

}  // namespace

Result<PortWindow*> open_window(void*, const WindowSpec& spec, WindowSignals signals) {
  auto context = web_context();  // the first window makes the web profile
  if (!context) return std::unexpected(context.error());
  auto record = std::make_unique<PortWindow>();
  record->signals = std::move(signals);
  auto made = content_for(spec, *record);
  if (!made) return std::unexpected(made.error());
  g_autoptr(WebKitUserContentManager) content = *made;  // the view takes its own reference
  record->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", *context,
                                              "user-content-manager", content, nullptr));
  record->window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));

  GtkWindow* window = record->window;
  gtk_window_set_title(window, spec.title.c_str());
  // GTK sizes are logical pixels: the monitor's scale factor is applied by GDK.
  gtk_window_set_default_size(window, static_cast<int>(spec.inner_width), static_cast<int>(spec.inner_height));
  set_minimum_size(window, spec);
  if (spec.icon) set_icon(window, *spec.icon);
#ifdef SORBENTA_DEVTOOLS
  webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(record->view), TRUE);
#endif
  // A box, so that a menu bar can be put above the web view later; the web
  // view takes all the room the bar leaves.
  record->content = GTK_BOX(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
  gtk_box_pack_end(record->content, GTK_WIDGET(record->view), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(record->content));
  gtk_widget_show(GTK_WIDGET(record->view));
  gtk_widget_show(GTK_WIDGET(record->content));

  PortWindow* opened = record.release();  // freed after its "destroy"
  connect_view_signals(*opened);
  connect_window_signals(*opened);
  gtk_widget_show(GTK_WIDGET(window));
  gdk_display_flush(gtk_widget_get_display(GTK_WIDGET(window)));  // mapped now, not at the next loop turn
  return opened;
}

Result<> load_url(PortWindow* window, std::string_view url) {
  if (auto live = window_alive(window); !live) return live;
  webkit_web_view_load_uri(window->view, std::string(url).c_str());
  return {};
}

Result<> show(PortWindow* window) {
  if (auto live = window_alive(window); !live) return live;
  gtk_widget_show(GTK_WIDGET(window->window));
  gdk_display_flush(gtk_widget_get_display(GTK_WIDGET(window->window)));
  return {};
}

Result<> hide(PortWindow* window) {
  if (auto live = window_alive(window); !live) return live;
  gtk_widget_hide(GTK_WIDGET(window->window));
  return {};
}

Result<> minimize(PortWindow* window) {
  if (auto live = window_alive(window); !live) return live;
  gtk_window_iconify(window->window);
  return {};
}

Result<> unminimize(PortWindow* window) {
  if (auto live = window_alive(window); !live) return live;
  gtk_window_deiconify(window->window);
  return {};
}

Result<> focus(PortWindow* window) {
  if (auto live = window_alive(window); !live) return live;
  gtk_window_present(window->window);
  return {};
}

Result<> set_size(PortWindow* window, double inner_width, double inner_height) {
  if (auto live = window_alive(window); !live) return live;
  gtk_window_resize(window->window, std::max(1, static_cast<int>(inner_width)),
                    std::max(1, static_cast<int>(inner_height)));
  return {};
}

Result<WindowStatus> status(PortWindow* window) {
  if (auto live = window_alive(window); !live) return std::unexpected(live.error());
  int width = 0;
  int height = 0;
  gtk_window_get_size(window->window, &width, &height);
  return WindowStatus{.visible = gtk_widget_get_visible(GTK_WIDGET(window->window)) != FALSE,
                      .minimized = window->minimized,
                      .focused = window->focused,
                      .inner_width = static_cast<double>(width),
                      .inner_height = static_cast<double>(height)};
}

Result<WindowFacts> window_facts(PortWindow* window) {
  if (auto live = window_alive(window); !live) return std::unexpected(live.error());
  GtkWindow* gtk_window = window->window;
  GtkWidget* widget = GTK_WIDGET(gtk_window);
  // GTK's sizes and positions are logical pixels; GDK scales them by this.
  const double scale = gtk_widget_get_scale_factor(widget);
  WindowFacts facts;
  const char* title = gtk_window_get_title(gtk_window);
  facts.title = title != nullptr ? title : "";
  facts.scale_factor = scale;

  int width = 0;
  int height = 0;
  gtk_window_get_size(gtk_window, &width, &height);
  facts.inner_size = physical_size(width, height, scale);
  GdkWindow* native = gtk_widget_get_window(widget);
  if (native != nullptr) {
    int x = 0;
    int y = 0;
    gdk_window_get_origin(native, &x, &y);
    facts.inner_position = physical_position(x, y, scale);
    GdkRectangle frame{};
    gdk_window_get_frame_extents(native, &frame);
    facts.outer_position = physical_position(frame.x, frame.y, scale);
    facts.outer_size = physical_size(frame.width, frame.height, scale);
  } else {
    int x = 0;
    int y = 0;
    gtk_window_get_position(gtk_window, &x, &y);
    facts.inner_position = facts.outer_position = physical_position(x, y, scale);
    facts.outer_size = facts.inner_size;
  }
  int view_x = 0;
  int view_y = 0;
  gtk_widget_translate_coordinates(GTK_WIDGET(window->view), widget, 0, 0, &view_x, &view_y);
  facts.webview_position = physical_position(view_x, view_y, scale);
  facts.webview_size = physical_size(gtk_widget_get_allocated_width(GTK_WIDGET(window->view)),
                                     gtk_widget_get_allocated_height(GTK_WIDGET(window->view)), scale);

  facts.fullscreen = window->fullscreen;
  facts.minimized = window->minimized;
  facts.maximized = gtk_window_is_maximized(gtk_window) != FALSE;
  facts.focused = window->focused;
  facts.decorated = gtk_window_get_decorated(gtk_window) != FALSE;
  facts.resizable = gtk_window_get_resizable(gtk_window) != FALSE;
  facts.visible = gtk_widget_get_visible(widget) != FALSE;
  // GTK 3 has no separate switch for maximising: a window that can't be
  // resized can't be maximised. Normal windows and dialogs can be minimised.
  facts.maximizable = facts.resizable;
  const GdkWindowTypeHint hint = gtk_window_get_type_hint(gtk_window);
  facts.minimizable = hint == GDK_WINDOW_TYPE_HINT_NORMAL || hint == GDK_WINDOW_TYPE_HINT_DIALOG;
  facts.closable = gtk_window_get_deletable(gtk_window) != FALSE;
  facts.enabled = gtk_widget_get_sensitive(widget) != FALSE;
  facts.always_on_top = window->above;
  return facts;
}

Result<> toggle_maximize(PortWindow* window) {
  if (auto live = window_alive(window); !live) return live;
  if (!gtk_window_get_resizable(window->window)) return {};
  if (gtk_window_is_maximized(window->window)) {
    gtk_window_unmaximize(window->window);
  } else {
    gtk_window_maximize(window->window);
  }
  return {};
}

Result<> toggle_fullscreen(PortWindow* window) {
  if (auto live = window_alive(window); !live) return live;
  // The state the window manager last reported: a request not yet answered
  // is not counted.
  if (window->fullscreen) {
    gtk_window_unfullscreen(window->window);
  } else {
    gtk_window_fullscreen(window->window);
  }
  return {};
}

Result<> toggle_devtools(PortWindow* window) {
  if (auto live = window_alive(window); !live) return live;
#ifdef SORBENTA_DEVTOOLS
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(window->view);
  // The inspector has a web view of its own only while it is open.
  if (webkit_web_inspector_get_web_view(inspector) != nullptr) {
    webkit_web_inspector_close(inspector);
  } else {
    webkit_web_inspector_show(inspector);
  }
  return {};
#else
  return fail("the developer tools are not part of this build");
#endif
}

Result<> request_close(PortWindow* window) {
  if (auto live = window_alive(window); !live) return live;
  gtk_window_close(window->window);
  return {};
}

Result<> eval(PortWindow* window, std::string_view script) {
  if (auto live = window_alive(window); !live) return live;
  webkit_web_view_evaluate_javascript(window->view, script.data(), static_cast<gssize>(script.size()), nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
  return {};
}

}  // namespace shell::desktop
