#include "platform/services/atomic_file.hpp"

#include <errno.h>
#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace kiv::platform {
namespace {

Error failure(const std::string& path, int error) {
  return Error{"cannot write " + path + ": " + std::strerror(error)};
}

// The file a write at `path` replaces: through symbolic links to their end.
Result<std::string> final_target(const std::string& path) {
  struct stat link {};
  if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  char resolved[PATH_MAX];
  if (!realpath(path.c_str(), resolved)) return failure(path, errno);
  return std::string(resolved);
}

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

Status write_file_atomically(const std::string& path, std::span<const std::uint8_t> bytes) {
  auto target = final_target(path);
  if (!target) return Error{target.error()};
  const std::string& file = target.value();

  struct stat existing {};
  const bool exists = stat(file.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) return Error{"cannot write " + path + ": not a regular file"};

  gchar* folder = g_path_get_dirname(file.c_str());
  gchar* name = g_path_get_basename(file.c_str());
  std::string temp = std::string(folder) + "/." + name + ".kiv-XXXXXX";
  g_free(folder);
  g_free(name);

  // Created with the mode a new file gets (the umask applies), like the file itself.
  const int fd = g_mkstemp_full(temp.data(), O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return failure(path, errno);
  int error = 0;
  if (!write_all(fd, bytes) || fsync(fd) != 0) error = errno;
  if (!error && exists && fchmod(fd, existing.st_mode & 07777) != 0) error = errno;
  if (close(fd) != 0 && !error) error = errno;
  if (!error && rename(temp.c_str(), file.c_str()) != 0) error = errno;
  if (error) {
    g_unlink(temp.c_str());
    return failure(path, error);
  }
  return Status::ok();
}

}  // namespace kiv::platform
