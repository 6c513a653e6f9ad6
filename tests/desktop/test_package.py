#!/usr/bin/python3
"""The Debian package's program, unpacked (dpkg-deb -x) into a scratch folder
and started from there, with the service stood in for on this machine (see
service_stub.py): it shows its window with the dashboard, and loads its
desktop port from the package's own folder.

Its registration for links, with the package's share/ among the system's data
folders: while PATH finds the package's program, the package's desktop entry
starts this very program, so the program writes no entry of the user's and
removes a stale one (left by a build that is gone), and the package's entry
is the default handler. While PATH doesn't find it, the program writes the
user's entry naming its own real path.

Arguments: the package, the service's bare domain, the port's folder in the
prefix (lib/<multiarch>/sorbenta)."""

import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "shell", "desktop", "tests"))
from harness import check, wait_for  # noqa: E402
from service_stub import Recorder, main_in_namespace, prepare_network, serve_https  # noqa: E402

ENTRY = "org.morvane.sorbenta.desktop"
DASHBOARD = b"""<!doctype html><title>Conversations</title><p>dashboard</p><script>
navigator.sendBeacon('/report/dashboard', JSON.stringify({title: document.title}));
</script>"""


def desktop_info_file(session):
    """The file of the desktop entry that GIO finds by the entry's name."""
    return subprocess.run([sys.executable, "-c", "import gi; gi.require_version('Gio', '2.0');"
                           "from gi.repository import Gio; "
                           f"info = Gio.DesktopAppInfo.new('{ENTRY}'); print(info.get_filename() if info else '')"],
                          env=session.env, capture_output=True, text=True).stdout.strip()


def default_handler(session):
    return session.tool("gio", "mime", "x-scheme-handler/sorbenta")


def start(session, recorder):
    """Starts the program; waits for its shown window and the dashboard."""
    recorder.reports.pop("dashboard", None)
    process = session.launch()
    window = wait_for(lambda: session.find_window("Sorbenta") or process.poll() is not None, 'a window "Sorbenta"')
    check(process.poll() is None, f"the program ended: {session.stderr_of(process)}")
    wait_for(lambda: session.is_viewable(window), "the main window to be shown")
    wait_for(lambda: recorder.report("dashboard"), "the dashboard's report")
    check(recorder.report("dashboard") == {"title": "Conversations"}, f"dashboard: {recorder.report('dashboard')}")
    return process, window


def stop(process):
    process.terminate()
    process.wait(timeout=30)


def test(session, domain, port_folder):
    package = session.program
    web_host = "www." + domain
    folder = tempfile.mkdtemp(prefix="sorbenta-tls-")
    try:
        unpacked = os.path.join(session.root, "unpacked")
        subprocess.run(["dpkg-deb", "--extract", package, unpacked], check=True)
        session.program = os.path.join(unpacked, "usr", "bin", "sorbenta")
        port = os.path.realpath(os.path.join(unpacked, "usr", port_folder, "libsorbenta_desktop_port.so"))
        system_entry = os.path.join(unpacked, "usr", "share", "applications", ENTRY)

        cert, key = prepare_network(folder, [web_host, domain, "api." + domain])
        recorder = Recorder()
        server = serve_https(cert, key, recorder, DASHBOARD)
        for name in ("http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"):
            session.env.pop(name, None)
        session.env["GSETTINGS_BACKEND"] = "memory"
        session.env["XDG_DATA_DIRS"] = os.path.join(unpacked, "usr", "share") + ":/usr/share"
        system_path = "/usr/sbin:/usr/bin:/sbin:/bin"
        session.env["PATH"] = os.path.join(unpacked, "usr", "bin") + ":" + system_path

        # A per-user entry left by a build that is gone.
        user_entry = os.path.join(session.env["XDG_DATA_HOME"], "applications", ENTRY)
        os.makedirs(os.path.dirname(user_entry))
        with open(user_entry, "w") as out:
            out.write('[Desktop Entry]\nType=Application\nName=Sorbenta\nExec="/gone/build/src/sorbenta" %u\n'
                      "NoDisplay=true\nMimeType=x-scheme-handler/sorbenta;\n")

        process, window = start(session, recorder)
        maps = open(f"/proc/{process.pid}/maps").read()
        loaded = {line.split(None, 5)[5] for line in maps.splitlines()
                  if line.endswith("libsorbenta_desktop_port.so")}
        check(loaded == {port}, f"the desktop port was loaded from {loaded}, not {port}")

        # The window is the one the package's entry names for startup notification.
        wm_class = re.findall(r'"([^"]*)"', session.tool("xprop", "-id", window, "WM_CLASS"))
        startup_class = re.search(r"^StartupWMClass=(.*)$", open(system_entry).read(), re.M).group(1)
        check(startup_class in wm_class, f"StartupWMClass={startup_class}, the window's WM_CLASS: {wm_class}")

        wait_for(lambda: not os.path.exists(user_entry), "the stale per-user entry to be removed")
        wait_for(lambda: ENTRY in default_handler(session), "the package's entry as the link handler")
        check(desktop_info_file(session) == system_entry, f"GIO finds {desktop_info_file(session)}")
        stop(process)

        # Where the package's entry doesn't start this program, the user's
        # entry names it by its real path.
        session.env["PATH"] = system_path
        process, _ = start(session, recorder)
        wait_for(lambda: os.path.exists(user_entry), "the per-user entry")
        program = os.path.realpath(session.program)
        entry = open(user_entry).read()
        check(f'Exec="{program}" %u\n' in entry, f"the per-user entry:\n{entry}")
        wait_for(lambda: desktop_info_file(session) == user_entry, "GIO to find the per-user entry")
        wait_for(lambda: ENTRY in default_handler(session), "the per-user entry as the link handler")
        stop(process)
        server.shutdown()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main_in_namespace(__file__, test))
