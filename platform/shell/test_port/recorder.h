#pragma once
// The recording port's own records: one Recorder per backend, holding the
// journal, the windows, trays and desktop entries, the loop's pending calls
// and the session bus that its single-instance claims stand for.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/shell/port/port.h"
#include "platform/shell/test_port/driver.h"

namespace shell::test_port {
struct Recorder;
}

namespace shell {

struct PortWindow {
  test_port::Recorder* recorder = nullptr;
  test_port::WindowRecord record;
  WindowSignals signals;
};

struct PortTray {
  test_port::Recorder* recorder = nullptr;
  std::size_t index = 0;  // in the recorder's trays
};

}  // namespace shell

namespace shell::test_port {

// One primary monitor "Recording" of 1920x1080, a 32-pixel panel at its
// top, the pointer at 0,0, the light theme.
DesktopFacts default_desktop();

struct Recorder {
  Failures failures;
  std::vector<std::string> journal;
  bool started = false;
  std::deque<std::function<void()>> pending;
  bool quit = false;
  std::vector<std::unique_ptr<PortWindow>> windows;
  std::vector<TrayRecord> trays;
  std::vector<std::unique_ptr<PortTray>> tray_handles;
  std::vector<std::string> registered_schemes;
  std::vector<std::string> opened_links;
  std::map<std::string, bool> autostart_entries;
  DesktopFacts desktop = default_desktop();
  std::map<std::string, ForwardedLaunch> claims;  // identifier to its holder's callback
  bool last_app_kept = false;
  // The application's one teardown, shared by every BuiltApp of it.
  std::weak_ptr<void> teardown;
};

// The recording port's function table with `self` set to `recorder`.
Port recording_port(Recorder& recorder);

// The recorder of an application built on a recording backend.
Recorder& recorder_of(const AppHandle& app);

// Keeps the application for last_built_app.
void keep_as_last(const AppHandle& app);

// The application's teardown: made once, shared by every holder.
std::shared_ptr<void> teardown_of(const AppHandle& app);

}  // namespace shell::test_port
