#pragma once

#include <string>
#include <string_view>

#include "base/result.hpp"

namespace kiv::updates {

// The scheme of an absolute URL, in lower case; fails with the URL parser's
// reason for anything else (a relative reference, a malformed text).
Result<std::string> url_scheme(const std::string& url);

// A URL as the update texts show it (they reach every page and the log):
// without the user name and password before the host, and without the query
// and the fragment, which may carry a token.
std::string url_for_text(std::string_view url);

}  // namespace kiv::updates
