// The resolved command table and global scopes: their literal content, and
// how they stand to the manifests' default sets.

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "config/permissions/glob_pattern.hpp"
#include "config/permissions/manifests.hpp"
#include "config/permissions/resolved_acl.hpp"
#include "expected_tables.hpp"

namespace kiv::config {
namespace {

// Checks the wildcard matcher first, then the resolved table that uses it in its window lists. The
// table is built once and read by the later tests through this accessor. It is pinned twice:
// literally, by keys and row contents, and by relation, by expanding the manifests' default sets
// into command keys and applying a fixed list of differences. A change to a default set therefore
// has to be matched in the table or in that list.
const ResolvedAcl& acl() {
  static const ResolvedAcl built = build_resolved_acl();
  return built;
}

TEST(GlobPattern, MatchesWholeLabelsCaseSensitively) {
  struct Case {
    const char* pattern;
    const char* subject;
    bool matches;
  };
  // "*" may match nothing, and the pattern must cover the whole subject. The pieces around a star
  // may not share characters: "ab*ba" needs at least four, so "aba" fails and "abba" matches.
  // "a*b*c" refuses "abcb" because the text must end with the last piece.
  const Case cases[] = {
      {"main", "main", true},        {"main", "Main", false},
      {"main", "main2", false},      {"main", "xmain", false},
      {"main", "", false},           {"window-*", "window-", true},
      {"window-*", "window-w0000000000000001", true},
      {"window-*", "window", false}, {"window-*", "Window-x", false},
      {"w*", "w", true},             {"w*", "wfoo", true},
      {"w*", "xw", false},           {"*", "", true},
      {"a*b*c", "abc", true},        {"a*b*c", "aXbYc", true},
      {"a*b*c", "acb", false},       {"a*b*c", "abcb", false},
      {"ab*ba", "aba", false},       {"ab*ba", "abba", true},
      {"https://*", "https://", true}, {"https://*", "https:/", false},
      {"**", "anything/at/all", true}, {"", "", true},
      {"", "x", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GlobPattern{c.pattern}.matches(c.subject), c.matches)
        << c.pattern << " vs " << c.subject;
}

// A pattern with an unsupported character must throw when it is constructed, not turn into a
// literal that silently matches nothing. The message has to contain the pattern so that the faulty
// entry can be found.
TEST(GlobPattern, RefusesWildcardsItDoesNotKnow) {
  for (const char* text : {"win?", "w[0-9]", "{a,b}", "main\\*"}) {
    try {
      GlobPattern pattern{text};
      ADD_FAILURE() << text << " parsed";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string{error.what()}.find(text), std::string::npos) << error.what();
    }
  }
  EXPECT_EQ(GlobPattern{"w*"}, GlobPattern{"w*"});
  // Equality compares the patterns themselves, not the subjects they match, although every subject
  // of "window-*" also matches "w*".
  EXPECT_NE(GlobPattern{"w*"}, GlobPattern{"window-*"});
}

TEST(ResolvedTable, HoldsTheHundredAndEightKeysInOrder) {
  std::vector<std::string_view> keys;
  for (const auto& entry : acl().allowedCommands) keys.push_back(entry.first);
  EXPECT_EQ(keys, expected::kResolvedKeys);
  // front() and back() are undefined on an empty vector, so a wrong size ends the test here.
  ASSERT_EQ(keys.size(), 108u);
  EXPECT_EQ(keys.front(), "plugin:app|bundle_type");
  EXPECT_EQ(keys.back(), "plugin:window|title");
}

TEST(ResolvedTable, EveryRowHoldsOneLocalGrantForMainAndFurtherWindows) {
  for (const auto& [key, grants] : acl().allowedCommands) {
    SCOPED_TRACE(key);
    // A second grant for the same command would widen access without showing in the key list; the
    // ASSERT also protects the front() below.
    ASSERT_EQ(grants.size(), 1u);
    const auto& grant = grants.front();
    EXPECT_TRUE(std::holds_alternative<GrantOrigin::Local>(grant.origin.kind));
    // The bar belongs to the prefix: it limits "w*" to the window-state plugin, while keys such as
    // "plugin:window|title" get "window-*".
    const std::string second = key.starts_with("plugin:window-state|") ? "w*" : "window-*";
    EXPECT_EQ(grant.windows, (std::vector<GlobPattern>{GlobPattern{"main"}, GlobPattern{second}}));
    EXPECT_TRUE(grant.webviews.empty());
    EXPECT_FALSE(grant.scopeId.has_value());
  }
  // No command is denied and no scope is tied to a single command; the limits on paths and urls
  // sit in the global scopes checked at the end.
  EXPECT_TRUE(acl().deniedCommands.empty());
  EXPECT_TRUE(acl().commandScopes.empty());
  EXPECT_FALSE(acl().checkAppCommands);
}

// The command keys that a manifest member grants, expanding sets (and, for
// qualified references, other manifests' default sets) on the way.
void expand(const ManifestMap& manifests, const std::string& manifestName,
            const std::vector<std::string>& members, std::set<std::string>& keys) {
  // Unqualified members are looked up in this manifest, so the recursion has to carry the name of
  // the manifest it is in. It ends because references lead on to permissions and never back to a
  // set already being expanded.
  const auto& manifest = manifests.at(manifestName);
  for (const auto& member : members) {
    const auto ref = split_qualified(member);
    // For a qualified member the identifier part is not read: the target's default set is taken,
    // in line with the manifest test that allows no other qualified reference.
    if (!ref.manifest.empty()) {
      const std::string target{ref.manifest};
      expand(manifests, target, manifests.at(target).defaultSet->members, keys);
    } else if (const auto set = manifest.permissionSets.find(member);
               set != manifest.permissionSets.end()) {
      expand(manifests, manifestName, set->second.members, keys);
    } else {
      // Allowed commands alone become keys; denied ones are ignored. plugin_name drops "core:", so
      // "core:window" with "title" gives "plugin:window|title". A command granted by several
      // members ends up in the set once.
      for (const auto& command : manifest.permissions.at(member).commands.allow)
        keys.insert(command_key(plugin_name(manifestName), command));
    }
  }
}

// Starts from the expanded defaults and edits them until they must equal the table, so each
// decided difference is written down here.
TEST(ResolvedTable, EqualsTheDefaultSetsWithTheDecidedDifferences) {
  const ManifestMap manifests = build_manifests();
  std::set<std::string> fromCore;
  expand(manifests, "core", manifests.at("core").defaultSet->members, fromCore);
  EXPECT_EQ(fromCore.size(), 88u);

  std::set<std::string> expected = fromCore;
  for (const char* plugin :
       {"deep-link", "dialog", "fs", "opener", "process", "updater", "window-state"})
    expand(manifests, plugin, manifests.at(plugin).defaultSet->members, expected);
  // Shows that the fs defaults really were expanded before they are dropped. The second key exists
  // because "create-app-specific-dirs" lists "scope-app-index" among its commands.
  EXPECT_TRUE(expected.contains("plugin:fs|mkdir"));
  EXPECT_TRUE(expected.contains("plugin:fs|scope-app-index"));
  // All fs defaults go; two fs commands are put back below.
  std::erase_if(expected, [](const std::string& key) { return key.starts_with("plugin:fs|"); });
  // An erase count of 1 proves that the key was there, so an entry that no longer makes a
  // difference fails instead of lingering.
  for (const char* removed : {"plugin:dialog|confirm", "plugin:process|exit"})
    EXPECT_EQ(expected.erase(removed), 1u) << removed;
  // Likewise insert must report a new key. With 108 keys in the table the sum is 105 before the
  // removals, 105 - 2 + 5 = 108.
  for (const char* added : {"plugin:fs|read_text_file", "plugin:fs|write_text_file",
                            "plugin:window|close", "plugin:window|destroy",
                            "plugin:window|set_title"})
    EXPECT_TRUE(expected.insert(added).second) << added;

  std::set<std::string> table;
  for (const auto& entry : acl().allowedCommands) table.insert(entry.first);
  EXPECT_EQ(table, expected);
}

TEST(ResolvedTable, GlobalScopesEqualTheirManifestPermissions) {
  const ManifestMap manifests = build_manifests();
  ScopeList fsItems;
  for (const char* id : {"scope-home-recursive", "scope-document-recursive",
                         "scope-download-recursive", "scope-desktop-recursive"}) {
    const auto& items = *manifests.at("fs").permissions.at(id).scope.allow;
    fsItems.insert(fsItems.end(), items.begin(), items.end());
  }
  const ScopeList& urlItems =
      *manifests.at("opener").permissions.at("allow-default-urls").scope.allow;

  std::vector<std::string> names;
  for (const auto& entry : acl().globalScopes) names.push_back(entry.first);
  // No other plugin may have a global scope; a new one must be added here and compared with its
  // source permission.
  EXPECT_EQ(names, (std::vector<std::string>{"fs", "opener"}));
  // The empty second list requires that the grant has no deny items.
  EXPECT_EQ(acl().globalScopes.at("fs"), (ScopeGrant{fsItems, {}}));
  EXPECT_EQ(acl().globalScopes.at("opener"), (ScopeGrant{urlItems, {}}));
  EXPECT_EQ(acl().globalScopes.at("fs").allow.front(), single_entry_item("path", "$HOME"));
  EXPECT_EQ(acl().globalScopes.at("fs").allow.back(), single_entry_item("path", "$DESKTOP/**"));
}

}  // namespace
}  // namespace kiv::config
