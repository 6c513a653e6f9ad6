#include "platform/single_instance/claim.h"

#include <unistd.h>

#include <utility>

#include "platform/single_instance/launch_call.h"
#include "platform/single_instance/message_bus.h"

namespace single_instance {
namespace {

// A call waiting for the bus to name its sender's user.
struct PendingLaunch {
  std::shared_ptr<Claim> claim;
  GDBusMethodInvocation* invocation;
};

void refuse(GDBusMethodInvocation* invocation, const char* why) {
  g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.AccessDenied", why);
}

// The answer to one taken call, given once: by the instance when it has
// taken the command line, or as a refusal when the instance drops it
// unanswered (the second launch then says what it could not hand over).
struct PendingAnswer {
  GDBusMethodInvocation* invocation;
  explicit PendingAnswer(GDBusMethodInvocation* taken) : invocation(taken) {}
  PendingAnswer(const PendingAnswer&) = delete;
  PendingAnswer& operator=(const PendingAnswer&) = delete;
  ~PendingAnswer() {
    if (invocation != nullptr)
      g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed",
                                                 "the running instance dropped the launch");
  }
  void give() {
    if (invocation != nullptr) g_dbus_method_invocation_return_value(std::exchange(invocation, nullptr), nullptr);
  }
};

// The sender is taken when the bus names it a process of this user. A sender
// the bus no longer knows is a launch that stopped waiting (it gave up, or was
// ended): its command line is not followed, since it has already said so.
void on_sender_user(std::optional<uid_t> user, gpointer data) {
  auto* pending = static_cast<PendingLaunch*>(data);
  const Claim& claim = *pending->claim;
  if (!user) {
    refuse(pending->invocation, "the caller has left the bus");
  } else if (*user != claim.user) {
    refuse(pending->invocation, "the caller is another user's process");
  } else if (!claim.holds_name) {
    refuse(pending->invocation, "this process no longer holds the identifier");
  } else {
    auto command_line = read_launch_parameters(g_dbus_method_invocation_get_parameters(pending->invocation));
    // The second launch ends when the answer reaches it, once the instance
    // has taken its command line.
    auto answer = std::make_shared<PendingAnswer>(pending->invocation);
    claim.on_forwarded(std::move(command_line.arguments), std::move(command_line.working_directory),
                       [answer] { answer->give(); });
  }
  delete pending;
}

void on_method_call(GDBusConnection* bus, const char* sender, const char*, const char*, const char*, GVariant* parameters,
                    GDBusMethodInvocation* invocation, gpointer data) {
  const auto& claim = *static_cast<std::shared_ptr<Claim>*>(data);
  // GDBus has checked the method and its signature against the interface;
  // the values are refused here, before any of their work, when no real
  // command line could carry them.
  if (!claim->holds_name || sender == nullptr) {
    refuse(invocation, "this process does not hold the identifier");
    return;
  }
  if (auto checked = check_launch_parameters(parameters); !checked) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.InvalidArgs",
                                               checked.error().c_str());
    return;
  }
  unix_user_async(bus, sender, on_sender_user, new PendingLaunch{claim, invocation});
}

void free_claim_reference(gpointer data) { delete static_cast<std::shared_ptr<Claim>*>(data); }

const GDBusInterfaceVTable launch_vtable = {on_method_call, nullptr, nullptr, {}};

}  // namespace

std::expected<std::shared_ptr<Claim>, std::string> export_claim(GDBusConnection* bus, const std::string& identifier,
                                                               ForwardedLaunch on_forwarded) {
  auto claim = std::make_shared<Claim>();
  claim->bus = std::shared_ptr<GDBusConnection>(G_DBUS_CONNECTION(g_object_ref(bus)), g_object_unref);
  claim->identifier = identifier;
  claim->user = geteuid();
  claim->on_forwarded = std::move(on_forwarded);
  GError* error = nullptr;
  claim->registration =
      g_dbus_connection_register_object(bus, launch_object_path(identifier).c_str(), launch_interface_info(),
                                        &launch_vtable, new std::shared_ptr<Claim>(claim), free_claim_reference, &error);
  if (claim->registration == 0) {
    std::string message = "can't export the single-instance object of " + identifier + ": " + error->message;
    g_error_free(error);
    return std::unexpected(std::move(message));
  }
  return claim;
}

void withdraw_claim(Claim& claim) {
  if (claim.registration == 0) return;
  g_dbus_connection_unregister_object(claim.bus.get(), claim.registration);
  claim.registration = 0;
}

}  // namespace single_instance
