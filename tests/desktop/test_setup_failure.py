#!/usr/bin/python3
"""A failing setup step is a fatal stop: the link scheme can't be registered
because the applications folder can't be made (a file stands in its place),
so the program reports "Failed to setup app: " and ends with exit code 101."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "shell", "desktop", "tests"))
from harness import check, main  # noqa: E402


def test(session):
    # A file where the folder should be stops root as well as anyone else.
    with open(os.path.join(session.env["XDG_DATA_HOME"], "applications"), "w") as blocker:
        blocker.write("not a folder\n")
    code, stderr = session.run()
    check(code == 101, f"exit code {code}, standard error:\n{stderr}")
    check("Failed to setup app: " in stderr, f"standard error:\n{stderr}")


if __name__ == "__main__":
    sys.exit(main(test, *sys.argv[1:]))
