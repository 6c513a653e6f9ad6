#!/usr/bin/python3
"""The harness's start of a private session when Xvfb ends before it is
ready: a server that could not compile its keymap (as happens to servers in
network name spaces of their own that share a display number, the more often
the busier the machine) is started again and the session works; any other
failure is reported with the server's own message, without another try. An
Xvfb of the test's own, first in PATH, fails as told and then runs the real
one."""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Failure, Session, check  # noqa: E402

# (what the stand-in says before it ends, how many of its starts fail, whether
# the session starts, how many starts are made)
CASES = [
    ("XKB: Failed to compile keymap\nFatal server error:\nFailed to activate virtual core keyboard", 1, True, 2),
    ("Fatal server error:\nno screens found", 1, False, 1),
    ("XKB: Failed to compile keymap\nFatal server error:", 10, False, 3),
]

STAND_IN = """#!/bin/sh
# Counts its starts; the first FAILS end with MESSAGE, the others run Xvfb.
echo start >> "$COUNT"
if [ "$(wc -l < "$COUNT")" -le "$FAILS" ]; then
  printf '%s\\n' "$MESSAGE" >&2
  exit 1
fi
exec "$REAL_XVFB" "$@"
"""


def run_case(folder, message, fails, starts, expected_starts):
    count = os.path.join(folder, "starts")
    if os.path.exists(count):
        os.remove(count)
    os.environ.update({"COUNT": count, "FAILS": str(fails), "MESSAGE": message})
    try:
        session = Session("/bin/true")
    except Failure as failure:
        check(not starts, f"the session did not start: {failure}")
        check(message.splitlines()[-1] in str(failure), f"the server's message is not in {failure}")
    else:
        try:
            check(starts, "the session started with a server that always fails")
            root = session.tool("xwininfo", "-root")
            check("Width: 1920" in root, f"the display does not answer:\n{root}")
        finally:
            session.close()
    made = len(open(count).read().splitlines())
    check(made == expected_starts, f"{made} starts of Xvfb, not {expected_starts}")


def main():
    real = shutil.which("Xvfb")
    check(real, "no Xvfb")
    folder = tempfile.mkdtemp(prefix="sorbenta-harness-")
    try:
        stand_in = os.path.join(folder, "Xvfb")
        with open(stand_in, "w") as out:
            out.write(STAND_IN)
        os.chmod(stand_in, 0o755)
        os.environ["REAL_XVFB"] = real
        os.environ["PATH"] = folder + os.pathsep + os.environ["PATH"]
        for message, fails, starts, expected_starts in CASES:
            run_case(folder, message, fails, starts, expected_starts)
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
