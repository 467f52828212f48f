// Value semantics of the table records and the naming helpers.

#include <gtest/gtest.h>

#include "config/permissions/permission_tables.hpp"
#include "config/permissions/manifests.hpp"
#include "config/permissions/records.hpp"

namespace kiv::config {
namespace {

// Pins how the records behave as plain values: storing, key order, equality, the JSON view and the
// naming helpers. Most tests work on small literals; the last two build the full tables and
// compare whole objects, which works because equality reaches down to every optional and list. The
// rule running through them is that an absent value, an empty one and a value of another kind stay
// different.
TEST(Records, StoreReplacesAndReturnsThePreviousValue) {
  OrderedMap<int> map;
  EXPECT_EQ(store(map, "a", 1), std::nullopt);
  EXPECT_EQ(store(map, "b", 2), std::nullopt);
  EXPECT_EQ(store(map, "a", 3), std::optional<int>{1});
  EXPECT_EQ(map.size(), 2u);
  EXPECT_EQ(map.at("a"), 3);
}

// Keys compare byte by byte: "core" precedes "core:app" as its prefix, and
// "plugin:window-state|..." precedes "plugin:window|..." because '-' (0x2D) is below '|' (0x7C).
// The bytes of the last key count as unsigned, so 0xC3 sorts after all ASCII.
TEST(Records, MapsOrderKeysByBytesWithPrefixesFirst) {
  OrderedMap<int> map;
  for (const char* key : {"deep-link", "core:window", "core", "core:app", "allow-emit-to",
                          "allow-listen", "allow-emit", "plugin:window|title",
                          "plugin:window-state|filename", "\xC3\xA9"})
    store(map, key, 0);
  std::vector<std::string> order;
  for (const auto& entry : map) order.push_back(entry.first);
  EXPECT_EQ(order, (std::vector<std::string>{"allow-emit", "allow-emit-to", "allow-listen",
                                              "core", "core:app", "core:window", "deep-link",
                                              "plugin:window-state|filename",
                                              "plugin:window|title", "\xC3\xA9"}));
}

// In plain C++ 1 == 1.0 and 0 == false hold; scope values must compare their kind first, or an
// integer and a floating value would become interchangeable.
TEST(Records, IntegerAndFloatingScopeValuesStayDistinct) {
  EXPECT_NE(ScopeItem{std::int64_t{1}}, ScopeItem{1.0});
  EXPECT_NE(ScopeItem{std::int64_t{0}}, ScopeItem{false});
  EXPECT_NE(ScopeItem{}, ScopeItem{ScopeList{}});
  EXPECT_NE(ScopeItem{ScopeList{}}, ScopeItem{ScopeMap{}});
}

TEST(Records, JsonViewKeepsKindsAndSign) {
  ScopeMap map;
  map.emplace("n", ScopeItem{std::int64_t{-42}});
  map.emplace("f", ScopeItem{2.5});
  map.emplace("s", ScopeItem{std::string{"$HOME"}});
  map.emplace("l", ScopeItem{ScopeList{ScopeItem{}, ScopeItem{true}}});
  const nlohmann::json json = to_json(ScopeItem{map});
  EXPECT_TRUE(json.at("n").is_number_integer());
  // nlohmann's is_number_integer is true for unsigned numbers as well, so this second check is
  // what proves that the signed kind was kept.
  EXPECT_FALSE(json.at("n").is_number_unsigned());
  EXPECT_EQ(json.at("n").get<std::int64_t>(), -42);
  EXPECT_TRUE(json.at("f").is_number_float());
  // The default item becomes null, and the keys come out sorted, not in the order of insertion
  // above.
  EXPECT_EQ(json.dump(), R"({"f":2.5,"l":[null,true],"n":-42,"s":"$HOME"})");
  EXPECT_EQ(to_json(single_entry_item("url", "tel:*")).dump(), R"({"url":"tel:*"})");
}

TEST(Records, NamingHelpers) {
  // The split is at the last colon, because a manifest name may contain one itself; with no colon
  // the manifest part is empty.
  EXPECT_EQ(split_qualified("core:window:default"), (QualifiedRef{"core:window", "default"}));
  EXPECT_EQ(split_qualified("fs:deny-default"), (QualifiedRef{"fs", "deny-default"}));
  EXPECT_EQ(split_qualified("allow-open"), (QualifiedRef{"", "allow-open"}));
  // Just a "core:" prefix is dropped; "core" alone and names with a dash pass through unchanged.
  EXPECT_EQ(plugin_name("core:window"), "window");
  EXPECT_EQ(plugin_name("core"), "core");
  EXPECT_EQ(plugin_name("window-state"), "window-state");
  EXPECT_EQ(command_key("fs", "read_text_file"), "plugin:fs|read_text_file");
  EXPECT_EQ(rule_id("allow-", "set_title_bar_style"), "allow-set-title-bar-style");
  EXPECT_EQ(rule_id("deny-", "close"), "deny-close");
}

// Each later variant changes one field of a copied record, so an inequality can come from that
// field alone.
TEST(Records, AbsentAndEmptySurviveACopy) {
  const ManifestMap original = build_manifests();
  const ManifestMap copy = original;
  EXPECT_EQ(copy, original);
  const auto& opener = copy.at("opener");
  const auto& urls = opener.permissions.at("allow-default-urls");
  EXPECT_FALSE(urls.description.has_value());
  EXPECT_TRUE(urls.scope.allow.has_value());
  EXPECT_FALSE(urls.scope.deny.has_value());
  EXPECT_TRUE(urls.commands.allow.empty());
  ASSERT_TRUE(opener.defaultSet.has_value());
  EXPECT_TRUE(opener.defaultSet->description.empty());

  // An empty scope list is a different record from an absent one.
  PermissionDef withEmpty = urls;
  withEmpty.scope.allow = ScopeList{};
  PermissionDef withAbsent = urls;
  withAbsent.scope.allow.reset();
  EXPECT_NE(withEmpty, withAbsent);
  PermissionDef withEmptyDescription = urls;
  // The original has no description; an empty text must still count as a different record.
  withEmptyDescription.description = "";
  EXPECT_NE(withEmptyDescription, urls);
}

// The two results are separate objects, so equality must rest on content, and building must not
// depend on state left by an earlier call.
TEST(Records, TwoBuildsAreEqual) {
  EXPECT_EQ(build_permission_tables(), build_permission_tables());
}

}  // namespace
}  // namespace kiv::config
