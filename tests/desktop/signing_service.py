"""The service stood in for on this machine (see service_stub.py) with a
dashboard that signs in: /sign-in answers with a session cookie (a year
long) whose value counts the sign-ins, and the page keeps that count in local
storage and reports what it kept and got as "signed-in". Shared by the
tests of the web profile."""

import itertools
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "platform", "shell", "desktop", "tests"))
from harness import check, wait_for  # noqa: E402
from service_stub import Recorder, prepare_network, serve_https  # noqa: E402

IDENTIFIER = "org.morvane.sorbenta"
YEAR = 365 * 24 * 3600

DASHBOARD = b"""<!doctype html><title>Conversations</title><script>
'use strict';
const report = (name, value) => navigator.sendBeacon('/report/' + name, JSON.stringify(value));
(async () => {
  const stored = localStorage.getItem('sign-ins');
  const count = await (await fetch('/sign-in')).text();
  localStorage.setItem('sign-ins', count);
  report('signed-in', {stored, count, visibleCookies: document.cookie});
})().catch((error) => report('signed-in', {error: String(error)}));
</script>"""


def serve_signing_dashboard(session, domain, folder, cookie_attributes="Secure; HttpOnly"):
    """Serves the service's three hosts over TLS (certificates in `folder`)
    with the signing dashboard, and points the session's program at them;
    the recorder of what the program asked for."""
    cert, key = prepare_network(folder, ["www." + domain, domain, "api." + domain])
    recorder = Recorder()
    sign_ins = itertools.count(1)

    def sign_in():
        count = str(next(sign_ins))
        return count.encode(), [("Set-Cookie", f"session={count}; Max-Age={YEAR}; Path=/; {cookie_attributes}")]

    serve_https(cert, key, recorder, DASHBOARD, {"/sign-in": sign_in})
    for name in ("http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"):
        session.env.pop(name, None)
    session.env["GSETTINGS_BACKEND"] = "memory"
    return recorder


def start_until_signed_in(session, recorder, what):
    """Starts the program and waits for the page's sign-in: the program, the
    cookie of the dashboard's first request, and the page's report."""
    with recorder.lock:
        recorder.reports.clear()
        first = len(recorder.requests)
    program = session.launch()
    signed_in = wait_for(lambda: recorder.report("signed-in") or program.poll() is not None,
                         f"{what}: the page's sign-in")
    check(program.poll() is None, f"{what}: the program ended: {session.stderr_of(program)}")
    check("error" not in signed_in, f"{what}: the page failed: {signed_in}")
    with recorder.lock:
        cookie = next(cookie for (_, path), cookie in zip(recorder.requests[first:], recorder.cookies[first:])
                      if path == "/dashboard/conversations")
    return program, cookie, signed_in


def wait_for_clean_end(session, program, what):
    """Waits for the program to end, which must be with exit code 0."""
    wait_for(lambda: program.poll() is not None, f"{what}: the program to end")
    check(program.returncode == 0, f"{what}: ended with {program.returncode}: {session.stderr_of(program)}")
