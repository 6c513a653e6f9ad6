"""Runs the real program in a private desktop session: its own X server
(Xvfb), its own D-Bus session bus and its own XDG folders. Every wait polls a
condition with a limit generous enough for a machine ten times slower than an
idle one (it costs nothing when the condition comes early); nothing waits a
fixed time."""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# Seconds for any one condition. The slowest, a first launch's page or 100,000
# calls from a page, come within a few seconds on an idle machine. A desktop
# test's ctest TIMEOUT (600 s) leaves room for the whole test ten times slower
# plus one LIMIT, so that a condition that never comes is reported here, by
# name, and the session is still cleaned up.
LIMIT = 120.0
# Seconds a process has to end when asked to at the end of a test.
STOP_LIMIT = 30.0
# Starts of Xvfb tried when its keymap could not be compiled (see _start_x).
XVFB_ATTEMPTS = 3


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(condition, what, limit=LIMIT):
    """Polls `condition` until it returns a true value; fails after `limit`."""
    deadline = time.monotonic() + limit
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {limit:.0f} s waiting for {what}")
        time.sleep(0.05)


def stop(process):
    """Ends `process` if it still runs: asked to terminate (and continued, in
    case a test stopped it), killed after STOP_LIMIT."""
    if process.poll() is not None:
        return
    process.terminate()
    process.send_signal(signal.SIGCONT)
    try:
        process.wait(timeout=STOP_LIMIT)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


class Session:
    """Xvfb + a session bus + private XDG folders; programs started through
    it share them."""

    def __init__(self, program):
        self.program = program
        self.root = tempfile.mkdtemp(prefix="sorbenta-desktop-")
        self.processes = []
        self.env = dict(os.environ)
        for name, folder in (("HOME", "home"), ("XDG_DATA_HOME", "data"), ("XDG_CONFIG_HOME", "config"),
                             ("XDG_CACHE_HOME", "cache"), ("XDG_STATE_HOME", "state"),
                             ("XDG_RUNTIME_DIR", "runtime")):
            path = os.path.join(self.root, folder)
            os.makedirs(path, mode=0o700)
            self.env[name] = path
        self.env.update({
            "XDG_DATA_DIRS": "/usr/local/share:/usr/share",
            "XDG_CONFIG_DIRS": "/etc/xdg",
            "GDK_BACKEND": "x11",
            "NO_AT_BRIDGE": "1",
            "GTK_A11Y": "none",
            "WEBKIT_DISABLE_COMPOSITING_MODE": "1",
            "LIBGL_ALWAYS_SOFTWARE": "1",
        })
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        if os.geteuid() == 0:
            # WebKit's bubblewrap sandbox refuses to run as root; tests only.
            self.env["WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS"] = "1"
        try:
            self._start_x()
            self._start_bus()
        except BaseException:
            self.close()
            raise

    def _start_x(self):
        # Xvfb writes its display number once it is ready, or ends. Servers in
        # network name spaces of their own (the desktop tests' runners) take
        # the same number and so the same keymap file, which one of them may
        # fail to compile while another writes it ("XKB: Failed to compile
        # keymap"), the likelier the busier the machine: a server that ended
        # so is started again.
        for attempt in range(1, XVFB_ATTEMPTS + 1):
            log_path = os.path.join(self.root, f"xvfb-{attempt}.txt")
            read_end, write_end = os.pipe()
            with open(log_path, "w") as log:
                xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x1080x24",
                                         "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                                        stdout=subprocess.DEVNULL, stderr=log)
            os.close(write_end)
            self.processes.append(xvfb)
            with os.fdopen(read_end) as reader:
                display = reader.readline().strip()
            if display:
                self.env["DISPLAY"] = ":" + display
                return
            xvfb.wait(timeout=STOP_LIMIT)
            with open(log_path, errors="replace") as log:
                text = log.read()
            if "XKB: Failed to compile keymap" not in text:
                break
        raise Failure(f"Xvfb did not start (attempt {attempt}):\n{text[-2000:]}")

    def _start_bus(self):
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nosyslog", "--print-address=1"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=self.env, text=True)
        self.processes.append(bus)
        address = bus.stdout.readline().strip()
        check(address, "dbus-daemon did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def start_window_manager(self):
        """Starts a window manager (openbox) on the display and waits until it
        manages it: minimising and restoring windows need one."""
        config = os.path.join(self.root, "openbox.xml")
        with open(config, "w") as out:
            out.write('<?xml version="1.0"?><openbox_config xmlns="http://openbox.org/3.4/rc">'
                      '<focus><focusNew>yes</focusNew></focus></openbox_config>\n')
        manager = subprocess.Popen(["openbox", "--sm-disable", "--config-file", config], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(manager)
        wait_for(lambda: "window id" in self.tool("xprop", "-root", "_NET_SUPPORTING_WM_CHECK")
                 or manager.poll() is not None, "the window manager")
        check(manager.poll() is None, "the window manager did not start")

    def launch(self, *arguments, env=None):
        """Starts the program; its standard error goes to process.stderr_path."""
        stderr_path = os.path.join(self.root, f"stderr-{len(self.processes)}.txt")
        with open(stderr_path, "w") as stderr:
            process = subprocess.Popen([self.program, *arguments], env=env or self.env,
                                       stdout=subprocess.DEVNULL, stderr=stderr)
        process.stderr_path = stderr_path
        self.processes.append(process)
        return process

    @staticmethod
    def stderr_of(process):
        with open(process.stderr_path, errors="replace") as stderr:
            return stderr.read()

    def run(self, *arguments, limit=LIMIT, env=None):
        """Starts the program and waits until it ends: (exit code, stderr)."""
        process = self.launch(*arguments, env=env)
        try:
            process.wait(timeout=limit)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program {' '.join(arguments)} did not end within {limit:.0f} s")
        return process.returncode, self.stderr_of(process)

    def tool(self, *command):
        return subprocess.run(command, env=self.env, capture_output=True, text=True).stdout

    # ------------------------------------------------------------ windows
    def windows_named(self, title):
        """The ids of the top-level windows named `title`."""
        tree = self.tool("xwininfo", "-root", "-children")
        matches = (re.match(r'\s*(0x[0-9a-f]+) "(.*)": ', line) for line in tree.splitlines())
        return [match.group(1) for match in matches if match and match.group(2) == title]

    def find_window(self, title):
        """The id of the top-level window named `title`, or None."""
        windows = self.windows_named(title)
        return windows[0] if windows else None

    def window_info(self, window):
        text = self.tool("xwininfo", "-id", window)
        info = {}
        for key in ("Width", "Height", "Map State"):
            match = re.search(rf"^\s*{key}: (\S+)", text, re.M)
            info[key] = match.group(1) if match else None
        return info

    def is_viewable(self, window):
        return self.window_info(window)["Map State"] == "IsViewable"

    def minimum_size(self, window):
        text = self.tool("xprop", "-id", window, "WM_NORMAL_HINTS")
        match = re.search(r"program specified minimum size: (\d+) by (\d+)", text)
        return (int(match.group(1)), int(match.group(2))) if match else None

    def request_close(self, window):
        """Sends WM_DELETE_WINDOW, what a window manager does for the close
        button or Alt+F4."""
        send_delete_window(self.env["DISPLAY"], int(window, 16))

    def close(self):
        for process in reversed(self.processes):
            stop(process)
        shutil.rmtree(self.root, ignore_errors=True)


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


def send_delete_window(display_name, window):
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_Event)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(display_name.encode())
    check(display, "can't open the X display")
    event = _Event()
    event.client.type = 33  # ClientMessage
    event.client.window = window
    event.client.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.client.format = 32
    event.client.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.client.data[1] = 0  # CurrentTime
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def main(test, program, *arguments):
    """Runs `test(session, *arguments)`; exit code 0 on success, 1 on failure."""
    try:
        session = Session(program)
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    try:
        test(session, *arguments)
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    finally:
        session.close()
    print("PASS")
    return 0
