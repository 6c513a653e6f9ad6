#!/usr/bin/python3
"""The main window of the real program: its title and sizes, a close request
that hides it while the process lives on, a second launch that hands over,
ends with exit code 0 and shows the window again, and the link scheme's
desktop entry as the default handler."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "shell", "desktop", "tests"))
from harness import check, main, wait_for  # noqa: E402


def test(session):
    first = session.launch()
    window = wait_for(lambda: session.find_window("Sorbenta"), 'a window titled "Sorbenta"')
    wait_for(lambda: session.is_viewable(window), "the main window to be shown")
    info = session.window_info(window)
    check((info["Width"], info["Height"]) == ("1280", "820"), f"the window opened at {info['Width']}x{info['Height']}")
    check(session.minimum_size(window) == (1100, 700), f"minimum size {session.minimum_size(window)}")

    # Setup registered the link scheme: a desktop entry that starts this
    # executable with the link as its one argument, the default handler.
    entry_path = os.path.join(session.env["XDG_DATA_HOME"], "applications", "org.morvane.sorbenta.desktop")
    wait_for(lambda: os.path.exists(entry_path), "the link scheme's desktop entry")
    entry = open(entry_path).read()
    program = os.path.realpath(session.program)
    check(f'Exec="{program}" %u\n' in entry, f"Exec line of\n{entry}")
    check("MimeType=x-scheme-handler/sorbenta;\n" in entry, f"MimeType of\n{entry}")
    # The handler list is written after the entry: wait for it too.
    wait_for(lambda: any(f"Default application for {quoted}: org.morvane.sorbenta.desktop" in
                         session.tool("gio", "mime", "x-scheme-handler/sorbenta")
                         for quoted in ("“x-scheme-handler/sorbenta”", "'x-scheme-handler/sorbenta'")),
             "the link scheme's desktop entry as its default handler")

    # A close request hides the window; the process lives on.
    session.request_close(window)
    wait_for(lambda: not session.is_viewable(window), "the window to be hidden after a close request")
    check(first.poll() is None, f"the program ended on a close request: {session.stderr_of(first)}")
    check(session.find_window("Sorbenta") == window, "the hidden window was replaced")

    # A second launch hands over, ends with 0 and brings the same window back.
    code, stderr = session.run()
    check(code == 0, f"the second launch ended with {code}: {stderr}")
    wait_for(lambda: session.is_viewable(window), "the window to be shown again by a second launch")
    check(first.poll() is None, "the first instance ended")
    check(session.windows_named("Sorbenta") == [window], f"windows: {session.windows_named('Sorbenta')}")


if __name__ == "__main__":
    sys.exit(main(test, *sys.argv[1:]))
