#include "platform/single_instance/single_instance.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

#include "platform/single_instance/claim.h"
#include "platform/single_instance/claim_or_hand_over.h"
#include "platform/single_instance/hand_over.h"
#include "platform/single_instance/launch_call.h"
#include "platform/single_instance/message_bus.h"

namespace single_instance {
namespace {

using Clock = std::chrono::steady_clock;

// Time limits of the calls to the bus itself, which answers at once unless
// it is stalled.
constexpr int release_timeout_ms = 2000;
constexpr int bus_question_ms = 1000;

bool is_valid_identifier(const std::string& identifier) {
  return g_dbus_is_name(identifier.c_str()) && !g_dbus_is_unique_name(identifier.c_str()) &&
         g_variant_is_object_path(launch_object_path(identifier).c_str());
}

std::string duration_text(std::chrono::milliseconds duration) {
  if (duration.count() % 1000 == 0) return std::to_string(duration.count() / 1000) + " s";
  return std::to_string(duration.count()) + " ms";
}

// One argument for a message on standard error: in double quotes, with
// control characters (C0, DEL, C1), bytes that are not UTF-8, quotes and
// backslashes escaped, so that a link can't write to the terminal or blur
// where it ends.
std::string quoted(const std::string& argument) {
  std::string out = "\"";
  auto escape = [&out](std::string_view bytes) {
    for (const char c : bytes) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
      out += escaped;
    }
  };
  const char* at = argument.data();
  const char* const end = at + argument.size();
  while (at < end) {
    const gunichar c = g_utf8_get_char_validated(at, end - at);
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      escape({at, 1});
      ++at;
      continue;
    }
    const char* next = g_utf8_next_char(at);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || (c >= 0x7f && c <= 0x9f)) {
      escape({at, static_cast<std::size_t>(next - at)});
    } else {
      out.append(at, next);
    }
    at = next;
  }
  return out + "\"";
}

// What the launch leaves undone: its arguments after the program path.
std::string not_handed_over(std::span<const std::string> arguments) {
  if (arguments.size() <= 1) return "this launch (no arguments) was not handed over";
  std::string out = "not handed over:";
  for (const auto& argument : arguments.subspan(1)) out += " " + quoted(argument);
  return out;
}

// A launch that neither claims nor hands over: its object leaves the bus, and
// the message says what was not handed over.
struct Launch {
  std::span<const std::string> arguments;
  std::shared_ptr<Claim> claim;
};

std::unexpected<std::string> give_up(Launch& launch, const std::string& why) {
  withdraw_claim(*launch.claim);
  return std::unexpected(why + "; " + not_handed_over(launch.arguments));
}

}  // namespace

std::expected<Outcome, std::string> claim_or_hand_over_on(GDBusConnection* bus, const std::string& identifier,
                                                          std::span<const std::string> arguments,
                                                          const std::string& working_directory,
                                                          ForwardedLaunch on_forwarded,
                                                          std::chrono::milliseconds bound) {
  if (!is_valid_identifier(identifier))
    return std::unexpected(quoted(identifier) + " is not a valid application identifier");
  auto exported = export_claim(bus, identifier, std::move(on_forwarded));
  if (!exported) return std::unexpected(exported.error());
  Launch launch{arguments, std::move(*exported)};

  GVariant* parameters = g_variant_ref_sink(launch_parameters(arguments, working_directory));
  const auto deadline = Clock::now() + bound;
  auto remaining_ms = [&] {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, G_MAXINT));
  };
  const std::string silent = "the running instance of " + identifier + " did not answer within " + duration_text(bound);
  std::expected<Outcome, std::string> result = std::unexpected(silent);

  // Each round asks for the name; while another process owns it, hands the
  // command line to that owner. An owner that leaves before answering sends
  // the launch round again: the name is free, or has a new owner. That round
  // is run once even when the time is up, since the name may be free now.
  bool owner_has_left = false;
  bool late_round_run = false;
  while (true) {
    const bool after_leaving = std::exchange(owner_has_left, false);
    if (remaining_ms() == 0) {
      if (!after_leaving || std::exchange(late_round_run, true)) {
        result = give_up(launch, silent);
        break;
      }
    }
    // The bus itself answers at once; its questions get at least a second.
    const int left = std::max(remaining_ms(), bus_question_ms);
    auto request = request_name(bus, identifier, left);
    if (!request) {
      result = give_up(launch, "can't claim " + identifier + " on the session bus: " + request.error());
      break;
    }
    if (*request == NameRequest::owned) {
      launch.claim->holds_name = true;
      result = Outcome{.claim = launch.claim};
      break;
    }
    const auto owner = name_owner(bus, identifier, left);
    if (!owner) {  // it left between the two questions
      owner_has_left = true;
      continue;
    }
    // The bus is the user's own, but the command line goes only to a process
    // of this user.
    const auto owner_user = unix_user(bus, *owner, left);
    if (!owner_user) {
      owner_has_left = true;
      continue;
    }
    if (*owner_user != geteuid()) {
      result = give_up(launch, identifier + " is held by a process of another user (uid " +
                                   std::to_string(*owner_user) + ")");
      break;
    }
    const auto answer = hand_over_to(bus, identifier, *owner, parameters, std::max(remaining_ms(), 1));
    if (answer.result == HandOverResult::answered) {
      withdraw_claim(*launch.claim);
      result = Outcome{.claim = nullptr, .handed_over = true};
      break;
    }
    // An error from a call to an owner that has just gone is its leaving.
    if (answer.result == HandOverResult::owner_left || name_owner(bus, identifier, bus_question_ms) != owner) {
      owner_has_left = true;
      continue;
    }
    result = give_up(launch, answer.result == HandOverResult::no_answer
                                 ? silent
                                 : "the running instance of " + identifier + " refused the launch: " + answer.detail);
    break;
  }
  g_variant_unref(parameters);
  return result;
}

std::expected<Outcome, std::string> claim_or_hand_over(const std::string& identifier,
                                                       std::span<const std::string> arguments,
                                                       const std::string& working_directory,
                                                       ForwardedLaunch on_forwarded) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  // No session bus (none configured, or it can't be reached): nothing to
  // claim and nobody to hand over to; this launch runs on its own.
  if (bus == nullptr) return Outcome{};
  auto result = claim_or_hand_over_on(bus, identifier, arguments, working_directory, std::move(on_forwarded),
                                      answer_bound);
  g_object_unref(bus);
  return result;
}

void release(Claim& claim) {
  if (claim.holds_name) {
    claim.holds_name = false;
    release_name(claim.bus.get(), claim.identifier, release_timeout_ms);
  }
  withdraw_claim(claim);
}

}  // namespace single_instance
