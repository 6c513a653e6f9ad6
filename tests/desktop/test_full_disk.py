#!/usr/bin/python3
"""A full disk under $XDG_DATA_HOME (a small tmpfs in the test's own mount
namespace, filled to the last byte) with the service stood in for (see
service_stub.py and signing_service.py):

- with the profile and the desktop entry of an earlier start in place, the
  program starts as usual: the window shows, the dashboard loads and its
  first request still carries the session's cookie;
- with an entry that names another executable, the rewrite it needs fails:
  "Failed to setup app: " with the cause, exit code 101, and the old entry
  is still there byte for byte, nothing beside it;
- with no entry yet: the same stop, and no entry, whole or in part.

Arguments: the program, the service's bare domain."""

import errno
import os
import shutil
import signal
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "platform", "shell", "desktop", "tests"))
sys.path.insert(0, here)
from harness import check, wait_for  # noqa: E402
from service_stub import main_in_namespace  # noqa: E402
from signing_service import IDENTIFIER, serve_signing_dashboard, start_until_signed_in, wait_for_clean_end  # noqa: E402

ENTRY = IDENTIFIER + ".desktop"


def fill(folder):
    """Writes a file in `folder` until not one more byte fits; its path."""
    filler = os.path.join(folder, "filler")
    with open(filler, "ab", buffering=0) as out:
        for chunk in (1 << 20, 4096, 1):
            try:
                while True:
                    out.write(b"\0" * chunk)
            except OSError as error:
                check(error.errno == errno.ENOSPC, f"filling {folder}: {error}")
    return filler


def test(session, domain):
    folder = tempfile.mkdtemp(prefix="sorbenta-tls-")
    try:
        recorder = serve_signing_dashboard(session, domain, folder)
        data_home = session.env["XDG_DATA_HOME"]
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=32m,mode=0700", "tmpfs", data_home], check=True)
        applications = os.path.join(data_home, "applications")
        entry = os.path.join(applications, ENTRY)

        def start(what):
            """One start until the page reports, ended by SIGTERM: the
            dashboard's first request's cookie."""
            program, cookie, signed_in = start_until_signed_in(session, recorder, what)
            window = wait_for(lambda: session.find_window("Sorbenta"), f"{what}: the main window")
            wait_for(lambda: session.is_viewable(window), f"{what}: the main window to be shown")
            program.send_signal(signal.SIGTERM)
            wait_for_clean_end(session, program, what)
            return cookie, signed_in

        start("the first start")
        with open(entry, "rb") as written:
            in_place = written.read()

        filler = fill(data_home)
        cookie, signed_in = start("a start on a full disk")
        check(cookie == "session=1", f"on a full disk the dashboard's first request carried {cookie!r}")
        with open(entry, "rb") as kept:
            check(kept.read() == in_place, "the entry changed on a full disk")

        stale = in_place.replace(os.path.realpath(session.program).encode(), b"/opt/elsewhere/sorbenta")
        for what, old in (("a stale entry", stale), ("no entry", None)):
            os.remove(filler)
            os.remove(entry)
            if old is not None:
                with open(entry, "wb") as out:
                    out.write(old)
            filler = fill(data_home)
            code, stderr = session.run()
            check(code == 101, f"{what} on a full disk: exit code {code}, standard error:\n{stderr}")
            check("Failed to setup app: can't register the link schemes: " in stderr and "No space left on device" in stderr,
                  f"{what} on a full disk: standard error:\n{stderr}")
            check(os.listdir(applications) == ([ENTRY] if old is not None else []),
                  f"{what} on a full disk left {os.listdir(applications)}")
            if old is not None:
                with open(entry, "rb") as kept:
                    check(kept.read() == old, f"{what} on a full disk was changed")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main_in_namespace(__file__, test))
