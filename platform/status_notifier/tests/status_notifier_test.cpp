// The status-notifier item on a private session bus, seen from a host on a
// second connection of this process. Everything runs on this thread: calls
// are made asynchronously and the default main context is iterated until
// their replies arrive.

#include <gio/gio.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/status_notifier/status_notifier.h"
#include "platform/test_bus/private_bus.h"

namespace sn = status_notifier;

namespace {

// A dbus-daemon of our own for the whole test program; the library reaches
// it as the session bus.
const std::string private_bus = test_bus::start_private_bus(/*export_address=*/true);

// Runs one D-Bus method call to completion on this thread: the call is sent asynchronously and the
// default main context is iterated until the reply callback has run, so other handlers waiting on
// that context may be dispatched in the meantime. It returns the reply tuple, which the caller
// must unref, or null on failure. The GError goes to the caller when `error` is given and is freed
// otherwise. The timeout is 10000 ms.
GVariant* call(GDBusConnection* bus, const char* service, const char* path, const char* interface,
               const char* method, GVariant* parameters, GError** error = nullptr) {
  // The callback writes into this stack object, so the loop below must not return before `done` is
  // set, or the callback would write into a dead frame.
  struct Reply {
    bool done = false;
    GVariant* value = nullptr;
    GError* error = nullptr;
  } reply;
  g_dbus_connection_call(
      bus, service, path, interface, method, parameters, nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* r = static_cast<Reply*>(data);
        r->value = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &r->error);
        r->done = true;
      },
      &reply);
  while (!reply.done) g_main_context_iteration(nullptr, TRUE);
  // A failed call leaves `value` null and `error` set, so the null return is how callers that pass
  // no `error` learn of the failure.
  if (reply.error) {
    if (error)
      *error = reply.error;
    else
      g_error_free(reply.error);
  }
  return reply.value;
}

using test_bus::spin_until;

// Introspection data for one method that takes a single string, which is all the item's
// registration call needs from a watcher.
constexpr const char* watcher_xml = R"xml(<node><interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
</interface></node>)xml";

// The host's side: a connection of its own that may play the watcher.
struct Host {
  // A connection of the Host's own, separate from the item's, so every call and signal crosses the
  // private daemon.
  GDBusConnection* bus = nullptr;
  std::vector<std::string> registrations;
  // For example, a NewStatus signal carrying ('Passive',) is stored as "NewStatus('Passive',)",
  // and a signal without arguments as "NewIcon()".
  std::vector<std::string> signals;  // "Member(arguments)" of the signals heard
  // Zero means nothing is registered or subscribed; the destructor relies on that to skip the undo
  // step.
  guint object = 0;
  guint subscription = 0;

  // Reads the session bus address from the environment, which points at the private daemon, and
  // connects synchronously; the message-bus flag makes the connection say Hello and get a unique
  // name of its own.
  Host() {
    const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
    bus = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
  }
  // The subscription and the object both carry `this` as user data, so they are removed before the
  // connection is closed and released.
  ~Host() {
    if (subscription) g_dbus_connection_signal_unsubscribe(bus, subscription);
    if (object) g_dbus_connection_unregister_object(bus, object);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
  }

  // Makes this Host the watcher: the object is exported first and the well-known name is requested
  // after it, so a registration that arrives as soon as the name is owned finds a handler. The
  // ASSERT on failure returns from this helper only, not from the test.
  void become_watcher() {
    // Parsed once and shared by every Host for the whole program; the vtable beside it is static
    // for the same reason.
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(watcher_xml, nullptr);
    static const GDBusInterfaceVTable vtable{
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
           GDBusMethodInvocation* invocation, gpointer data) {
          // "&s" borrows the string from `parameters`; emplace_back copies it into a std::string
          // before the invocation is answered. The method returns an empty reply.
          const char* service = nullptr;
          g_variant_get(parameters, "(&s)", &service);
          static_cast<Host*>(data)->registrations.emplace_back(service);
          g_dbus_method_invocation_return_value(invocation, nullptr);
        },
        nullptr, nullptr, {}};
    object = g_dbus_connection_register_object(bus, "/StatusNotifierWatcher", node->interfaces[0], &vtable, this,
                                               nullptr, nullptr);
    GVariant* reply = call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                           g_variant_new("(su)", "org.kde.StatusNotifierWatcher", 4u));
    ASSERT_NE(reply, nullptr);
    g_variant_unref(reply);
  }

  // Records every signal that `service` sends.
  void listen_to(const std::string& service) {
    // Only the sender is filtered on; the null interface, member and path match every signal that
    // service emits.
    subscription = g_dbus_connection_signal_subscribe(
        bus, service.c_str(), nullptr, nullptr, nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* member, GVariant* parameters,
           gpointer data) {
          // The printed tuple is appended straight after the member name, which is how an empty
          // tuple becomes the "()" in "NewIcon()".
          gchar* arguments = g_variant_print(parameters, FALSE);
          static_cast<Host*>(data)->signals.push_back(std::string(member) + arguments);
          g_free(arguments);
        },
        this, nullptr);
    // The match rule is in place once a call made after it has been answered.
    GVariant* reply = call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId",
                           nullptr);
    // Only the round trip matters here; a failed GetId is ignored.
    if (reply) g_variant_unref(reply);
  }

  // Asks the bus daemon whether anyone currently owns `name`, for example whether a withdrawn
  // item's name has been released.
  bool has_owner(const std::string& name) {
    GVariant* reply = call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "NameHasOwner", g_variant_new("(s)", name.c_str()));
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
  }

  // Reads one property of the item through the standard Properties interface and unwraps the (v)
  // reply. It returns the inner value, which the caller owns, or null when the call failed, for
  // example when the service is gone.
  GVariant* item_property(const std::string& service, const char* name) {
    GVariant* reply = call(bus, service.c_str(), "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                           g_variant_new("(ss)", "org.kde.StatusNotifierItem", name));
    if (!reply) return nullptr;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    return value;
  }

  std::string item_text(const std::string& service, const char* name) {
    GVariant* v = item_property(service, name);
    std::string out = v ? g_variant_get_string(v, nullptr) : "<none>";
    if (v) g_variant_unref(v);
    return out;
  }

  // The whole menu as "id:label[children]" and its revision.
  std::pair<std::string, guint32> layout(const std::string& service) {
    // Parent 0 with depth -1 and an empty property list asks for the whole tree from the root with
    // every property.
    GVariant* reply = call(bus, service.c_str(), "/MenuBar", "com.canonical.dbusmenu", "GetLayout",
                           g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
    if (!reply) return {"<no reply>", 0};
    guint32 revision = 0;
    GVariant* root = nullptr;
    // The @ form hands back `root` as a GVariant reference of its own, so it is unrefed separately
    // from `reply`.
    g_variant_get(reply, "(u@(ia{sv}av))", &revision, &root);
    std::string shape = layout_shape(root);
    g_variant_unref(root);
    g_variant_unref(reply);
    return {shape, revision};
  }

  // Renders a layout node recursively as id, colon, label, then its children in brackets separated
  // by commas. A node without a label contributes nothing after the colon, so the separator in
  // tree_menu shows as "4:" and the whole tree as "0:[1:Open,2:View[3:Badge,4:,5:Sort[6:By
  // date]],7:Off]".
  static std::string layout_shape(GVariant* node) {
    gint32 id = 0;
    GVariant* props = nullptr;
    GVariant* children = nullptr;
    g_variant_get(node, "(i@a{sv}@av)", &id, &props, &children);
    const char* label = "";
    // When there is no "label" key, `label` keeps its empty default.
    g_variant_lookup(props, "label", "&s", &label);
    std::string out = std::to_string(id) + ":" + label;
    const gsize count = g_variant_n_children(children);
    if (count > 0) out += "[";
    for (gsize i = 0; i < count; ++i) {
      // Each child is boxed in a variant ("av"), so it is unwrapped before recursing, and both
      // references are released afterwards.
      GVariant* boxed = g_variant_get_child_value(children, i);
      GVariant* child = g_variant_get_variant(boxed);
      out += (i ? "," : "") + layout_shape(child);
      g_variant_unref(child);
      g_variant_unref(boxed);
    }
    if (count > 0) out += "]";
    g_variant_unref(props);
    g_variant_unref(children);
    return out;
  }

  // Calls a method of the item that takes a position (Activate and the like).
  bool click_icon(const std::string& service, const char* method, gint32 x, gint32 y) {
    // Returns true as soon as the item answered without an error, whatever the item did with the
    // click.
    GVariant* reply = call(bus, service.c_str(), "/StatusNotifierItem", "org.kde.StatusNotifierItem", method,
                           g_variant_new("(ii)", x, y));
    if (reply) g_variant_unref(reply);
    return reply != nullptr;
  }

  // Sends an event to the menu; false when the item answered with an error.
  bool menu_event(const std::string& service, gint32 id, const char* event) {
    // The error is taken here only so that `call` hands it over instead of freeing it; the result
    // depends only on whether a reply came back.
    GError* error = nullptr;
    GVariant* reply = call(bus, service.c_str(), "/MenuBar", "com.canonical.dbusmenu", "Event",
                           g_variant_new("(isvu)", id, event, g_variant_new_int32(0), 0u), &error);
    if (reply) g_variant_unref(reply);
    if (error) g_error_free(error);
    return reply != nullptr;
  }
};

// The settings shared by most tests: two RGBA pixels and three text entries, the last one
// disabled. The host later sees the underscore in "Under_score" doubled.
sn::ItemSettings settings() {
  sn::ItemSettings s;
  s.id = "test-tray";
  s.tooltip = "Tip";
  const std::uint8_t rgba[] = {1, 2, 3, 4, 5, 6, 7, 8};  // two pixels
  s.icon = sn::pixmap_from_rgba(rgba, 2, 1);
  s.menu = {sn::text_entry("First"), sn::text_entry("Under_score"), sn::text_entry("Off", false)};
  return s;
}

// Builds a submenu from a text entry by changing its kind and giving it children.
sn::MenuEntry submenu(std::string label, std::vector<sn::MenuEntry> children) {
  sn::MenuEntry entry = sn::text_entry(std::move(label));
  entry.kind = sn::EntryKind::submenu;
  entry.children = std::move(children);
  return entry;
}

// Numbers: 0 "Open", 1 "View" (2 "Badge" check, 3 separator, 4 "Sort" (5 "By date")), 6 "Off" disabled.
std::vector<sn::MenuEntry> tree_menu() {
  // On the bus each entry's id is its number here plus one, with 0 for the root; the click
  // callback receives the number without the offset, so bus id 3 arrives as 2.
  sn::MenuEntry badge = sn::text_entry("Badge");
  badge.kind = sn::EntryKind::check;
  badge.checked = true;
  sn::MenuEntry separator;
  separator.kind = sn::EntryKind::separator;
  return {sn::text_entry("Open"), submenu("View", {badge, separator, submenu("Sort", {sn::text_entry("By date")})}),
          sn::text_entry("Off", false)};
}

// Each pixel's four RGBA bytes are reordered with alpha first: {1,2,3,4} becomes {4,1,2,3}.
TEST(StatusNotifierPixmap, ConvertsRgbaToNetworkOrderArgbAndRefusesMismatchedSizes) {
  const std::uint8_t rgba[] = {1, 2, 3, 4, 5, 6, 7, 8};
  const auto pixmap = sn::pixmap_from_rgba(rgba, 2, 1);
  ASSERT_TRUE(pixmap);
  EXPECT_EQ(pixmap->width, 2);
  EXPECT_EQ(pixmap->height, 1);
  EXPECT_EQ(pixmap->argb, (std::vector<std::uint8_t>{4, 1, 2, 3, 8, 5, 6, 7}));

  struct Case {
    std::size_t bytes;
    std::uint32_t width, height;
  };
  // None of these sizes fits the data: 8 bytes for 1x1 is too many, zero width or height is empty,
  // 7 bytes is short of the 8 that 2x1 needs, and the two huge sizes either overflow a 32-bit byte
  // count (0x80000000 * 4) or far exceed 8 bytes.
  for (const Case c : {Case{8, 1, 1}, Case{8, 0, 2}, Case{0, 0, 0}, Case{8, 2, 0}, Case{7, 2, 1},
                       Case{8, 0x80000000u, 1}, Case{8, 0x40000000u, 0x40000000u}})
    EXPECT_FALSE(sn::pixmap_from_rgba(std::span(rgba, c.bytes), c.width, c.height))
        << c.bytes << " bytes for " << c.width << "x" << c.height;
}

TEST(StatusNotifierItem, TextsTheBusCannotCarryAreRefusedBeforeAnythingIsExported) {
  // Each text either holds a NUL byte or is not valid UTF-8. Every one is tried in each of six
  // places, including the label two levels down in tree_menu, and the export is expected to fail
  // with a message naming UTF-8.
  const std::string bad_texts[] = {std::string("a\0b", 3), "\xff", "caf\xc3", "\xc0\xaf"};
  for (const std::string& bad : bad_texts) {
    for (int field = 0; field < 6; ++field) {
      sn::ItemSettings with_bad = settings();
      with_bad.menu = tree_menu();
      if (field == 0) with_bad.id = bad;
      if (field == 1) with_bad.tooltip = bad;
      if (field == 2) with_bad.menu[0].label = bad;
      if (field == 3) with_bad.title = bad;
      if (field == 4) with_bad.menu[1].children[2].children[0].label = bad;
      if (field == 5) with_bad.menu[0].shortcut = {"Control", bad};
      auto item = sn::export_item(std::move(with_bad), [](std::size_t) {});
      ASSERT_FALSE(item) << "field " << field;
      EXPECT_NE(item.error().message.find("UTF-8"), std::string::npos) << item.error().message;
    }
  }
}

// The watcher exists before the export here, so the item has to register itself at once; the name
// it sends must equal its own bus name.
TEST(StatusNotifierItem, RegistersWithTheWatcherAndShowsItsPropertiesAndMenu) {
  Host host;
  host.become_watcher();
  auto item = sn::export_item(settings(), [](std::size_t) {});
  ASSERT_TRUE(item) << item.error().message;
  const std::string service = sn::bus_name(**item);
  ASSERT_TRUE(spin_until([&] { return !host.registrations.empty(); }));
  EXPECT_EQ(host.registrations, std::vector<std::string>{service});

  auto text = [&](const char* name) { return host.item_text(service, name); };
  EXPECT_EQ(text("Id"), "test-tray");
  EXPECT_EQ(text("Status"), "Active");
  GVariant* menu = host.item_property(service, "Menu");
  ASSERT_NE(menu, nullptr);
  EXPECT_STREQ(g_variant_get_string(menu, nullptr), "/MenuBar");
  g_variant_unref(menu);
  GVariant* is_menu = host.item_property(service, "ItemIsMenu");
  ASSERT_NE(is_menu, nullptr);
  EXPECT_TRUE(g_variant_get_boolean(is_menu));
  g_variant_unref(is_menu);
  GVariant* tooltip = host.item_property(service, "ToolTip");
  ASSERT_NE(tooltip, nullptr);
  const char* title = nullptr;
  // The title of the ToolTip structure sits at index 2, and this item fills it from `tooltip`.
  g_variant_get_child(tooltip, 2, "&s", &title);
  EXPECT_STREQ(title, "Tip");
  g_variant_unref(tooltip);

  GVariant* pixmaps = host.item_property(service, "IconPixmap");
  ASSERT_NE(pixmaps, nullptr);
  ASSERT_EQ(g_variant_n_children(pixmaps), 1u);
  gint32 width = 0, height = 0;
  GVariant* bytes = nullptr;
  g_variant_get_child(pixmaps, 0, "(ii@ay)", &width, &height, &bytes);
  gsize size = 0;
  // An element size of 1 reads the "ay" as a plain byte array without copying it.
  const auto* data = static_cast<const std::uint8_t*>(g_variant_get_fixed_array(bytes, &size, 1));
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 1);
  EXPECT_EQ(std::vector<std::uint8_t>(data, data + size), (std::vector<std::uint8_t>{4, 1, 2, 3, 8, 5, 6, 7}));
  g_variant_unref(bytes);
  g_variant_unref(pixmaps);

  // The raw layout reply: child 1 is the root node and child 2 of the root is its array of boxed
  // children.
  GVariant* layout = call(host.bus, service.c_str(), "/MenuBar", "com.canonical.dbusmenu", "GetLayout",
                          g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
  ASSERT_NE(layout, nullptr);
  GVariant* root = g_variant_get_child_value(layout, 1);
  GVariant* children = g_variant_get_child_value(root, 2);
  std::vector<std::tuple<gint32, std::string, bool>> entries;
  for (gsize i = 0; i < g_variant_n_children(children); ++i) {
    GVariant* boxed = g_variant_get_child_value(children, i);
    GVariant* child = g_variant_get_variant(boxed);
    gint32 id = 0;
    GVariant* props = nullptr;
    // A null pointer for the "av" part skips the grandchildren.
    g_variant_get(child, "(i@a{sv}av)", &id, &props, nullptr);
    const char* label = "";
    // TRUE is the default because an enabled entry may leave out "enabled"; only "Off" has to
    // carry false.
    gboolean enabled = TRUE;
    g_variant_lookup(props, "label", "&s", &label);
    g_variant_lookup(props, "enabled", "b", &enabled);
    entries.emplace_back(id, label, enabled);
    g_variant_unref(props);
    g_variant_unref(child);
    g_variant_unref(boxed);
  }
  g_variant_unref(children);
  g_variant_unref(root);
  g_variant_unref(layout);
  EXPECT_EQ(entries, (std::vector<std::tuple<gint32, std::string, bool>>{
                         {1, "First", true}, {2, "Under__score", true}, {3, "Off", false}}));
}

// Ids with no click are still answered without error: the disabled entry, a submenu, a separator,
// a non-click event, the root, and an event name that differs only in case. Ids outside 0..7 are
// refused with an error. Only ids 3, 6 and 1 reach the callback, as 2, 5 and 0.
TEST(StatusNotifierItem, DeliversClicksOfEnabledEntriesAtAnyDepthAndRefusesUnknownIds) {
  Host host;
  std::vector<std::size_t> clicked;
  sn::ItemSettings with_tree = settings();
  with_tree.menu = tree_menu();
  auto item = sn::export_item(std::move(with_tree), [&](std::size_t index) { clicked.push_back(index); });
  ASSERT_TRUE(item) << item.error().message;
  const std::string service = sn::bus_name(**item);

  EXPECT_TRUE(host.menu_event(service, 7, "clicked"));  // disabled
  EXPECT_TRUE(host.menu_event(service, 2, "clicked"));  // a submenu
  EXPECT_TRUE(host.menu_event(service, 4, "clicked"));  // a separator
  EXPECT_TRUE(host.menu_event(service, 1, "hovered"));
  EXPECT_TRUE(host.menu_event(service, 0, "clicked"));  // the root
  EXPECT_TRUE(host.menu_event(service, 1, "Clicked"));
  EXPECT_FALSE(host.menu_event(service, 8, "clicked"));
  EXPECT_FALSE(host.menu_event(service, -1, "clicked"));
  EXPECT_TRUE(host.menu_event(service, 3, "clicked"));  // the check entry inside "View"
  EXPECT_TRUE(host.menu_event(service, 6, "clicked"));  // two levels down
  EXPECT_TRUE(host.menu_event(service, 1, "clicked"));
  // The callback may run after the Event reply has come back, so the test spins until all three
  // clicks have arrived.
  ASSERT_TRUE(spin_until([&] { return clicked.size() >= 3; }));
  EXPECT_EQ(clicked, (std::vector<std::size_t>{2, 5, 0}));
}

// The callback replaces the menu while a click is being handled. `item` is filled in after the
// export, so the callback can run only once a click is dispatched, and `with_tree` is copied into
// the export so that the lambda can copy it again.
TEST(StatusNotifierItem, ClicksMadeInAMenuThatHasBeenReplacedSinceAreDropped) {
  Host host;
  std::vector<std::size_t> clicked;
  std::shared_ptr<sn::Item> item;
  sn::ItemSettings with_tree = settings();
  with_tree.menu = tree_menu();
  auto exported = sn::export_item(with_tree, [&](std::size_t index) {
    clicked.push_back(index);
    // Choosing the check entry changes the menu (its mark), as its owner does.
    sn::ItemSettings unchecked = with_tree;
    unchecked.menu[1].children[0].checked = false;
    ASSERT_TRUE(sn::update_item(*item, unchecked));
  });
  ASSERT_TRUE(exported) << exported.error().message;
  item = *exported;
  // Two clicks in one call: the second was made in the menu the first replaced.
  GVariantBuilder events;
  g_variant_builder_init(&events, G_VARIANT_TYPE("a(isvu)"));
  // Id 3 (Badge) comes first, and its callback replaces the menu; id 1 in the same group refers to
  // the replaced menu, so it is expected to be dropped.
  for (const gint32 id : {3, 1}) g_variant_builder_add(&events, "(isvu)", id, "clicked", g_variant_new_int32(0), 0u);
  GVariant* reply = call(host.bus, sn::bus_name(*item).c_str(), "/MenuBar", "com.canonical.dbusmenu", "EventGroup",
                         g_variant_new("(@a(isvu))", g_variant_builder_end(&events)));
  ASSERT_NE(reply, nullptr);
  g_variant_unref(reply);
  ASSERT_TRUE(spin_until([&] { return !clicked.empty(); }));
  EXPECT_TRUE(host.menu_event(sn::bus_name(*item), 6, "clicked"));  // in the new menu
  ASSERT_TRUE(spin_until([&] { return clicked.size() >= 2; }));
  EXPECT_EQ(clicked, (std::vector<std::size_t>{2, 5}));
}

// With the tree menu, the checked Badge entry (bus id 3) reports a toggle-state of int32 1.
TEST(StatusNotifierItem, ShowsATreeMenuToAPeerAsDeepAsTheBusCarries) {
  Host host;
  sn::ItemSettings with_tree = settings();
  with_tree.menu = tree_menu();
  auto item = sn::export_item(std::move(with_tree), [](std::size_t) {});
  ASSERT_TRUE(item) << item.error().message;
  const std::string service = sn::bus_name(**item);
  EXPECT_EQ(host.layout(service).first, "0:[1:Open,2:View[3:Badge,4:,5:Sort[6:By date]],7:Off]");
  GVariant* reply = call(host.bus, service.c_str(), "/MenuBar", "com.canonical.dbusmenu", "GetProperty",
                         g_variant_new("(is)", 3, "toggle-state"));
  ASSERT_NE(reply, nullptr);
  GVariant* state = nullptr;
  g_variant_get(reply, "(v)", &state);
  ASSERT_TRUE(g_variant_is_of_type(state, G_VARIANT_TYPE_INT32));
  EXPECT_EQ(g_variant_get_int32(state), 1);
  g_variant_unref(state);
  g_variant_unref(reply);

  // Submenus nested 16 levels deep (the deepest allowed) cross the bus whole.
  auto nested = [](std::size_t levels) {
    std::vector<sn::MenuEntry> menu = {sn::text_entry("leaf")};
    // nested(n) wraps the leaf in n-1 submenus, so nested(3) renders as "0:[1:s[2:s[3:leaf]]]" and
    // nested(16) puts the leaf at id 16.
    for (std::size_t level = 1; level < levels; ++level) menu = {submenu("s", std::move(menu))};
    return menu;
  };
  sn::ItemSettings deep = settings();
  deep.menu = nested(16);
  auto deep_item = sn::export_item(deep, [](std::size_t) {});
  ASSERT_TRUE(deep_item) << deep_item.error().message;
  const std::string deep_shape = host.layout(sn::bus_name(**deep_item)).first;
  EXPECT_NE(deep_shape.find("16:leaf]"), std::string::npos) << deep_shape;

  // One more level is refused at export with a message containing "deeper", and refused again when
  // an existing item is updated to it.
  deep.menu = nested(17);
  const auto too_deep = sn::export_item(deep, [](std::size_t) {});
  ASSERT_FALSE(too_deep);
  EXPECT_NE(too_deep.error().message.find("deeper"), std::string::npos) << too_deep.error().message;
  EXPECT_FALSE(sn::update_item(**deep_item, deep));
}

// Activate, SecondaryActivate and ContextMenu map to primary, secondary and context clicks in the
// order they were sent. Scroll is answered without an error but adds no click, which is why
// exactly three are expected.
TEST(StatusNotifierItem, DeliversClicksOnTheIconWithTheirPositions) {
  Host host;
  std::vector<std::tuple<sn::Click, std::int32_t, std::int32_t>> clicks;
  auto item = sn::export_item(settings(), [](std::size_t) {},
                              [&](sn::Click click, std::int32_t x, std::int32_t y) { clicks.emplace_back(click, x, y); });
  ASSERT_TRUE(item) << item.error().message;
  const std::string service = sn::bus_name(**item);
  EXPECT_TRUE(host.click_icon(service, "Activate", 10, 20));
  EXPECT_TRUE(host.click_icon(service, "SecondaryActivate", -5, 0));
  EXPECT_TRUE(host.click_icon(service, "ContextMenu", 1920, 1080));
  GVariant* scrolled = call(host.bus, service.c_str(), "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Scroll",
                            g_variant_new("(is)", 3, "vertical"));
  ASSERT_NE(scrolled, nullptr);
  g_variant_unref(scrolled);
  ASSERT_TRUE(spin_until([&] { return clicks.size() >= 3; }));
  EXPECT_EQ(clicks, (std::vector<std::tuple<sn::Click, std::int32_t, std::int32_t>>{
                        {sn::Click::primary, 10, 20}, {sn::Click::secondary, -5, 0}, {sn::Click::context, 1920, 1080}}));

  // Without a listener a click is answered and goes nowhere.
  auto quiet = sn::export_item(settings(), [](std::size_t) {});
  ASSERT_TRUE(quiet);
  EXPECT_TRUE(host.click_icon(sn::bus_name(**quiet), "Activate", 1, 1));
}

// The Host subscribes before the update so that no signal is missed. Before the update there is no
// title, so Title reads as the tooltip "Tip".
TEST(StatusNotifierItem, UpdateIsSeenByThePeerWithSignalsForWhatChanged) {
  Host host;
  auto item = sn::export_item(settings(), [](std::size_t) {});
  ASSERT_TRUE(item) << item.error().message;
  const std::string service = sn::bus_name(**item);
  host.listen_to(service);
  EXPECT_EQ(host.item_text(service, "Title"), "Tip");  // no title: the tooltip stands for it
  const guint32 first_revision = host.layout(service).second;

  sn::ItemSettings changed = settings();
  changed.id = "another-id";
  changed.title = "Unread";
  changed.tooltip = "3 unread";
  const std::uint8_t rgba[] = {9, 8, 7, 6};
  changed.icon = sn::pixmap_from_rgba(rgba, 1, 1);
  changed.visible = false;
  changed.menu = tree_menu();
  ASSERT_TRUE(sn::update_item(**item, changed));
  // Id, title, tooltip, icon, visibility and menu all change, but the id is kept from the first
  // settings, so five signals are awaited.
  ASSERT_TRUE(spin_until([&] { return host.signals.size() >= 5; }));

  const auto [shape, revision] = host.layout(service);
  EXPECT_GT(revision, first_revision);
  // The signals are sorted so the check does not depend on the order of emission.
  std::sort(host.signals.begin(), host.signals.end());
  EXPECT_EQ(host.signals, (std::vector<std::string>{"LayoutUpdated(" + std::to_string(revision) + ", 0)", "NewIcon()",
                                                    "NewStatus('Passive',)", "NewTitle()", "NewToolTip()"}));
  EXPECT_EQ(shape, "0:[1:Open,2:View[3:Badge,4:,5:Sort[6:By date]],7:Off]");
  EXPECT_EQ(host.item_text(service, "Id"), "test-tray");  // the first id stays
  EXPECT_EQ(host.item_text(service, "Title"), "Unread");
  EXPECT_EQ(host.item_text(service, "Status"), "Passive");
  GVariant* tooltip = host.item_property(service, "ToolTip");
  ASSERT_NE(tooltip, nullptr);
  const char* tooltip_text = nullptr;
  g_variant_get_child(tooltip, 2, "&s", &tooltip_text);
  EXPECT_STREQ(tooltip_text, "3 unread");
  g_variant_unref(tooltip);
  GVariant* pixmaps = host.item_property(service, "IconPixmap");
  ASSERT_NE(pixmaps, nullptr);
  gchar* printed = g_variant_print(pixmaps, FALSE);
  // The new single pixel {9,8,7,6} comes back with alpha first as {6,9,8,7}.
  EXPECT_STREQ(printed, "[(1, 1, [0x06, 0x09, 0x08, 0x07])]");
  g_free(printed);
  g_variant_unref(pixmaps);

  // Only the tooltip changes: with a title of its own, the Title stays.
  host.signals.clear();
  // With a title of its own, a new tooltip announces only NewToolTip; the visibility change that
  // follows adds NewStatus('Active',). The menu did not change, so its revision must stay where it
  // was.
  changed.tooltip = "4 unread";
  ASSERT_TRUE(sn::update_item(**item, changed));
  changed.visible = true;
  ASSERT_TRUE(sn::update_item(**item, changed));
  ASSERT_TRUE(spin_until([&] { return host.signals.size() >= 2; }));
  EXPECT_EQ(host.layout(service).second, revision);
  EXPECT_EQ(host.signals, (std::vector<std::string>{"NewToolTip()", "NewStatus('Active',)"}));

  // Texts the bus can't carry, anywhere in the tree, change nothing.
  sn::ItemSettings bad = changed;
  // A refused update must leave the exported state as it was: the title is still "Unread" and the
  // revision unchanged.
  bad.menu[1].children[2].children[0].label = "\xff";
  EXPECT_FALSE(sn::update_item(**item, bad));
  bad = changed;
  bad.title = std::string("a\0b", 3);
  EXPECT_FALSE(sn::update_item(**item, bad));
  EXPECT_EQ(host.item_text(service, "Title"), "Unread");
  EXPECT_EQ(host.layout(service).second, revision);

  // After withdrawal, updates are refused with a message containing "withdrawn".
  sn::withdraw_item(**item);
  const auto after_withdraw = sn::update_item(**item, changed);
  ASSERT_FALSE(after_withdraw);
  EXPECT_NE(after_withdraw.error().message.find("withdrawn"), std::string::npos);
}

// The item is exported before any watcher exists and must register once the Host takes the watcher
// name.
TEST(StatusNotifierItem, RegistersWithAWatcherThatAppearsLater) {
  auto item = sn::export_item(settings(), [](std::size_t) {});
  ASSERT_TRUE(item) << item.error().message;
  Host host;
  host.become_watcher();
  ASSERT_TRUE(spin_until([&] { return !host.registrations.empty(); }));
  EXPECT_EQ(host.registrations.front(), sn::bus_name(**item));
}

TEST(StatusNotifierItem, WithdrawnItemIsOffTheBusBeforeWithdrawReturns) {
  Host host;
  int clicked = 0;
  auto item = sn::export_item(settings(), [&](std::size_t) { ++clicked; });
  ASSERT_TRUE(item) << item.error().message;
  const std::string service = sn::bus_name(**item);
  ASSERT_TRUE(host.has_owner(service));

  // A second withdraw is expected to pass quietly. By the time withdraw returns, the name has no
  // owner, menu events fail, and no click reaches the callback.
  sn::withdraw_item(**item);
  sn::withdraw_item(**item);
  EXPECT_FALSE(host.has_owner(service));
  EXPECT_FALSE(host.menu_event(service, 1, "clicked"));
  EXPECT_EQ(clicked, 0);
}

}  // namespace
