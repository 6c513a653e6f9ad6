#!/usr/bin/python3
"""The page bridge in the real program, with the service stood in for on this
machine (see service_stub.py). The dashboard page at the web host calls the
bridge and posts what it saw to /report/<name>:

- the bridge object with its four plug-in members, read-only;
- app, log-in start (the autostart entry appears and goes), deep link,
  events, the URL opener (a recorder stands in for the default handler;
  "javascript:", "file:" and "ftp:" URLs are refused with the opener's text);
  a command no granted group names, and the start page's application command,
  refused;
- a frame of another origin inside the page reaches nothing: it has no key;
- a frame on the API host posting keyless 16 MiB bodies does not hold up the
  dashboard's calls (the worst wait is printed);
- 100,000 calls that the page does not await are all answered, while the
  program's peak memory stays bounded;
- a second launch with a conversation link reaches the page's deep-link
  listener;
- a blob: page in the main window is refused by the permission check.

- notifications reach a stand-in notification server on the private bus
  (which reads markup: the body goes as plain text), and an action sent back
  reaches the page's listener.

Arguments: the program, the service's bare domain, the stand-in notification
server."""

import json
import os
import shutil
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "platform", "shell", "desktop", "tests"))
from harness import check, wait_for  # noqa: E402
from service_stub import Recorder, install_link_recorder, main_in_namespace, prepare_network, serve_https  # noqa: E402,E501

FLOOD = 100_000
OPENED = "https://opened.invalid/from-the-bridge"
REFUSED_URLS = ["javascript:alert(1)", "file:///etc/passwd", "ftp://files.invalid/x"]

# The page's checks, in order. report() posts a value; gate() waits until the
# test opens the named gate.
DASHBOARD = ("""<!doctype html><title>Conversations</title>
<iframe id="frame"></iframe>
<script>
'use strict';
const report = (name, value) => navigator.sendBeacon('/report/' + name, JSON.stringify(value === undefined ? null : value));
const gate = (name) => fetch('/gate/' + name);
const settle = (promise) => promise.then((ok) => ({ok}), (error) => ({error: String(error)}));
const S = window.__SHELL__;

async function checks() {
  const members = ['autostart', 'deepLink', 'notification', 'opener'];
  report('members', {
    bridge: typeof S,
    members: members.filter((name) => typeof S[name] === 'object'),
    readOnly: members.every((name) => {
      const d = Object.getOwnPropertyDescriptor(S, name);
      return d && !d.writable && !d.configurable;
    }),
  });

  // A frame of another origin posts to the handler without the key.
  const frameDone = new Promise((resolve) => addEventListener('message', (e) => e.data === 'frame-done' && resolve()));
  document.getElementById('frame').src = 'https://API_HOST/frame';
  await frameDone;
  report('frame-autostart', await settle(S.autostart.isEnabled()));

  report('app', {
    version: await settle(S.core.invoke('plugin:app|version')),
    name: await settle(S.core.invoke('plugin:app|name')),
    identifier: await settle(S.core.invoke('plugin:app|identifier')),
    current: await settle(S.deepLink.getCurrent()),
    openPath: await settle(S.opener.openPath('/etc/passwd')),
    greet: await settle(S.core.invoke('greet', {name: 'x'})),
  });

  report('autostart-on', await settle(S.autostart.enable().then(() => S.autostart.isEnabled())));
  await gate('autostart-off');
  report('autostart-off', await settle(S.autostart.disable().then(() => S.autostart.isEnabled())));

  const heard = new Promise((resolve) => S.event.listen('bridge-test', (event) => resolve(event.payload)));
  await S.event.emit('bridge-test', {n: 7});
  report('event', await heard);

  report('opener', {
    opened: await settle(S.opener.openUrl('OPENED_URL')),
    refused: await Promise.all(REFUSED.map((url) => settle(S.opener.openUrl(url)))),
  });

  await S.notification.registerActionTypes([{id: 'reply', actions: [{id: 'open', title: 'Open'}]}]);
  let acted;
  const action = new Promise((resolve) => { acted = resolve; });
  await S.notification.onAction((payload) => acted(payload));
  report('notified', await settle(S.notification.sendNotification(
      {title: 'New message', body: '<b>Hi</b> & bye', actionTypeId: 'reply'})));
  report('action', await action);

  const started = performance.now();
  const calls = [];
  for (let i = 0; i < FLOOD; ++i) calls.push(S.core.invoke('plugin:app|version'));
  const answers = await Promise.all(calls);
  report('flood', {answered: answers.filter((a) => a === '0.1.0').length, ms: performance.now() - started});

  // A frame on the API host posts keyless 16 MiB bodies while this page
  // keeps calling; every call must answer, and the worst wait is reported.
  const keylessDone = new Promise((resolve) => addEventListener('message', (e) => e.data && e.data.keylessDone && resolve(e.data.keylessDone)));
  document.getElementById('frame').src = 'https://API_HOST/keyless-flood';
  let flooding = true;
  keylessDone.then(() => { flooding = false; });
  const waits = [];
  let answered = 0;
  while (flooding || waits.length < 20) {
    const asked = performance.now();
    if (await S.core.invoke('plugin:app|version') === '0.1.0') ++answered;
    waits.push(performance.now() - asked);
  }
  report('keyless-flood', {calls: waits.length, answered, worstMs: Math.max(...waits), frameGot: await keylessDone});

  S.deepLink.onOpenUrl((urls) => report('deep-link', urls)).then(() => report('listening', true));
}
checks().catch((error) => report('failed', String(error && error.stack || error)));
</script>""").replace("OPENED_URL", OPENED).replace("REFUSED", json.dumps(REFUSED_URLS)).replace(
    "FLOOD", str(FLOOD))

# In the frame: no bridge object, and posts without the key do nothing.
FRAME = b"""<!doctype html><title>frame</title><script>
const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.__shell_ipc__;
navigator.sendBeacon('/report/frame', JSON.stringify({bridge: typeof window.__SHELL__, handler: typeof handler}));
if (handler) {
  handler.postMessage(JSON.stringify({cmd: 'plugin:autostart|enable', args: {}}));
  handler.postMessage(JSON.stringify({key: '00000000000000000000000000000000', cmd: 'plugin:autostart|enable'}));
}
parent.postMessage('frame-done', '*');
</script>"""

# A frame on the API host (which the navigation policy lets in) posts keyless
# bodies at the largest request size, each of them not JSON after its head and
# each awaited (the shell drops it unanswered, and the engine then settles the
# post with undefined), then tells the dashboard what its posts got.
KEYLESS_POSTS = 10
KEYLESS_FLOOD = ("""<!doctype html><title>frame</title><script>
const handler = window.webkit.messageHandlers.__shell_ipc__;
const body = '{"key":"00000000000000000000000000000000","cmd":"plugin:autostart|enable","args":[' +
    '1,'.repeat(8 * 1024 * 1024 - 64);
(async () => {
  const settled = new Set();
  for (let i = 0; i < POSTS; ++i) {
    settled.add(await handler.postMessage(body).then((reply) => String(reply), (error) => 'rejected: ' + error));
  }
  parent.postMessage({keylessDone: [...settled]}, '*');
})();
</script>""").replace("POSTS", str(KEYLESS_POSTS)).encode()


# The conversation page that the deep link opens takes the window to a blob:
# document of its own (a local scheme, which the navigation policy lets in;
# the engine refuses top-level data: navigations that a page starts), which
# calls the bridge and reports to the web host.
def local_document_jump(web_host):
    blob_page = ("<script>addEventListener('load', () => window.__SHELL__.core.invoke('plugin:app|version').then("
                 "(ok) => navigator.sendBeacon('https://" + web_host + "/report/blob-page', JSON.stringify({ok})),"
                 "(error) => navigator.sendBeacon('https://" + web_host + "/report/blob-page', "
                 "JSON.stringify({error: String(error), url: location.protocol}))));</script>")
    return ("<!doctype html><title>Conversation</title><script>addEventListener('load', () => {"
            "location.href = URL.createObjectURL(new Blob([" + json.dumps(blob_page).replace("</", "<\\/") + "], {type: 'text/html'}));"
            "});</script>").encode()


def peak_memory_kib(process):
    with open(f"/proc/{process.pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def start_notification_server(session, program):
    record = os.path.join(session.root, "notifications.jsonl")
    server = subprocess.Popen([program, record, "--markup"], env=session.env, stdout=subprocess.PIPE, text=True)
    session.processes.append(server)
    check(server.stdout.readline().strip() == "ready", "the stand-in notification server did not start")
    return record


def notify_calls(record):
    if not os.path.exists(record):
        return []
    return [call for call in map(json.loads, open(record).read().splitlines()) if call["method"] == "Notify"]


def test(session, domain, notification_server):
    web_host, api_host = "www." + domain, "api." + domain
    folder = tempfile.mkdtemp(prefix="sorbenta-tls-")
    try:
        cert, key = prepare_network(folder, [web_host, domain, api_host, "opened.invalid"])
        recorder = Recorder()
        pages = {"/frame": FRAME, "/keyless-flood": KEYLESS_FLOOD, "/dashboard/conversations?conversation_id=42": local_document_jump(web_host)}
        server = serve_https(cert, key, recorder, DASHBOARD.replace("API_HOST", api_host).encode(), pages)
        for name in ("http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"):
            session.env.pop(name, None)
        session.env["GSETTINGS_BACKEND"] = "memory"
        opened = install_link_recorder(session)
        autostart_entry = os.path.join(session.env["XDG_CONFIG_HOME"], "autostart", "org.morvane.sorbenta.desktop")

        notifications = start_notification_server(session, notification_server)

        first = session.launch()
        report = lambda name: wait_for(lambda: recorder.report(name) is not None or recorder.report("failed"),  # noqa
                                       f"the page's report {name!r}") and recorder.report(name)

        def reported(name):
            value = report(name)
            check(recorder.report("failed") is None, f"the page's checks failed: {recorder.report('failed')}")
            return value

        members = reported("members")
        check(members == {"bridge": "object", "members": ["autostart", "deepLink", "notification", "opener"],
                          "readOnly": True}, f"the bridge object: {members}")
        frame = reported("frame")
        check(frame == {"bridge": "undefined", "handler": "object"}, f"in the frame: {frame}")
        check(reported("frame-autostart") == {"ok": False}, "a frame without the key switched log-in start on")

        app = reported("app")
        expected = {
            "version": {"ok": "0.1.0"},
            "name": {"ok": "Sorbenta"},
            "identifier": {"ok": "org.morvane.sorbenta"},
            "current": {"ok": None},
            "openPath": {"error": "Command plugin:opener|open_path not allowed by ACL"},
            "greet": {"error": "unknown command greet"},
        }
        check(app == expected, f"app, deep-link and refused calls: {app}")

        check(reported("autostart-on") == {"ok": True}, f"log-in start: {recorder.report('autostart-on')}")
        check(os.path.exists(autostart_entry), "no autostart entry after enable")
        recorder.gate("autostart-off").set()
        check(reported("autostart-off") == {"ok": False}, f"log-in start: {recorder.report('autostart-off')}")
        check(not os.path.exists(autostart_entry), "the autostart entry stayed after disable")

        check(reported("event") == {"n": 7}, f"the page's own event: {recorder.report('event')}")

        opener = reported("opener")
        check(opener["opened"] == {"ok": None}, f"open_url: {opener}")
        check(opener["refused"] == [{"error": "Not allowed to open url " + url} for url in REFUSED_URLS],
              f"refused URLs: {opener['refused']}")
        wait_for(lambda: os.path.exists(opened) and OPENED in open(opened).read().split(), "the opened URL")

        check(reported("notified") == {"ok": None}, f"notify: {recorder.report('notified')}")
        calls = wait_for(lambda: notify_calls(notifications), "the Notify call at the notification server")
        call = calls[0]
        check((call["app_name"], call["summary"], call["body"], call["actions"]) ==
              ("Sorbenta", "New message", "&lt;b&gt;Hi&lt;/b&gt; &amp; bye", ["open", "Open"]),
              f"the Notify call: {call}")
        session.tool("gdbus", "call", "--session", "--dest", "org.freedesktop.Notifications", "--object-path",
                     "/org/freedesktop/Notifications", "--method", "org.sorbenta.StandInNotifications.InvokeAction",
                     str(call["id"]), "open")
        action = reported("action")
        check(action.get("actionId") == "open" and action.get("notification", {}).get("title") == "New message",
              f"the action at the page: {action}")

        flood = reported("flood")
        check(flood["answered"] == FLOOD, f"flood: {flood}")
        print(f"{FLOOD} unawaited calls answered in {flood['ms']:.0f} ms; "
              f"peak resident memory of the program {peak_memory_kib(first) / 1024:.1f} MiB")

        keyless = reported("keyless-flood")
        check(keyless["answered"] == keyless["calls"], f"calls during the keyless flood: {keyless}")
        # The shell drops them unanswered, and the engine settles such a post with undefined.
        check(keyless["frameGot"] == ["undefined"], f"the keyless posts were answered: {keyless['frameGot']}")
        print(f"{KEYLESS_POSTS} keyless 16 MiB posts from a frame: {keyless['calls']} dashboard calls, all answered, "
              f"the slowest in {keyless['worstMs']:.0f} ms")

        reported("listening")
        code, stderr = session.run("sorbenta://inbox/42")
        check(code == 0, f"the second launch ended with {code}: {stderr}")
        check(reported("deep-link") == ["sorbenta://inbox/42"], f"deep link: {recorder.report('deep-link')}")

        blob_page = reported("blob-page")
        check(blob_page == {"error": "Command plugin:app|version not allowed by ACL", "url": "blob:"},
              f"the blob: page: {blob_page}")
        check(first.poll() is None, f"the program ended: {session.stderr_of(first)}")
        server.shutdown()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main_in_namespace(__file__, test))
