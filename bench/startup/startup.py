#!/usr/bin/python3
"""Start-up figures of the real program against the least GTK + WebKitGTK
program that shows the same page (bare_webview), launched alternately in a
private desktop session (Xvfb, session bus, XDG folders):

- time from exec to the visible main window ("Sorbenta" mapped and viewable);
- resident memory (VmRSS) of the main process when the window is visible and
  once the page has had time to load, per round and as min / median / max,
  with the resident memory of each side split by mapping (from
  /proc/PID/smaps): the heap, shared memory, the program's own executable and
  libraries, the GTK / WebKit libraries, other libraries, other files, and
  anonymous maps;
- the time a second launch takes to hand its command line over and exit,
  against the least GIO-only program that hands a command line over to the
  same running instance (least_handover), the two launched alternately.

As root it runs in a private mount and network namespace where the service's
hosts resolve to a local HTTPS server (as the navigation test does), so both
programs load the same real page; otherwise the page load fails the same way
for both.

With a cookie count, the program starts each round with a web profile that
holds that many cookies of the service's web host: made once beforehand by
the program itself (a conversation link whose page answers with that many
Set-Cookie headers, then SIGTERM), and copied into each round's folders.

Usage: startup.py <sorbenta> <bare_webview> <least_handover> <service domain> [rounds] [cookies]"""

import ctypes
import os
import signal
import sqlite3
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "platform", "shell", "desktop", "tests"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "desktop"))
from harness import Session, stop  # noqa: E402
import test_navigation  # noqa: E402

INSIDE = "SORBENTA_BENCH_IN_NAMESPACE"
SETTLE = 3.0  # seconds after the window shows before the second RSS reading
HANDOVERS = 5  # second launches of each program per round
# The page both programs show: a plain page, that asks nothing of either.
PLAIN_PAGE = b"<!doctype html><title>Conversations</title><h1>Conversations</h1><p>No conversation is open.</p>"


class _Attributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class X:
    """Just enough of Xlib to see a named top-level window become viewable."""

    def __init__(self, display_name):
        x = ctypes.CDLL("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_Attributes)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x = x
        self.display = x.XOpenDisplay(display_name.encode())
        self.root = x.XDefaultRootWindow(self.display)

    def viewable(self, title):
        x = self.x
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        x.XSync(self.display, 0)
        if not x.XQueryTree(self.display, self.root, ctypes.byref(root), ctypes.byref(parent),
                            ctypes.byref(children), ctypes.byref(count)):
            return False
        found = False
        for i in range(count.value):
            name = ctypes.c_char_p()
            if x.XFetchName(self.display, children[i], ctypes.byref(name)) and name.value == title.encode():
                attributes = _Attributes()
                x.XGetWindowAttributes(self.display, children[i], ctypes.byref(attributes))
                found = attributes.map_state == 2  # IsViewable
            if name.value is not None:
                x.XFree(name)
            if found:
                break
        if children:
            x.XFree(children)
        return found


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


# Kinds of mapping for the breakdown of resident memory, in print order.
KINDS = ("heap", "shared memory", "own executable and libraries", "GTK / WebKit libraries", "other libraries",
         "other files", "anonymous maps", "stack and kernel")
# Libraries counted as GTK / WebKit: the toolkit and the engine themselves.
TOOLKIT_LIBRARIES = ("libgtk-3", "libgdk-3", "libwebkit2gtk", "libjavascriptcoregtk")


def mapping_kind(name, executable):
    """The kind of a mapping of a process running `executable`, from the name
    smaps gives it (a path, a [bracketed] name, or nothing when anonymous)."""
    if name == "[heap]":
        return "heap"
    if name.startswith(("/memfd:", "memfd:", "/dev/shm/", "/SYSV")):
        return "shared memory"
    if name.startswith("["):
        return "stack and kernel"
    if not name:
        return "anonymous maps"
    path = name.removesuffix(" (deleted)")
    base = os.path.basename(path)
    if path == executable or base.startswith("libsorbenta"):
        return "own executable and libraries"
    if ".so" in base:
        return "GTK / WebKit libraries" if base.startswith(TOOLKIT_LIBRARIES) else "other libraries"
    return "other files"


def rss_by_kind(pid, executable):
    """Resident KiB of process `pid` by kind of mapping (the Rss lines of
    /proc/PID/smaps, which add up to VmRSS)."""
    kinds = dict.fromkeys(KINDS, 0)
    kind = None
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            head = line.split(None, 1)[0]
            if not head.endswith(":"):  # a mapping's header: range perms offset dev inode [name]
                fields = line.split(None, 5)
                kind = mapping_kind(fields[5].strip() if len(fields) > 5 else "", executable)
            elif head == "Rss:":
                kinds[kind] += int(line.split()[1])
    return kinds


def start_once(session, program, x):
    """Seconds from exec to the visible window, RSS then and after SETTLE,
    and the RSS by kind of mapping at both readings."""
    started = time.monotonic()
    process = session.launch(env=session.env) if program == session.program else subprocess.Popen(
        [program], env=session.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    while not x.viewable("Sorbenta"):
        if process.poll() is not None:
            raise SystemExit(f"{program} ended with {process.returncode} before showing its window")
        if time.monotonic() - started > 60:
            raise SystemExit(f"{program} showed no window within 60 s")
        time.sleep(0.002)
    elapsed = time.monotonic() - started
    rss_visible = rss_kib(process.pid)
    kinds_visible = rss_by_kind(process.pid, os.path.realpath(program))
    time.sleep(SETTLE)
    rss_settled = rss_kib(process.pid)
    kinds_settled = rss_by_kind(process.pid, os.path.realpath(program))
    return process, elapsed, rss_visible, rss_settled, kinds_visible, kinds_settled


def timed_run(session, command):
    """Seconds from exec to the end of `command`, and its exit code."""
    started = time.monotonic()
    code = subprocess.run(command, env=session.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
    return time.monotonic() - started, code


IDENTIFIER = "org.morvane.sorbenta"
SEED_ID = "bench-seed"
SEED_PATH = "/dashboard/conversations?conversation_id=" + SEED_ID


def new_session(program):
    session = Session(program)
    for key in ("http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"):
        session.env.pop(key, None)
    session.env["GSETTINGS_BACKEND"] = "memory"
    return session


def seed_profile(program, recorder, cookies, into):
    """The program's web profile after it opened the seeding page (that many
    cookies set) and ended on SIGTERM, copied to `into`; the cookies stored."""
    session = new_session(program)
    try:
        process = session.launch("sorbenta://conversation/" + SEED_ID)
        deadline = time.monotonic() + 60
        while not any(path == SEED_PATH for _, path in list(recorder.requests)):
            if process.poll() is not None or time.monotonic() > deadline:
                raise SystemExit("the program did not open the seeding page")
            time.sleep(0.05)
        time.sleep(1.0)  # the page's answer reaches the network process
        process.send_signal(signal.SIGTERM)
        process.wait(timeout=30)
        profile = os.path.join(session.env["XDG_DATA_HOME"], IDENTIFIER)
        shutil.copytree(profile, into)
    finally:
        session.close()
    with sqlite3.connect(os.path.join(into, "cookies.sqlite")) as store:
        return store.execute("select count(*) from moz_cookies").fetchone()[0]


def measure(program, bare, least, rounds, profile=None):
    figures = {"sorbenta": [], "bare": [], "handover": [], "least": [], "kinds": {"sorbenta": [], "bare": []}}
    for _ in range(rounds):
        for name, path in (("sorbenta", program), ("bare", bare)):
            session = new_session(program)
            if profile and name == "sorbenta":
                shutil.copytree(profile, os.path.join(session.env["XDG_DATA_HOME"], IDENTIFIER))
            try:
                x = X(session.env["DISPLAY"])
                process, elapsed, rss_visible, rss_settled, *kinds = start_once(session, path, x)
                figures[name].append((elapsed, rss_visible, rss_settled))
                figures["kinds"][name].append(kinds)
                if name == "sorbenta":
                    # The program's second launch and the least hand-over,
                    # alternately, to the same running instance.
                    for _ in range(HANDOVERS):
                        for key, command in (("handover", [program]), ("least", [least])):
                            elapsed, code = timed_run(session, command)
                            if code == 0:
                                figures[key].append(elapsed)
                stop(process)
            finally:
                session.close()
    return figures


def spread(ratios):
    """The per-round ratios as min / median / max: rounds vary, and a ratio
    near 1 is only resolved when its spread is seen."""
    ratios = list(ratios)
    if not ratios:
        return ""
    return f"{min(ratios):.3f} / {statistics.median(ratios):.3f} / {max(ratios):.3f}"


def min_median_max(values):
    values = list(values)
    return f"{min(values):.1f} / {statistics.median(values):.1f} / {max(values):.1f}"


def memory(figures):
    """Resident memory per round, its min / median / max for both sides, and
    the median split by kind of mapping (MiB)."""
    print()
    print("resident memory (MiB) per round:       sorbenta at window / +3 s     bare at window / +3 s")
    for index, (ours, theirs) in enumerate(zip(figures["sorbenta"], figures["bare"]), 1):
        print(f"  round {index:<3}{'':29}{ours[1] / 1024:10.1f} / {ours[2] / 1024:6.1f}"
              f"{theirs[1] / 1024:18.1f} / {theirs[2] / 1024:6.1f}")
    for index, label in ((1, "at window"), (2, f"after {SETTLE:.0f} s")):
        print(f"  {label:12} min / median / max:  sorbenta "
              f"{min_median_max(entry[index] / 1024 for entry in figures['sorbenta'])}   bare "
              f"{min_median_max(entry[index] / 1024 for entry in figures['bare'])}   difference "
              f"{min_median_max((ours[index] - theirs[index]) / 1024 for ours, theirs in zip(figures['sorbenta'], figures['bare']))}")
    print()
    print("by mapping (MiB, medians)            sorbenta  window   +3 s     bare  window   +3 s   difference  window   +3 s")
    for kind in KINDS:
        row = []
        for name in ("sorbenta", "bare"):
            row += [statistics.median(kinds[reading][kind] / 1024 for kinds in figures["kinds"][name])
                    for reading in (0, 1)]
        print(f"  {kind:30}{row[0]:20.1f}{row[1]:7.1f}{row[2]:17.1f}{row[3]:7.1f}"
              f"{row[0] - row[2]:23.1f}{row[1] - row[3]:7.1f}")


def report(figures):
    def median(name, index):
        return statistics.median(entry[index] for entry in figures[name])

    def ratios(index):
        return (ours[index] / theirs[index] for ours, theirs in zip(figures["sorbenta"], figures["bare"]))

    print(f"rounds: {len(figures['sorbenta'])} (alternating; medians, and the per-round ratios' min / median / max)")
    print(f"{'':28}{'sorbenta':>12}{'bare':>12}{'ratio':>8}{'diff':>10}   per-round ratio")
    t_s, t_b = median("sorbenta", 0) * 1000, median("bare", 0) * 1000
    print(f"{'exec to visible window (ms)':28}{t_s:12.1f}{t_b:12.1f}{t_s / t_b:8.3f}{t_s - t_b:10.1f}   {spread(ratios(0))}")
    for index, label in ((1, "RSS at window (MiB)"), (2, f"RSS after {SETTLE:.0f} s (MiB)")):
        r_s, r_b = median("sorbenta", index) / 1024, median("bare", index) / 1024
        print(f"{label:28}{r_s:12.1f}{r_b:12.1f}{r_s / r_b:8.3f}{r_s - r_b:10.1f}   {spread(ratios(index))}")
    memory(figures)
    if figures["handover"] and figures["least"]:
        handover = statistics.median(figures["handover"]) * 1000
        least = statistics.median(figures["least"]) * 1000
        pairs = spread(ours / theirs for ours, theirs in zip(figures["handover"], figures["least"]))
        print(f"{'hand-over, exec to exit 0 (ms)':28}{handover:12.1f}{'':>12}{handover / least:8.3f}"
              f"{handover - least:10.1f}   {pairs}   (against least_handover: {least:.1f}; "
              f"{len(figures['handover'])} + {len(figures['least'])} launches)")


def main():
    if len(sys.argv) < 5:
        raise SystemExit(__doc__)
    program, bare, least = (os.path.abspath(path) for path in sys.argv[1:4])
    domain = sys.argv[4]
    rounds = int(sys.argv[5]) if len(sys.argv) > 5 else 5
    cookies = int(sys.argv[6]) if len(sys.argv) > 6 else 0
    if os.environ.get(INSIDE) != "1" and os.geteuid() == 0 and \
            subprocess.run(["unshare", "-m", "-n", "true"], capture_output=True).returncode == 0:
        env = dict(os.environ, **{INSIDE: "1"})
        raise SystemExit(subprocess.run(["unshare", "-m", "-n", "--propagation", "private", sys.executable,
                                         os.path.abspath(__file__), *sys.argv[1:]], env=env).returncode)
    folder = tempfile.mkdtemp(prefix="sorbenta-bench-")
    try:
        if os.environ.get(INSIDE) == "1":
            cert, key = test_navigation.prepare_network(folder, ["www." + domain, domain, "api." + domain])
            recorder = test_navigation.Recorder()
            seed = [("Set-Cookie", f"c{i:04}=v{i:04}; Max-Age=31536000; Path=/; Secure; HttpOnly")
                    for i in range(cookies)]
            test_navigation.serve_https(cert, key, recorder, PLAIN_PAGE, {SEED_PATH: lambda: (PLAIN_PAGE, seed)})
            print("page: served locally over HTTPS in a private network namespace")
        else:
            print("page: no local server (not root); the page load fails alike for both programs")
        profile = None
        if cookies:
            if os.environ.get(INSIDE) != "1":
                raise SystemExit("a profile with cookies needs the local server (root)")
            profile = os.path.join(folder, "profile")
            print(f"profile: {seed_profile(program, recorder, cookies, profile)} cookies stored")
        report(measure(program, bare, least, rounds, profile))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
