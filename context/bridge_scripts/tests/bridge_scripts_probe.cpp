// Runs the five page-side bridge scripts in a real WebKitGTK web view, with a
// stand-in for the shell's side of the wire, and writes what page-side checks
// found to a report file, one JSON line per document:
//
//   {"document": "bridged", "checks": {<name>: true | <what was seen>}}
//   {"document": "without-core", "checks": {...}}
//
// The bridged document gets the core script wrapped with its key and labels
// and the four plug-in scripts after it; the other gets the four plug-in
// scripts alone. The stand-in answers from a small table, checks the key of
// each request (a request with a wrong key is kept unanswered), delivers
// events and channel messages by evaluating window.__SHELL_IPC__.callback,
// and serves large channel messages through the fetch command.
//
//   bridge_scripts_probe REPORT_FILE

#include <webkit2/webkit2.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "context/bridge_scripts/bridge_scripts.h"
#include "platform/shell/bridge/protocol.h"

namespace {

using nlohmann::json;

// What the page checks in the document with the whole bridge. It runs as the
// body of an async function and returns {name: true | what it saw}.
constexpr const char* bridged_checks = R"js(
const results = {};
const check = (name, passed, seen) => { results[name] = passed ? true : (seen === undefined ? false : seen); };
const text = (value) => JSON.stringify(value);
const within = (promise, what) => Promise.race([promise, new Promise((_, reject) =>
  setTimeout(() => reject("timed out waiting for " + what), 20000))]);
const failure = async (promise) => { try { await promise; return "resolved"; } catch (error) { return error; } };
const bridge = window.__SHELL__;

// Present before the page's own script, read-only, with the four plug-in members.
check("defined before the page's scripts", window.seenByPage === "object object", window.seenByPage);
for (const name of ["__SHELL__", "__SHELL_IPC__"]) {
  const d = Object.getOwnPropertyDescriptor(window, name);
  check("global " + name + " is read-only", d && !d.writable && !d.configurable && !d.enumerable, text(d));
}
const members = ["app", "core", "dpi", "event", "image", "menu", "mocks", "path", "tray", "webview",
                 "webviewWindow", "window", "autostart", "deepLink", "notification", "opener"];
for (const name of members) {
  const d = Object.getOwnPropertyDescriptor(bridge, name);
  check("member " + name + " is read-only", d && !d.writable && !d.configurable && Object.isFrozen(d.value), text(d));
}
const opener = bridge.opener;
try { bridge.opener = {}; } catch {}
try { delete bridge.opener; } catch {}
try { bridge.opener.openUrl = null; } catch {}
check("members cannot be replaced", bridge.opener === opener && typeof opener.openUrl === "function");
check("labels come from the shell", bridge.window.getCurrentWindow().label === "main" &&
      bridge.webview.getCurrentWebview().window.label === "main");
// The key is in the core script's closure only.
const keyLike = /^[0-9a-f]{32}$/;
const reachable = [window, bridge, window.__SHELL_IPC__, ...members.map((name) => bridge[name])];
check("the key is not on the page", !reachable.some((object) =>
  Object.getOwnPropertyNames(object).some((name) => { try { return keyLike.test(String(object[name])); } catch { return false; } })));

// invoke: {"ok"} resolves with the value, {"error"} rejects with the exact value.
check("ok resolves", text(await bridge.core.invoke("probe|echo", { a: [1, "x", null] })) === '{"a":[1,"x",null]}');
const objectError = await failure(bridge.core.invoke("probe|fail", { error: { code: 7 } }));
check("error rejects with its object", text(objectError) === '{"code":7}', text(objectError));
const textError = await failure(bridge.core.invoke("plugin:opener|open_path", { path: "/" }));
check("error rejects with its text", textError === "Command plugin:opener|open_path not allowed by ACL", textError);
check("a malformed reply rejects", await failure(bridge.core.invoke("probe|malformed", {})) === "malformed reply from the shell");
check("arguments that are not JSON reject", await failure(bridge.core.invoke("probe|echo", { n: 1n })) instanceof TypeError);

// The plug-in members call their commands with the documented arguments.
await bridge.autostart.enable();
check("autostart", await bridge.autostart.isEnabled() === true);
check("deep link", text(await bridge.deepLink.getCurrent()) === '["sorbenta://conversation/42"]');
await bridge.opener.openUrl(new URL("https://www.sorbenta.com/a?b=c"));
await bridge.notification.sendNotification({ title: "Hi", schedule: { at: new Date(Date.UTC(2030, 0, 2, 3, 4, 5)) } });
await bridge.app.getVersion();

// A request with another key goes unanswered; the calls after it are served.
let wrongKeyOutcome = "pending";
window.webkit.messageHandlers.__shell_ipc__.postMessage(JSON.stringify({ key: "0".repeat(32), cmd: "probe|echo", args: {} }))
  .then(() => { wrongKeyOutcome = "resolved"; }, () => { wrongKeyOutcome = "rejected"; });
const stats = await bridge.core.invoke("probe|stats", {});
check("a wrong key is dropped", stats.dropped === 1 && wrongKeyOutcome === "pending", text({ stats, wrongKeyOutcome }));
const sent = (cmd) => stats.requests.filter((request) => request.cmd === cmd).map((request) => text(request.args));
check("autostart arguments", text(sent("plugin:autostart|enable")) === text(["{}"]), text(sent("plugin:autostart|enable")));
check("open_url arguments", text(sent("plugin:opener|open_url")) === text(['{"url":"https://www.sorbenta.com/a?b=c"}']),
      text(sent("plugin:opener|open_url")));
// (The stand-in writes object members in byte order.)
check("notify arguments", text(sent("plugin:notification|notify")) ===
      text(['{"options":{"schedule":{"at":"2030-01-02T03:04:05.000Z"},"title":"Hi"}}']), text(sent("plugin:notification|notify")));
check("app arguments", text(sent("plugin:app|version")) === text(["{}"]));

// Callbacks: a once-callback runs once, an unknown id is ignored.
let calls = 0;
const onceId = bridge.core.transformCallback(() => { calls += 1; }, true);
window.__SHELL_IPC__.callback(onceId, 1);
window.__SHELL_IPC__.callback(onceId, 2);
window.__SHELL_IPC__.callback(onceId ^ 1, 3);
check("once callbacks", calls === 1 && Number.isInteger(onceId) && onceId >= 0 && onceId < 2 ** 32);

// One evaluation for an event's listeners in a document: each in order with
// its own copy of the payload, and one that throws stops none of the others.
const deliveries = [];
const spoiler = bridge.core.transformCallback((message) => {
  deliveries.push(message);
  message.payload.n = 99;
  throw new Error("a failing listener");
});
const after = bridge.core.transformCallback((message) => { deliveries.push(message); });
window.__SHELL_IPC__.event("probe://many", { n: 1 }, [[spoiler, 5], [after, 6], [spoiler ^ after ^ 1, 7]]);
check("one evaluation for many listeners", text(deliveries) === text([
  { event: "probe://many", id: 5, payload: { n: 99 } }, { event: "probe://many", id: 6, payload: { n: 1 } }]),
      text(deliveries));

// Channels: sent out of order, one fetched, one repeated; delivered in order.
const received = [];
let allReceived;
const complete = new Promise((resolve) => { allReceived = resolve; });
const channel = new bridge.core.Channel((message) => { received.push(message); if (received.length === 5) allReceived(); });
await bridge.core.invoke("probe|channel", { channel });
await within(complete, "the channel's messages");
const fetched = received[3];
check("channel messages in order", text(received.slice(0, 3)) === '["a","b","c"]' && received[4] === "e" &&
      typeof fetched === "object" && fetched.big.length === 9000, text(received).slice(0, 200));

// Events: listen, emit, the handler hears it; after unlisten the shell holds no listener.
let heard;
const hearing = new Promise((resolve) => { heard = resolve; });
const stop = await bridge.event.listen("probe://ping", heard);
await bridge.event.emit("probe://ping", { n: 1 });
const event = await within(hearing, "the event");
check("event round trip", event.event === "probe://ping" && event.payload.n === 1 && Number.isInteger(event.id), text(event));
await stop();
check("unlisten", (await bridge.core.invoke("probe|stats", {})).listeners === 0);

// The deep-link plug-in hears its event through the same road.
let opened;
const opening = new Promise((resolve) => { opened = resolve; });
const stopOpening = await bridge.deepLink.onOpenUrl(opened);
await bridge.event.emit("deep-link://new-url", ["sorbenta://conversation/7"]);
check("onOpenUrl", text(await within(opening, "onOpenUrl")) === '["sorbenta://conversation/7"]');
await stopOpening();

// Mocks replace the transport until cleared.
bridge.mocks.mockIPC((cmd, args) => ({ mocked: cmd, args }));
bridge.mocks.mockWindows("first", "second");
const mocked = await bridge.app.getName();
const labels = (await bridge.window.getAllWindows()).map((w) => w.label);
bridge.mocks.clearMocks();
check("mocks", mocked.mocked === "plugin:app|name" && text(labels) === '["first","second"]' &&
      bridge.window.getCurrentWindow().label === "main", text({ mocked, labels }));
check("mocks cleared", (await bridge.core.invoke("probe|echo", { back: true })).back === true);
return JSON.stringify(results);
)js";

// What the page checks in a document without the core script: the plug-in
// scripts, run again here, neither fail nor define anything.
constexpr const char* without_core_checks = R"js(
const results = {};
const check = (name, passed, seen) => { results[name] = passed ? true : (seen === undefined ? false : seen); };
check("no bridge object", typeof window.__SHELL__ === "undefined" && typeof window.__SHELL_IPC__ === "undefined");
const before = Object.getOwnPropertyNames(window).join(",");
const errors = [];
for (const script of JSON.parse(scriptsText)) {
  try { (0, eval)(script); } catch (error) { errors.push(String(error)); }
}
check("plug-in scripts run without error", errors.length === 0, errors.join("; "));
check("plug-in scripts define nothing", Object.getOwnPropertyNames(window).join(",") === before &&
      typeof window.__SHELL__ === "undefined");
return JSON.stringify(results);
)js";

// The page's own inline script records what exists of the bridge when page code first runs; the
// bridged checks expect "object object".
constexpr const char* page_html =
    "<!doctype html><title>bridge probe</title>"
    "<script>window.seenByPage = typeof window.__SHELL__ + ' ' + typeof window.__SHELL__?.opener;</script>";
// The base URI the HTML is loaded under, which becomes the document's address.
constexpr const char* page_base = "https://www.sorbenta.com/";

// The shell's side of the wire, as far as the checks need it.
struct StandIn {
  // Thirty-two lowercase hex characters from random_key. A request is answered only when it
  // carries exactly this key.
  std::string key;
  // The bridged document's view, set in main. deliver evaluates its callbacks there, and the other
  // document gets none.
  WebKitWebView* view = nullptr;
  // Count of requests dropped for their key, reported back by probe|stats.
  int dropped = 0;
  // The cmd and args of each accepted request outside "probe|", in arrival order, so the page can
  // check the arguments the plug-ins sent.
  json requests = json::array();
  // Starts at 1 and grows with each listen, so no event id is handed out twice in a run.
  std::uint64_t next_event_id = 1;
  std::map<std::uint64_t, std::pair<std::string, std::uint32_t>> listeners;  // event id -> (event, handler)
  // Payloads waiting for the fetch command, keyed by the id the channel message names; each is
  // removed once served.
  std::map<std::string, json> channel_data;
  // References taken on dropped replies, so their promises stay pending; they are released after
  // the main loop.
  std::vector<WebKitScriptMessageReply*> unanswered;
};

// documents_left counts the reports still to be written. write_report ends the main loop when it
// reaches zero.
struct Probe {
  std::string report_path;
  StandIn stand_in;
  int documents_left = 2;
};

// The value is written as its JSON text, which is also a valid script expression. No completion
// callback is given, so the result of the evaluation is ignored.
void deliver(StandIn& stand_in, std::uint32_t callback_id, const json& value) {
  const std::string script =
      "window.__SHELL_IPC__.callback(" + std::to_string(callback_id) + ", " + value.dump() + ");";
  webkit_web_view_evaluate_javascript(stand_in.view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

json ok(json value) { return json{{"ok", std::move(value)}}; }
json error(json value) { return json{{"error", std::move(value)}}; }

// The argument is the channel's text form: the bridge's channel prefix followed by a decimal id.
// stoul throws on a non-numeric rest, and on_request turns that into an error reply.
std::uint32_t channel_id(const json& argument) {
  const std::string text = argument.get<std::string>();
  return static_cast<std::uint32_t>(std::stoul(text.substr(shell::bridge::channel_prefix.size())));
}

// Answers by exact command text, and unknown commands get the ACL-style rejection that the
// open_path check expects. at() and get() throw on missing or mistyped members; on_request catches
// that.
json answer(StandIn& stand_in, const std::string& cmd, const json& args) {
  if (cmd == "probe|echo") return ok(args);
  if (cmd == "probe|fail") return error(args.at("error"));
  if (cmd == "probe|stats") {
    return ok({{"dropped", stand_in.dropped}, {"requests", stand_in.requests}, {"listeners", stand_in.listeners.size()}});
  }
  if (cmd == "probe|channel") {
    // Out of order, index 0 twice, index 3 too large to go inline.
    const std::uint32_t id = channel_id(args.at("channel"));
    // Stored before the index-3 delivery that names it, so the page's fetch for "d-3" finds it.
    stand_in.channel_data["d-3"] = {{"big", std::string(9000, 'x')}};
    deliver(stand_in, id, {{"index", 2}, {"message", "c"}});
    deliver(stand_in, id, {{"index", 0}, {"message", "a"}});
    deliver(stand_in, id, {{"index", 3}, {"fetch", "d-3"}});
    deliver(stand_in, id, {{"index", 0}, {"message", "again"}});
    deliver(stand_in, id, {{"index", 4}, {"message", "e"}});
    deliver(stand_in, id, {{"index", 1}, {"message", "b"}});
    return ok(nullptr);
  }
  if (cmd == shell::bridge::channel_fetch_command) {
    const auto found = stand_in.channel_data.find(args.at("id").get<std::string>());
    if (found == stand_in.channel_data.end()) return error("no such channel data");
    // Served once: the entry is moved out and erased, so a second fetch of the same id gets the
    // error above.
    json data = std::move(found->second);
    stand_in.channel_data.erase(found);
    return ok(std::move(data));
  }
  if (cmd == "plugin:event|listen") {
    // The new id is both the reply value and the key the page later passes to unlisten as eventId.
    const std::uint64_t id = stand_in.next_event_id++;
    stand_in.listeners[id] = {args.at("event").get<std::string>(), args.at("handler").get<std::uint32_t>()};
    return ok(id);
  }
  if (cmd == "plugin:event|unlisten") {
    // Erasing an id that is not present changes nothing, so a repeated unlisten still succeeds.
    stand_in.listeners.erase(args.at("eventId").get<std::uint64_t>());
    return ok(nullptr);
  }
  if (cmd == "plugin:event|emit") {
    // Listeners are visited in ascending event id order, each reached by its own evaluation
    // carrying its handler id. The emitter's reply is sent only after all of them.
    for (const auto& [id, listener] : stand_in.listeners) {
      if (listener.first == args.at("event")) {
        deliver(stand_in, listener.second, {{"event", listener.first}, {"id", id}, {"payload", args.at("payload")}});
      }
    }
    return ok(nullptr);
  }
  // Fixed answers for the plug-in commands that the page calls; only their arguments are checked,
  // through the requests list.
  if (cmd == "plugin:app|version") return ok("0.1.0");
  if (cmd == "plugin:autostart|enable" || cmd == "plugin:opener|open_url" || cmd == "plugin:notification|notify") {
    return ok(nullptr);
  }
  if (cmd == "plugin:autostart|is_enabled") return ok(true);
  if (cmd == "plugin:deep-link|get_current") return ok(json::array({"sorbenta://conversation/42"}));
  return error("Command " + cmd + " not allowed by ACL");
}

// The reply takes the value as a string, and this function's reference is released once it has
// been handed over.
void reply_with(WebKitScriptMessageReply* reply, JSCContext* context, const std::string& text) {
  JSCValue* value = jsc_value_new_string(context, text.c_str());
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}

// Returning TRUE on every path, including a kept reply, tells WebKit that the reply is taken care
// of.
gboolean on_request(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
  auto& stand_in = *static_cast<StandIn*>(data);
  JSCContext* context = jsc_value_get_context(message);
  // Non-text messages and unparsable or cmd-less requests still get an error reply; only a wrong
  // key leaves the page waiting.
  if (!jsc_value_is_string(message)) {
    reply_with(reply, context, error("the request is not a text").dump());
    return TRUE;
  }
  gchar* text = jsc_value_to_string(message);
  // The non-throwing parse marks bad text as discarded, and a discarded value is not an object, so
  // it fails the check below.
  const json request = json::parse(text, nullptr, false);
  g_free(text);
  if (!request.is_object() || !request.contains("cmd") || !request["cmd"].is_string()) {
    reply_with(reply, context, error("malformed request").dump());
    return TRUE;
  }
  // A missing key reads as null, which never equals the stored text, so such a request is dropped
  // like a wrong one.
  if (request.value("key", json()) != stand_in.key) {
    ++stand_in.dropped;
    stand_in.unanswered.push_back(webkit_script_message_reply_ref(reply));
    return TRUE;
  }
  const std::string cmd = request["cmd"];
  const json args = request.value("args", json::object());
  // Checked after the key, so dropped requests are never recorded; the probe's own commands are
  // left out.
  if (!cmd.starts_with("probe|")) stand_in.requests.push_back({{"cmd", cmd}, {"args", args}});
  // A reply with neither "ok" nor "error", for the page's malformed-reply check.
  if (cmd == "probe|malformed") {
    reply_with(reply, context, R"({"result": 1})");
    return TRUE;
  }
  json response;
  // Any exception from reading the arguments becomes an error reply instead of escaping into the
  // WebKit signal handler.
  try {
    response = answer(stand_in, cmd, args);
  } catch (const std::exception& failure) {
    response = error(std::string("the stand-in could not read the arguments: ") + failure.what());
  }
  reply_with(reply, context, response.dump());
  return TRUE;
}

void write_report(Probe& probe, const char* document, const std::string& checks) {
  // Checks text that is not JSON is kept as raw text under one member, so the report still gets a
  // valid line.
  json line = {{"document", document}, {"checks", json::parse(checks, nullptr, false)}};
  if (line["checks"].is_discarded()) line["checks"] = {{"the checks returned", checks}};
  // The report file is opened in append mode for each line, so the two documents each add one
  // line. If it cannot be opened the line is lost, but the count below still drops and the loop
  // still ends.
  if (std::FILE* report = std::fopen(probe.report_path.c_str(), "a")) {
    std::fprintf(report, "%s\n", line.dump().c_str());
    std::fclose(report);
  }
  if (--probe.documents_left == 0) gtk_main_quit();
}

// Lives in main's frame for the whole main loop, since the signal handlers get a pointer to it.
// arguments is null for the bridged checks; the other's dictionary keys become the function's
// parameter names.
struct Document {
  Probe* probe;
  const char* name;
  const char* checks;
  GVariant* arguments;
};

// The checks return JSON.stringify(results), so a value is text. A throw or rejection in the
// checks records the error message instead, and either way exactly one report line follows.
void on_checked(GObject* view, GAsyncResult* result, gpointer data) {
  auto* document = static_cast<Document*>(data);
  GError* failure = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &failure);
  std::string checks;
  if (value != nullptr) {
    gchar* text = jsc_value_to_string(value);
    checks = text;
    g_free(text);
    g_object_unref(value);
  } else {
    checks = json{{"the checks failed", failure->message}}.dump();
    g_error_free(failure);
  }
  write_report(*document->probe, document->name, checks);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  // Runs the checks only after loading finishes, when the injected scripts and the page's inline
  // script have all run.
  if (event != WEBKIT_LOAD_FINISHED) return;
  auto* document = static_cast<Document*>(data);
  webkit_web_view_call_async_javascript_function(view, document->checks, -1, document->arguments, nullptr, nullptr,
                                                 nullptr, on_checked, document);
}

// Injected into the top frame at document start, ahead of the page's inline script, which is what
// "defined before the page's scripts" checks. The manager keeps the script, so this reference is
// released.
void add_script(WebKitUserContentManager* content, const std::string& source) {
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

// Thirty-two characters from the sixteen hex digits, the same shape the bridged checks look for on
// reachable page objects.
std::string random_key() {
  std::random_device source;
  std::string key;
  for (int i = 0; i < 32; ++i) key += "0123456789abcdef"[source() % 16];
  return key;
}

WebKitWebView* open_view(WebKitUserContentManager* content, Document& document) {
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content, nullptr));
  // The view was built with the manager, so the creating reference is released here; callers must
  // not use `content` afterwards.
  g_object_unref(content);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), document.name);
  gtk_window_set_default_size(GTK_WINDOW(window), 400, 300);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show_all(window);
  // Connected before the load starts, so the finished event cannot be missed.
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &document);
  webkit_web_view_load_html(view, page_html, page_base);
  return view;
}

}  // namespace

int main(int argc, char** argv) {
  // A wrong argument count exits with status 2 before GTK is set up.
  if (argc != 2) {
    std::fputs("usage: bridge_scripts_probe REPORT_FILE\n", stderr);
    return 2;
  }
  gtk_init(&argc, &argv);
  Probe probe;
  probe.report_path = argv[1];
  // Made before the scripts are added, because the core script's wrapper embeds it.
  probe.stand_in.key = random_key();
  const auto& scripts = context::bridge_script_texts;

  // The bridged document: the core script wrapped as the shell wraps it,
  // then the plug-in scripts as they are.
  WebKitUserContentManager* bridged = webkit_user_content_manager_new();
  // The key and the labels arrive as parameters of the wrapper, so the key exists only inside the
  // core script's closure. The "main" labels are what the labels check expects.
  add_script(bridged, "(function (__shellIpcKey, __shellLabels) {" + std::string(scripts[0]) + "})(\"" +
                          probe.stand_in.key + "\", {\"window\": \"main\", \"webview\": \"main\"});");
  // The plug-in scripts follow the core script in header order, since each one adds its member to
  // the object the core defines.
  for (std::size_t i = 1; i < scripts.size(); ++i) add_script(bridged, std::string(scripts[i]));
  const std::string handler(shell::bridge::message_handler_name);
  // Registered, and the signal below connected, before open_view releases this reference and the
  // load starts, so the page's first request finds a handler.
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(bridged, handler.c_str(), nullptr)) {
    std::fputs("can't register the message handler\n", stderr);
    return 1;
  }
  // The signal detail is the handler's name, so only messages to that handler reach on_request.
  g_signal_connect(bridged, ("script-message-with-reply-received::" + handler).c_str(), G_CALLBACK(on_request),
                   &probe.stand_in);
  Document bridged_document{&probe, "bridged", bridged_checks, nullptr};
  // Only the bridged view is recorded, so events and channel messages are delivered there alone.
  probe.stand_in.view = open_view(bridged, bridged_document);

  // The document without the core script: the plug-in scripts alone, and
  // again inside the checks.
  WebKitUserContentManager* plain = webkit_user_content_manager_new();
  // The plug-in texts go both into this document's injected scripts and into a JSON array that the
  // checks evaluate a second time.
  json plugin_scripts = json::array();
  for (std::size_t i = 1; i < scripts.size(); ++i) {
    add_script(plain, std::string(scripts[i]));
    plugin_scripts.push_back(scripts[i]);
  }
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE("a{sv}"));
  // "scriptsText" becomes the checks function's parameter of that name, holding the array as JSON
  // text.
  g_variant_builder_add(&arguments, "{sv}", "scriptsText", g_variant_new_string(plugin_scripts.dump().c_str()));
  // ref_sink takes the floating reference, so the dictionary outlives the call that uses it and is
  // released at the end of main.
  Document plain_document{&probe, "without-core", without_core_checks, g_variant_ref_sink(g_variant_builder_end(&arguments))};
  // The returned view is not kept: this document has no message handler and receives no
  // deliveries.
  open_view(plain, plain_document);

  // Runs until write_report has written both documents' lines.
  gtk_main();
  // Releases the replies kept back for the wrong-key request.
  for (WebKitScriptMessageReply* reply : probe.stand_in.unanswered) webkit_script_message_reply_unref(reply);
  g_variant_unref(plain_document.arguments);
  return 0;
}
