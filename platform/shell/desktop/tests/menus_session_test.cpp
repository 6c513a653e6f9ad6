// The desktop port's menus and window extras on a real X server (run in a
// private session with a window manager): the menu bar above the web view
// with its accelerators, context menus chosen and dismissed with keys sent
// through XTest as a user's would be, fullscreen, the About dialog and the
// editing commands. Every wait runs the loop until a condition holds.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/shell/desktop/desktop_port.h"
#include "platform/shell/desktop/native_window.h"
#include "platform/shell/desktop/tests/synthetic_input.h"

namespace {

namespace fs = std::filesystem;
using shell::Accelerator;
using shell::MenuEntryKind;
using shell::MenuEntrySpec;
using shell::MenuSpec;
using shell::PortWindow;
using desktop_test::click_at;
using desktop_test::move_pointer;
using desktop_test::press_keys;
namespace desktop = shell::desktop;

// Runs the loop until `done` holds; false after a limit meant for a machine
// ten times slower than an idle one (the window's first page starts a web
// process), which costs nothing when the condition comes early.
bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  // A steady clock is used so a change of the wall clock neither ends a wait early nor stretches
  // it.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // With FALSE the iteration never blocks; when it dispatched nothing, a 2 ms sleep keeps the
    // wait from spinning a core while the X server and the web process catch up.
    if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Builds a plain entry; its kind, enabled flag and icon stay at MenuEntrySpec's defaults.
MenuEntrySpec item(std::string text, std::optional<Accelerator> accelerator = std::nullopt) {
  MenuEntrySpec entry;
  entry.text = std::move(text);
  entry.accelerator = std::move(accelerator);
  return entry;
}

// A check entry keeps the mark it is given here; the bar test checks that a key press does not
// flip it.
MenuEntrySpec check(std::string text, bool checked, std::optional<Accelerator> accelerator = std::nullopt) {
  MenuEntrySpec entry = item(std::move(text), std::move(accelerator));
  entry.kind = MenuEntryKind::check;
  entry.checked = checked;
  return entry;
}

MenuEntrySpec separator() {
  MenuEntrySpec entry;
  entry.kind = MenuEntryKind::separator;
  return entry;
}

// The submenu itself takes a number before its children when entries are numbered depth first.
MenuEntrySpec submenu(std::string text, std::vector<MenuEntrySpec> children) {
  MenuEntrySpec entry = item(std::move(text));
  entry.kind = MenuEntryKind::submenu;
  entry.children = std::move(children);
  return entry;
}

// Designated initializers leave the other modifiers at their defaults, so this is Control plus the
// one key alone.
Accelerator control(std::string key) { return Accelerator{.control = true, .key = std::move(key)}; }

// The mapped pop-up windows of this process: open menus.
std::vector<GtkWindow*> open_menus() {
  // Only mapped pop-up windows whose child is a GtkMenu count, so a menu not yet shown or already
  // hidden is not in the list.
  std::vector<GtkWindow*> menus;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* each = toplevels; each != nullptr; each = each->next) {
    GtkWindow* window = GTK_WINDOW(each->data);
    if (gtk_window_get_window_type(window) == GTK_WINDOW_POPUP && gtk_widget_get_mapped(GTK_WIDGET(window)) &&
        GTK_IS_MENU(gtk_bin_get_child(GTK_BIN(window))))
      menus.push_back(window);
  }
  // The list from gtk_window_list_toplevels is freed here; the windows in it are not owned by the
  // caller.
  g_list_free(toplevels);
  return menus;
}

// Whether any menu of this process still exists, shown or not.
bool any_menu_exists() {
  // Unlike open_menus it looks at every toplevel, mapped or not and of any type, so it stays true
  // until the menu's window is destroyed.
  bool found = false;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* each = toplevels; each != nullptr; each = each->next)
    if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(each->data)); child != nullptr && GTK_IS_MENU(child)) found = true;
  g_list_free(toplevels);
  return found;
}

class DesktopMenus : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The port starts once for the whole suite; its web profile folders are kept apart per process
    // by the pid, and the page scheme's handler answers no path.
    const fs::path root = fs::temp_directory_path() / ("sorbenta-menus-" + std::to_string(getpid()));
    shell::PortStart start;
    start.own_page_scheme = "sorbenta-menus-test";
    start.serve_own_page = [](std::string_view) { return std::nullopt; };
    start.web_profile = shell::WebProfileFolders{(root / "data").string(), (root / "cache").string()};
    ASSERT_TRUE(desktop::start(nullptr, std::move(start)));
  }

  // Every test opens its own 640 by 480 window; navigation is allowed, closing is refused, and the
  // destroyed event clears window, which TearDown waits for.
  void SetUp() override {
    shell::WindowSpec spec;
    spec.label = "main";
    spec.title = "Menus";
    spec.inner_width = 640;
    spec.inner_height = 480;
    shell::WindowSignals signals;
    signals.navigation = [](std::string_view) { return true; };
    signals.close_requested = [] { return false; };
    signals.event = [this](shell::WindowEvent::Kind kind) {
      if (kind == shell::WindowEvent::Kind::destroyed) window = nullptr;
    };
    signals.page_message = [](shell::PageMessage) {};
    signals.document_changed = [] {};
    auto opened = desktop::open_window(nullptr, spec, std::move(signals));
    ASSERT_TRUE(opened) << opened.error().message;
    window = *opened;
    // Keys sent through XTest go to the focused window, and the bar tests compare the web view's
    // height, so both must hold before a test starts.
    ASSERT_TRUE(run_until([&] { return window->focused && view_facts().webview_size.height > 0; }))
        << "the window was not shown with the focus";
  }

  void TearDown() override {
    // A test may have destroyed the window itself, leaving window null.
    if (window != nullptr) gtk_widget_destroy(GTK_WIDGET(window->window));
    // Waiting until no menu exists keeps a menu of one test from being seen by the next.
    run_until([&] { return window == nullptr && !any_menu_exists(); });
  }

  // Puts `menu` as the bar (none: takes it away) and waits until GTK has
  // taken in its accelerators, which it does on the loop's next idle turn.
  void set_bar(const MenuSpec* menu, shell::MenuActivated on_activated) {
    // Counts the window's keys-changed signals; the unary plus turns the capture-less lambda into
    // a plain function pointer that G_CALLBACK can cast.
    int changes = 0;
    const gulong handler = g_signal_connect(
        window->window, "keys-changed", G_CALLBACK(+[](GtkWindow*, gpointer count) { ++*static_cast<int*>(count); }),
        &changes);
    ASSERT_TRUE(desktop::set_menu_bar(window, menu, std::move(on_activated)));
    EXPECT_TRUE(run_until([&] { return changes > 0; })) << "the window's keys did not change";
    // Disconnected before returning, as the handler points at the local counter.
    g_signal_handler_disconnect(window->window, handler);
  }

  // When no facts can be read, the defaults, such as a height of 0, simply keep the waits running.
  shell::WindowFacts view_facts() const { return desktop::window_facts(window).value_or(shell::WindowFacts{}); }

  // Pops `menu` up and waits until it is shown; the choices made go to `chosen`.
  void popup(const MenuSpec& menu, std::optional<shell::MenuPosition> at = shell::MenuPosition{20, 20}) {
    // The callback records the chosen index and whether a menu was still mapped when it ran.
    auto shown = desktop::popup_menu(window, menu, at, [this](std::size_t entry) {
      chosen.push_back(entry);
      menu_open_at_choice = !open_menus().empty();
    });
    ASSERT_TRUE(shown) << shown.error().message;
    ASSERT_TRUE(run_until([] { return !open_menus().empty(); })) << "the menu was not shown";
  }

  PortWindow* window = nullptr;
  std::vector<std::size_t> chosen;
  bool menu_open_at_choice = false;
};

TEST_F(DesktopMenus, AMenuBarMovesTheWebViewDownAndIsReplacedAndTakenAway) {
  const shell::WindowFacts bare = view_facts();
  // Without a bar the web view starts at the top of the window's content.
  EXPECT_EQ(bare.webview_position.y, 0);
  ASSERT_EQ(gtk_window_get_focus(window->window), GTK_WIDGET(window->view));

  const MenuSpec first{{submenu("File", {item("Open", control("o")), check("Wrap", true), separator(),
                                         item("Odd key", Accelerator{.key = "NoSuchKeyName"})}),
                        item("Help")}};
  set_bar(&first, [this](std::size_t entry) { chosen.push_back(entry); });
  ASSERT_TRUE(run_until([&] { return view_facts().webview_position.y > 0; })) << "the web view did not move down";
  const shell::WindowFacts barred = view_facts();
  // The bar's height is read from the view's new top; for example a view that moves to y 30 must
  // lose exactly 30 pixels of height while keeping its width.
  const std::uint32_t bar_height = static_cast<std::uint32_t>(barred.webview_position.y);
  ASSERT_TRUE(run_until([&] { return view_facts().webview_size.height + bar_height == bare.webview_size.height; }))
      << "the bar's height was not taken from the web view";
  EXPECT_EQ(view_facts().webview_size.width, bare.webview_size.width);
  EXPECT_EQ(gtk_window_get_focus(window->window), GTK_WIDGET(window->view)) << "the bar took the focus";

  // The accelerator is active while the window has the focus; the choice
  // comes from the loop.
  press_keys({"Control_L", "o"});
  ASSERT_TRUE(run_until([&] { return !chosen.empty(); })) << "Control+O did not activate Open";
  // Entries are numbered depth first: File is 0 and Open 1, then Wrap 2, the separator 3, Odd key
  // 4 and Help 5.
  EXPECT_EQ(chosen, (std::vector<std::size_t>{1}));

  // A new bar replaces the old one: one bar, the old accelerator gone, the
  // new one active.
  chosen.clear();
  const MenuSpec second{{submenu("Edit", {item("Paste", control("p"))})}};
  // Adding 100 tells the second handler's choices apart from the first's.
  set_bar(&second, [this](std::size_t entry) { chosen.push_back(entry + 100); });
  GList* children = gtk_container_get_children(GTK_CONTAINER(window->content));
  // The content holds the bar and the web view, so a third child would be the old bar.
  EXPECT_EQ(g_list_length(children), 2u) << "the old bar is still there";
  g_list_free(children);
  press_keys({"Control_L", "o"});
  press_keys({"Control_L", "p"});
  ASSERT_TRUE(run_until([&] { return !chosen.empty(); })) << "Control+P did not activate Paste";
  // Control+O no longer has a binding, so the first choice told is Paste, index 1 plus 100.
  EXPECT_EQ(chosen, (std::vector<std::size_t>{101})) << "keys are handled in order: Control+O came first";

  set_bar(nullptr, {});
  ASSERT_TRUE(run_until([&] {
    const shell::WindowFacts facts = view_facts();
    return facts.webview_position.y == 0 && facts.webview_size.height == bare.webview_size.height;
  })) << "the web view did not take the bar's room back";
  // With the bar gone, the window keeps no keys for it.
  EXPECT_EQ(window->menu_bar_keys, nullptr);
}

// The first item of the bar's first submenu.
GtkWidget* first_bar_item(GtkWidget* bar) {
  // Takes the bar's first top item, then the first child of that item's submenu.
  GList* tops = gtk_container_get_children(GTK_CONTAINER(bar));
  GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(tops->data));
  g_list_free(tops);
  GList* items = gtk_container_get_children(GTK_CONTAINER(submenu));
  GtkWidget* first = GTK_WIDGET(items->data);
  g_list_free(items);
  return first;
}

TEST_F(DesktopMenus, AChoiceFromABarReplacedMeanwhileIsDropped) {
  const MenuSpec bar{{submenu("File", {item("Open")})}};
  set_bar(&bar, [this](std::size_t entry) { chosen.push_back(entry); });
  gtk_widget_activate(first_bar_item(window->menu_bar));  // as a click does; told from the loop
  // Waiting for the new bar's keys runs the loop past the choice's turn.
  set_bar(&bar, [this](std::size_t entry) { chosen.push_back(100 + entry); });
  EXPECT_TRUE(chosen.empty()) << "the old bar's choice was told";
  gtk_widget_activate(first_bar_item(window->menu_bar));
  ASSERT_TRUE(run_until([&] { return !chosen.empty(); }));
  // 101 is Open's index 1 plus the new handler's 100, told once the loop runs.
  EXPECT_EQ(chosen, (std::vector<std::size_t>{101}));
}

TEST_F(DesktopMenus, ACheckItemInTheBarKeepsTheMarkItWasGiven) {
  const MenuSpec bar{{submenu("View", {check("Wrap", true, control("w"))})}};
  set_bar(&bar, [this](std::size_t entry) { chosen.push_back(entry); });
  press_keys({"Control_L", "w"});
  ASSERT_TRUE(run_until([&] { return !chosen.empty(); }));
  // View is entry 0, Wrap entry 1.
  EXPECT_EQ(chosen, (std::vector<std::size_t>{1}));
  GtkWidget* view_item = GTK_WIDGET(gtk_container_get_children(GTK_CONTAINER(window->menu_bar))->data);
  GtkMenuShell* view_menu = GTK_MENU_SHELL(gtk_menu_item_get_submenu(GTK_MENU_ITEM(view_item)));
  GList* items = gtk_container_get_children(GTK_CONTAINER(view_menu));
  // Activating a GTK check item flips its mark; the bar keeps the mark from the MenuSpec instead.
  EXPECT_TRUE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(items->data))) << "the mark is the MenuSpec's";
  g_list_free(items);
}

// The label of a menu item, inside its picture's box when it has one.
GtkLabel* item_label(GtkWidget* item, GtkImage** picture) {
  // An item with a picture holds a box with the image first and the label second; otherwise the
  // label is the item's direct child and picture is set to null.
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(item));
  *picture = nullptr;
  if (!GTK_IS_BOX(child)) return GTK_LABEL(child);
  GList* parts = gtk_container_get_children(GTK_CONTAINER(child));
  *picture = GTK_IMAGE(parts->data);
  GtkLabel* label = GTK_LABEL(parts->next->data);
  g_list_free(parts);
  return label;
}

TEST_F(DesktopMenus, ItemsShowTheirTextAsItIsTheirKeysAndPictures) {
  MenuEntrySpec pictured = item("_Save & <b>", control("s"));
  // 32 by 24 RGBA pixels, four bytes each, all set to 0xff.
  pictured.icon = shell::Image{std::vector<std::uint8_t>(32 * 24 * 4, 0xff), 32, 24};
  MenuEntrySpec disabled = item("Off");
  disabled.enabled = false;
  const MenuSpec menu{{pictured, disabled}};
  popup(menu);
  GtkMenuShell* shown = GTK_MENU_SHELL(gtk_bin_get_child(GTK_BIN(open_menus().front())));
  GList* items = gtk_container_get_children(GTK_CONTAINER(shown));
  ASSERT_EQ(g_list_length(items), 2u);
  GtkImage* picture = nullptr;
  GtkLabel* label = item_label(GTK_WIDGET(items->data), &picture);
  EXPECT_STREQ(gtk_label_get_text(label), "_Save & <b>") << "no mnemonic, no markup";
  guint key = 0;
  GdkModifierType modifiers{};
  gtk_accel_label_get_accel(GTK_ACCEL_LABEL(label), &key, &modifiers);
  EXPECT_EQ(key, guint{GDK_KEY_s});
  EXPECT_EQ(modifiers, GDK_CONTROL_MASK);
  ASSERT_NE(picture, nullptr) << "no picture";
  GdkPixbuf* pixels = gtk_image_get_pixbuf(picture);
  // The 32 by 24 picture is shown at 16 by 12, half in each direction.
  EXPECT_EQ(gdk_pixbuf_get_width(pixels), 16);
  EXPECT_EQ(gdk_pixbuf_get_height(pixels), 12);
  // The second item, built with enabled false, is insensitive.
  EXPECT_FALSE(gtk_widget_get_sensitive(GTK_WIDGET(items->next->data)));
  g_list_free(items);
  press_keys({"Escape"});
  // Escape closes the menu without a choice, so the next test starts with none.
  EXPECT_TRUE(run_until([] { return !any_menu_exists(); }));
}

TEST_F(DesktopMenus, APopupChoiceIsToldAfterTheMenuHasClosed) {
  popup(MenuSpec{{item("First"), item("Second")}});
  press_keys({"Down"});
  // Down from no selection picks the first item, so Return chooses index 0.
  press_keys({"Return"});
  ASSERT_TRUE(run_until([&] { return !chosen.empty(); })) << "no choice was told";
  EXPECT_EQ(chosen, (std::vector<std::size_t>{0}));
  // The flag records a mapped menu at choice time, so false means the menu had closed before the
  // callback ran.
  EXPECT_FALSE(menu_open_at_choice) << "the choice came while the menu was still open";
}

TEST_F(DesktopMenus, EntriesAreNumberedDepthFirstWithTheSubmenuBeforeItsChildren) {
  // Up from no selection picks the last entry: the check item after the
  // submenu's own two children.
  popup(MenuSpec{{item("Zero"), submenu("One", {item("Two"), item("Three")}), check("Four", false)}});
  press_keys({"Up"});
  press_keys({"Return"});
  ASSERT_TRUE(run_until([&] { return !chosen.empty(); }));
  // Zero is 0, One 1, Two 2, Three 3 and Four 4; Up lands on Four.
  EXPECT_EQ(chosen, (std::vector<std::size_t>{4}));
}

TEST_F(DesktopMenus, APopupClosedWithoutAChoiceTellsNothing) {
  struct Dismissal {
    const char* how;
    std::function<void()> close;
  };
  const std::vector<Dismissal> dismissals{
      {"Escape", [] { press_keys({"Escape"}); }},
      // Far from the menu, which is at the window's top left corner.
      {"a click outside", [] { click_at(1800, 1000); }},
  };
  for (const Dismissal& dismissal : dismissals) {
    popup(MenuSpec{{item("First")}});
    // Each dismissal is tried on a fresh menu, and chosen must stay empty across both.
    dismissal.close();
    // The menu is destroyed at its end, right before a choice would be told.
    EXPECT_TRUE(run_until([] { return !any_menu_exists(); })) << dismissal.how << " did not close the menu";
    EXPECT_TRUE(chosen.empty()) << dismissal.how;
  }
}

TEST_F(DesktopMenus, ANewPopupClosesTheOpenOneWithoutAChoice) {
  // The old menu opens at the pointer and its handler adds 100, so a chosen 0 can only come from
  // the new menu.
  ASSERT_TRUE(desktop::popup_menu(window, MenuSpec{{item("Old")}}, std::nullopt,
                                  [this](std::size_t entry) { chosen.push_back(100 + entry); }));
  popup(MenuSpec{{item("New")}});
  // Only one menu is mapped once the new one is shown.
  EXPECT_EQ(open_menus().size(), 1u);
  press_keys({"Down"});
  press_keys({"Return"});
  ASSERT_TRUE(run_until([] { return !any_menu_exists(); })) << "a menu stayed";
  EXPECT_EQ(chosen, (std::vector<std::size_t>{0}));
}

TEST_F(DesktopMenus, APopupIsPlacedAtThePointGivenOrAtThePointer) {
  // The web view's top left corner on the screen, in GDK's logical pixels.
  int view_x = 0;
  int view_y = 0;
  // The origin is that of the GdkWindow the view draws in; when the view has no window of its own,
  // its allocation within that window is added.
  gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(window->view)), &view_x, &view_y);
  if (!gtk_widget_get_has_window(GTK_WIDGET(window->view))) {
    GtkAllocation allocation{};
    gtk_widget_get_allocation(GTK_WIDGET(window->view), &allocation);
    view_x += allocation.x;
    view_y += allocation.y;
  }
  // The scale turns logical pixels into physical ones; at a scale of 2 the point 100, 60 is passed
  // as 200, 120.
  const double scale = view_facts().scale_factor;

  struct Placement {
    const char* where;
    std::optional<shell::MenuPosition> at;  // physical pixels in the web view
    int x, y;                               // logical, in the web view
  };
  const std::vector<Placement> placements{
      {"a point", shell::MenuPosition{100.0 * scale, 60.0 * scale}, 100, 60},
      {"the pointer", std::nullopt, 150, 90},
  };
  for (const Placement& placement : placements) {
    if (!placement.at) {
      // The pointer is moved in physical screen pixels, so the view's logical origin plus the
      // target is multiplied by the scale.
      move_pointer(static_cast<int>((view_x + placement.x) * scale), static_cast<int>((view_y + placement.y) * scale));
      ASSERT_TRUE(run_until([&] {
        const shell::DesktopFacts facts = desktop::desktop_facts(nullptr).value_or(shell::DesktopFacts{});
        // Only the x coordinate is waited for; the menu then opens wherever the pointer is.
        return facts.cursor.x == static_cast<int>((view_x + placement.x) * scale);
      })) << "the pointer did not move";
    }
    popup(MenuSpec{{item("First")}}, placement.at);
    int menu_x = 0;
    int menu_y = 0;
    // The menu's origin comes back in logical pixels, as view_x and view_y do.
    gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(open_menus().front())), &menu_x, &menu_y);
    // The menu's own window may have a small margin for its shadow.
    EXPECT_NEAR(menu_x, view_x + placement.x, 12) << placement.where;
    EXPECT_NEAR(menu_y, view_y + placement.y, 12) << placement.where;
    press_keys({"Escape"});
    EXPECT_TRUE(run_until([] { return !any_menu_exists(); }));
  }
}

TEST_F(DesktopMenus, AnOpenPopupAndTheAboutDialogGoWithTheirWindow) {
  ASSERT_TRUE(desktop::show_about(window, shell::AboutSpec{.name = "Sorbenta", .version = "1"}));
  const MenuSpec bar{{submenu("File", {item("Open", control("o"))})}};
  set_bar(&bar, [this](std::size_t entry) { chosen.push_back(entry); });
  popup(MenuSpec{{item("First")}});
  // Destroying the window must take the About dialog, the bar and the open popup with it, and tell
  // no choice.
  gtk_widget_destroy(GTK_WIDGET(window->window));
  EXPECT_TRUE(run_until([&] { return window == nullptr && !any_menu_exists(); })) << "a menu stayed";
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* each = toplevels; each != nullptr; each = each->next)
    EXPECT_FALSE(GTK_IS_ABOUT_DIALOG(each->data)) << "the About dialog stayed";
  g_list_free(toplevels);
  EXPECT_TRUE(chosen.empty());
}

TEST_F(DesktopMenus, APopupNeedsAShownWindow) {
  ASSERT_TRUE(desktop::hide(window));
  // A hidden window gets no popup, and no menu is even created.
  EXPECT_FALSE(desktop::popup_menu(window, MenuSpec{{item("First")}}, std::nullopt, [](std::size_t) {}));
  EXPECT_FALSE(any_menu_exists());
}

TEST_F(DesktopMenus, FullscreenIsToggled) {
  ASSERT_TRUE(desktop::toggle_fullscreen(window));
  // Fullscreen is a request to the window manager, so both states are waited for rather than
  // checked at once.
  EXPECT_TRUE(run_until([&] { return view_facts().fullscreen; })) << "not fullscreen";
  ASSERT_TRUE(desktop::toggle_fullscreen(window));
  EXPECT_TRUE(run_until([&] { return !view_facts().fullscreen; })) << "still fullscreen";
}

TEST_F(DesktopMenus, OneAboutDialogAtATimeClosedByItsButton) {
  const shell::AboutSpec about{.name = "Sorbenta <b>", .version = "1.2.3"};
  ASSERT_TRUE(desktop::show_about(window, about));
  GtkWidget* dialog = window->about;
  ASSERT_NE(dialog, nullptr);
  // A second call while the dialog is open reuses it.
  ASSERT_TRUE(desktop::show_about(window, about));
  EXPECT_EQ(window->about, dialog) << "a second dialog was opened";
  // The name is shown as given, markup characters included.
  EXPECT_STREQ(gtk_about_dialog_get_program_name(GTK_ABOUT_DIALOG(dialog)), "Sorbenta <b>");
  EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(dialog)), window->window);
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CLOSE);
  // The Close response ends the dialog and clears the window's pointer to it.
  EXPECT_TRUE(run_until([&] { return window->about == nullptr; }));
}

TEST_F(DesktopMenus, EditingCommandsRunInTheWebView) {
  bool loaded = false;
  // Watches the view's load so the copy below runs on the loaded page, not the previous one.
  g_signal_connect(window->view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer done) {
                     if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(done) = true;
                   }),
                   &loaded);
  webkit_web_view_load_html(window->view, "<p>menus and trays</p>", "about:blank");
  ASSERT_TRUE(run_until([&] { return loaded; })) << "the page did not load";
  // Disconnected by its data pointer before loaded goes out of scope.
  g_signal_handlers_disconnect_by_data(window->view, &loaded);

  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  // Setting a known text first means a stale clipboard cannot pass the check.
  gtk_clipboard_set_text(clipboard, "before", -1);
  ASSERT_TRUE(desktop::edit(window, shell::EditCommand::select_all));
  ASSERT_TRUE(desktop::edit(window, shell::EditCommand::copy));
  std::string copied;
  EXPECT_TRUE(run_until([&] {
    // gtk_clipboard_wait_for_text runs a nested loop until the text arrives; g_autofree frees each
    // copy when the lambda returns.
    g_autofree char* text = gtk_clipboard_wait_for_text(clipboard);
    copied = text != nullptr ? text : "";
    return copied.find("menus and trays") != std::string::npos;
  })) << "the clipboard holds " << copied;
}

}  // namespace
