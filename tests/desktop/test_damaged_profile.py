#!/usr/bin/python3
"""A damaged cookie store signs the user out once, not at every start. With
the service stood in for (see service_stub.py and signing_service.py), the
dashboard signs in and the program is ended; then the cookie store is

- replaced by garbage (a crash of the disk or a bad copy),
- cut to half its length (a truncated copy),
- emptied (an empty file is an empty database: nothing to set aside),

and the next start signs in again. The start after that carries the new
session's cookie: the store persists again. A store that can't be read as a
database is kept aside, byte for byte, as cookies.sqlite.damaged-<UTC time>,
and one line on standard error names both files.

Arguments: the program, the service's bare domain."""

import os
import re
import shutil
import signal
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "platform", "shell", "desktop", "tests"))
sys.path.insert(0, here)
from harness import check  # noqa: E402
from service_stub import main_in_namespace  # noqa: E402
from signing_service import IDENTIFIER, serve_signing_dashboard, start_until_signed_in, wait_for_clean_end  # noqa: E402


def garbage(store):
    with open(store, "wb") as out:
        out.write(b"\x00\x17not a database, what a bad copy leaves\n" * 100)


def truncated(store):
    os.truncate(store, os.path.getsize(store) // 2)


def emptied(store):
    os.truncate(store, 0)


# (damage, whether the store is set aside)
DAMAGES = [(garbage, True), (truncated, True), (emptied, False)]
ASIDE = re.compile(r"^cookies\.sqlite\.damaged-\d{8}T\d{6}Z$")


def test(session, domain):
    folder = tempfile.mkdtemp(prefix="sorbenta-tls-")
    try:
        recorder = serve_signing_dashboard(session, domain, folder)
        data = os.path.join(session.env["XDG_DATA_HOME"], IDENTIFIER)
        store = os.path.join(data, "cookies.sqlite")

        def run_once(what):
            """One start until the page has signed in, ended by SIGTERM: the
            dashboard's first request's cookie, the session it got, and what
            the program wrote on standard error."""
            program, cookie, signed_in = start_until_signed_in(session, recorder, what)
            program.send_signal(signal.SIGTERM)
            wait_for_clean_end(session, program, what)
            return cookie, "session=" + signed_in["count"], session.stderr_of(program)

        for damage, set_aside in DAMAGES:
            name = damage.__name__
            shutil.rmtree(data, ignore_errors=True)
            run_once(f"{name}: the first start")
            damage(store)
            with open(store, "rb") as damaged_file:
                damaged = damaged_file.read()

            _, session_cookie, stderr = run_once(f"{name}: the start after the damage")
            cookie, _, _ = run_once(f"{name}: the start after that")
            check(cookie == session_cookie,
                  f"{name}: the next start's first request carried {cookie!r}, not {session_cookie!r}")

            kept = [entry for entry in os.listdir(data) if ASIDE.match(entry)]
            lines = [line for line in stderr.splitlines() if store in line]
            if not set_aside:
                check(not kept and not lines, f"{name}: set aside: {kept}, standard error:\n{stderr}")
                continue
            check(len(kept) == 1, f"{name}: kept aside: {kept} in {sorted(os.listdir(data))}")
            aside = os.path.join(data, kept[0])
            with open(aside, "rb") as kept_file:
                check(kept_file.read() == damaged, f"{name}: {aside} is not the damaged store")
            check(len(lines) == 1 and aside in lines[0] and "can't be read as a database" in lines[0],
                  f"{name}: standard error:\n{stderr}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main_in_namespace(__file__, test))
