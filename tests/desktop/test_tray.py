#!/usr/bin/python3
"""The program's tray icon, seen from a notification-area host of our own on
the private session bus: the host owns the status-notifier watcher name
before the program starts, takes the item's registration, reads its
properties and its menu, and clicks the menu's items."""

import ctypes
import os
import re
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "shell", "desktop", "tests"))
from harness import check, main, wait_for  # noqa: E402

WATCHER = "org.kde.StatusNotifierWatcher"
WATCHER_XML = """<node><interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
  <signal name="StatusNotifierHostRegistered"/>
</interface></node>"""


class FakeHost:
    """The watcher and host of a notification area, on its own connection."""

    def __init__(self, address):
        self.context = GLib.MainContext.new()
        self.context.push_thread_default()
        flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                 | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
        self.bus = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
        self.registrations = []  # (sender, service) in order
        info = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML).interfaces[0]
        self.bus.register_object("/StatusNotifierWatcher", info, self._method_call, self._get_property, None)
        reply = self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                          GLib.Variant("(su)", (WATCHER, 4)))
        check(reply == (1,), f"the fake host could not own {WATCHER}: {reply}")

    def _method_call(self, connection, sender, path, interface, method, parameters, invocation):
        if method == "RegisterStatusNotifierItem":
            self.registrations.append((sender, parameters.unpack()[0]))
        invocation.return_value(None)

    def _get_property(self, connection, sender, path, interface, name):
        if name == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", [service for _, service in self.registrations])
        if name == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", True)
        return GLib.Variant("i", 0)

    def pump(self):
        while self.context.iteration(False):
            pass

    def call(self, service, path, interface, method, parameters=None):
        reply = self.bus.call_sync(service, path, interface, method, parameters, None,
                                   Gio.DBusCallFlags.NONE, 10000, None)
        return reply.unpack() if reply is not None else None

    def has_owner(self, name):
        return self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                         GLib.Variant("(s)", (name,)))[0]

    def registered_item(self):
        self.pump()
        return self.registrations[0] if self.registrations else None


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

    properties = host.call(service, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "GetAll",
                           GLib.Variant("(s)", ("org.kde.StatusNotifierItem",)))[0]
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

    revision, layout = host.call(service, menu_path, "com.canonical.dbusmenu", "GetLayout",
                                 GLib.Variant("(iias)", (0, -1, [])))
    entries = [(child[0], child[1]["label"], child[1].get("enabled", True)) for child in layout[2]]
    labels = [label for _, label, _ in entries]
    check(labels == ["Open Sorbenta", "Hide to Tray", "Quit"], f"menu labels {labels}")
    check(all(enabled for _, _, enabled in entries), f"a disabled item in {entries}")
    ids = {label: item_id for item_id, label, _ in entries}

    def click(label):
        host.call(service, menu_path, "com.canonical.dbusmenu", "Event",
                  GLib.Variant("(isvu)", (ids[label], "clicked", GLib.Variant("i", 0), 0)))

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
    check(not host.has_owner(service), f"{service} is still on the bus")
    check(not host.has_owner("org.morvane.sorbenta"), "the single-instance claim is still held")


if __name__ == "__main__":
    sys.exit(main(test, *sys.argv[1:]))
