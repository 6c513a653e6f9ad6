#pragma once
// claim_or_hand_over on a given connection and with a given bound on the wait
// for the running instance's answer; the public function passes the session
// bus and answer_bound, tests a private bus and a short bound.

#include <gio/gio.h>

#include <chrono>

#include "platform/single_instance/single_instance.h"

namespace single_instance {

// How long a second launch waits for the running instance to take its command
// line. A busy instance (a main thread held up by a slow page, a machine
// swapping, a debugger) answers late, not never, so this is far past D-Bus's
// own 25 s default; past it, the launch says that its link was not handed over
// instead of waiting on without a word.
inline constexpr std::chrono::milliseconds answer_bound{std::chrono::seconds(90)};

std::expected<Outcome, std::string> claim_or_hand_over_on(GDBusConnection* bus, const std::string& identifier,
                                                          std::span<const std::string> arguments,
                                                          const std::string& working_directory,
                                                          ForwardedLaunch on_forwarded,
                                                          std::chrono::milliseconds bound);

}  // namespace single_instance
