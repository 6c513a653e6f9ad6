#!/usr/bin/python3
"""A second launch right after the first one starts: the first instance
claims the application identifier long before its window exists, so a link
handed over then waits until setup has returned and is followed just as one
handed over later. At several delays after the claim, a second launch with a
web link to a conversation, and one with a link of the own scheme, each ends
with exit code 0 and the running instance opens that conversation, seen
without the internet as the stand-in service's request for its page.

Arguments: the program, the service's bare domain."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "shell", "desktop", "tests"))
from harness import Failure, check, wait_for  # noqa: E402
from service_stub import Recorder, main_in_namespace, prepare_network, serve_https  # noqa: E402

IDENTIFIER = "org.morvane.sorbenta"
# Seconds between the claim and the second launch: from at once to well
# after the window shows.
DELAYS = [0, 0.01, 0.03, 0.06, 0.1, 0.2, 0.35, 0.5]


def name_has_owner(session):
    reply = session.tool("gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
                         "--object-path", "/org/freedesktop/DBus", "--method",
                         "org.freedesktop.DBus.NameHasOwner", IDENTIFIER)
    return "true" in reply


def test(session, domain):
    web_host = "www." + domain
    folder = tempfile.mkdtemp(prefix="sorbenta-tls-")
    try:
        cert, key = prepare_network(folder, [web_host, domain, "api." + domain])
        recorder = Recorder()
        server = serve_https(cert, key, recorder)
        for name in ("http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"):
            session.env.pop(name, None)
        session.env["GSETTINGS_BACKEND"] = "memory"

        conversation = 100
        for delay in DELAYS:
            for kind in ("web", "scheme"):
                conversation += 1
                link = (f"https://{web_host}/dashboard/conversations?conversation_id={conversation}" if kind == "web"
                        else f"sorbenta://inbox/{conversation}")
                first = session.launch()
                wait_for(lambda: name_has_owner(session) or first.poll() is not None,
                         "the first instance's claim of its identifier")
                check(first.poll() is None, f"the first instance ended: {session.stderr_of(first)}")
                time.sleep(delay)  # the case's delay, not a wait for anything
                code, stderr = session.run(link)
                check(code == 0, f"the second launch with {link} after {delay} s ended with {code}: {stderr}")
                try:
                    wait_for(lambda: recorder.seen(web_host, f"/dashboard/conversations?conversation_id={conversation}")
                             or first.poll() is not None,
                             f"the conversation page of {link}, handed over {delay} s after the claim")
                except Failure as failure:
                    raise Failure(f"{failure}\nlast requests: {recorder.requests[-4:]}\n"
                                  f"first instance's standard error:\n{session.stderr_of(first)[-2000:]}")
                check(first.poll() is None, f"the first instance ended: {session.stderr_of(first)}")
                first.terminate()
                first.wait(timeout=60)
                wait_for(lambda: not name_has_owner(session), "the identifier to be given up")
        server.shutdown()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main_in_namespace(__file__, test))
