#!/usr/bin/python3
"""The web profile persists across restarts, with the service stood in for on
this machine (see service_stub.py). The dashboard page reports what its local
storage kept, then signs in: /sign-in answers with a session cookie (Secure,
HttpOnly, a year long) whose value counts the sign-ins, and the page keeps
that count in local storage. The program is ended a moment later:

- by the tray's "Quit" (through a notification-area host of the test's own);
- by SIGTERM, as the end of the desktop session does;

and each time the next start's first request to the dashboard carries the
last cookie, and the page reads back what it stored. The profile's folders
are the identifier's under $XDG_DATA_HOME and $XDG_CACHE_HOME, mode 0700
(the cache folder, made wider beforehand, is tightened), and no website data
is written anywhere else under those two.

Arguments: the program, the service's bare domain."""

import os
import signal
import stat
import sys
import tempfile
import shutil

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "platform", "shell", "desktop", "tests"))
sys.path.insert(0, here)
from harness import check, wait_for  # noqa: E402
from service_stub import main_in_namespace  # noqa: E402
from signing_service import IDENTIFIER, serve_signing_dashboard, start_until_signed_in, wait_for_clean_end  # noqa: E402
from test_tray import FakeHost  # noqa: E402
from gi.repository import GLib  # noqa: E402

def tray_quit(host):
    """Clicks the tray menu's "Quit" as a notification area does."""
    _, service = wait_for(host.registered_item, "the tray item's registration")
    menu = host.call(service, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                     GLib.Variant("(ss)", ("org.kde.StatusNotifierItem", "Menu")))[0]
    _, layout = host.call(service, menu, "com.canonical.dbusmenu", "GetLayout", GLib.Variant("(iias)", (0, -1, [])))
    quit_id = next(child[0] for child in layout[2] if child[1].get("label") == "Quit")
    host.call(service, menu, "com.canonical.dbusmenu", "Event",
              GLib.Variant("(isvu)", (quit_id, "clicked", GLib.Variant("i", 0), 0)))


def end_by_signal(program):
    program.send_signal(signal.SIGTERM)


def mode(path):
    return stat.S_IMODE(os.stat(path).st_mode)


def files_below(folder):
    return sorted(os.path.relpath(os.path.join(top, name), folder)
                  for top, _, names in os.walk(folder) for name in names)


def test(session, domain):
    folder = tempfile.mkdtemp(prefix="sorbenta-tls-")
    try:
        recorder = serve_signing_dashboard(session, domain, folder, "Secure; HttpOnly; SameSite=Lax")
        data = os.path.join(session.env["XDG_DATA_HOME"], IDENTIFIER)
        cache = os.path.join(session.env["XDG_CACHE_HOME"], IDENTIFIER)
        os.mkdir(cache, 0o755)
        host = FakeHost(session.env["DBUS_SESSION_BUS_ADDRESS"])

        def run_once(run, end):
            """One start: the dashboard's first request's cookie and the
            page's report, then the program ended by `end`."""
            host.pump()
            host.registrations.clear()  # this start's tray item registers anew
            program, cookie, signed_in = start_until_signed_in(session, recorder, f"run {run}")
            end(program)
            wait_for_clean_end(session, program, f"run {run}")
            return cookie, signed_in

        cookie, page = run_once(1, lambda program: tray_quit(host))
        check(cookie == "", f"the first start sent a cookie: {cookie!r}")
        check(page == {"stored": None, "count": "1", "visibleCookies": ""}, f"first start: {page}")

        cookie, page = run_once(2, end_by_signal)
        check(cookie == "session=1", f"after \"Quit\" the dashboard's first request carried {cookie!r}")
        check(page["stored"] == "1", f"after \"Quit\" local storage held {page['stored']!r}")
        check(page["visibleCookies"] == "", f"the HttpOnly cookie is visible to the page: {page}")

        cookie, page = run_once(3, lambda program: tray_quit(host))
        check(cookie == "session=2", f"after SIGTERM the dashboard's first request carried {cookie!r}")
        check(page["stored"] == "2", f"after SIGTERM local storage held {page['stored']!r}")

        check(mode(data) == 0o700 and mode(cache) == 0o700, f"modes {mode(data):o} and {mode(cache):o}")
        check(os.path.isfile(os.path.join(data, "cookies.sqlite")), f"no cookie store in {files_below(data)}")
        # Nothing else under the two base folders but the profile's own, the
        # link scheme's desktop entry and the graphics stack's caches (none
        # of them website data).
        for base, allowed in ((session.env["XDG_DATA_HOME"], ("applications/" + IDENTIFIER + ".desktop",)),
                              (session.env["XDG_CACHE_HOME"], ("mesa_shader_cache/", "fontconfig/"))):
            others = [path for path in files_below(base)
                      if not path.startswith((IDENTIFIER + "/",) + allowed)]
            check(not others, f"written outside the profile under {base}: {others}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main_in_namespace(__file__, test))
