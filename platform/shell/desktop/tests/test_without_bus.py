#!/usr/bin/python3
"""Without a session bus there is no instance to hand over to: every launch
runs its own start-up as a first instance, up to its own setup (its own main
window; the tray icon, which needs the session bus too, then ends start-up
with a setup error), and none ends with exit code 0 as a hand-over would."""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import check, main, wait_for  # noqa: E402


def own_window(session, process):
    for window in session.windows_named("Sorbenta"):
        match = re.search(r"= (\d+)", session.tool("xprop", "-id", window, "_NET_WM_PID"))
        if match and int(match.group(1)) == process.pid:
            return True
    return False


def test(session):
    # An address that can't be reached; set, so GLib doesn't start a bus itself.
    session.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(session.root, "no-bus")
    launches = [session.launch(), session.launch()]
    for process in launches:
        wait_for(lambda: process.poll() is not None or own_window(session, process),
                 "each launch to run its own setup")
        if process.poll() is not None:
            stderr = session.stderr_of(process)
            check(process.returncode == 101 and "Failed to setup app: " in stderr,
                  f"a launch ended with {process.returncode} outside setup: {stderr}")


if __name__ == "__main__":
    sys.exit(main(test, *sys.argv[1:]))
