#!/usr/bin/python3
"""Where the main window goes, seen without the internet: the program runs in
a private mount and network namespace in which the service's three hosts
resolve to 127.0.0.1, a test CA made here is trusted, and an HTTPS server on
127.0.0.1:443 records every request. The start page is loaded first; a second
launch with a conversation link makes the running instance open that
conversation. The start page clicks a table of links: those that ask for a
new window (target "_blank", or Ctrl or Shift held) with the primary button,
no Alt or Meta, not cancelled by the page and of scheme http, https, mailto or
tel are handed to the desktop's default handler (a recorder installed in the
private XDG folders); the others are left to the page. Then the page tries to leave for another host (which resolves
to the test server too): the navigation is refused, no request reaches the
server, and the page's next navigation, to its own host, goes through. A
first launch with a conversation link opens it too.

Arguments: the program, the service's bare domain."""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "shell", "desktop", "tests"))
from harness import check, wait_for  # noqa: E402
from service_stub import Recorder, install_link_recorder, main_in_namespace, prepare_network, serve_https  # noqa: E402,E501


OUTSIDE_HOST = "elsewhere.example"
OUTSIDE_LINK = f"https://{OUTSIDE_HOST}/page?q=1"

# Clicks on links, as (link attributes, click options, handed to the default
# handler). Links that must stay in the page point at a host that doesn't
# resolve, so following them anyway would reach nothing.
CLICKS = [
    ('target="_blank" href="https://not-opened.invalid/alt"', "{button: 0, altKey: true}", False),
    ('target="_blank" href="https://not-opened.invalid/meta"', "{button: 0, metaKey: true}", False),
    ('target="_blank" href="https://not-opened.invalid/middle"', "{button: 1}", False),
    ('target="_blank" href="https://not-opened.invalid/cancelled" data-cancel', "{button: 0}", False),
    ('target="_blank" href="ftp://not-opened.invalid/file"', "{button: 0}", False),
    ('target="_blank" href="javascript:void(0)"', "{button: 0}", False),
    ('href="https://not-opened.invalid/same-window-unmodified#x"', "{button: 0}", False),
    (f'target="_blank" href="{OUTSIDE_LINK}"', "{button: 0}", True),
    ('href="https://opened.invalid/ctrl"', "{button: 0, ctrlKey: true}", True),
    ('href="https://opened.invalid/shift"', "{button: 0, shiftKey: true}", True),
    ('target="_blank" href="mailto:someone@opened.invalid"', "{button: 0}", True),
]
OPENED = [link.split('href="')[1].split('"')[0] for link, _, opened in CLICKS if opened]

# The start page: its script clicks each link (the page itself cancels the
# one marked data-cancel), then tries to take the window to the outside host,
# and half a second later to a page of its own host.
START_PAGE = ("""<!doctype html><title>Conversations</title>
""" + "".join(f'<a id="link{i}" {link}>link {i}</a>\n' for i, (link, _, _) in enumerate(CLICKS)) + """<script>
document.addEventListener('click', function (event) {
  if (event.target.hasAttribute('data-cancel')) event.preventDefault();
});
addEventListener('load', function () {
""" + "".join(f"  document.getElementById('link{i}').dispatchEvent(new MouseEvent('click', "
              f"Object.assign({{bubbles: true, cancelable: true}}, {options})));\n"
              for i, (_, options, _) in enumerate(CLICKS)) + f"""  location.href = 'https://{OUTSIDE_HOST}/leave';
  setTimeout(function () {{ location.replace('/dashboard/conversations?stayed=1'); }}, 500);
}});
</script>""").encode()


def read_lines(path):
    return open(path).read().splitlines() if os.path.exists(path) else []


def test(session, domain):
    web_host = "www." + domain
    folder = tempfile.mkdtemp(prefix="sorbenta-tls-")
    try:
        cert, key = prepare_network(folder, [web_host, domain, "api." + domain, OUTSIDE_HOST])
        recorder = Recorder()
        server = serve_https(cert, key, recorder, START_PAGE)
        for name in ("http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"):
            session.env.pop(name, None)
        session.env["GSETTINGS_BACKEND"] = "memory"
        opened = install_link_recorder(session)

        first = session.launch()
        wait_for(lambda: recorder.seen(web_host, "/dashboard/conversations"),
                 "the start page request (seen so far: %s)" % recorder.requests)
        wait_for(lambda: len(read_lines(opened)) >= len(OPENED), "the new-window clicks handed to the default handler")
        check(sorted(read_lines(opened)) == sorted(OPENED), f"handed to the default handler: {read_lines(opened)}")
        left = lambda: any(host == OUTSIDE_HOST for host, _ in recorder.requests)  # noqa: E731
        wait_for(lambda: left() or recorder.seen(web_host, "/dashboard/conversations?stayed=1"),
                 "the page's navigation within its own host")
        check(not left(), f"the window was let out to another host: {recorder.requests}")

        code, stderr = session.run("sorbenta://inbox/42")
        check(code == 0, f"the second launch ended with {code}: {stderr}")
        wait_for(lambda: recorder.seen(web_host, "/dashboard/conversations?conversation_id=42"),
                 "the conversation page request")
        check(first.poll() is None, f"the first instance ended: {session.stderr_of(first)}")

        # The conversation page came after every click and the refused
        # navigation: nothing more was handed over, nothing left for the
        # outside host meanwhile.
        check(sorted(read_lines(opened)) == sorted(OPENED), f"handed to the default handler: {read_lines(opened)}")
        check(not left(), f"the window was let out to another host: {recorder.requests}")

        # The desktop starts the program for a link: followed on start, while
        # the start page may still be loading.
        first.terminate()
        wait_for(lambda: first.poll() is not None, "the first instance to end on SIGTERM")
        session.launch("sorbenta://conversation/7")
        wait_for(lambda: recorder.seen(web_host, "/dashboard/conversations?conversation_id=7"),
                 "the conversation page request of a first launch with a link")
        server.shutdown()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main_in_namespace(__file__, test))
