/*
 * Compiles the patterns of a scope grant once, in the constructor, and answers each check from the
 * two compiled lists. A deny match outweighs an allow match, and a URL that matches neither list
 * is refused.
 */
#include "config/permissions/url_scope.hpp"

#include <algorithm>

namespace kiv::config {

namespace {

// Sets `unreadable` but never clears it, so the caller must start it at false; for denyUnreadable_
// the member initialiser does that.
std::vector<GlobPattern> compile(const ScopeList& items, bool& unreadable) {
  std::vector<GlobPattern> patterns;
  for (const auto& item : items) {
    if (const std::string* text = single_entry_text(item, "url")) patterns.emplace_back(*text);
    else unreadable = true;
  }
  return patterns;
}

bool any_matches(const std::vector<GlobPattern>& patterns, std::string_view url) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const GlobPattern& p) { return p.matches(url); });
}

}  // namespace

UrlScope::UrlScope(const ScopeGrant& grant) {
  bool allowUnreadable = false;  // an unreadable allow item just admits nothing
  allow_ = compile(grant.allow, allowUnreadable);
  deny_ = compile(grant.deny, denyUnreadable_);
}

AccessResult UrlScope::check(std::string_view url) const {
  if (!denyUnreadable_ && !any_matches(deny_, url) && any_matches(allow_, url))
    return AccessResult::allowed();
  std::string message{"Not allowed to open url "};
  message.append(url);
  return AccessResult::refused(std::move(message));
}

}  // namespace kiv::config
