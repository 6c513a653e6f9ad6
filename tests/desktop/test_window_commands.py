#!/usr/bin/python3
"""The window plug-in's commands from the service's dashboard in the real
program, under Xvfb (1920x1080) with a window manager, the service stood in
for on this machine (see service_stub.py):

- sizes and positions agree with what the X server reports (xwininfo and the
  window manager's frame extents); the window is 1280x820, on the one
  1920x1080 monitor, which is also the primary one and holds the pointer;
- the theme follows the GTK setting (the dark variant preferred here);
- is_visible, is_focused and is_minimized follow the window through a close
  request (which hides it), a second launch (which shows it), a minimise by
  the window manager and a second launch again;
- toggle-maximize maximises and restores, and each resize reaches the page's
  listener with the size the X server reports;
- the round trip of a window query from the page, against the cheapest
  command, is printed.

Arguments: the program, the service's bare domain."""

import ctypes
import os
import re
import shutil
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "platform", "shell", "desktop", "tests"))
from harness import _Event, check, wait_for  # noqa: E402
from service_stub import Recorder, main_in_namespace, prepare_network, serve_https  # noqa: E402

ROUND_TRIPS = 2000

DASHBOARD = ("""<!doctype html><title>Conversations</title>
<script>
'use strict';
const report = (name, value) => navigator.sendBeacon('/report/' + name, JSON.stringify(value === undefined ? null : value));
const gate = (name) => fetch('/gate/' + name);
const S = window.__SHELL__;
const W = S.window.getCurrentWindow();
const size = (s) => s && {width: s.width, height: s.height};
const position = (p) => p && {x: p.x, y: p.y};
const monitor = (m) => m && {name: m.name, scaleFactor: m.scaleFactor, size: size(m.size), position: position(m.position),
                             workArea: {size: size(m.workArea.size), position: position(m.workArea.position)}};

async function state() {
  return {visible: await W.isVisible(), focused: await W.isFocused(), minimized: await W.isMinimized(),
          maximized: await W.isMaximized()};
}

// The state once it is `expected`, or the last one seen after 30 s.
async function until(expected) {
  const limit = performance.now() + 30000;
  let now = await state();
  while (JSON.stringify(now) !== JSON.stringify(expected) && performance.now() < limit) {
    await new Promise((resolve) => setTimeout(resolve, 50));
    now = await state();
  }
  return now;
}

const shown = {visible: true, focused: true, minimized: false, maximized: false};

async function checks() {
  let resizes = 0;
  await W.listen(S.event.WindowEvent.resized, (event) => report('resized-' + ++resizes, event.payload));
  await until(shown);
  const cursor = await S.window.cursorPosition();
  report('initial', {
    state: await state(),
    title: await W.title(),
    scaleFactor: await W.scaleFactor(),
    innerSize: size(await W.innerSize()),
    outerSize: size(await W.outerSize()),
    innerPosition: position(await W.innerPosition()),
    outerPosition: position(await W.outerPosition()),
    webviewSize: size(await S.webview.getCurrentWebview().size()),
    decorated: await W.isDecorated(),
    resizable: await W.isResizable(),
    theme: await W.theme(),
    windows: (await S.window.getAllWindows()).map((w) => w.label),
    monitors: (await S.window.availableMonitors()).map(monitor),
    primary: monitor(await S.window.primaryMonitor()),
    current: monitor(await W.currentMonitor()),
    cursor: position(cursor),
    underCursor: monitor(await S.window.monitorFromPoint(cursor.x, cursor.y)),
    outside: await S.window.monitorFromPoint(5000, 5000),
  });

  await gate('hidden');
  report('hidden', await until({visible: false, focused: false, minimized: false, maximized: false}));
  await gate('shown');
  report('shown', await until(shown));
  await gate('minimized');
  report('minimized', await until({visible: true, focused: false, minimized: true, maximized: false}));
  await gate('restored');
  report('restored', await until(shown));

  await W.toggleMaximize();
  report('maximized', {state: await until({...shown, maximized: true}), innerSize: size(await W.innerSize()),
                       resizes});
  await gate('unmaximize');
  await W.toggleMaximize();
  report('unmaximized', {state: await until(shown), innerSize: size(await W.innerSize())});

  let started = performance.now();
  for (let i = 0; i < ROUND_TRIPS; ++i) await W.innerSize();
  const query = (performance.now() - started) / ROUND_TRIPS;
  started = performance.now();
  for (let i = 0; i < ROUND_TRIPS; ++i) await S.core.invoke('plugin:app|version');
  report('round-trip', {query, version: (performance.now() - started) / ROUND_TRIPS});
}
checks().catch((error) => report('failed', String(error && error.stack || error)));
</script>""").replace("ROUND_TRIPS", str(ROUND_TRIPS))


def client_window(session):
    """The program's window (the client, inside the window manager's frame):
    its id, absolute position and size as the X server reports them."""
    text = session.tool("xwininfo", "-name", "Sorbenta")
    found = re.search(r"Window id: (0x[0-9a-f]+)", text)
    if not found:
        return None
    numbers = {key: int(re.search(rf"{key}:\s+(-?\d+)", text).group(1))
               for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")}
    return {"id": found.group(1), "x": numbers["Absolute upper-left X"], "y": numbers["Absolute upper-left Y"],
            "width": numbers["Width"], "height": numbers["Height"],
            "viewable": "IsViewable" in text}


def frame_extents(session, window):
    """(left, right, top, bottom) of the window manager's frame."""
    text = session.tool("xprop", "-id", window, "_NET_FRAME_EXTENTS")
    found = re.search(r"= (\d+), (\d+), (\d+), (\d+)", text)
    return tuple(map(int, found.groups())) if found else None


def iconify(session, window):
    """Asks the window manager to minimise the window (WM_CHANGE_STATE to
    IconicState), as XIconifyWindow does."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_Event)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(session.env["DISPLAY"].encode())
    check(display, "can't open the X display")
    event = _Event()
    event.client.type = 33  # ClientMessage
    event.client.window = int(window, 16)
    event.client.message_type = x11.XInternAtom(display, b"WM_CHANGE_STATE", 0)
    event.client.format = 32
    event.client.data[0] = 3  # IconicState
    substructure = (1 << 19) | (1 << 20)  # SubstructureNotify | SubstructureRedirect
    x11.XSendEvent(display, x11.XDefaultRootWindow(display), 0, substructure, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def test(session, domain):
    web_host, api_host = "www." + domain, "api." + domain
    folder = tempfile.mkdtemp(prefix="sorbenta-tls-")
    try:
        cert, key = prepare_network(folder, [web_host, domain, api_host])
        recorder = Recorder()
        server = serve_https(cert, key, recorder, DASHBOARD.encode())
        for name in ("http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"):
            session.env.pop(name, None)
        session.env["GSETTINGS_BACKEND"] = "memory"
        gtk_settings = os.path.join(session.env["XDG_CONFIG_HOME"], "gtk-3.0")
        os.makedirs(gtk_settings)
        with open(os.path.join(gtk_settings, "settings.ini"), "w") as out:
            out.write("[Settings]\ngtk-application-prefer-dark-theme=true\n")
        session.start_window_manager()

        first = session.launch()

        def reported(name):
            wait_for(lambda: recorder.report(name) is not None or recorder.report("failed"), f"the page's report {name!r}")
            check(recorder.report("failed") is None, f"the page's checks failed: {recorder.report('failed')}")
            return recorder.report(name)

        shown = {"visible": True, "focused": True, "minimized": False, "maximized": False}
        initial = reported("initial")
        window = wait_for(lambda: client_window(session), "the program's window")
        left, right, top, bottom = wait_for(lambda: frame_extents(session, window["id"]), "the frame extents")
        check(initial["state"] == shown, f"the first state: {initial['state']}")
        check(initial["title"] == "Sorbenta" and initial["scaleFactor"] == 1, f"title and scale: {initial}")
        check(initial["innerSize"] == {"width": 1280, "height": 820} == {"width": window["width"],
                                                                          "height": window["height"]},
              f"inner size {initial['innerSize']}, X server {window}")
        check(initial["webviewSize"] == initial["innerSize"], f"web view size {initial['webviewSize']}")
        check(initial["innerPosition"] == {"x": window["x"], "y": window["y"]},
              f"inner position {initial['innerPosition']}, X server {window}")
        check(initial["outerPosition"] == {"x": window["x"] - left, "y": window["y"] - top},
              f"outer position {initial['outerPosition']}, X server {window} with frame {left, right, top, bottom}")
        check(initial["outerSize"] == {"width": window["width"] + left + right, "height": window["height"] + top + bottom},
              f"outer size {initial['outerSize']}, X server {window} with frame {left, right, top, bottom}")
        check(initial["decorated"] and initial["resizable"], f"decorated and resizable: {initial}")
        check(initial["theme"] == "dark", f"theme {initial['theme']} with the dark variant preferred")
        check(initial["windows"] == ["main"], f"windows {initial['windows']}")
        screen = {"scaleFactor": 1, "size": {"width": 1920, "height": 1080}, "position": {"x": 0, "y": 0}}
        monitors = initial["monitors"]
        check(len(monitors) == 1 and {k: monitors[0][k] for k in screen} == screen, f"monitors {monitors}")
        check(initial["primary"] == initial["current"] == initial["underCursor"] == monitors[0],
              f"primary {initial['primary']}, current {initial['current']}, under the pointer {initial['underCursor']}")
        check(initial["outside"] is None, f"a point off every monitor: {initial['outside']}")

        session.request_close(window["id"])
        wait_for(lambda: not client_window(session)["viewable"], "the window hidden by a close request")
        recorder.gate("hidden").set()
        check(reported("hidden") == {**shown, "visible": False, "focused": False}, f"hidden: {recorder.report('hidden')}")

        code, stderr = session.run()
        check(code == 0, f"the second launch ended with {code}: {stderr}")
        recorder.gate("shown").set()
        check(reported("shown") == shown, f"shown again: {recorder.report('shown')}")

        iconify(session, window["id"])
        wait_for(lambda: not client_window(session)["viewable"], "the window minimised")
        recorder.gate("minimized").set()
        check(reported("minimized") == {**shown, "focused": False, "minimized": True},
              f"minimised: {recorder.report('minimized')}")

        code, stderr = session.run()
        check(code == 0, f"the second launch ended with {code}: {stderr}")
        recorder.gate("restored").set()
        check(reported("restored") == shown, f"restored: {recorder.report('restored')}")

        maximized = reported("maximized")
        check(maximized["state"] == {**shown, "maximized": True}, f"maximised: {maximized}")
        big = client_window(session)
        check(maximized["innerSize"] == {"width": big["width"], "height": big["height"]}
              and big["width"] > 1280 and big["height"] > 820, f"maximised to {maximized['innerSize']}, X server {big}")
        last = wait_for(lambda: recorder.report(f"resized-{maximized['resizes']}") if maximized["resizes"] else None,
                        "a resize at the page's listener")
        check(last == maximized["innerSize"], f"the listener's last resize {last}, maximised {maximized['innerSize']}")

        recorder.gate("unmaximize").set()
        unmaximized = reported("unmaximized")
        check(unmaximized == {"state": shown, "innerSize": {"width": 1280, "height": 820}}, f"restored: {unmaximized}")
        wait_for(lambda: any(recorder.report(f"resized-{n}") == {"width": 1280, "height": 820}
                             for n in range(maximized["resizes"] + 1, maximized["resizes"] + 10)),
                 "the restored size at the page's listener")

        trip = reported("round-trip")
        print(f"round trip from the page: inner_size {trip['query'] * 1000:.0f} µs, "
              f"app version {trip['version'] * 1000:.0f} µs ({ROUND_TRIPS} awaited calls each)")
        check(first.poll() is None, f"the program ended: {session.stderr_of(first)}")
        server.shutdown()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main_in_namespace(__file__, test))
