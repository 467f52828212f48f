#include "platform_core/services/file_descriptor.hpp"

#include <errno.h>
#include <limits.h>

namespace kiv::platform {

std::optional<std::string> opened_path(int fd) {
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  std::string target(PATH_MAX, '\0');
  const ssize_t length = readlink(link.c_str(), target.data(), target.size());
  if (length < 0) return std::nullopt;
  if (static_cast<std::size_t>(length) >= target.size()) {
    errno = ENAMETOOLONG;
    return std::nullopt;
  }
  target.resize(static_cast<std::size_t>(length));
  // Anything but an absolute path (a socket, a pipe) is no place in a folder.
  if (target.empty() || target.front() != '/') {
    errno = EINVAL;
    return std::nullopt;
  }
  return target;
}

}  // namespace kiv::platform
