#!/usr/bin/python3
"""A second launch hands its command line over without ever loading the
toolkit: the program links none (ldd), and the dynamic loader's own record of
the objects it loads (LD_DEBUG) names no GTK, GDK or WebKit library for the
second launch, while the first launch, which shows the window, loads them with
the desktop port library."""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "shell", "desktop", "tests"))
from harness import check, main, wait_for  # noqa: E402

TOOLKIT = re.compile(r"lib(gtk-3|gdk-3|webkit2gtk|javascriptcoregtk)[^ /]*\.so")


def loaded_objects(stderr):
    """The objects the dynamic loader opened, from its LD_DEBUG=files lines."""
    return set(re.findall(r"file=(\S+) \[0\];\s+(?:needed by|dynamically loaded by)", stderr))


def test(session):
    linked = subprocess.run(["ldd", session.program], capture_output=True, text=True).stdout
    check(not TOOLKIT.search(linked) and "libgdk" not in linked and "libgtk" not in linked,
          f"the program links the toolkit:\n{linked}")

    first_env = dict(session.env, LD_DEBUG="files")
    first = session.launch(env=first_env)
    window = wait_for(lambda: session.find_window("Sorbenta"), 'a window titled "Sorbenta"')
    wait_for(lambda: session.is_viewable(window), "the main window to be shown")
    first_objects = loaded_objects(session.stderr_of(first))
    check(any("libsorbenta_desktop_port.so" in name for name in first_objects),
          f"the first launch did not load the port: {sorted(first_objects)}")
    check(any(TOOLKIT.search(name) for name in first_objects),
          f"the first launch loaded no toolkit: {sorted(first_objects)}")

    code, stderr = session.run("sorbenta://inbox/42", env=dict(session.env, LD_DEBUG="files"))
    check(code == 0, f"the second launch ended with {code}: {stderr[-2000:]}")
    objects = loaded_objects(stderr)
    check(objects, "the dynamic loader reported nothing")
    toolkit = sorted(name for name in objects if TOOLKIT.search(name) or "sorbenta_desktop_port" in name)
    check(not toolkit, f"the second launch loaded {toolkit}")
    check(first.poll() is None, "the first instance ended")


if __name__ == "__main__":
    sys.exit(main(test, *sys.argv[1:]))
