// The application menu, its routing to the last focused window, and the
// focus and close bookkeeping that feeds it.
#include "lib/menu.hpp"

#include <gtest/gtest.h>

#include <set>

#include "lib/run_events.hpp"
#include "lib/setup.hpp"
#include "setup_app_fake.hpp"
#include "states/managed_state.hpp"

namespace kiv::lib {
namespace {

using platform::MenuCommand;
using platform::MenuEntry;
using platform::MenuPredefined;
using platform::MenuSeparator;
using platform::PredefinedItem;
using states::LabelPathMap;
using states::LastFocused;
using states::WindowFiles;

using Windows = testing::SetupApp;

// One line per entry, as the Linux menu bar shows it or leaves it out.
std::vector<std::string> describe(const platform::Submenu& submenu) {
  // The lines keep the order and the number of the entries, so comparing them with a list checks
  // both at once. An entry that is neither a command nor a separator must be a predefined item:
  // for any other alternative std::get throws, so a new kind of entry needs its own branch here.
  std::vector<std::string> out;
  for (const MenuEntry& entry : submenu.entries) {
    if (const auto* c = std::get_if<MenuCommand>(&entry)) {
      // The accelerator is optional. With one, the line reads file-new "New" CmdOrCtrl+N; without
      // one, it ends at the closing quote, as for app-check-updates.
      out.push_back(c->id + " \"" + c->label + "\"" + (c->accelerator ? " " + *c->accelerator : ""));
    } else if (std::holds_alternative<MenuSeparator>(entry)) {
      out.push_back("---");
    } else {
      const auto& p = std::get<MenuPredefined>(entry);
      // An entry that Linux leaves out is marked, not dropped, so its place in the model is still
      // compared. An entry without a label of its own is described by the default label for its
      // kind.
      out.push_back(std::string(platform::shown_on_linux(p.kind) ? "" : "(hidden) ") + "predefined \"" +
                    p.label.value_or(platform::default_label(p.kind)) + "\"");
    }
  }
  return out;
}

TEST(ApplicationMenu, HasTheFourSubmenusInOrder) {
  platform::MenuFactory factory;
  auto menu = build_menu(factory);
  ASSERT_TRUE(menu) << menu.error();
  const auto& submenus = menu.value().submenus;
  // The checks below index up to submenus[3], so a wrong count has to end the test here.
  ASSERT_EQ(submenus.size(), 4u);
  using Lines = std::vector<std::string>;
  EXPECT_EQ(submenus[0].title, "KIV Strovo");
  EXPECT_EQ(describe(submenus[0]),
            (Lines{"predefined \"KIV Strovo\"", "---", "app-check-updates \"Check for Updates\u2026\"", "---",
                   "(hidden) predefined \"Services\"", "---", "(hidden) predefined \"&Hide\"",
                   "(hidden) predefined \"Hide Others\"", "(hidden) predefined \"Show All\"", "---",
                   "(hidden) predefined \"Quit KIV Strovo\""}));
  EXPECT_EQ(submenus[1].title, "File");
  EXPECT_EQ(describe(submenus[1]),
            (Lines{"file-new \"New\" CmdOrCtrl+N", "file-open \"Open\u2026\" CmdOrCtrl+O", "---",
                   "file-save \"Save\" CmdOrCtrl+S", "file-save-as \"Save As\u2026\" CmdOrCtrl+Shift+S", "---",
                   "file-close \"Close Window\" CmdOrCtrl+W"}));
  EXPECT_EQ(submenus[2].title, "Edit");
  EXPECT_EQ(describe(submenus[2]),
            (Lines{"(hidden) predefined \"Undo\"", "(hidden) predefined \"Redo\"", "---", "predefined \"Cu&t\"",
                   "predefined \"&Copy\"", "predefined \"&Paste\"", "predefined \"Select &All\""}));
  EXPECT_EQ(submenus[3].title, "View");
  EXPECT_EQ(describe(submenus[3]),
            (Lines{"view-zoom-in \"Zoom In\" CmdOrCtrl+=", "view-zoom-out \"Zoom Out\" CmdOrCtrl+-",
                   "view-fit \"Fit to Screen\" CmdOrCtrl+0", "---",
                   "view-toggle-panel \"Toggle Panel\" CmdOrCtrl+\\"}));
  for (const auto& s : submenus) EXPECT_TRUE(s.enabled);
}

TEST(ApplicationMenu, TheFirstFailureEndsTheBuild) {
  // Refuses one title and passes the others to the real factory, so the build gets as far as Edit
  // with genuine submenus.
  struct FailingSubmenu final : platform::MenuFactory {
    int calls = 0;
    Result<platform::Submenu> submenu(std::string title, bool enabled, std::vector<MenuEntry> entries) override {
      // Counted before the title is looked at, so the refused call is included: KIV Strovo is 1,
      // File is 2, Edit is 3. Eager creation of View would make it 4.
      ++calls;
      if (title == "Edit") return Error{"no Edit menu"};
      return MenuFactory::submenu(std::move(title), enabled, std::move(entries));
    }
  } factory;
  auto menu = build_menu(factory);
  ASSERT_FALSE(menu);
  EXPECT_EQ(menu.error(), "no Edit menu");
  EXPECT_EQ(factory.calls, 3);  // View is never made
}

TEST(ApplicationMenu, SetupInstallsItWithItsHandlerOrFails) {
  Windows app;
  ASSERT_TRUE(setup_app(app));
  ASSERT_TRUE(app.installed);
  EXPECT_EQ(app.installed->submenus.size(), 4u);
  EXPECT_TRUE(app.menuHandler);

  Windows failing;
  failing.failMenu = true;
  const Status s = setup_app(failing);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error(), "cannot install the menu");
  // The set-up hook may hand over the handler only once set_menu has succeeded, or a failed set-up
  // would leave a handler with no menu behind it.
  EXPECT_FALSE(failing.menuHandler);
}

class MenuRouting : public ::testing::Test {
 protected:
  // The registry gets the same shared objects that the fixture holds. A test can therefore set the
  // focused label directly and see what the handlers changed without asking the registry.
  void SetUp() override {
    app.states.manage(focused);
    app.states.manage(files);
  }
  Windows app;
  std::shared_ptr<LastFocused> focused = std::make_shared<LastFocused>();
  std::shared_ptr<WindowFiles> files = std::make_shared<WindowFiles>();
};

// The one fake plays all three roles that handle_menu_event asks for, so sent and closes together
// hold everything a command caused. Main is open as well, which shows that the focused label is
// preferred to it.
TEST_F(MenuRouting, EachCommandGoesToTheLastFocusedWindowAsItsEvent) {
  app.open = {"main", "window-w0000000000000000"};
  focused->replace("window-w0000000000000000");
  const std::pair<const char*, const char*> routes[] = {
      {"file-new", "menu:file-new"},       {"file-open", "menu:file-open"},
      {"file-save", "menu:file-save"},     {"file-save-as", "menu:file-save-as"},
      {"view-zoom-in", "menu:zoom-in"},    {"view-zoom-out", "menu:zoom-out"},
      {"view-fit", "menu:fit"},            {"view-toggle-panel", "menu:toggle-panel"},
      {"app-check-updates", "menu:check-for-updates"},
  };
  for (const auto& [id, event] : routes) {
    // Emptied for each command, so that the comparison with a single-element list proves exactly
    // one event, sent to one window.
    app.sent.clear();
    handle_menu_event(app, app, app, id);
    EXPECT_EQ(app.sent, (std::vector<Windows::Sent>{{"window-w0000000000000000", event, ""}})) << id;
  }
  app.sent.clear();
  // Ids match as whole, case-sensitive texts: another case, a trailing space, an event name in
  // place of an id, an unknown id and an empty one are all ignored, without an event or a close.
  for (const char* id : {"File-Save", "file-save ", "menu:file-save", "unknown", ""}) handle_menu_event(app, app, app, id);
  EXPECT_TRUE(app.sent.empty());
  EXPECT_TRUE(app.closes.empty());
}

// The target is chosen in two steps: the last focused label if that window is open, otherwise main
// if it is open. The recorded label can outlive its window, so it has to be checked against the
// open windows for each command.
TEST_F(MenuRouting, FallsBackToMainAndOtherwiseDoesNothing) {
  focused->replace("window-w0000000000000007");  // since closed
  app.open = {"main", "window-w0000000000000001"};
  handle_menu_event(app, app, app, "file-save");
  handle_menu_event(app, app, app, "file-close");
  EXPECT_EQ(app.sent, (std::vector<Windows::Sent>{{"main", "menu:file-save", ""}}));
  EXPECT_EQ(app.closes, (std::vector<std::string>{"main"}));

  // With main gone too, the one window still open is not picked in its place: neither a save nor a
  // close may reach a window that the user did not address.
  app.open = {"window-w0000000000000001"};
  app.sent.clear();
  app.closes.clear();
  handle_menu_event(app, app, app, "file-save");
  handle_menu_event(app, app, app, "file-close");
  EXPECT_TRUE(app.sent.empty());
  EXPECT_TRUE(app.closes.empty());
}

TEST_F(MenuRouting, FocusAndCloseKeepTheirBookkeeping) {
  using Kind = platform::RunEvent::Kind;
  files->set("main", "/a.kiv");
  files->set("window-w0000000000000000", "/b.kiv");
  handle_run_event(app, {Kind::WindowFocused, "window-w0000000000000000"});
  EXPECT_EQ(focused->copy(), "window-w0000000000000000");
  // Closing, destroying and exiting leave the label where it was.
  for (Kind kind : {Kind::WindowDestroyed, Kind::ExitRequested, Kind::Exit, Kind::Ready}) {
    // Sent for main while the other window is recorded, so a kind that wrongly stored its label
    // would show up as main. Main also has a file, so a kind that wrongly dropped the entry would
    // leave one file, not two.
    handle_run_event(app, {kind, "main"});
  }
  EXPECT_EQ(focused->copy(), "window-w0000000000000000");
  EXPECT_EQ(files->value.copy().size(), 2u);

  handle_run_event(app, {Kind::WindowCloseRequested, "main"});
  // This label has no file entry. Closing it must change nothing, and the entry of the other
  // window has to survive both requests.
  handle_run_event(app, {Kind::WindowCloseRequested, "window-w0000000000000005"});
  EXPECT_EQ(files->value.copy(), (LabelPathMap{{"window-w0000000000000000", "/b.kiv"}}));
  EXPECT_EQ(focused->copy(), "window-w0000000000000000");

  Windows bare;  // no states registered: nothing happens, nothing fails
  // The handler has to look its states up in a way that tolerates their absence, since the
  // registry's get ends the process when a state is missing.
  handle_run_event(bare, {Kind::WindowFocused, "main"});
  handle_run_event(bare, {Kind::WindowCloseRequested, "main"});
}

}  // namespace
}  // namespace kiv::lib
