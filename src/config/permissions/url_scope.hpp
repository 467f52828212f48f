#pragma once
// The opener's scope: which URLs a page may hand to the desktop's default
// handler. Each "url" pattern is matched against the whole URL text, letter
// case included, so callers pass the parsed URL's normalised text.

#include <string_view>
#include <vector>

#include "config/permissions/access_result.hpp"
#include "config/permissions/glob_pattern.hpp"
#include "config/permissions/resolved_acl.hpp"

namespace kiv::config {

class UrlScope {
 public:
  // Throws std::runtime_error when a pattern fails to parse.
  explicit UrlScope(const ScopeGrant& grant);

  // Refusal text: "Not allowed to open url " + url.
  AccessResult check(std::string_view url) const;

 private:
  std::vector<GlobPattern> allow_;
  std::vector<GlobPattern> deny_;
  bool denyUnreadable_ = false;  // a deny item that could not be read refuses everything
};

}  // namespace kiv::config
