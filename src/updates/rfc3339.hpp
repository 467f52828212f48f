#pragma once
// Checks that a text is an RFC 3339 date-time, such as
// "2024-05-01T12:30:00Z" or "2024-05-01T12:30:00.5+02:00".

#include <string_view>

#include "base/result.hpp"

namespace kiv::updates {

// Fails with a short description of the first part that is wrong.
Status check_rfc3339(std::string_view text);

}  // namespace kiv::updates
