#!/usr/bin/python3
"""The link scheme's registration keeps what isn't the program's and writes
nothing that is in place already:

- a default-handler list (mimeapps.list) with other programs' defaults,
  comments, other groups and lines in forms GIO would rewrite gets the
  program's keys, and keeps every other line byte for byte and in order;
- the desktop entry and the list that one start wrote are left untouched by
  the next (same file, same time of change);
- an entry that names another executable is replaced.

Arguments: the program."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "shell", "desktop", "tests"))
from harness import check, main, wait_for  # noqa: E402

ENTRY = "org.morvane.sorbenta.desktop"
TYPE = "x-scheme-handler/sorbenta"

OTHERS = """# Chosen by hand: keep these.
[Default Applications]
text/html=firefox-esr.desktop
x-scheme-handler/mailto = thunderbird.desktop;
# x-scheme-handler/sorbenta=something-else.desktop

[Added Associations]
image/png=org.gnome.eog.desktop;gimp.desktop;

[Removed Associations]
text/plain=libreoffice-writer.desktop;
"""


def start_and_end(session):
    """One start through setup (the window shown), ended by SIGTERM."""
    program = session.launch()
    window = wait_for(lambda: session.find_window("Sorbenta") or program.poll() is not None, "the main window")
    check(program.poll() is None, f"the program ended: {session.stderr_of(program)}")
    wait_for(lambda: session.is_viewable(window), "the main window to be shown")
    program.terminate()
    program.wait(timeout=60)
    check(program.returncode == 0, f"ended with {program.returncode}: {session.stderr_of(program)}")


def identity(path):
    status = os.stat(path)
    return status.st_ino, status.st_mtime_ns


def test(session):
    mimeapps = os.path.join(session.env["XDG_CONFIG_HOME"], "mimeapps.list")
    entry = os.path.join(session.env["XDG_DATA_HOME"], "applications", ENTRY)
    with open(mimeapps, "w") as out:
        out.write(OTHERS)

    start_and_end(session)
    after = open(mimeapps).read().splitlines()
    rest = iter(after)
    for line in OTHERS.splitlines():
        check(any(line == later for later in rest), f"{line!r} was lost or moved:\n" + "\n".join(after))
    added = [line for line in after if line not in OTHERS.splitlines()]
    check(added == [f"{TYPE}={ENTRY}", f"{TYPE}={ENTRY};"], f"lines added: {added}")
    default = session.tool("gio", "mime", TYPE)
    check(f"{TYPE}”: {ENTRY}" in default or f"{TYPE}': {ENTRY}" in default, f"gio mime says:\n{default}")

    written = {path: identity(path) for path in (mimeapps, entry)}
    start_and_end(session)
    for path, before in written.items():
        check(identity(path) == before, f"{path} was written again by a start that found it in place")

    stale = open(entry).read().replace(os.path.realpath(session.program), "/opt/elsewhere/sorbenta")
    with open(entry, "w") as out:
        out.write(stale)
    start_and_end(session)
    check(f'Exec="{os.path.realpath(session.program)}" %u' in open(entry).read(), "the stale entry was kept")


if __name__ == "__main__":
    sys.exit(main(test, *sys.argv[1:]))
