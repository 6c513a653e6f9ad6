#!/usr/bin/python3
"""Where the program looks for its desktop port library: a copy of the program
in a folder without it ends with a clear message and exit code 101, showing
no window; a copy in the bin/ folder of an installed prefix whose library
folder holds the port (lib/<multiarch>/sorbenta/) shows its window. (The
build tree, with the port beside the program, is every other test's.)

Arguments: the program, the port's folder in the prefix."""

import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "shell", "desktop", "tests"))
from harness import check, main, wait_for  # noqa: E402

PORT = "libsorbenta_desktop_port.so"


def test(session, port_folder):
    built = session.program
    alone = os.path.join(session.root, "alone")
    os.makedirs(alone)
    session.program = shutil.copy(built, alone)
    code, stderr = session.run()
    check(code == 101, f"exit code {code}, standard error:\n{stderr}")
    check("can't load the desktop port" in stderr and PORT in stderr, f"standard error:\n{stderr}")
    check(session.find_window("Sorbenta") is None, "a window was shown")

    prefix = os.path.join(session.root, "prefix")
    os.makedirs(os.path.join(prefix, "bin"))
    os.makedirs(os.path.join(prefix, port_folder))
    session.program = shutil.copy(built, os.path.join(prefix, "bin"))
    shutil.copy(os.path.join(os.path.dirname(built), PORT), os.path.join(prefix, port_folder))
    process = session.launch()
    window = wait_for(lambda: session.find_window("Sorbenta") or process.poll() is not None, 'a window "Sorbenta"')
    check(process.poll() is None, f"the installed program ended: {session.stderr_of(process)}")
    wait_for(lambda: session.is_viewable(window), "the main window to be shown")


if __name__ == "__main__":
    sys.exit(main(test, *sys.argv[1:]))
