#include "platform_core/services/atomic_file.hpp"

#include <errno.h>
#include <fcntl.h>
#include <glib.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform_core/services/file_descriptor.hpp"
#include "platform_core/services/save_temporary.hpp"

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

// Why the permission bits of a file or folder do not let this process write
// it (an errno), or 0: first the system's verdict for this process (a
// read-only file system among its reasons), then its owner's write bit,
// which counts on its own, so that what its owner made read-only is not
// written even by a process that may override permissions.
int write_refusal(int folder, const char* name, mode_t mode) {
  if (faccessat(folder, name, W_OK, AT_EACCESS) != 0) return errno;
  return (mode & S_IWUSR) != 0 ? 0 : EACCES;
}

// The running program's own files: the executable, and the image it was
// started from when it runs from one.
bool is_program_file(const struct stat& file) {
  const auto same = [&](const char* path) {
    struct stat program {};
    return path && stat(path, &program) == 0 && program.st_dev == file.st_dev &&
           program.st_ino == file.st_ino;
  };
  return same("/proc/self/exe") || same(g_getenv("APPIMAGE"));
}

// A file that may be run, or that runs with its owner's or group's rights:
// never a diagram, and never replaced by one.
constexpr mode_t kProgramBits = S_IXUSR | S_IXGRP | S_IXOTH | S_ISUID | S_ISGID;

// What a written file keeps of the mode of the file it replaces: the read
// and write bits alone.
constexpr mode_t kKeptBits = 0666;

Status refuse_program(const std::string& path, const struct stat& existing) {
  if (is_program_file(existing)) return Error{"cannot write " + path + ": it is this program's own file"};
  if ((existing.st_mode & kProgramBits) == 0) return Status::ok();
  char mode[8];
  g_snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(existing.st_mode & 07777));
  return Error{"cannot write " + path + ": the file is a program (mode " + mode +
               " lets it run), and a save never replaces one"};
}

}  // namespace

Status write_file_atomically(const std::string& path, std::span<const std::uint8_t> bytes,
                             const PlaceCheck& check, TemporaryKind temporary) {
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
  if (exists) {
    if (Status admitted = refuse_program(path, existing); !admitted) return admitted;
    if (const int refused = write_refusal(folder.get(), name.c_str(), existing.st_mode))
      return failure(path, refused);
  }
  // The new contents go to a new file in the folder, so the folder must
  // allow one. Writing over the file in place instead could leave it half
  // written, and so it is refused with the reason.
  struct stat place {};
  if (fstat(folder.get(), &place) != 0) return failure(path, errno);
  if (const int refused = write_refusal(folder.get(), ".", place.st_mode)) {
    if (!exists || refused != EACCES) return failure(path, refused);
    return Error{"cannot write " + path + ": " + g_strerror(EACCES) +
                 " (saving puts a new file in its place, which its folder does not allow)"};
  }

  remove_leftover_temporaries(folder.get(), name);
  SaveTemporary temp;
  int error = temp.create(folder.get(), name, temporary);
  if (!error && (!write_all(temp.fd(), bytes) || fsync(temp.fd()) != 0)) error = errno;
  if (!error && exists && fchmod(temp.fd(), existing.st_mode & kKeptBits) != 0) error = errno;
  if (!error) error = temp.give_name();
  if (const int closed = temp.close_file(); !error) error = closed;
  // Replaces whatever is at the name, a link included, without following it.
  if (!error && renameat(folder.get(), temp.name().c_str(), folder.get(), name.c_str()) != 0) error = errno;
  if (error) return failure(path, error);
  temp.renamed();
  return Status::ok();
}

}  // namespace kiv::platform
