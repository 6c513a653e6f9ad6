// The status-notifier item on a private session bus, seen from a host on a
// second connection of this process. Everything runs on this thread: calls
// are made asynchronously and the default main context is iterated until
// their replies arrive.

#include <gio/gio.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/status_notifier/status_notifier.h"
#include "platform/test_bus/private_bus.h"

namespace sn = status_notifier;

namespace {

// A dbus-daemon of our own for the whole test program; the library reaches
// it as the session bus.
const std::string private_bus = test_bus::start_private_bus(/*export_address=*/true);

GVariant* call(GDBusConnection* bus, const char* service, const char* path, const char* interface,
               const char* method, GVariant* parameters, GError** error = nullptr) {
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
  if (reply.error) {
    if (error)
      *error = reply.error;
    else
      g_error_free(reply.error);
  }
  return reply.value;
}

using test_bus::spin_until;

constexpr const char* watcher_xml = R"xml(<node><interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
</interface></node>)xml";

// The host's side: a connection of its own that may play the watcher.
struct Host {
  GDBusConnection* bus = nullptr;
  std::vector<std::string> registrations;
  guint object = 0;

  Host() {
    const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
    bus = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
  }
  ~Host() {
    if (object) g_dbus_connection_unregister_object(bus, object);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
  }

  void become_watcher() {
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(watcher_xml, nullptr);
    static const GDBusInterfaceVTable vtable{
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
           GDBusMethodInvocation* invocation, gpointer data) {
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

  bool has_owner(const std::string& name) {
    GVariant* reply = call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "NameHasOwner", g_variant_new("(s)", name.c_str()));
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
  }

  GVariant* item_property(const std::string& service, const char* name) {
    GVariant* reply = call(bus, service.c_str(), "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                           g_variant_new("(ss)", "org.kde.StatusNotifierItem", name));
    if (!reply) return nullptr;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    return value;
  }

  // Sends an event to the menu; false when the item answered with an error.
  bool menu_event(const std::string& service, gint32 id, const char* event) {
    GError* error = nullptr;
    GVariant* reply = call(bus, service.c_str(), "/MenuBar", "com.canonical.dbusmenu", "Event",
                           g_variant_new("(isvu)", id, event, g_variant_new_int32(0), 0u), &error);
    if (reply) g_variant_unref(reply);
    if (error) g_error_free(error);
    return reply != nullptr;
  }
};

sn::ItemSettings settings() {
  sn::ItemSettings s;
  s.id = "test-tray";
  s.tooltip = "Tip";
  const std::uint8_t rgba[] = {1, 2, 3, 4, 5, 6, 7, 8};  // two pixels
  s.icon = sn::pixmap_from_rgba(rgba, 2, 1);
  s.menu = {sn::text_entry("First"), sn::text_entry("Under_score"), sn::text_entry("Off", false)};
  return s;
}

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
  for (const Case c : {Case{8, 1, 1}, Case{8, 0, 2}, Case{0, 0, 0}, Case{8, 2, 0}, Case{7, 2, 1},
                       Case{8, 0x80000000u, 1}, Case{8, 0x40000000u, 0x40000000u}})
    EXPECT_FALSE(sn::pixmap_from_rgba(std::span(rgba, c.bytes), c.width, c.height))
        << c.bytes << " bytes for " << c.width << "x" << c.height;
}

TEST(StatusNotifierItem, TextsTheBusCannotCarryAreRefusedBeforeAnythingIsExported) {
  const std::string bad_texts[] = {std::string("a\0b", 3), "\xff", "caf\xc3", "\xc0\xaf"};
  for (const std::string& bad : bad_texts) {
    for (int field = 0; field < 3; ++field) {
      sn::ItemSettings with_bad = settings();
      if (field == 0) with_bad.id = bad;
      if (field == 1) with_bad.tooltip = bad;
      if (field == 2) with_bad.menu[1].label = bad;
      auto item = sn::export_item(std::move(with_bad), [](std::size_t) {});
      ASSERT_FALSE(item) << "field " << field;
      EXPECT_NE(item.error().message.find("UTF-8"), std::string::npos) << item.error().message;
    }
  }
}

TEST(StatusNotifierItem, RegistersWithTheWatcherAndShowsItsPropertiesAndMenu) {
  Host host;
  host.become_watcher();
  auto item = sn::export_item(settings(), [](std::size_t) {});
  ASSERT_TRUE(item) << item.error().message;
  const std::string service = sn::bus_name(**item);
  ASSERT_TRUE(spin_until([&] { return !host.registrations.empty(); }));
  EXPECT_EQ(host.registrations, std::vector<std::string>{service});

  auto text = [&](const char* name) {
    GVariant* v = host.item_property(service, name);
    std::string out = v ? g_variant_get_string(v, nullptr) : "<none>";
    if (v) g_variant_unref(v);
    return out;
  };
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
  const auto* data = static_cast<const std::uint8_t*>(g_variant_get_fixed_array(bytes, &size, 1));
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 1);
  EXPECT_EQ(std::vector<std::uint8_t>(data, data + size), (std::vector<std::uint8_t>{4, 1, 2, 3, 8, 5, 6, 7}));
  g_variant_unref(bytes);
  g_variant_unref(pixmaps);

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
    g_variant_get(child, "(i@a{sv}av)", &id, &props, nullptr);
    const char* label = "";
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

TEST(StatusNotifierItem, DeliversClicksOfItsEntriesOnlyAndRefusesUnknownIds) {
  Host host;
  std::vector<std::size_t> clicked;
  auto item = sn::export_item(settings(), [&](std::size_t index) { clicked.push_back(index); });
  ASSERT_TRUE(item) << item.error().message;
  const std::string service = sn::bus_name(**item);

  EXPECT_TRUE(host.menu_event(service, 3, "clicked"));
  EXPECT_TRUE(host.menu_event(service, 1, "hovered"));
  EXPECT_TRUE(host.menu_event(service, 0, "clicked"));  // the root
  EXPECT_TRUE(host.menu_event(service, 1, "Clicked"));
  EXPECT_FALSE(host.menu_event(service, 4, "clicked"));
  EXPECT_FALSE(host.menu_event(service, -1, "clicked"));
  EXPECT_TRUE(host.menu_event(service, 1, "clicked"));
  ASSERT_TRUE(spin_until([&] { return clicked.size() >= 2; }));
  EXPECT_EQ(clicked, (std::vector<std::size_t>{2, 0}));
}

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

  sn::withdraw_item(**item);
  sn::withdraw_item(**item);
  EXPECT_FALSE(host.has_owner(service));
  EXPECT_FALSE(host.menu_event(service, 1, "clicked"));
  EXPECT_EQ(clicked, 0);
}

}  // namespace
