#pragma once
// The second launch's side: one HandOver call to the owner of the identifier,
// waited for while watching the owner on the bus.

#include <gio/gio.h>

#include <string>

namespace single_instance {

enum class HandOverResult {
  answered,    // the owner took the command line
  owner_left,  // the owner left the bus before answering
  no_answer,   // no answer within the time given (or the bus gave up on one)
  refused,     // the owner answered with an error
};

struct HandOverAnswer {
  HandOverResult result;
  std::string detail;  // the error, for no_answer and refused
};

// Calls HandOver on `owner` (a unique name) with `parameters` (not consumed)
// and waits at most `timeout_ms`. Runs a main context of its own meanwhile, so
// nothing else of the process is dispatched.
HandOverAnswer hand_over_to(GDBusConnection* bus, const std::string& identifier, const std::string& owner,
                            GVariant* parameters, int timeout_ms);

}  // namespace single_instance
