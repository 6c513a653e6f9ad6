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

import http.server
import os
import shutil
import ssl
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "shell", "desktop", "tests"))
from harness import check, main, wait_for  # noqa: E402

SKIP = 77
INSIDE = "SORBENTA_TEST_IN_NAMESPACE"
CA_BUNDLE = "/etc/ssl/certs/ca-certificates.crt"


def skip(reason):
    print(f"SKIP: {reason}")
    sys.exit(SKIP)


def enter_namespace():
    """Runs this script again inside a private mount and network namespace."""
    if os.geteuid() != 0:
        skip("needs root for a private mount and network namespace (unshare -m -n)")
    probe = subprocess.run(["unshare", "-m", "-n", "true"], capture_output=True, text=True)
    if probe.returncode != 0:
        skip(f"unshare -m -n is not possible here: {probe.stderr.strip()}")
    env = dict(os.environ, **{INSIDE: "1"})
    return subprocess.run(["unshare", "-m", "-n", "--propagation", "private", sys.executable,
                           os.path.abspath(__file__), *sys.argv[1:]], env=env).returncode


def sh(*command):
    subprocess.run(command, check=True, capture_output=True)


def make_certificates(folder, hosts):
    """A test CA and a server certificate for the three hosts signed by it."""
    ca_key, ca_cert = os.path.join(folder, "ca.key"), os.path.join(folder, "ca.pem")
    key, request, cert = (os.path.join(folder, name) for name in ("server.key", "server.csr", "server.pem"))
    sh("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Sorbenta Test CA",
       "-keyout", ca_key, "-out", ca_cert)
    sh("openssl", "req", "-newkey", "rsa:2048", "-nodes", "-subj", f"/CN={hosts[0]}", "-keyout", key, "-out", request)
    extensions = os.path.join(folder, "san.cnf")
    with open(extensions, "w") as out:
        out.write("subjectAltName=" + ",".join(f"DNS:{host}" for host in hosts) + "\n")
    sh("openssl", "x509", "-req", "-in", request, "-CA", ca_cert, "-CAkey", ca_key, "-CAcreateserial", "-days", "2",
       "-extfile", extensions, "-out", cert)
    return ca_cert, cert, key


def prepare_network(folder, hosts):
    sh("ip", "link", "set", "lo", "up")
    # Name look-ups return addresses only when an address besides 127.0.0.1 exists.
    sh("ip", "addr", "add", "127.0.0.2/8", "dev", "lo")
    hosts_file = os.path.join(folder, "hosts")
    with open(hosts_file, "w") as out:
        out.write("127.0.0.1 localhost\n127.0.0.1 " + " ".join(hosts) + "\n")
    sh("mount", "--bind", hosts_file, "/etc/hosts")
    ca_cert, cert, key = make_certificates(folder, hosts)
    bundle = os.path.join(folder, "ca-certificates.crt")
    with open(bundle, "w") as out:
        if os.path.exists(CA_BUNDLE):
            out.write(open(CA_BUNDLE).read())
        out.write(open(ca_cert).read())
    sh("mount", "--bind", bundle, CA_BUNDLE)
    return cert, key


class Recorder:
    def __init__(self):
        self.requests = []
        self.lock = threading.Lock()

    def seen(self, host, path):
        with self.lock:
            return (host, path) in self.requests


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


def install_link_recorder(session):
    """Makes a recorder the desktop's handler of https links: it appends each
    link it is started with to a file."""
    record = os.path.join(session.root, "opened-links.txt")
    script = os.path.join(session.root, "record-link.sh")
    with open(script, "w") as out:
        out.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{record}"\n')
    os.chmod(script, 0o755)
    applications = os.path.join(session.env["XDG_DATA_HOME"], "applications")
    os.makedirs(applications, exist_ok=True)
    with open(os.path.join(applications, "link-recorder.desktop"), "w") as out:
        out.write(f"[Desktop Entry]\nType=Application\nName=Recorder\nExec={script} %u\n"
                  "MimeType=x-scheme-handler/https;x-scheme-handler/http;x-scheme-handler/mailto;\n")
    with open(os.path.join(session.env["XDG_CONFIG_HOME"], "mimeapps.list"), "w") as out:
        out.write("[Default Applications]\nx-scheme-handler/https=link-recorder.desktop\n"
                  "x-scheme-handler/http=link-recorder.desktop\nx-scheme-handler/mailto=link-recorder.desktop\n")
    return record


def read_lines(path):
    return open(path).read().splitlines() if os.path.exists(path) else []


def serve_https(cert, key, recorder, start_page=START_PAGE):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_GET(self):  # noqa: N802
            with recorder.lock:
                recorder.requests.append((self.headers.get("Host", ""), self.path))
            if self.path == "/dashboard/conversations":
                body = start_page
            else:
                body = b"<!doctype html><title>Conversations</title><p>test page</p>"
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *arguments):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 443), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def test(session, domain):
    web_host = "www." + domain
    folder = tempfile.mkdtemp(prefix="sorbenta-tls-")
    try:
        cert, key = prepare_network(folder, [web_host, domain, "api." + domain, OUTSIDE_HOST])
        recorder = Recorder()
        server = serve_https(cert, key, recorder)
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

        # The desktop starts the program for a link: followed on start, while
        # the start page may still be loading.
        first.terminate()
        first.wait(timeout=30)
        session.launch("sorbenta://conversation/7")
        wait_for(lambda: recorder.seen(web_host, "/dashboard/conversations?conversation_id=7"),
                 "the conversation page request of a first launch with a link")
        server.shutdown()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    if os.environ.get(INSIDE) != "1":
        sys.exit(enter_namespace())
    sys.exit(main(test, *sys.argv[1:]))
