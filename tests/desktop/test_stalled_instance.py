#!/usr/bin/python3
"""Second launches against a first instance that does not answer: it is
stopped (SIGSTOP) while a launch with a conversation link waits on it.

Mode "stall": stopped for longer than D-Bus's default call timeout (25 s), the
launch keeps waiting without a window or a tray item of its own, and hands its
link over once the instance runs again (SIGCONT). Then, stopped again and
killed (SIGKILL) while a launch waits, the instance leaves the identifier to
that launch, which becomes the first instance with a window, a tray item and
its link followed.

Mode "bound": stopped past the launch's bound, the launch ends with exit code
101 and names its link on standard error; when the instance runs again it does
not follow that link, and it takes the next launch's.

Links are seen followed as requests of the conversation page reaching a stand-in
of the service (see service_stub.py). Arguments: the mode, the program, the
service's bare domain."""

import os
import re
import shutil
import signal
import sys
import tempfile
import threading
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "..", "platform", "shell", "desktop", "tests"))
from harness import LIMIT, check, main, wait_for  # noqa: E402
from service_stub import Recorder, enter_namespace, inside_namespace, prepare_network, serve_https  # noqa: E402
from test_tray import FakeHost  # noqa: E402

DBUS_DEFAULT_TIMEOUT = 25.0  # seconds
ANSWER_BOUND = 90.0  # seconds; the program's bound on a second launch's wait


class HandOverWatch:
    """A monitor of the session bus that counts the hand-over calls sent."""

    def __init__(self, address):
        flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                 | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
        self.bus = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
        self.lock = threading.Lock()
        self.calls = 0
        self.bus.add_filter(self._filter)
        self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Monitoring",
                           "BecomeMonitor",
                           GLib.Variant("(asu)", (["type='method_call',interface='org.morvane.SingleInstance'"], 0)),
                           None, Gio.DBusCallFlags.NONE, int(LIMIT * 1000), None)

    def _filter(self, connection, message, incoming):
        if not incoming or message.get_message_type() != Gio.DBusMessageType.METHOD_CALL:
            return message  # the answer to BecomeMonitor among them
        # A copy of another connection's call: counted, and kept from GDBus,
        # which would answer it (a monitor that sends is cut off).
        if message.get_member() == "HandOver":
            with self.lock:
                self.calls += 1
        return None

    def count(self):
        with self.lock:
            return self.calls


def windows_of(session):
    """{window id: process id} of the windows titled "Sorbenta"."""
    owners = {}
    for window in session.windows_named("Sorbenta"):
        match = re.search(r"= (\d+)", session.tool("xprop", "-id", window, "_NET_WM_PID"))
        owners[window] = int(match.group(1)) if match else None
    return owners


def hold(seconds, invariant, what):
    """Checks `invariant` until `seconds` have passed: nothing to wait for
    here, the point is that nothing happens for that long (a time of the
    clock, which a busy machine does not stretch)."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        check(invariant(), what)
        time.sleep(0.2)


class Service:
    def __init__(self, domain):
        self.web_host = "www." + domain
        self.folder = tempfile.mkdtemp(prefix="sorbenta-tls-")
        cert, key = prepare_network(self.folder, [self.web_host, domain, "api." + domain])
        self.recorder = Recorder()
        self.server = serve_https(cert, key, self.recorder)

    def opened(self, conversation):
        return self.recorder.seen(self.web_host, f"/dashboard/conversations?conversation_id={conversation}")

    def close(self):
        self.server.shutdown()
        shutil.rmtree(self.folder, ignore_errors=True)


def start_first(session, service, host):
    for name in ("http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"):
        session.env.pop(name, None)
    first = session.launch()
    window = wait_for(lambda: session.find_window("Sorbenta"), 'a window titled "Sorbenta"')
    wait_for(lambda: session.is_viewable(window), "the main window to be shown")
    wait_for(host.registered_item, "the first instance's tray item")
    wait_for(lambda: service.recorder.seen(service.web_host, "/dashboard/conversations"), "the start page request")
    return first, window


def tray_items(host):
    host.pump()
    return len(host.registrations)


def test_stall(session, service):
    host = FakeHost(session.env["DBUS_SESSION_BUS_ADDRESS"])
    watch = HandOverWatch(session.env["DBUS_SESSION_BUS_ADDRESS"])
    first, window = start_first(session, service, host)

    # Stopped for longer than D-Bus's default timeout while a launch waits.
    os.kill(first.pid, signal.SIGSTOP)
    second = session.launch("sorbenta://inbox/42")
    wait_for(lambda: watch.count() == 1, "the second launch's hand-over call")
    hold(DBUS_DEFAULT_TIMEOUT + 5,
         lambda: second.poll() is None and windows_of(session) == {window: first.pid} and tray_items(host) == 1,
         "the waiting launch ended, or a second window or tray item appeared")
    os.kill(first.pid, signal.SIGCONT)
    wait_for(lambda: second.poll() is not None, "the second launch to end once the instance runs again")
    check(second.returncode == 0, f"the second launch ended with {second.returncode}: {session.stderr_of(second)}")
    wait_for(lambda: service.opened(42), "the handed-over link to be followed")
    check(windows_of(session) == {window: first.pid} and tray_items(host) == 1,
          f"windows {windows_of(session)}, {tray_items(host)} tray items")

    # Stopped again, and killed while a launch waits: that launch claims the
    # identifier and runs as the first instance.
    os.kill(first.pid, signal.SIGSTOP)
    third = session.launch("sorbenta://inbox/43")
    wait_for(lambda: watch.count() == 2, "the third launch's hand-over call")
    os.kill(first.pid, signal.SIGKILL)
    first.wait()
    own = lambda: [w for w, pid in windows_of(session).items() if pid == third.pid]  # noqa: E731
    new_window = wait_for(own, "a window of the launch that took over")[0]
    wait_for(lambda: session.is_viewable(new_window), "the new first instance's window to be shown")
    wait_for(lambda: tray_items(host) == 2, "the new first instance's tray item")
    wait_for(lambda: service.opened(43), "the new first instance to follow its own link")
    check(third.poll() is None, f"the new first instance ended with {third.returncode}: {session.stderr_of(third)}")

    # It answers later launches.
    code, stderr = session.run("sorbenta://inbox/44")
    check(code == 0, f"a launch after the take-over ended with {code}: {stderr}")
    wait_for(lambda: service.opened(44), "the link handed to the new first instance")


def test_bound(session, service):
    host = FakeHost(session.env["DBUS_SESSION_BUS_ADDRESS"])
    first, window = start_first(session, service, host)
    os.kill(first.pid, signal.SIGSTOP)
    started = time.monotonic()
    second = session.launch("sorbenta://inbox/45")
    wait_for(lambda: second.poll() is not None, "the waiting launch to give up", limit=ANSWER_BOUND + LIMIT)
    waited = time.monotonic() - started
    stderr = session.stderr_of(second)
    check(second.returncode == 101, f"the launch that gave up ended with {second.returncode}: {stderr}")
    check(waited >= ANSWER_BOUND - 1, f"it gave up after {waited:.0f} s")
    check("did not answer within 90 s" in stderr and '"sorbenta://inbox/45"' in stderr,
          f"its message does not say what was not handed over: {stderr!r}")
    check(windows_of(session) == {window: first.pid} and tray_items(host) == 1,
          f"windows {windows_of(session)}, {tray_items(host)} tray items")

    # Running again, the instance drops the call of the launch that gave up
    # and takes the next one (calls are handled in the order they came).
    os.kill(first.pid, signal.SIGCONT)
    code, stderr = session.run("sorbenta://inbox/46")
    check(code == 0, f"the next launch ended with {code}: {stderr}")
    wait_for(lambda: service.opened(46), "the next launch's link to be followed")
    check(not service.opened(45), "the link of the launch that gave up was followed after all")


def test(session, mode, domain):
    service = Service(domain)
    try:
        {"stall": test_stall, "bound": test_bound}[mode](session, service)
    finally:
        service.close()


if __name__ == "__main__":
    if not inside_namespace():
        sys.exit(enter_namespace(__file__))
    mode, program, domain = sys.argv[1:]
    sys.exit(main(test, program, mode, domain))
