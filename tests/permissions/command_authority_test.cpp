// Admission of page commands and the authority's scope look-ups.

#include <gtest/gtest.h>

#include "config/permissions/manifests.hpp"
#include "config/permissions/permission_tables.hpp"
#include "expected_tables.hpp"

namespace kiv::config {
namespace {

// The tables are built on the first call and shared by the tests. The reference points into a
// static object, so it stays valid until the process ends.
const CommandAuthority& authority() {
  static const PermissionTables tables = build_permission_tables();
  return tables.authority;
}

// The command is repeated exactly as it was asked for, so a refused name with a trailing space
// keeps that space in the message.
std::string refusal(const std::string& command) {
  return "Command " + command + " not allowed by ACL";
}

const std::string kShellVersionKey = "plugin:app|" + std::string{kShellVersionCommand};

// Window and webview labels are separate columns because they are matched separately. Labels must
// match as a whole: main2 and xmain are refused although they contain main, while window- passes
// with nothing after the hyphen. Names without the plugin: prefix are admitted here from an
// unknown window and even from a remote page.
TEST(CommandAuthority, AdmitsOrRefusesWithTheExactText) {
  struct Case {
    std::string command;
    std::string window;
    std::string webview;
    ExecutionOrigin origin;
    bool admitted;
  };
  const auto local = ExecutionOrigin::local();
  const auto remote = ExecutionOrigin::remote("https://x/index.html");
  const std::vector<Case> cases = {
      {"plugin:fs|read_text_file", "main", "main", local, true},
      {"plugin:fs|write_text_file", "window-w0000000000000001", "window-w0000000000000001", local,
       true},
      {"plugin:fs|read_text_file", "window-", "window-", local, true},
      {"plugin:fs|read_file", "main", "main", local, false},
      {"plugin:dialog|confirm", "main", "main", local, false},
      {"plugin:dialog|ask", "main", "main", local, true},
      {"plugin:process|exit", "main", "main", local, false},
      {"plugin:process|restart", "main", "main", local, true},
      {"plugin:window|set_title", "main", "main", local, true},
      {"plugin:window|set_size", "main", "main", local, false},
      {"plugin:window|create", "main", "main", local, false},
      {"plugin:app|default_window_icon", "main", "main", local, false},
      {kShellVersionKey, "main", "main", local, true},
      {"plugin:window-state|filename", "wfoo", "wfoo", local, true},
      {"plugin:window|title", "wfoo", "wfoo", local, false},
      {"plugin:window|title", "Main", "main", local, false},
      {"plugin:window|title", "main2", "main", local, false},
      {"plugin:window|title", "xmain", "main", local, false},
      {"plugin:window|title", "", "main", local, false},
      {"plugin:window|title", "other", "main", local, false},
      {"plugin:window|title", "main", "main", remote, false},
      {"plugin:window|title", "window-w0000000000000002", "main", remote, false},
      {"plugin:fs|read-text-file", "main", "main", local, false},
      {"plugin:FS|read_text_file", "main", "main", local, false},
      {"plugin:window|title ", "main", "main", local, false},
      {"plugin:", "main", "main", local, false},
      {"open_new_window", "zzz", "zzz", remote, true},
      {"get_pending_file", "", "", local, true},
      // No plug-in name passes without a row of its own, whatever window asks.
      {"plugin:channel|fetch", "main", "main", local, false},
      {"plugin:channel|fetch", "zzz", "zzz", local, false},
      {"plugin:channel|fetch", "main", "main", remote, false},
      {"plugin:channel|fetchs", "zzz", "zzz", local, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + " from " + c.window);
    const AccessResult result = authority().checkCommand(c.command, c.window, c.webview, c.origin);
    EXPECT_EQ(result.ok(), c.admitted);
    // An admitted command carries an empty message, so both outcomes are compared in full.
    EXPECT_EQ(result.message(), c.admitted ? "" : refusal(c.command));
  }
}

TEST(CommandAuthority, EveryKeyIsAdmittedFromMainAndFurtherWindows) {
  // Counts the keys that a window named wx may use. It is neither main nor a further window, so
  // only grants with a wider window pattern can admit it.
  std::size_t fromWx = 0;
  for (auto key : expected::kResolvedKeys) {
    SCOPED_TRACE(std::string{key});
    for (const char* window : {"main", "window-w00000000000000ff"}) {
      // The webview label is left empty, so the grant has to be found through the window label
      // alone.
      const auto grants = authority().findGrants(key, window, "", ExecutionOrigin::local());
      ASSERT_TRUE(grants.has_value());
      // One grant per key and window means that no two grants overlap; a second one would go
      // unnoticed by a plain admission check.
      EXPECT_EQ(grants->size(), 1u);
    }
    if (authority().checkCommand(key, "wx", "wx", ExecutionOrigin::local())) {
      EXPECT_TRUE(key.starts_with("plugin:window-state|"));
      ++fromWx;
    }
  }
  // Without this count the prefix check above would also pass if wx were admitted to nothing.
  EXPECT_EQ(fromWx, 3u);
}

// The first look-up has no row for its command, the second has a row but no grant that fits the
// window. Both answer nullopt, so a caller that gets a list can rely on at least one grant in it.
TEST(CommandAuthority, FindGrantsGivesNothingRatherThanAnEmptyList) {
  EXPECT_EQ(authority().findGrants("plugin:fs|read_file", "main", "main", ExecutionOrigin::local()),
            std::nullopt);
  EXPECT_EQ(authority().findGrants("plugin:fs|read_text_file", "other", "main",
                                   ExecutionOrigin::local()),
            std::nullopt);
}

TEST(CommandAuthority, GlobalScopesForFsAndOpenerOnly) {
  const auto fs = authority().globalScope("fs");
  ASSERT_TRUE(fs.has_value());
  EXPECT_EQ(fs->allow.size(), 8u);
  EXPECT_TRUE(fs->deny.empty());
  const auto opener = authority().globalScope("opener");
  ASSERT_TRUE(opener.has_value());
  // The first and last items are compared by position, so the order of the scope entries is part
  // of what is checked.
  EXPECT_EQ(opener->allow.front(), single_entry_item("url", "mailto:*"));
  EXPECT_EQ(opener->allow.back(), single_entry_item("url", "https://*"));
  // Scope keys are compared exactly: another case, a trailing space or an empty key finds nothing.
  for (const char* other : {"dialog", "window", "", "FS", "fs "})
    EXPECT_FALSE(authority().globalScope(other).has_value()) << other;
  // The ids tried are the lowest two and the highest value of the 64-bit range; none has a command
  // scope in the built-in tables.
  for (std::uint64_t id : {0ull, 1ull, ~0ull}) EXPECT_FALSE(authority().commandScope(id));
}

// A small table of our own shows the parts of the rules the built-in data
// leaves idle: remote grants, webview patterns, denied grants, checked app
// commands.
TEST(CommandAuthority, RulesForGrantsTheBuiltInTableDoesNotUse) {
  ResolvedAcl acl;
  store(acl.allowedCommands, "plugin:x|remote",
        {CommandGrant{GrantOrigin{GrantOrigin::Remote{GlobPattern{"https://ok.example/*"}}},
                      {GlobPattern{"*"}}, {}, std::nullopt}});
  // With no window pattern, the webview has to match: any with panel is admitted, while panel with
  // other is refused because the window label does not count.
  store(acl.allowedCommands, "plugin:x|webview",
        {CommandGrant{GrantOrigin{GrantOrigin::Local{}}, {}, {GlobPattern{"panel"}}, std::nullopt}});
  // Allowed for every window here and denied for one label by the next entry. The denial wins for
  // bad, and good is still admitted.
  store(acl.allowedCommands, "plugin:x|denied",
        {CommandGrant{GrantOrigin{GrantOrigin::Local{}}, {GlobPattern{"*"}}, {}, std::nullopt}});
  store(acl.deniedCommands, "plugin:x|denied",
        {CommandGrant{GrantOrigin{GrantOrigin::Local{}}, {GlobPattern{"bad"}}, {}, std::nullopt}});
  // Makes commands without the plugin: prefix need a row as well. The table has none for
  // open_new_window, so it is refused even from main, although the built-in table admits it from
  // any window tried.
  acl.checkAppCommands = true;
  // The table is moved into the authority, so every row and flag must be set before this line.
  const CommandAuthority custom{{}, std::move(acl)};

  const auto local = ExecutionOrigin::local();
  EXPECT_TRUE(custom.checkCommand("plugin:x|remote", "w", "w",
                                  ExecutionOrigin::remote("https://ok.example/page")));
  EXPECT_FALSE(custom.checkCommand("plugin:x|remote", "w", "w",
                                   ExecutionOrigin::remote("https://evil.example/page")));
  // A remote grant does not extend to local pages: the window matches, but the origin does not.
  EXPECT_FALSE(custom.checkCommand("plugin:x|remote", "w", "w", local));
  EXPECT_TRUE(custom.checkCommand("plugin:x|webview", "any", "panel", local));
  EXPECT_FALSE(custom.checkCommand("plugin:x|webview", "panel", "other", local));
  EXPECT_TRUE(custom.checkCommand("plugin:x|denied", "good", "good", local));
  EXPECT_FALSE(custom.checkCommand("plugin:x|denied", "bad", "bad", local));
  EXPECT_EQ(custom.checkCommand("open_new_window", "main", "main", local).message(),
            refusal("open_new_window"));
}

}  // namespace
}  // namespace kiv::config
