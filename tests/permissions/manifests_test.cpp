// The built manifests against the reference enumerations: names, counts, key
// order, default sets, the naming rule and every record outside it.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "config/permissions/manifests.hpp"
#include "expected_tables.hpp"

namespace kiv::config {
namespace {

// Builds the manifests once and compares them with the reference tables in the expected namespace
// and with literal records written here. The tests read one static ManifestMap through this
// accessor and never change it, so they can run in any order. The first test pins names, key order
// and totals; the next ones split the permissions into those whose commands follow from their
// identifier and those listed by hand. The later tests check scope items, the fs sets and the
// references between manifests.
const ManifestMap& manifests() {
  static const ManifestMap built = build_manifests();
  return built;
}

// The keys come out in the map's own iteration order, so comparing the result with a literal
// vector checks the order as well as the content.
template <class Map>
std::vector<std::string> keys_of(const Map& map) {
  std::vector<std::string> keys;
  for (const auto& entry : map) keys.push_back(entry.first);
  return keys;
}

// A string_view converts to std::string only explicitly; the iterator-range constructor does that
// conversion for each element.
std::vector<std::string> strings(const std::vector<std::string_view>& views) {
  return {views.begin(), views.end()};
}

// The reference points into the static build, so callers may keep it for the whole test.
const PermissionDef& permission(std::string_view manifest, std::string_view id) {
  return manifests().at(std::string{manifest}).permissions.at(std::string{id});
}

// Texts of the one-entry scope items of a list, each under `key`.
std::vector<std::string> item_texts(const ScopeList& items, const std::string& key) {
  std::vector<std::string> texts;
  for (const auto& item : items) {
    // std::get throws std::bad_variant_access if the item is not a map, which fails the test at
    // once, whereas the size check below records a failure and goes on.
    const auto& map = std::get<ScopeMap>(item.value);
    EXPECT_EQ(map.size(), 1u);
    texts.push_back(std::get<std::string>(map.at(key).value));
  }
  return texts;
}

// Manifest names are compared as one list first, so a missing, extra or misplaced manifest shows
// up there before the loop looks each one up by name.
TEST(Manifests, NamesKeysAndDefaultSetsMatchTheEnumerations) {
  std::vector<std::string> expectedNames;
  for (const auto& m : expected::kManifests) expectedNames.emplace_back(m.name);
  EXPECT_EQ(keys_of(manifests()), expectedNames);

  std::size_t permissionCount = 0, setCount = 0, memberCount = 0;
  // Inside the loop `expected` is the current row and hides the namespace of that name;
  // `expected::` still finds the namespace, because a name before `::` is looked up among scopes
  // and types only.
  for (const auto& expected : expected::kManifests) {
    SCOPED_TRACE(std::string{expected.name});
    const auto& manifest = manifests().at(std::string{expected.name});
    EXPECT_EQ(keys_of(manifest.permissions), strings(expected.permissions));
    // Must be an ASSERT: the lines below dereference the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(manifest.defaultSet.has_value());
    EXPECT_EQ(manifest.defaultSet->identifier, "default");
    EXPECT_EQ(manifest.defaultSet->description, "");
    EXPECT_EQ(manifest.defaultSet->members, strings(expected.defaultMembers));
    EXPECT_FALSE(manifest.globalScopeSchema.has_value());
    // Requires permission sets in fs and in no other manifest, so the total of 151 below is the
    // number of fs sets alone.
    EXPECT_EQ(manifest.permissionSets.empty(), expected.name != "fs");
    // Each record repeats its map key as its identifier; the two must change together.
    for (const auto& [id, def] : manifest.permissions) EXPECT_EQ(def.identifier, id);
    permissionCount += manifest.permissions.size();
    setCount += manifest.permissionSets.size();
    memberCount += manifest.defaultSet->members.size();
  }
  // The totals cover all manifests together. Adding or removing a permission means changing the
  // reference table, this number and, for a rule permission, the 408 in the next test.
  EXPECT_EQ(permissionCount, 497u);
  EXPECT_EQ(setCount, 151u);
  EXPECT_EQ(memberCount, 118u);
  EXPECT_EQ(keys_of(manifests().at("fs").permissionSets), strings(expected::kFsSets));
}

// Identifiers that start like a rule permission but are shaped otherwise.
const std::set<std::pair<std::string, std::string>> kOutsideTheRule = {
    {"opener", "allow-default-urls"},
    {"fs", "allow-read-text-file-lines"},
    {"fs", "allow-write-file"},
    {"fs", "deny-webview-data-linux"},
    {"fs", "deny-webview-data-windows"},
};

// Derives the expected command from the identifier and compares the whole rule. The four checks at
// the top of the inner loop come before the `continue`, so they hold for the records outside the
// rule too: none has a description, platforms, a version or a deny scope.
TEST(Manifests, RulePermissionsAllowOrDenyExactlyTheirCommand) {
  std::size_t ruled = 0;
  for (const auto& [name, manifest] : manifests()) {
    for (const auto& [id, def] : manifest.permissions) {
      SCOPED_TRACE(name + " " + id);
      EXPECT_FALSE(def.description.has_value());
      EXPECT_FALSE(def.platforms.has_value());
      EXPECT_FALSE(def.version.has_value());
      EXPECT_FALSE(def.scope.deny.has_value());
      const bool allow = id.starts_with("allow-");
      // Skips identifiers with neither prefix, such as "read-all" or "scope-home", and the five
      // listed above, which have a prefix but other contents.
      if ((!allow && !id.starts_with("deny-")) || kOutsideTheRule.contains({name, id})) continue;
      // 6 and 5 are the lengths of "allow-" and "deny-". "allow-read-text-file" gives
      // "read-text-file", and the replacement below turns it into the command "read_text_file".
      std::string command = id.substr(allow ? 6 : 5);
      std::replace(command.begin(), command.end(), '-', '_');
      const CommandRule expected = allow ? CommandRule{{command}, {}} : CommandRule{{}, {command}};
      // Comparing the whole CommandRule also requires the opposite list to be empty, so an allow
      // permission cannot deny something as well.
      EXPECT_EQ(def.commands, expected);
      EXPECT_FALSE(def.scope.allow.has_value());
      // Counting the records that reach this point keeps the test from passing when the filter
      // skips too much. The 88 fs records left out are 75 folder scopes, 4 from kOutsideTheRule
      // and 9 others, such as "read-all", "write-files" and the bare "scope".
      ++ruled;
    }
  }
  // 408 = 497 - the 88 other-shaped fs permissions - "allow-default-urls".
  EXPECT_EQ(ruled, 408u);
}

// One literal record. An empty allow or deny vector demands an empty command list, while nullopt
// in scopeAllow demands that the scope list be absent, which differs from a list that is present
// but empty.
struct ExceptionCase {
  std::string manifest;
  std::string id;
  std::vector<std::string> allow;
  std::vector<std::string> deny;
  std::optional<std::vector<std::string>> scopeAllow;  // texts of the items
};

// Besides the exceptions, the table holds a few rule-shaped neighbours to show the contrast:
// "allow-read-text-file-lines" grants two commands, while its deny twin names just the first.
TEST(Manifests, RecordsOutsideTheRuleStandAsWritten) {
  using Texts = std::vector<std::string>;
  // Commands and scope texts are compared as vectors, so their order here must be the order in the
  // built record, not an alphabetical one.
  const std::vector<ExceptionCase> cases = {
      {"opener", "allow-default-urls", {}, {}, Texts{"mailto:*", "tel:*", "http://*", "https://*"}},
      {"fs", "allow-write-file", {"write_file", "open", "write"}, {}, std::nullopt},
      {"fs", "deny-write-file", {}, {"write_file"}, std::nullopt},
      {"fs", "allow-read-text-file-lines", {"read_text_file_lines", "read_text_file_lines_next"}, {},
       std::nullopt},
      {"fs", "deny-read-text-file-lines", {}, {"read_text_file_lines"}, std::nullopt},
      {"fs", "allow-read-text-file-lines-next", {"read_text_file_lines_next"}, {}, std::nullopt},
      {"fs", "read-all",
       {"read_dir", "read_file", "read", "open", "read_text_file", "read_text_file_lines",
        "read_text_file_lines_next", "seek", "stat", "lstat", "fstat", "exists", "watch", "unwatch"},
       {}, std::nullopt},
      {"fs", "read-dirs", {"read_dir", "stat", "lstat", "fstat", "exists"}, {}, std::nullopt},
      {"fs", "read-files",
       {"read_file", "read", "open", "read_text_file", "read_text_file_lines",
        "read_text_file_lines_next", "seek", "stat", "lstat", "fstat", "exists"},
       {}, std::nullopt},
      {"fs", "read-meta", {"read_dir", "stat", "lstat", "fstat", "exists", "size"}, {}, std::nullopt},
      {"fs", "write-all",
       {"mkdir", "create", "copy_file", "remove", "rename", "truncate", "ftruncate", "write",
        "write_file", "write_text_file"},
       {}, std::nullopt},
      {"fs", "write-files",
       {"create", "copy_file", "remove", "rename", "truncate", "ftruncate", "write", "write_file",
        "write_text_file"},
       {}, std::nullopt},
      {"fs", "create-app-specific-dirs", {"mkdir", "scope-app-index"}, {}, std::nullopt},
      {"fs", "read-app-specific-dirs-recursive",
       {"read_dir", "read_file", "read_text_file", "read_text_file_lines",
        "read_text_file_lines_next", "exists", "scope-app-recursive"},
       {}, std::nullopt},
      {"fs", "deny-webview-data-linux", {}, {}, std::nullopt},
      {"fs", "deny-webview-data-windows", {}, {}, std::nullopt},
      {"fs", "scope", {}, {}, std::nullopt},
      {"fs", "scope-app-index", {}, {},
       Texts{"$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPCACHE", "$APPLOG"}},
      {"fs", "scope-app", {}, {},
       Texts{"$APPCONFIG", "$APPCONFIG/*", "$APPDATA", "$APPDATA/*", "$APPLOCALDATA",
             "$APPLOCALDATA/*", "$APPCACHE", "$APPCACHE/*", "$APPLOG", "$APPLOG/*"}},
      {"fs", "scope-app-recursive", {}, {},
       Texts{"$APPCONFIG", "$APPCONFIG/**", "$APPDATA", "$APPDATA/**", "$APPLOCALDATA",
             "$APPLOCALDATA/**", "$APPCACHE", "$APPCACHE/**", "$APPLOG", "$APPLOG/**"}},
      {"fs", "scope-appcache-index", {}, {}, Texts{"$APPCACHE"}},
      {"fs", "scope-home", {}, {}, Texts{"$HOME", "$HOME/*"}},
      {"fs", "scope-home-index", {}, {}, Texts{"$HOME"}},
      {"fs", "scope-home-recursive", {}, {}, Texts{"$HOME", "$HOME/**"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.manifest + " " + c.id);
    const auto& def = permission(c.manifest, c.id);
    EXPECT_EQ(def.commands.allow, c.allow);
    EXPECT_EQ(def.commands.deny, c.deny);
    // Stops the test when one side has a scope and the other has none; the dereference of
    // def.scope.allow below depends on it.
    ASSERT_EQ(def.scope.allow.has_value(), c.scopeAllow.has_value());
    if (c.scopeAllow) {
      // The item key depends on the manifest: fs items are stored under "path", and the opener
      // record, the one other case here, under "url".
      EXPECT_EQ(item_texts(*def.scope.allow, c.manifest == "fs" ? "path" : "url"), *c.scopeAllow);
    }
  }
}

// Covers the 24 path variables, each with exactly three permissions. The "scope-app" family joins
// several variables in one record and is therefore pinned in the table above instead.
TEST(Manifests, EachPathVariableHasItsThreeScopePermissions) {
  const std::vector<std::string> variables = {
      "$APPCACHE", "$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPLOG", "$AUDIO", "$CACHE",
      "$CONFIG", "$DATA", "$DESKTOP", "$DOCUMENT", "$DOWNLOAD", "$EXE", "$FONT", "$HOME",
      "$LOCALDATA", "$LOG", "$PICTURE", "$PUBLIC", "$RESOURCE", "$RUNTIME", "$TEMP",
      "$TEMPLATE", "$VIDEO"};
  for (const auto& variable : variables) {
    // Drops the "$" and lowers the rest to get the word used in identifiers: "$APPCACHE" becomes
    // "appcache", which leads to "scope-appcache-index", "scope-appcache" and
    // "scope-appcache-recursive".
    std::string word = variable.substr(1);
    std::transform(word.begin(), word.end(), word.begin(), ::tolower);
    SCOPED_TRACE(word);
    const auto& index = permission("fs", "scope-" + word + "-index");
    const auto& level = permission("fs", "scope-" + word);
    const auto& recursive = permission("fs", "scope-" + word + "-recursive");
    for (const auto* def : {&index, &level, &recursive}) {
      // A folder scope carries no commands of its own; the fs sets pair it with a bundle that
      // does.
      EXPECT_EQ(def->commands, CommandRule{});
      ASSERT_TRUE(def->scope.allow.has_value());
    }
    EXPECT_EQ(item_texts(*index.scope.allow, "path"), std::vector<std::string>{variable});
    EXPECT_EQ(item_texts(*level.scope.allow, "path"),
              (std::vector<std::string>{variable, variable + "/*"}));
    EXPECT_EQ(item_texts(*recursive.scope.allow, "path"),
              (std::vector<std::string>{variable, variable + "/**"}));
  }
}

TEST(Manifests, ScopeItemsTotalOneHundredFortyNinePathAndUrlItems) {
  std::size_t withScope = 0, pathItems = 0, urlItems = 0;
  for (const auto& [name, manifest] : manifests()) {
    for (const auto& [id, def] : manifest.permissions) {
      // Tests for presence, not for content: a present but empty list gets past this line and then
      // fails the check below.
      if (!def.scope.allow) continue;
      ++withScope;
      EXPECT_FALSE(def.scope.allow->empty()) << id;
      for (const auto& item : *def.scope.allow) {
        const auto& map = std::get<ScopeMap>(item.value);
        // The checks below read map.begin(), which must not be dereferenced on an empty map.
        ASSERT_EQ(map.size(), 1u);
        EXPECT_TRUE(std::holds_alternative<std::string>(map.begin()->second.value));
        if (map.begin()->first == "path") {
          ++pathItems;
        } else {
          ++urlItems;
        }
        // The else branch above counts any key other than "path" as a url; this check makes that
        // count sound by requiring "url" in every manifest except fs.
        EXPECT_EQ(map.begin()->first, name == "fs" ? "path" : "url");
      }
    }
  }
  // 24 variables with three permissions each give 72, the "scope-app" family adds 3 and opener 1,
  // which makes 76.
  EXPECT_EQ(withScope, 76u);
  // Each variable brings 1 + 2 + 2 = 5 items, so 24 give 120; the "scope-app" family adds 5 + 10 +
  // 10 = 25, which makes 145.
  EXPECT_EQ(pathItems, 145u);
  EXPECT_EQ(urlItems, 4u);
}

// A few sets are written out literally first, so that an error in the name parsing further down
// cannot hide an error in the data. The loop then derives the members of every other set from its
// identifier.
TEST(Manifests, FsSetsPairABundleWithAFolderScope) {
  const auto& fs = manifests().at("fs");
  struct Spot {
    std::string set;
    std::vector<std::string> members;
  };
  const std::vector<Spot> spots = {
      {"allow-home-meta", {"read-meta", "scope-home-index"}},
      {"allow-home-read", {"read-all", "scope-home"}},
      {"allow-home-write-recursive", {"write-all", "scope-home-recursive"}},
      {"allow-app-read", {"read-all", "scope-app"}},
      {"allow-video-read", {"read-all", "scope-video"}},
      {"allow-temp-meta-recursive", {"read-meta", "scope-temp-recursive"}},
      {"deny-default", {"deny-webview-data-linux", "deny-webview-data-windows"}},
  };
  for (const auto& spot : spots) EXPECT_EQ(fs.permissionSets.at(spot.set).members, spot.members);

  for (const auto& [id, set] : fs.permissionSets) {
    SCOPED_TRACE(id);
    EXPECT_EQ(set.identifier, id);
    EXPECT_EQ(set.description, "");
    ASSERT_EQ(set.members.size(), 2u);
    // Members must be permissions of fs itself, so sets do not nest.
    for (const auto& member : set.members) EXPECT_TRUE(fs.permissions.contains(member));
    // "deny-default" pairs two deny permissions and does not have the name shape parsed below.
    if (id == "deny-default") continue;
    // allow-<word>-<access>[-recursive]: the bundle, then the matching scope.
    const bool recursive = id.ends_with("-recursive");
    // 10 is the length of "-recursive". The suffix has to go first, or the rfind below would take
    // it for the access word.
    const std::string stem = recursive ? id.substr(0, id.size() - 10) : id;
    const auto dash = stem.rfind('-');
    // 6 is the length of "allow-". For "allow-home-write-recursive" the stem is "allow-home-write"
    // and the last dash is at 10, so the word is "home" and the access "write"; the set must hold
    // "write-all" and "scope-home-recursive".
    const std::string word = stem.substr(6, dash - 6), access = stem.substr(dash + 1);
    const std::string bundle = access == "meta" ? "read-meta" : access + "-all";
    // Without the recursive suffix, meta access takes the index scope and read or write the
    // one-level scope: "allow-home-meta" expects "scope-home-index", "allow-home-read" expects
    // "scope-home".
    const std::string scope = "scope-" + word +
                              (recursive ? "-recursive" : access == "meta" ? "-index" : "");
    EXPECT_EQ(set.members, (std::vector<std::string>{bundle, scope}));
  }
}

// A default set may name a permission or set of its own manifest, or the default set of another
// manifest, but not a single permission elsewhere.
TEST(Manifests, EveryReferenceResolvesAndIdentifiersStayApart) {
  for (const auto& [name, manifest] : manifests()) {
    SCOPED_TRACE(name);
    for (const auto& member : manifest.defaultSet->members) {
      const auto ref = split_qualified(member);
      if (ref.manifest.empty()) {
        EXPECT_TRUE(manifest.permissions.contains(member) ||
                    manifest.permissionSets.contains(member))
            << member;
      } else {
        EXPECT_EQ(ref.identifier, "default") << member;
        const auto target = manifests().find(ref.manifest);
        // ASSERT because the next line dereferences the iterator.
        ASSERT_NE(target, manifests().end()) << member;
        EXPECT_TRUE(target->second.defaultSet.has_value());
      }
    }
    // Compares each set identifier with the permissions of all manifests, its own included, so a
    // name never stands for both a set and a permission.
    for (const auto& [id, set] : manifest.permissionSets)
      for (const auto& other : manifests()) EXPECT_FALSE(other.second.permissions.contains(id));
    // The default set lives in its own field; an entry called "default" in either map would make a
    // reference such as "core:window:default" ambiguous.
    EXPECT_FALSE(manifest.permissions.contains("default"));
    EXPECT_FALSE(manifest.permissionSets.contains("default"));
  }
  const auto& fs = manifests().at("fs");
  EXPECT_TRUE(fs.permissionSets.contains("deny-default"));
  EXPECT_FALSE(fs.permissions.contains("deny-default"));
  EXPECT_TRUE(fs.permissions.contains("create-app-specific-dirs"));
  EXPECT_FALSE(fs.permissionSets.contains("create-app-specific-dirs"));
  // Permission keys are stored without the manifest name; the qualified form appears in references
  // only.
  EXPECT_FALSE(manifests().at("core:window").permissions.contains("core:window:allow-title"));
}

// The permission identifier is computed with rule_id from the command constant, so renaming the
// command carries the lookup along, but the new name must still meet the ordering checks below.
TEST(Manifests, ShellVersionQueryFollowsTheRuleAndSortsBeforeVersion) {
  const auto& app = manifests().at("core:app");
  const std::string allow = rule_id("allow-", kShellVersionCommand);
  EXPECT_EQ(app.permissions.at(allow).commands.allow,
            std::vector<std::string>{std::string{kShellVersionCommand}});
  // Pins the member as the third entry of the default set, since member order is part of the
  // record.
  EXPECT_EQ(app.defaultSet->members.at(2), allow);
  // These two checks keep the command strictly between its neighbours in byte order.
  EXPECT_LT(std::string_view{"remove_listener"}, kShellVersionCommand);
  EXPECT_LT(kShellVersionCommand, std::string_view{"version"});
}

}  // namespace
}  // namespace kiv::config
