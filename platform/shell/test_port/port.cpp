// The recording port: windows, trays and desktop entries as records, and a
// loop that runs the pending calls in order until none is left or it is
// asked to quit.

#include <algorithm>
#include <cmath>

#include "platform/image/image.h"
#include "platform/shell/test_port/recorder.h"

namespace shell::test_port {
namespace {

// Turns the port's opaque `self` back into the Recorder that recording_port stored there; every
// entry point that gets `self` reaches the shared records through it.
Recorder& of(void* self) { return *static_cast<Recorder*>(self); }

// Callers note a step before checking for failure, so a step that fails still shows in the
// journal.
void note(Recorder& recorder, std::string entry) { recorder.journal.push_back(std::move(entry)); }

// Only marks the recorder as started; the start options are not read and this step never fails.
Result<> start(void* self, PortStart) {
  of(self).started = true;
  return {};
}

// Returns once nothing is pending instead of waiting. Each call is taken off the front before it
// runs, so calls it queues through call_on_main run in the same pass, after those already waiting.
// If a call asks to quit, the loop stops after that call returns and leaves the rest pending for
// the next run.
void run_loop(void* self) {
  Recorder& recorder = of(self);
  // Cleared on entry so that a quit asked for during an earlier run does not stop this one
  // straight away.
  recorder.quit = false;
  while (!recorder.quit && !recorder.pending.empty()) {
    auto call = std::move(recorder.pending.front());
    recorder.pending.pop_front();
    call();
  }
}

// Only sets the flag; run_loop checks it between calls, never during one.
void quit_loop(void* self) { of(self).quit = true; }

// Queued at the back; nothing runs until run_loop is entered.
void call_on_main(void* self, std::function<void()> call) { of(self).pending.push_back(std::move(call)); }

// The window is owned by `recorder.windows` and is never removed, even once destroyed. The raw
// pointer handed back therefore stays valid for as long as the recorder lives. The build is
// journalled before the failure check, so a failed build still leaves "build <label>".
Result<PortWindow*> open_window(void* self, const WindowSpec& spec, WindowSignals signals) {
  Recorder& recorder = of(self);
  note(recorder, "build " + spec.label);
  if (recorder.failures.window_build) return fail("the window \"" + spec.label + "\" could not be created");
  auto window = std::make_unique<PortWindow>();
  window->recorder = &recorder;
  window->signals = std::move(signals);
  WindowRecord& record = window->record;
  record.label = spec.label;
  record.title = spec.title;
  // The requested size is raised to the minimum, never lowered: width 300 with a minimum of 400
  // records 400, and no minimum counts as 0.
  record.inner_width = std::max(spec.inner_width, spec.min_inner_width.value_or(0.0));
  record.inner_height = std::max(spec.inner_height, spec.min_inner_height.value_or(0.0));
  record.min_inner_width = spec.min_inner_width;
  record.min_inner_height = spec.min_inner_height;
  record.icon = spec.icon;
  record.page_scripts = spec.page_scripts;
  record.visible = true;
  // A new window takes the focus, so at most one recorded window is focused at a time.
  for (auto& other : recorder.windows) other->record.focused = false;
  record.focused = true;
  recorder.windows.push_back(std::move(window));
  return recorder.windows.back().get();
}

Result<> load_url(PortWindow* window, std::string_view url) {
  // No journal entry and no failure flag here; only a destroyed window refuses the load.
  if (window->record.destroyed) return fail("the window \"" + window->record.label + "\" is destroyed");
  const bool allowed = window->signals.navigation(url);
  // Every attempt is recorded, allowed or not. The shown URL changes, and document_changed runs,
  // only when the filter allows it.
  window->record.navigations.push_back({std::string(url), allowed});
  if (allowed) {
    window->record.url = url;
    if (window->signals.document_changed) window->signals.document_changed();
  }
  return {};
}

// Runs `change` on the window unless it is destroyed or window operations
// are set to fail.
template <class Change>
Result<> operate(PortWindow* window, std::string_view operation, Change change) {
  // The operation and label are journalled first, and the destroyed check comes before the failure
  // flag. A destroyed window therefore reports "destroyed" even while operations are set to fail,
  // and `change` runs only when both checks pass.
  note(*window->recorder, std::string(operation) + " " + window->record.label);
  if (window->record.destroyed) return fail("the window \"" + window->record.label + "\" is destroyed");
  if (window->recorder->failures.window_operations) return fail(std::string(operation) + " failed");
  change(window->record);
  return {};
}

Result<> show(PortWindow* window) {
  // Only visibility changes; minimised and focus stay as they were.
  return operate(window, "show", [](WindowRecord& record) { record.visible = true; });
}

Result<> hide(PortWindow* window) {
  // A hidden window also loses the focus.
  return operate(window, "hide", [](WindowRecord& record) {
    record.visible = false;
    record.focused = false;
  });
}

Result<> minimize(PortWindow* window) {
  // Stays visible; only the focus is dropped.
  return operate(window, "minimize", [](WindowRecord& record) {
    record.minimised = true;
    record.focused = false;
  });
}

Result<> unminimize(PortWindow* window) {
  // The focus is not given back; that takes focus().
  return operate(window, "unminimize", [](WindowRecord& record) { record.minimised = false; });
}

Result<> focus(PortWindow* window) {
  // Takes the focus from every other window and also shows and unminimises this one.
  return operate(window, "focus", [window](WindowRecord& record) {
    for (auto& other : window->recorder->windows) other->record.focused = false;
    record.visible = true;
    record.minimised = false;
    record.focused = true;
  });
}

// A new size is reported as the desktop does: a resize event.
Result<> set_size(PortWindow* window, double inner_width, double inner_height) {
  // Stays false when operate fails, so a failed call sends no resize event.
  bool resized = false;
  auto done = operate(window, "size", [&](WindowRecord& record) {
    const double width = std::max(inner_width, record.min_inner_width.value_or(0.0));
    const double height = std::max(inner_height, record.min_inner_height.value_or(0.0));
    // Compared after clamping: with a minimum width of 400 and a 400x300 window, set_size(200,
    // 300) leaves 400x300 and sends no event.
    resized = width != record.inner_width || height != record.inner_height;
    record.inner_width = width;
    record.inner_height = height;
  });
  // Sent after the record holds the new size, so a handler that asks for status sees it.
  if (resized) window->signals.event(WindowEvent::Kind::resized);
  return done;
}

// Rounds to the nearest pixel: 801 logical at scale 1.25 gives 1001.25, so 1001; halves round away
// from zero.
PhysicalSize physical(double width, double height, double scale) {
  return {static_cast<std::uint32_t>(std::lround(width * scale)),
          static_cast<std::uint32_t>(std::lround(height * scale))};
}

Result<WindowFacts> window_facts(PortWindow* window) {
  const WindowRecord& record = window->record;
  if (record.destroyed) return fail("the window \"" + record.label + "\" is destroyed");
  // The window has no frame, so one size serves as inner, outer and web view size, and the web
  // view sits at 0,0.
  const PhysicalSize size = physical(record.inner_width, record.inner_height, record.scale_factor);
  return WindowFacts{.title = record.title,
                     .inner_position = {record.x, record.y},
                     .outer_position = {record.x, record.y},
                     .inner_size = size,
                     .outer_size = size,
                     .webview_position = {0, 0},
                     .webview_size = size,
                     .scale_factor = record.scale_factor,
                     .fullscreen = record.fullscreen,
                     .minimized = record.minimised,
                     .maximized = record.maximized,
                     .focused = record.focused,
                     .decorated = record.decorated,
                     .resizable = record.resizable,
                     .visible = record.visible,
                     .maximizable = record.resizable,
                     .minimizable = true,
                     .closable = true,
                     .enabled = true,
                     .always_on_top = record.always_on_top};
}

// Journalled and successful even when the window is not resizable; only then is `maximized` left
// unchanged.
Result<> toggle_maximize(PortWindow* window) {
  return operate(window, "toggle maximize", [](WindowRecord& record) {
    if (record.resizable) record.maximized = !record.maximized;
  });
}

Result<> toggle_devtools(PortWindow* window) {
  return operate(window, "devtools", [](WindowRecord& record) { record.devtools_open = !record.devtools_open; });
}

Result<> toggle_fullscreen(PortWindow* window) {
  return operate(window, "toggle fullscreen", [](WindowRecord& record) { record.fullscreen = !record.fullscreen; });
}

Result<> set_menu_bar(PortWindow* window, const MenuSpec* menu, MenuActivated on_activated) {
  // A null menu removes the bar and drops its callback, so a later activation of the bar finds
  // none. A non-null menu is copied into the record.
  return operate(window, menu ? "menu bar" : "remove menu bar", [&](WindowRecord& record) {
    record.menu_bar = menu ? std::optional<MenuSpec>(*menu) : std::nullopt;
    record.menu_bar_activated = menu ? std::move(on_activated) : MenuActivated{};
  });
}

Result<> popup_menu(PortWindow* window, const MenuSpec& menu, std::optional<MenuPosition> at,
                    MenuActivated on_activated) {
  return operate(window, "popup", [&](WindowRecord& record) {
    // Each popup is appended rather than replaced; activate_popup_entry works on the last one.
    record.popups.push_back(PopupRecord{menu, at, std::move(on_activated)});
  });
}

std::string_view edit_name(EditCommand command) {
  switch (command) {
    case EditCommand::copy: return "copy";
    case EditCommand::cut: return "cut";
    case EditCommand::paste: return "paste";
    case EditCommand::select_all: return "select all";
    case EditCommand::undo: return "undo";
    case EditCommand::redo: return "redo";
  }
  // Reached only for a value outside the listed enumerators.
  return "?";
}

Result<> edit(PortWindow* window, EditCommand command) {
  // Only journals the command; the record does not change.
  return operate(window, "edit " + std::string(edit_name(command)), [](WindowRecord&) {});
}

Result<> show_about(PortWindow* window, const AboutSpec& about) {
  // Replaces any About dialog shown over this window before.
  return operate(window, "about", [&](WindowRecord& record) { record.about = about; });
}

// The desktop's own decoding, so that pages' image files read as they do there.
Result<Image> decode_image(void*, std::span<const std::uint8_t> bytes, std::size_t max_rgba_bytes) {
  // The byte limit is passed straight to the decoder, and any decoder error becomes this step's
  // failure. `self` is not used.
  auto picture = ::image::decode(bytes, max_rgba_bytes);
  if (!picture) return fail(std::move(picture.error()));
  return Image{std::move(picture->rgba), picture->width, picture->height};
}

// A copy of the recorder's desktop, so changes a test makes through desktop() show in every later
// call.
Result<DesktopFacts> desktop_facts(void* self) { return of(self).desktop; }

Result<WindowStatus> status(PortWindow* window) {
  const WindowRecord& record = window->record;
  if (record.destroyed) return fail("the window \"" + record.label + "\" is destroyed");
  // Read-only and not journalled, unlike the operations.
  return WindowStatus{.visible = record.visible, .minimized = record.minimised, .focused = record.focused,
                      .inner_width = record.inner_width, .inner_height = record.inner_height};
}

Result<> request_close(PortWindow* window) {
  WindowRecord& record = window->record;
  if (record.destroyed) return fail("the window \"" + record.label + "\" is destroyed");
  // True from the signal means a handler prevented the close: the window is left as it was and the
  // request still succeeds.
  if (window->signals.close_requested()) return {};
  record.visible = false;
  record.focused = false;
  record.destroyed = true;
  // Sent after the record is marked destroyed. The window stays in the recorder, and later
  // operations on it fail as destroyed.
  window->signals.event(WindowEvent::Kind::destroyed);
  return {};
}

Result<> eval(PortWindow* window, std::string_view script) {
  WindowRecord& record = window->record;
  // The journal entry carries the whole script text. The script is kept in `scripts` only when
  // evaluation succeeds.
  note(*window->recorder, "eval " + record.label + " " + std::string(script));
  if (record.destroyed) return fail("the window \"" + record.label + "\" is destroyed");
  if (window->recorder->failures.eval) return fail("the script could not be evaluated");
  record.scripts.emplace_back(script);
  return {};
}

Result<PortTray*> export_tray(void* self, const TraySpec& spec, TraySignals signals) {
  Recorder& recorder = of(self);
  note(recorder, "tray " + spec.id);
  if (recorder.failures.tray_build) return fail("the tray icon \"" + spec.id + "\" could not be created");
  // `trays` may reallocate as it grows, so each handle keeps an index into it rather than a
  // pointer. The handle objects are owned by `tray_handles`.
  TrayRecord& record = recorder.trays.emplace_back();
  record.spec = spec;
  record.signals = std::move(signals);
  // The index is that of the record just added: the first tray gets 0.
  recorder.tray_handles.push_back(std::make_unique<PortTray>(PortTray{&recorder, recorder.trays.size() - 1}));
  return recorder.tray_handles.back().get();
}

Result<> update_tray(PortTray* tray, const TraySpec& spec) {
  // No journal entry and no failure flag; `updates` counts the calls, and a withdrawn tray is
  // still updated.
  TrayRecord& record = tray->recorder->trays[tray->index];
  record.spec = spec;
  ++record.updates;
  return {};
}

// The record is only marked, never erased, so the indexes held by other handles stay valid.
void withdraw_tray(PortTray* tray) { tray->recorder->trays[tray->index].withdrawn = true; }

Result<> register_schemes(void* self, const SchemeHandler& handler) {
  Recorder& recorder = of(self);
  note(recorder, "register schemes");
  if (recorder.failures.scheme_registration) return fail("the URL schemes could not be registered");
  // Appended in the handler's order; a scheme registered by several calls appears once per call.
  recorder.registered_schemes.insert(recorder.registered_schemes.end(), handler.schemes.begin(),
                                     handler.schemes.end());
  return {};
}

Result<> set_autostart(void* self, const AutostartEntry& entry, bool enabled) {
  // Keyed by entry name; a later call overwrites the earlier setting.
  of(self).autostart_entries[entry.entry_name] = enabled;
  return {};
}

Result<bool> autostart_enabled(void* self, const AutostartEntry& entry) {
  const auto& entries = of(self).autostart_entries;
  const auto found = entries.find(entry.entry_name);
  // An entry never set reads as disabled.
  return found != entries.end() && found->second;
}

// Only recorded for opened_links; nothing is opened.
void open_with_default_handler(void* self, std::string_view url) { of(self).opened_links.emplace_back(url); }

}  // namespace

DesktopFacts default_desktop() {
  // The work area starts below the 32-pixel panel, at y = 32, and is 1080 - 32 = 1048 high.
  MonitorFacts monitor{.name = "Recording",
                       .position = {0, 0},
                       .size = {1920, 1080},
                       .work_area_position = {0, 32},
                       .work_area_size = {1920, 1048},
                       .scale_factor = 1.0};
  return DesktopFacts{.monitors = {monitor}, .primary = 0, .cursor = {0, 0}, .theme = Theme::light};
}

// The table holds `recorder` only by raw pointer, so the recorder must outlive every use of the
// returned port.
Port recording_port(Recorder& recorder) {
  Port port;
  port.self = &recorder;
  port.start = start;
  port.run_loop = run_loop;
  port.quit_loop = quit_loop;
  port.call_on_main = call_on_main;
  port.open_window = open_window;
  port.load_url = load_url;
  port.show = show;
  port.hide = hide;
  port.minimize = minimize;
  port.unminimize = unminimize;
  port.focus = focus;
  port.set_size = set_size;
  port.status = status;
  port.window_facts = window_facts;
  port.toggle_maximize = toggle_maximize;
  port.toggle_devtools = toggle_devtools;
  port.desktop_facts = desktop_facts;
  port.toggle_fullscreen = toggle_fullscreen;
  port.set_menu_bar = set_menu_bar;
  port.popup_menu = popup_menu;
  port.edit = edit;
  port.show_about = show_about;
  port.decode_image = decode_image;
  port.request_close = request_close;
  port.eval = eval;
  port.export_tray = export_tray;
  port.update_tray = update_tray;
  port.withdraw_tray = withdraw_tray;
  port.register_schemes = register_schemes;
  port.set_autostart = set_autostart;
  port.autostart_enabled = autostart_enabled;
  port.open_with_default_handler = open_with_default_handler;
  return port;
}

}  // namespace shell::test_port
