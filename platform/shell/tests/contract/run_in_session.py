#!/usr/bin/python3
"""Runs a test program in a private desktop session (Xvfb with a window
manager, a session bus, XDG folders) and passes its exit code on; its
output goes to ours.

Usage: run_in_session.py <program> [arguments...]"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "desktop", "tests"))
from harness import Session  # noqa: E402


def run():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    session = Session(sys.argv[1])
    try:
        session.start_window_manager()
        # Within the test's ctest TIMEOUT (600 s), so that the session is
        # still closed here when the program hangs.
        return subprocess.run(sys.argv[1:], env=session.env, timeout=540).returncode
    finally:
        session.close()


if __name__ == "__main__":
    sys.exit(run())
