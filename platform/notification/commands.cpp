// The sixteen commands: arguments decoded first, records changed only when
// the whole call is valid, answers in the shapes the page scripts read.

#include <memory>

#include "platform/notification/service.h"

namespace notification {
namespace {

using Failure = std::unexpected<std::string>;

// Shown now when there is no time or the time (wall-clock microseconds) is not later than now;
// otherwise scheduled.
bool is_due(const Options& options) { return !options.at_usec || *options.at_usec <= g_get_real_time(); }

// How many of these scheduled notifications would be new pending records.
std::size_t new_pending(const Service& service, const std::vector<Options>& batch) {
  // A future entry without an id always counts as new; one with an id counts once, and only if not
  // already pending. Example: pending {7} and a batch of future ids 7, 8, 8 and one without an id
  // gives 2.
  std::size_t count = 0;
  std::vector<std::int32_t> seen;
  for (const Options& options : batch) {
    if (is_due(options) || !options.id) {
      count += is_due(options) ? 0 : 1;
      continue;
    }
    if (service.pending.contains(*options.id) || std::ranges::find(seen, *options.id) != seen.end()) continue;
    seen.push_back(*options.id);
    ++count;
  }
  return count;
}

// Shows or schedules each notification; `done` runs once every shown one has
// been answered, with the first failure if there was one.
void notify_all(Service& service, std::vector<Options> batch, Done done) {
  // The whole batch is refused before anything is shown or scheduled.
  if (service.pending.size() + new_pending(service, batch) > max_pending) {
    return done(Failure("Too many scheduled notifications (at most " + std::to_string(max_pending) + ")"));
  }
  // Counts outstanding answers, starting at 1 for the loop itself so done cannot fire while shows
  // are still starting, even if a show answers at once.
  struct Join {
    std::size_t waiting = 1;  // one for the loop below
    std::optional<std::string> failure;
    Done done;
  };
  auto join = std::make_shared<Join>(Join{.waiting = 1, .failure = std::nullopt, .done = std::move(done)});
  auto finish_one = [join](std::expected<Json, std::string> result) {
    // Only the first failure is kept; the other shows still run.
    if (!result && !join->failure) join->failure = std::move(result.error());
    if (--join->waiting > 0) return;
    if (join->failure) return join->done(Failure(*join->failure));
    join->done(Json(nullptr));
  };
  for (Options& options : batch) {
    // Every entry gets its id before show or schedule, which both depend on it.
    assign_id(service, options);
    if (is_due(options)) {
      ++join->waiting;
      show(service, std::move(options), finish_one);
    } else {
      schedule(service, std::move(options));
    }
  }
  // Releases the loop's own count; with nothing due, this call is the one that answers.
  finish_one(Json(nullptr));
}

// Serves both pending and active, whose records both carry `.options`; the list follows the map's
// iteration order.
Json list_of_options(const auto& records) {
  Json list = Json::array();
  for (const auto& [id, record] : records) list.push_back(to_json(record.options));
  return list;
}

void notify(Service& service, const Json& args, Done done) {
  const Json* options = nullptr;
  if (args.is_object()) {
    if (const auto found = args.find("options"); found != args.end()) options = &*found;
  }
  if (options == nullptr) return done(Failure("notify needs \"options\", a notification object"));
  auto decoded = decode_options(*options);
  if (!decoded) return done(Failure(std::move(decoded.error())));
  std::vector<Options> one;
  one.push_back(std::move(*decoded));
  notify_all(service, std::move(one), std::move(done));
}

void batch(Service& service, const Json& args, Done done) {
  const auto list = args.is_object() ? args.find("notifications") : args.end();
  // A list over max_batch is refused whole rather than trimmed.
  if (!args.is_object() || list == args.end() || !list->is_array() || list->size() > max_batch) {
    return done(Failure("batch needs \"notifications\", a list of at most " + std::to_string(max_batch) +
                        " notification objects"));
  }
  std::vector<Options> decoded;
  for (const Json& entry : *list) {
    auto options = decode_options(entry);
    // One invalid entry rejects the whole batch before any entry is shown.
    if (!options) return done(Failure(std::move(options.error())));
    decoded.push_back(std::move(*options));
  }
  notify_all(service, std::move(decoded), std::move(done));
}

void register_action_types(Service& service, const Json& args, Done done) {
  auto types = decode_action_types(args);
  if (!types) return done(Failure(std::move(types.error())));
  std::size_t total = service.action_types.size();
  // Only ids not yet registered add to the total, so re-registering a type replaces it without
  // counting toward the limit.
  for (const ActionType& type : *types) total += service.action_types.contains(type.id) ? 0 : 1;
  if (total > max_action_types) {
    return done(Failure("Too many action types (at most " + std::to_string(max_action_types) + ")"));
  }
  for (ActionType& type : *types) {
    // The id is copied because `type` itself is moved into the map.
    std::string id = type.id;
    service.action_types.insert_or_assign(std::move(id), std::move(type));
  }
  done(Json(nullptr));
}

void cancel(Service& service, const Json& args, Done done) {
  const auto ids = decode_ids(args, false);
  if (!ids) return done(Failure(ids.error()));
  for (const std::int32_t id : *ids) cancel_pending(service, id);
  done(Json(nullptr));
}

void remove_active(Service& service, const Json& args, Done done) {
  const auto ids = decode_ids(args, true);
  if (!ids) return done(Failure(ids.error()));
  std::vector<std::uint32_t> server_ids;
  for (const std::int32_t id : *ids) {
    const auto found = service.active.find(id);
    // Ids that are not active are skipped. Records are dropped here first, then the server is
    // asked to close them.
    if (found == service.active.end()) continue;
    server_ids.push_back(found->second.server_id);
    service.active_by_server_id.erase(found->second.server_id);
    service.active.erase(found);
  }
  close_on_server(service, server_ids);
  done(Json(nullptr));
}

void create_channel(Service& service, const Json& args, Done done) {
  auto channel = decode_channel(args);
  if (!channel) return done(Failure(std::move(channel.error())));
  // Replacing an existing channel is allowed even at the limit.
  if (!service.channels.contains(channel->id) && service.channels.size() >= max_channels) {
    return done(Failure("Too many channels (at most " + std::to_string(max_channels) + ")"));
  }
  std::string id = channel->id;
  service.channels.insert_or_assign(std::move(id), std::move(*channel));
  done(Json(nullptr));
}

void delete_channel(Service& service, const Json& args, Done done) {
  const auto id = decode_text_member(args, "id");
  if (!id) return done(Failure(id.error()));
  service.channels.erase(*id);
  done(Json(nullptr));
}

void list_channels(Service& service, Done done) {
  Json list = Json::array();
  for (const auto& [id, channel] : service.channels) list.push_back(to_json(channel));
  done(std::move(list));
}

}  // namespace

// Every branch calls `done` or hands it on. Permission commands always answer granted, "show" is
// the same as "notify", and an unknown command answers with a failure.
void run_command(Service& service, std::string_view command, const Json& args, Done done) {
  if (command == "is_permission_granted") return done(Json(true));
  if (command == "request_permission" || command == "permission_state" || command == "check_permissions") {
    return done(Json("granted"));
  }
  if (command == "notify" || command == "show") return notify(service, args, std::move(done));
  if (command == "batch") return batch(service, args, std::move(done));
  if (command == "register_action_types") return register_action_types(service, args, std::move(done));
  if (command == "get_pending") return done(list_of_options(service.pending));
  if (command == "cancel") return cancel(service, args, std::move(done));
  if (command == "get_active") return done(list_of_options(service.active));
  if (command == "remove_active") return remove_active(service, args, std::move(done));
  if (command == "create_channel") return create_channel(service, args, std::move(done));
  if (command == "delete_channel") return delete_channel(service, args, std::move(done));
  if (command == "list_channels") return list_channels(service, std::move(done));
  if (command == "register_listener") {
    return done(Failure(std::string("register_listener is served by the page bridge through add_listener")));
  }
  done(Failure("Unknown notification command: " + std::string(command)));
}

}  // namespace notification
