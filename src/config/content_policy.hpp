#pragma once
// The Content-Security-Policy text that a page is served under: the
// configured directives with the page's script hashes in "script-src" and
// its style hashes in "style-src".

#include <span>
#include <string>

#include "config/asset_table.hpp"
#include "config/builtin_config.hpp"

namespace kiv::config {

// `policy` as one header value, directives joined by "; ". A policy given as
// one text is read as its directives first. Hashes go into the directive of
// their kind, which is made when the policy has none.
std::string content_policy_text(const ContentPolicy& policy, std::span<const HashSource> hashes);

}  // namespace kiv::config
