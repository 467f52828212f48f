#pragma once

#include <cerrno>
#include <string>
#include <system_error>

#include "base/result.hpp"

namespace kiv::updates {

// The system's description of an error number, such as "Permission denied".
inline Error os_error(int number = errno) { return Error{std::system_category().message(number)}; }

inline Error os_error(const std::error_code& code) { return Error{code.message()}; }

}  // namespace kiv::updates
