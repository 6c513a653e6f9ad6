#!/usr/bin/python3
"""A failing setup step is a fatal stop: the program reports "Failed to setup
app: " with the cause and ends with exit code 101. Each step is stopped by a
file standing where its folder should be (which stops root as well as anyone
else): the web profile's folder, made when the main window is built (never a
session that forgets everything), and the applications folder of the link
scheme's registration."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "shell", "desktop", "tests"))
from harness import check, main  # noqa: E402


def test(session):
    data = session.env["XDG_DATA_HOME"]
    profile = os.path.join(data, "org.morvane.sorbenta")
    for blocked, cause in ((profile, f"the web profile's folder {profile} is not a folder"),
                           (os.path.join(data, "applications"), "")):
        with open(blocked, "w") as blocker:
            blocker.write("not a folder\n")
        code, stderr = session.run()
        check(code == 101, f"{blocked} blocked: exit code {code}, standard error:\n{stderr}")
        check("Failed to setup app: " + cause in stderr, f"{blocked} blocked: standard error:\n{stderr}")
        os.remove(blocked)

if __name__ == "__main__":
    sys.exit(main(test, *sys.argv[1:]))
