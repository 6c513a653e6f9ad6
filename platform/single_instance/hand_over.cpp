#include "platform/single_instance/hand_over.h"

#include "platform/single_instance/launch_call.h"

namespace single_instance {
namespace {

struct Wait {
  std::string owner;
  GCancellable* cancellable = nullptr;
  bool owner_left = false;
  bool done = false;
  GVariant* reply = nullptr;
  GError* error = nullptr;
};

// The bus announces every change of the identifier's owner; the one that
// concerns this wait is the owner going away (a crash, a quit, a kill).
void on_owner_changed(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
                      gpointer data) {
  auto* wait = static_cast<Wait*>(data);
  const char* old_owner = nullptr;
  g_variant_get(parameters, "(&s&s&s)", nullptr, &old_owner, nullptr);
  if (wait->owner == old_owner) {
    wait->owner_left = true;
    g_cancellable_cancel(wait->cancellable);
  }
}

void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
  auto* wait = static_cast<Wait*>(data);
  wait->reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &wait->error);
  wait->done = true;
}

bool is_no_answer(const GError* error) {
  // GDBus's own time limit, or the bus's (NoReply: the bus stopped waiting,
  // though the owner is still there).
  return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMEOUT) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMED_OUT);
}

}  // namespace

HandOverAnswer hand_over_to(GDBusConnection* bus, const std::string& identifier, const std::string& owner,
                            GVariant* parameters, int timeout_ms) {
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  Wait wait{.owner = owner, .cancellable = g_cancellable_new()};
  // Subscribed before the call is sent: the bus handles the match rule first.
  const guint subscription = g_dbus_connection_signal_subscribe(
      bus, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus",
      identifier.c_str(), G_DBUS_SIGNAL_FLAGS_NONE, on_owner_changed, &wait, nullptr);
  g_dbus_connection_call(bus, owner.c_str(), launch_object_path(identifier).c_str(), launch_interface, launch_method,
                         parameters, G_VARIANT_TYPE_UNIT, G_DBUS_CALL_FLAGS_NO_AUTO_START, timeout_ms,
                         wait.cancellable, on_reply, &wait);
  while (!wait.done) g_main_context_iteration(context, TRUE);
  g_dbus_connection_signal_unsubscribe(bus, subscription);
  while (g_main_context_iteration(context, FALSE)) {
  }
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  g_object_unref(wait.cancellable);

  HandOverAnswer answer{HandOverResult::answered, {}};
  if (wait.reply != nullptr) {
    g_variant_unref(wait.reply);
    return answer;
  }
  if (wait.owner_left) {
    answer.result = HandOverResult::owner_left;
  } else {
    answer.result = is_no_answer(wait.error) ? HandOverResult::no_answer : HandOverResult::refused;
    g_dbus_error_strip_remote_error(wait.error);
    answer.detail = wait.error->message;
  }
  g_error_free(wait.error);
  return answer;
}

}  // namespace single_instance
