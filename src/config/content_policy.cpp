/*
 * A policy in either form becomes one map from directive name to sources, the hashes are appended
 * to it, and the map is written out. Since the map is ordered, directives come out sorted by name,
 * whatever their order in the text.
 */
#include "config/content_policy.hpp"

#include <map>
#include <sstream>
#include <vector>

namespace kiv::config {
namespace {

using Directives = std::map<std::string, std::vector<std::string>>;

Directives directives_of(const std::string& text) {
  Directives out;
  std::istringstream parts(text);
  std::string part;
  while (std::getline(parts, part, ';')) {
    std::istringstream words(part);
    std::string name;
    // Skips blank parts, such as the one after a trailing ";".
    if (!(words >> name)) continue;
    // A repeated name adds to the sources already read, and a name without sources still gets its
    // entry.
    std::vector<std::string>& sources = out[name];
    for (std::string source; words >> source;) sources.push_back(source);
  }
  return out;
}

}  // namespace

std::string content_policy_text(const ContentPolicy& policy, std::span<const HashSource> hashes) {
  Directives directives = std::holds_alternative<std::string>(policy)
                              ? directives_of(std::get<std::string>(policy))
                              : std::get<Directives>(policy);
  for (const HashSource& hash : hashes) {
    directives[hash.kind == HashKind::Script ? "script-src" : "style-src"].push_back(hash.text);
  }
  std::string text;
  for (const auto& [name, sources] : directives) {
    if (!text.empty()) text += "; ";
    text += name;
    for (const std::string& source : sources) text += " " + source;
  }
  return text;
}

}  // namespace kiv::config
