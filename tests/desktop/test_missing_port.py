#!/usr/bin/python3
"""A first launch whose desktop port library can't be loaded (a copy of the
program in a folder without it) ends with a clear message and exit code 101,
showing no window."""

import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "shell", "desktop", "tests"))
from harness import check, main  # noqa: E402


def test(session):
    alone = os.path.join(session.root, "alone")
    os.makedirs(alone)
    session.program = shutil.copy(session.program, alone)
    code, stderr = session.run()
    check(code == 101, f"exit code {code}, standard error:\n{stderr}")
    check("can't load the desktop port" in stderr and "libsorbenta_desktop_port.so" in stderr,
          f"standard error:\n{stderr}")
    check(session.find_window("Sorbenta") is None, "a window was shown")


if __name__ == "__main__":
    sys.exit(main(test, *sys.argv[1:]))
