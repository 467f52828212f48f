#include "platform/services/atomic_file.hpp"

#include <errno.h>
#include <fcntl.h>
#include <glib.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/services/file_descriptor.hpp"

namespace kiv::platform {
namespace {

Error failure(const std::string& path, int error) {
  return Error{"cannot write " + path + ": " + g_strerror(error)};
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

// What the permission bits of a file or folder let this process write: its
// owner's write bit, and then the system's verdict for this process. The bit
// counts on its own, so that what its owner made read-only is not written
// even by a process that may override permissions.
bool may_write(int folder, const char* name, mode_t mode) {
  return (mode & S_IWUSR) != 0 && faccessat(folder, name, W_OK, AT_EACCESS) == 0;
}

// A new file beside `name` in the folder, made by this call alone.
UniqueFd create_temporary(int folder, const std::string& name, std::string& temp) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = "." + name + ".kiv-";
    for (int i = 0; i < 6; ++i) temp += kLetters[g_random_int_range(0, sizeof kLetters - 1)];
    // Created with the mode a new file gets (the umask applies), like the file itself.
    UniqueFd fd(openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return UniqueFd{};
}

}  // namespace

Status write_file_atomically(const std::string& path, std::span<const std::uint8_t> bytes,
                             const PlaceCheck& check) {
  auto target = final_target(path);
  if (!target) return Error{target.error()};
  const std::string& file = target.value();
  const auto slash = file.find_last_of('/');
  const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  const std::string folderPath = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
  if (name.empty() || name == "." || name == "..") return failure(path, EISDIR);

  const UniqueFd folder(open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return failure(path, errno);
  if (check) {
    const auto real = opened_path(folder.get());
    if (!real) return failure(path, errno);
    if (Status admitted = check(*real == "/" ? "/" + name : *real + "/" + name); !admitted) return admitted;
  }

  struct stat existing {};
  const bool exists = fstatat(folder.get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return failure(path, errno);
  // A link here now was not there when the target was found: it is never followed.
  if (exists && S_ISLNK(existing.st_mode)) return failure(path, ELOOP);
  if (exists && !S_ISREG(existing.st_mode)) return Error{"cannot write " + path + ": not a regular file"};
  if (exists && !may_write(folder.get(), name.c_str(), existing.st_mode)) return failure(path, EACCES);
  // The new contents go to a new file in the folder, so the folder must
  // allow one. Writing over the file in place instead could leave it half
  // written, and so it is refused with the reason.
  struct stat place {};
  if (fstat(folder.get(), &place) != 0) return failure(path, errno);
  if (!may_write(folder.get(), ".", place.st_mode)) {
    if (!exists) return failure(path, EACCES);
    return Error{"cannot write " + path + ": " + g_strerror(EACCES) +
                 " (saving puts a new file in its place, which its folder does not allow)"};
  }

  std::string temp;
  UniqueFd out = create_temporary(folder.get(), name, temp);
  if (!out) return failure(path, errno);
  int error = 0;
  if (!write_all(out.get(), bytes) || fsync(out.get()) != 0) error = errno;
  if (!error && exists && fchmod(out.get(), existing.st_mode & 07777) != 0) error = errno;
  if (!out.close_checked() && !error) error = errno;
  // Replaces whatever is at the name, a link included, without following it.
  if (!error && renameat(folder.get(), temp.c_str(), folder.get(), name.c_str()) != 0) error = errno;
  if (error) {
    unlinkat(folder.get(), temp.c_str(), 0);
    return failure(path, error);
  }
  return Status::ok();
}

}  // namespace kiv::platform
