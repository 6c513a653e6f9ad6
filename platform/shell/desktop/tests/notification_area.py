"""A notification area's watcher and host of the test's own, on the private
session bus: it owns the status-notifier watcher name (before the program
starts), takes the items' registrations, and calls the items and their
menus as a host does."""

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

from harness import LIMIT, check  # noqa: E402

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
                                   Gio.DBusCallFlags.NONE, int(LIMIT * 1000), None)
        return reply.unpack() if reply is not None else None

    def has_owner(self, name):
        return self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                         GLib.Variant("(s)", (name,)))[0]

    def registered_item(self):
        self.pump()
        return self.registrations[0] if self.registrations else None

    def item_properties(self, service):
        return self.call(service, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "GetAll",
                         GLib.Variant("(s)", ("org.kde.StatusNotifierItem",)))[0]

    def menu_layout(self, service, menu_path):
        """The menu's whole layout: (revision, (id, properties, children))."""
        return self.call(service, menu_path, "com.canonical.dbusmenu", "GetLayout", GLib.Variant("(iias)", (0, -1, [])))

    def click_entry(self, service, menu_path, entry_id):
        self.call(service, menu_path, "com.canonical.dbusmenu", "Event",
                  GLib.Variant("(isvu)", (entry_id, "clicked", GLib.Variant("i", 0), 0)))

    def activate(self, service, x, y):
        """A primary click on the item's icon at (x, y) on the desktop."""
        self.call(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate", GLib.Variant("(ii)", (x, y)))
