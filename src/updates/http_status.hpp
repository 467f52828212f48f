#pragma once

#include <string>

namespace kiv::updates {

// A status as "404 Not Found"; "599 <unknown status code>" for a code
// without a standard reason phrase.
std::string http_status_text(long code);

}  // namespace kiv::updates
