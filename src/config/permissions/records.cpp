/*
 * Helpers that wrap and unwrap scope values, turn them into JSON, and build or split the strings
 * the tables use as names and keys. single_entry_item and single_entry_text are a pair: one writes
 * the one-entry map, the other reads it back. None of the functions keeps state. The views that
 * split_qualified and plugin_name return point into the caller's text, which must outlive them.
 */
#include "config/permissions/records.hpp"

#include <algorithm>

namespace kiv::config {

ScopeItem single_entry_item(std::string key, std::string text) {
  ScopeMap entry;
  entry.emplace(std::move(key), ScopeItem{std::move(text)});
  return ScopeItem{std::move(entry)};
}

// The returned pointer refers into `item`, so it holds only while `item` lives and is not changed.
const std::string* single_entry_text(const ScopeItem& item, std::string_view key) {
  const auto* map = std::get_if<ScopeMap>(&item.value);
  if (map == nullptr || map->size() != 1) return nullptr;
  const auto entry = map->find(key);
  if (entry == map->end()) return nullptr;
  return std::get_if<std::string>(&entry->second.value);
}

namespace {

struct JsonView {
  nlohmann::json operator()(std::monostate) const { return nullptr; }
  nlohmann::json operator()(bool b) const { return b; }
  // Kept a signed integer so that negative values keep their sign.
  nlohmann::json operator()(std::int64_t n) const {
    return nlohmann::json(static_cast<nlohmann::json::number_integer_t>(n));
  }
  nlohmann::json operator()(double d) const { return d; }
  nlohmann::json operator()(const std::string& s) const { return s; }
  nlohmann::json operator()(const ScopeList& list) const {
    nlohmann::json array = nlohmann::json::array();
    // Nested items go back through to_json, so lists and maps convert to whatever depth they have.
    for (const auto& item : list) array.push_back(to_json(item));
    return array;
  }
  nlohmann::json operator()(const ScopeMap& map) const {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, item] : map) object[key] = to_json(item);
    return object;
  }
};

}  // namespace

nlohmann::json to_json(const ScopeItem& item) { return std::visit(JsonView{}, item.value); }

QualifiedRef split_qualified(std::string_view reference) {
  const auto colon = reference.rfind(':');
  if (colon == std::string_view::npos) return {{}, reference};
  return {reference.substr(0, colon), reference.substr(colon + 1)};
}

std::string_view plugin_name(std::string_view manifest) {
  constexpr std::string_view kCorePrefix = "core:";
  if (manifest.starts_with(kCorePrefix)) manifest.remove_prefix(kCorePrefix.size());
  return manifest;
}

std::string command_key(std::string_view plugin, std::string_view command) {
  std::string key;
  // 7 is the length of "plugin:" and 1 that of the bar: "fs" and "read_text_file" need 7 + 2 + 1 +
  // 14 = 24 bytes.
  key.reserve(7 + plugin.size() + 1 + command.size());
  key.append("plugin:").append(plugin).append("|").append(command);
  return key;
}

std::string rule_id(std::string_view prefix, std::string_view command) {
  std::string id;
  id.reserve(prefix.size() + command.size());
  id.append(prefix).append(command);
  // The replacement starts after the prefix, so an underscore in the prefix itself would stay.
  std::replace(id.begin() + static_cast<std::ptrdiff_t>(prefix.size()), id.end(), '_', '-');
  return id;
}

}  // namespace kiv::config
