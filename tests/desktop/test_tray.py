#!/usr/bin/python3
"""The program's tray icon, seen from a notification-area host of our own on
the private session bus: the host owns the status-notifier watcher name
before the program starts, takes the item's registration, reads its
properties and its menu, and clicks the menu's items."""

import ctypes
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "shell", "desktop", "tests"))
from harness import check, main, wait_for  # noqa: E402
from notification_area import FakeHost  # noqa: E402


def _x11():
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x11


def minimise_as_window_manager(display_name, window):
    """What a window manager does to minimise a window: it unmaps it (the
    private X server runs no window manager)."""
    x11 = _x11()
    x11.XUnmapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(display_name.encode())
    check(display, "can't open the X display")
    x11.XUnmapWindow(display, window)
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def input_focus(display_name):
    """The X window that holds the keyboard focus."""
    x11 = _x11()
    x11.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int)]
    display = x11.XOpenDisplay(display_name.encode())
    check(display, "can't open the X display")
    window, revert = ctypes.c_ulong(), ctypes.c_int()
    x11.XGetInputFocus(display, ctypes.byref(window), ctypes.byref(revert))
    x11.XCloseDisplay(display)
    return window.value


def test(session):
    host = FakeHost(session.env["DBUS_SESSION_BUS_ADDRESS"])
    program = session.launch()
    window = wait_for(lambda: session.find_window("Sorbenta"), 'a window titled "Sorbenta"')
    wait_for(lambda: session.is_viewable(window), "the main window to be shown")

    # The window was created without an icon: it carries the default one.
    icon = session.tool("xprop", "-id", window, "-notype", "32c", "_NET_WM_ICON")
    check(re.search(r"_NET_WM_ICON\S* = 16, 16,", icon), f"the window's icon: {icon[:80]}")

    sender, service = wait_for(host.registered_item, "the tray item's registration with the watcher")
    check(service.startswith("org.kde.StatusNotifierItem-"), f"registered as {service!r}")
    check(host.has_owner(service), f"{service} is not on the bus")

    properties = host.item_properties(service)
    check(properties["Id"] == "sorbenta-tray", f"Id {properties['Id']!r}")
    check(properties["ToolTip"][2] == "Sorbenta", f"ToolTip {properties['ToolTip']!r}")
    check(properties["ItemIsMenu"] is True, "a left click does not open the menu")
    pixmaps = properties["IconPixmap"]
    check(len(pixmaps) == 1, f"{len(pixmaps)} icon images")
    width, height, argb = pixmaps[0]
    check((width, height, len(argb)) == (16, 16, 1024), f"icon {width}x{height}, {len(argb)} bytes")
    alphas = bytes(argb)[0::4]
    check(alphas[0] == 0 and max(alphas) == 245, "the icon is not the default window icon in ARGB order")
    menu_path = properties["Menu"]

    revision, layout = host.menu_layout(service, menu_path)
    entries = [(child[0], child[1]["label"], child[1].get("enabled", True)) for child in layout[2]]
    labels = [label for _, label, _ in entries]
    check(labels == ["Open Sorbenta", "Hide to Tray", "Quit"], f"menu labels {labels}")
    check(all(enabled for _, _, enabled in entries), f"a disabled item in {entries}")
    ids = {label: item_id for item_id, label, _ in entries}

    def click(label):
        host.click_entry(service, menu_path, ids[label])

    # Hide to Tray hides the window; the program lives on.
    click("Hide to Tray")
    wait_for(lambda: not session.is_viewable(window), "the window to be hidden by \"Hide to Tray\"")
    check(program.poll() is None, "the program ended on \"Hide to Tray\"")

    # Open Sorbenta shows the window again and gives it the focus.
    click("Open Sorbenta")
    wait_for(lambda: session.is_viewable(window), "the window to be shown by \"Open Sorbenta\"")
    wait_for(lambda: input_focus(session.env["DISPLAY"]) == int(window, 16), "the window to take the focus")

    # A minimised window is restored by Open Sorbenta; so is one that was
    # minimised and then hidden.
    for hide_too in (False, True):
        minimise_as_window_manager(session.env["DISPLAY"], int(window, 16))
        wait_for(lambda: not session.is_viewable(window), "the window to be minimised")
        if hide_too:
            click("Hide to Tray")
            click("Hide to Tray")  # already hidden: nothing changes
        click("Open Sorbenta")
        wait_for(lambda: session.is_viewable(window), "the minimised window to be restored by \"Open Sorbenta\"")
        wait_for(lambda: input_focus(session.env["DISPLAY"]) == int(window, 16), "the restored window's focus")
    check(program.poll() is None, "the program ended before \"Quit\"")

    # Quit ends the program with exit code 0 and takes the item off the bus.
    click("Quit")
    wait_for(lambda: program.poll() is not None, "the program to end on \"Quit\"")
    check(program.returncode == 0, f"\"Quit\" ended the program with {program.returncode}: "
                                   f"{session.stderr_of(program)}")
    # The bus lets go of an ended program's names once it has seen the
    # connection close, which may come after our question.
    wait_for(lambda: not host.has_owner(service), f"{service} to leave the bus")
    wait_for(lambda: not host.has_owner("org.morvane.sorbenta"), "the single-instance claim to be let go")


if __name__ == "__main__":
    sys.exit(main(test, *sys.argv[1:]))
