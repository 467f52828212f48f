#pragma once

#include <glib.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "base/result.hpp"

namespace kiv::updates {

// The system's description of an error number, such as "Permission denied";
// from GLib, whose texts may be asked for on any thread.
inline Error os_error(int number = errno) { return Error{g_strerror(number)}; }

inline Error os_error(const std::error_code& code) {
  const auto& category = code.category();
  if (category == std::system_category() || category == std::generic_category()) return os_error(code.value());
  return Error{code.message()};
}

}  // namespace kiv::updates
