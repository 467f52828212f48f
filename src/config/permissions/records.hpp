#pragma once
// The records of the built-in permission tables: one manifest per command
// provider, with its permissions, its named permission sets and its default
// set. Every record is a plain value that owns what it holds; an optional
// field that is absent is never the same as one that is present and empty.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace kiv::config {

// std::less<> over std::string compares bytes as unsigned values with a prefix
// first, which is the order every table map needs; being transparent, it also
// lets look-ups take a std::string_view without building a string.
template <class V>
using OrderedMap = std::map<std::string, V, std::less<>>;

struct ScopeItem;
using ScopeList = std::vector<ScopeItem>;
using ScopeMap = OrderedMap<ScopeItem>;

// One scope value. Integer and floating-point numbers are kept apart, so
// ScopeItem{std::int64_t{1}} differs from ScopeItem{1.0}.
struct ScopeItem {
  std::variant<std::monostate, bool, std::int64_t, double, std::string, ScopeList, ScopeMap> value;

  bool operator==(const ScopeItem&) const = default;
};

// A map of one entry whose value is a string, the only shape the tables use.
ScopeItem single_entry_item(std::string key, std::string text);

// The text of a one-entry map item under `key`; nothing for any other shape.
const std::string* single_entry_text(const ScopeItem& item, std::string_view key);

// The JSON view that scope consumers read.
nlohmann::json to_json(const ScopeItem& item);

struct CommandRule {
  std::vector<std::string> allow;
  std::vector<std::string> deny;

  bool operator==(const CommandRule&) const = default;
};

struct ScopeRules {
  std::optional<ScopeList> allow;
  std::optional<ScopeList> deny;

  bool operator==(const ScopeRules&) const = default;
};

enum class Platform { Linux, MacOS, Windows, Android, IOS };

struct PermissionDef {
  std::string identifier;
  std::optional<std::string> description;
  CommandRule commands;
  ScopeRules scope;
  std::optional<std::vector<Platform>> platforms;
  std::optional<std::uint64_t> version;

  bool operator==(const PermissionDef&) const = default;
};

struct PermissionSetDef {
  std::string identifier;
  std::string description;
  std::vector<std::string> members;  // stored order, never sorted

  bool operator==(const PermissionSetDef&) const = default;
};

// A manifest carries no name of its own: its name is its key in the
// manifest map.
struct PermissionManifest {
  std::optional<PermissionSetDef> defaultSet;
  OrderedMap<PermissionDef> permissions;
  OrderedMap<PermissionSetDef> permissionSets;
  std::optional<nlohmann::json> globalScopeSchema;

  bool operator==(const PermissionManifest&) const = default;
};

using ManifestMap = OrderedMap<PermissionManifest>;

// Stores value under key, replacing what the key held, and hands back the
// replaced value. (std::map::emplace and insert would keep the old entry.)
template <class V>
std::optional<V> store(OrderedMap<V>& map, std::string key, V value) {
  auto found = map.find(key);
  if (found == map.end()) {
    map.emplace(std::move(key), std::move(value));
    return std::nullopt;
  }
  std::optional<V> previous{std::move(found->second)};
  found->second = std::move(value);
  return previous;
}

// "core:window:default" -> {"core:window", "default"}: identifiers hold no
// colon, so a qualified reference splits at its last one. A bare identifier
// gives an empty manifest name.
struct QualifiedRef {
  std::string_view manifest;
  std::string_view identifier;

  bool operator==(const QualifiedRef&) const = default;
};
QualifiedRef split_qualified(std::string_view reference);

// The plug-in name of a manifest: its name without a leading "core:".
std::string_view plugin_name(std::string_view manifest);

// "plugin:" + plug-in + "|" + command, the key of the resolved command table.
std::string command_key(std::string_view plugin, std::string_view command);

// prefix + command with every underscore turned into a hyphen:
// rule_id("allow-", "set_title") == "allow-set-title".
std::string rule_id(std::string_view prefix, std::string_view command);

}  // namespace kiv::config
