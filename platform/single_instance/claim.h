#pragma once
// The running instance's side: the object that takes second launches' command
// lines, exported before the name is asked for so that no call finds the name
// owned and the object missing.

#include <gio/gio.h>
#include <sys/types.h>

#include <expected>
#include <memory>
#include <string>

#include "platform/single_instance/single_instance.h"

namespace single_instance {

struct Claim {
  std::shared_ptr<GDBusConnection> bus;
  std::string identifier;
  guint registration = 0;  // the exported object, 0 once withdrawn
  bool holds_name = false;  // calls are taken only while this is true
  uid_t user = 0;           // the only user whose launches are taken
  ForwardedLaunch on_forwarded;
};

// Exports the object on `bus`; its calls are dispatched on the thread-default
// main context of the caller.
std::expected<std::shared_ptr<Claim>, std::string> export_claim(GDBusConnection* bus, const std::string& identifier,
                                                               ForwardedLaunch on_forwarded);

// Takes the object off the bus (the name is left as it is).
void withdraw_claim(Claim& claim);

}  // namespace single_instance
