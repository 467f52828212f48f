#pragma once

#include <string>

#include "base/result.hpp"

namespace kiv::updates {

// The scheme of an absolute URL, in lower case; fails with the URL parser's
// reason for anything else (a relative reference, a malformed text).
Result<std::string> url_scheme(const std::string& url);

}  // namespace kiv::updates
