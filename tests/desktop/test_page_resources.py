#!/usr/bin/python3
"""Images, menus and trays that the service's dashboard makes, in the real
program under Xvfb with a window manager, the service stood in for on this
machine (see service_stub.py) and a notification-area host of the test's own
on the private bus (see notification_area.py):

- an image made from PNG bytes reads back the same RGBA, as does one made
  from RGBA; bytes that are no image are refused without being quoted;
- a closed id is refused, and a new resource never gets an old id;
- the page's own tray item appears beside the application's with its icon,
  tooltip and menu; a click on its menu and on the icon reach the page; a new
  tooltip reaches the host;
- the application's tray item "sorbenta-tray" can't be read, removed or
  taken by the page;
- a context menu opened by the page is chosen from with the keyboard
  (xdotool) and the choice reaches the page;
- a menu bar set by the page takes room above the web view;
- when the page goes (the document changes), its tray item leaves the bus and
  its menu bar leaves the window, while the application's tray item stays.

Arguments: the program, the service's bare domain."""

import os
import shutil
import struct
import sys
import tempfile
import time
import zlib

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "platform", "shell", "desktop", "tests"))
from harness import check, wait_for  # noqa: E402
from notification_area import FakeHost  # noqa: E402
from service_stub import Recorder, main_in_namespace, prepare_network, serve_https  # noqa: E402

# A 2 x 2 picture with straight alpha: red, half-transparent green, clear
# blue, and grey.
RGBA = [255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 90, 90, 90, 255]


def png_of(rgba, width, height):
    """The PNG file of 8-bit RGBA pixels, rows top to bottom."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


DASHBOARD = ("""<!doctype html><title>Conversations</title>
<script>
'use strict';
const report = (name, value) => navigator.sendBeacon('/report/' + name, JSON.stringify(value === undefined ? null : value));
const gate = (name) => fetch('/gate/' + name);
const settle = (promise) => promise.then((ok) => ({ok}), (error) => ({error: String(error)}));
const S = window.__SHELL__;
const {Image} = S.image;
const {Menu, MenuItem, CheckMenuItem, Submenu} = S.menu;
const {TrayIcon} = S.tray;
const PNG = PNG_BYTES;
const RGBA = RGBA_BYTES;
const same = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
const size = (s) => ({width: s.width, height: s.height});

async function checks() {
  const fromPng = await Image.fromBytes(PNG);
  const made = await Image.new(RGBA, 2, 2);
  report('images', {
    size: await fromPng.size(),
    fromPng: same(Array.from(await fromPng.rgba()), RGBA),
    fromRgba: same(Array.from(await made.rgba()), RGBA),
    text: await settle(Image.fromBytes(new TextEncoder().encode('secret=hunter2'))),
  });

  const closed = made.rid;
  await made.close();
  const fresh = await Image.new(RGBA, 2, 2);
  report('ids', {
    size: await settle(made.size()),
    closeAgain: await settle(made.close()),
    fresh: fresh.rid !== closed && fresh.rid !== fromPng.rid,
  });

  let clicks = 0;
  const markRead = await MenuItem.new({id: 'mark-read', text: 'Mark all read', action: (id) => report('tray-menu', id)});
  const mute = await CheckMenuItem.new({id: 'mute', text: 'Mute', checked: true});
  const tray = await TrayIcon.new({
    id: 'unread', icon: fromPng, menu: await Menu.new({items: [markRead, mute]}), tooltip: '3 unread',
    showMenuOnLeftClick: false, action: (event) => report('tray-click-' + ++clicks, event),
  });
  const found = await TrayIcon.getById('unread');
  report('tray', {id: tray.id, found: found !== null && found.rid === tray.rid});
  report('app-tray', {
    get: await settle(TrayIcon.getById('sorbenta-tray')),
    remove: await settle(TrayIcon.removeById('sorbenta-tray')),
    take: await settle(TrayIcon.new({id: 'sorbenta-tray'})),
    twice: await settle(TrayIcon.new({id: 'unread'})),
  });
  await gate('tooltip');
  report('tooltip', await settle(tray.setTooltip('4 unread')));

  await gate('popup');
  const first = await MenuItem.new({id: 'first', text: 'First', action: (id) => report('popup-choice', id)});
  const second = await MenuItem.new({id: 'second', text: 'Second', action: (id) => report('popup-choice', id)});
  const context = await Menu.new({items: [first, second]});
  report('popup', await settle(context.popup()));

  await gate('bar');
  const webview = S.webview.getCurrentWebview();
  const before = size(await webview.size());
  const conversations = await Submenu.new({text: 'Conversations', items: [
    await MenuItem.new({id: 'new', text: 'New conversation', accelerator: 'CmdOrCtrl+N'})]});
  const replaced = await settle((await Menu.new({items: [conversations]})).setAsWindowMenu());
  let after = size(await webview.size());
  for (const limit = performance.now() + 20000; after.height === before.height && performance.now() < limit;) {
    await new Promise((resolve) => setTimeout(resolve, 50));
    after = size(await webview.size());
  }
  report('bar', {replaced, before, after});

  await gate('leave');
  location.href = '/second';
}
checks().catch((error) => report('failed', String(error && error.stack || error)));
</script>""").replace("PNG_BYTES", str(list(png_of(RGBA, 2, 2)))).replace("RGBA_BYTES", str(RGBA))

# The next document in the same web view: nothing of the first is left.
SECOND = b"""<!doctype html><title>Conversations</title><script>
'use strict';
const S = window.__SHELL__;
(async () => {
  const webview = S.webview.getCurrentWebview();
  const outcome = {tray: await S.tray.TrayIcon.getById('unread'), webview: await webview.size(),
                   window: await webview.window.innerSize()};
  navigator.sendBeacon('/report/second', JSON.stringify(outcome));
})().catch((error) => navigator.sendBeacon('/report/failed', JSON.stringify(String(error))));
</script>"""


def page_item(host, app_service):
    """The bus name of the registered item that is not the application's."""
    host.pump()
    others = [service for _, service in host.registrations if service != app_service and host.has_owner(service)]
    return others[0] if others else None


def test(session, domain):
    web_host, api_host = "www." + domain, "api." + domain
    folder = tempfile.mkdtemp(prefix="sorbenta-tls-")
    try:
        cert, key = prepare_network(folder, [web_host, domain, api_host])
        recorder = Recorder()
        server = serve_https(cert, key, recorder, DASHBOARD.encode(), pages={"/second": SECOND})
        for name in ("http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"):
            session.env.pop(name, None)
        session.start_window_manager()
        host = FakeHost(session.env["DBUS_SESSION_BUS_ADDRESS"])
        program = session.launch()

        def reported(name):
            wait_for(lambda: recorder.report(name) is not None or recorder.report("failed"), f"the page's report {name!r}")
            check(recorder.report("failed") is None, f"the page's checks failed: {recorder.report('failed')}")
            return recorder.report(name)

        # The application's own item registers first, at setup.
        _, app_service = wait_for(host.registered_item, "the application's tray item")
        check(host.item_properties(app_service)["Id"] == "sorbenta-tray", "the first item is not the application's")

        images = reported("images")
        check(images["size"] == {"width": 2, "height": 2}, f"the PNG's size {images['size']}")
        check(images["fromPng"] and images["fromRgba"], f"RGBA read back differs: {images}")
        check("error" in images["text"] and "hunter2" not in images["text"]["error"],
              f"bytes that are no image: {images['text']}")
        ids = reported("ids")
        check("error" in ids["size"] and "error" in ids["closeAgain"] and ids["fresh"], f"closed ids: {ids}")

        tray = reported("tray")
        check(tray == {"id": "unread", "found": True}, f"the page's tray: {tray}")
        app_tray = reported("app-tray")
        check(app_tray["get"] == {"ok": None}, f"getById of the application's tray: {app_tray['get']}")
        for what in ("remove", "take", "twice"):
            check("error" in app_tray[what], f"{what}: {app_tray[what]}")

        service = wait_for(lambda: page_item(host, app_service), "the page's tray item on the bus")
        properties = host.item_properties(service)
        check(properties["Id"] == "unread", f"Id {properties['Id']!r}")
        check(properties["ToolTip"][2] == "3 unread", f"ToolTip {properties['ToolTip']!r}")
        check(properties["ItemIsMenu"] is False, "showMenuOnLeftClick: false is not ItemIsMenu false")
        pixmaps = properties["IconPixmap"]
        argb = [value for r, g, b, a in zip(*[iter(RGBA)] * 4) for value in (a, r, g, b)]
        check(len(pixmaps) == 1 and pixmaps[0][:2] == (2, 2) and list(pixmaps[0][2]) == argb,
              f"the icon is not the PNG's pixels in ARGB: {pixmaps}")
        _, layout = host.menu_layout(service, properties["Menu"])
        entries = {child[1]["label"]: child for child in layout[2]}
        check(list(entries) == ["Mark all read", "Mute"], f"menu labels {list(entries)}")
        check(entries["Mute"][1].get("toggle-type") == "checkmark" and entries["Mute"][1].get("toggle-state") == 1,
              f"the check item: {entries['Mute'][1]}")
        host.click_entry(service, properties["Menu"], entries["Mark all read"][0])
        check(reported("tray-menu") == "mark-read", f"the menu click reached the page as {recorder.report('tray-menu')}")
        host.activate(service, 15, 25)
        click = reported("tray-click-1")
        check(click.get("type") == "Click" and click.get("id") == "unread" and click.get("button") == "Left"
              and click.get("position") == {"x": 15, "y": 25}, f"the icon's click reached the page as {click}")
        recorder.gate("tooltip").set()
        check(reported("tooltip") == {"ok": None}, f"setTooltip: {recorder.report('tooltip')}")
        wait_for(lambda: host.item_properties(service)["ToolTip"][2] == "4 unread", "the new tooltip at the host")

        # The context menu opens at the pointer, over the window; Down and
        # Return choose its first item once it holds the keyboard.
        window = wait_for(lambda: session.tool("xdotool", "search", "--name", "^Sorbenta$").split()[:1],
                          "the program's window")[0]
        session.tool("xdotool", "mousemove", "--window", window, "200", "200")
        recorder.gate("popup").set()
        check(reported("popup") == {"ok": None}, f"popup: {recorder.report('popup')}")

        keys_sent = [0.0]

        def chosen():
            # The keys go again, twice a second, until the menu has them.
            if recorder.report("popup-choice") is None and time.monotonic() - keys_sent[0] > 0.5:
                session.tool("xdotool", "key", "--clearmodifiers", "Down", "Return")
                keys_sent[0] = time.monotonic()
            return recorder.report("popup-choice")
        check(wait_for(chosen, "the popup menu's choice at the page") == "first",
              f"the popup's choice {recorder.report('popup-choice')}")

        recorder.gate("bar").set()
        bar = reported("bar")
        check(bar["replaced"] == {"ok": None}, f"setAsWindowMenu: {bar['replaced']}")
        check(bar["after"]["width"] == bar["before"]["width"] and 0 < bar["before"]["height"] - bar["after"]["height"] < 100,
              f"the menu bar takes no room above the web view: {bar}")

        recorder.gate("leave").set()
        second = reported("second")
        check(second["tray"] is None, f"the page's tray outlived its document: {second}")
        check(second["webview"] == second["window"], f"the menu bar outlived its document: {second}")
        wait_for(lambda: not host.has_owner(service), "the page's tray item to leave the bus")
        check(host.has_owner(app_service), "the application's tray item left the bus")
        check(program.poll() is None, f"the program ended: {session.stderr_of(program)}")
        server.shutdown()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main_in_namespace(__file__, test))
