#!/usr/bin/python3
"""Without a session bus there is no instance to hand over to: every launch
runs as its own first instance with its own main window."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import check, main, wait_for  # noqa: E402


def test(session):
    # An address that can't be reached; set, so GLib doesn't start a bus itself.
    session.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(session.root, "no-bus")
    first = session.launch()
    wait_for(lambda: len(session.windows_named("Sorbenta")) == 1, "the first launch's window")
    second = session.launch()
    wait_for(lambda: len(session.windows_named("Sorbenta")) == 2, "the second launch's own window")
    check(first.poll() is None and second.poll() is None,
          f"a launch ended: {session.stderr_of(first)} {session.stderr_of(second)}")


if __name__ == "__main__":
    sys.exit(main(test, *sys.argv[1:]))
