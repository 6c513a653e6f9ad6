#!/usr/bin/python3
"""Without a session bus there is no instance to hand over to: every launch
runs as its own first instance and keeps running with its own main window. Its
tray is built with nothing on a bus (there is no notification area to show it
in) and ends nothing; no launch ends as a hand-over would."""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "shell", "desktop", "tests"))
from harness import check, main, wait_for  # noqa: E402


def window_owners(session):
    owners = set()
    for window in session.windows_named("Sorbenta"):
        match = re.search(r"= (\d+)", session.tool("xprop", "-id", window, "_NET_WM_PID"))
        if match:
            owners.add(int(match.group(1)))
    return owners


def test(session):
    # An address that can't be reached; set, so GLib doesn't start a bus itself.
    session.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(session.root, "no-bus")
    launches = [session.launch(), session.launch()]
    pids = {process.pid for process in launches}
    wait_for(lambda: window_owners(session) == pids or any(p.poll() is not None for p in launches),
             "a main window of each launch")
    for process in launches:
        check(process.poll() is None, f"a launch ended with {process.returncode}: {session.stderr_of(process)}")


if __name__ == "__main__":
    sys.exit(main(test, *sys.argv[1:]))
