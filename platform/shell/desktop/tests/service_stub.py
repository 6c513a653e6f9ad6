"""The service, stood in for on this machine: a desktop test runs again in a
private mount and network namespace in which the service's hosts resolve to
127.0.0.1, a test CA made here is trusted, and an HTTPS server on
127.0.0.1:443 records every request. Needs root; elsewhere the test reports a
skip (exit code 77)."""

import http.server
import json
import os
import ssl
import subprocess
import sys
import threading

SKIP = 77
INSIDE = "SORBENTA_TEST_IN_NAMESPACE"
CA_BUNDLE = "/etc/ssl/certs/ca-certificates.crt"


def skip(reason):
    print(f"SKIP: {reason}")
    sys.exit(SKIP)


def inside_namespace():
    return os.environ.get(INSIDE) == "1"


def main_in_namespace(script, test):
    """The entry of a test script that needs the stand-in: outside the
    namespace it runs `script` again inside one; inside it runs `test` with
    this process's arguments through the harness. The exit code."""
    from harness import main
    if not inside_namespace():
        return enter_namespace(script)
    return main(test, *sys.argv[1:])


def enter_namespace(script):
    """Runs `script` again, with this process's arguments, inside a private
    mount and network namespace; its exit code."""
    if os.geteuid() != 0:
        skip("needs root for a private mount and network namespace (unshare -m -n)")
    probe = subprocess.run(["unshare", "-m", "-n", "true"], capture_output=True, text=True)
    if probe.returncode != 0:
        skip(f"unshare -m -n is not possible here: {probe.stderr.strip()}")
    env = dict(os.environ, **{INSIDE: "1"})
    return subprocess.run(["unshare", "-m", "-n", "--propagation", "private", sys.executable,
                           os.path.abspath(script), *sys.argv[1:]], env=env).returncode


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
    """Inside the namespace: loopback up, `hosts` on 127.0.0.1, a test CA
    trusted; the server's certificate and key."""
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
    """Every request as (host, path); the reports that pages post to
    /report/<name>, by name (their bodies as JSON); and gates, events that a
    page waits on with GET /gate/<name> until the test opens them."""

    def __init__(self):
        self.reports = {}
        self.gates = {}
        self.requests = []
        self.cookies = []  # the Cookie header of each request, in order ("" for none)
        self.lock = threading.Lock()

    def seen(self, host, path):
        with self.lock:
            return (host, path) in self.requests

    def report(self, name):
        with self.lock:
            return self.reports.get(name)

    def gate(self, name):
        with self.lock:
            return self.gates.setdefault(name, threading.Event())


TEST_PAGE = b"<!doctype html><title>Conversations</title><p>test page</p>"


def serve_https(cert, key, recorder, start_page=TEST_PAGE, pages=None):
    """Serves `start_page` at /dashboard/conversations, the pages of `pages`
    (path with query -> bytes, or a function of no arguments giving the bytes
    and a list of extra (header, value) pairs) at theirs, and a plain page at
    every other path; takes reports and holds gates (see Recorder)."""
    pages = pages or {}

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_GET(self):  # noqa: N802
            with recorder.lock:
                recorder.requests.append((self.headers.get("Host", ""), self.path))
                recorder.cookies.append(self.headers.get("Cookie", ""))
            headers = []
            if self.path.startswith("/gate/"):
                # Held until the test opens the gate, however long the test
                # takes: a gate that opened by itself would let the page run
                # ahead of the test. (The server's threads end with the test.)
                recorder.gate(self.path[len("/gate/"):]).wait()
                body = b"open"
            elif self.path in pages:
                body = pages[self.path]
                if callable(body):
                    body, headers = body()
            elif self.path == "/dashboard/conversations":
                body = start_page
            else:
                body = TEST_PAGE
            self.answer(body, headers)

        def do_POST(self):  # noqa: N802
            length = int(self.headers.get("Content-Length", "0"))
            data = self.rfile.read(length)
            if self.path.startswith("/report/"):
                try:
                    value = json.loads(data)
                except ValueError:
                    value = {"unreadable": data.decode(errors="replace")}
                with recorder.lock:
                    recorder.reports[self.path[len("/report/"):]] = value
            self.answer(b"")

        def answer(self, body, headers=()):
            self.send_response(200)
            for name, value in headers:
                self.send_header(name, value)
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


def install_link_recorder(session, schemes=("https", "http", "mailto")):
    """Makes a recorder the desktop's default handler of links of `schemes`:
    it appends each link it is started with to a file, whose path it returns."""
    record = os.path.join(session.root, "opened-links.txt")
    script = os.path.join(session.root, "record-link.sh")
    with open(script, "w") as out:
        out.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{record}"\n')
    os.chmod(script, 0o755)
    applications = os.path.join(session.env["XDG_DATA_HOME"], "applications")
    os.makedirs(applications, exist_ok=True)
    mime_types = "".join(f"x-scheme-handler/{scheme};" for scheme in schemes)
    with open(os.path.join(applications, "link-recorder.desktop"), "w") as out:
        out.write(f"[Desktop Entry]\nType=Application\nName=Recorder\nExec={script} %u\nMimeType={mime_types}\n")
    with open(os.path.join(session.env["XDG_CONFIG_HOME"], "mimeapps.list"), "w") as out:
        out.write("[Default Applications]\n" +
                  "".join(f"x-scheme-handler/{scheme}=link-recorder.desktop\n" for scheme in schemes))
    return record
