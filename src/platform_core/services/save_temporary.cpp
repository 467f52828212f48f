#include "platform_core/services/save_temporary.hpp"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace kiv::platform {
namespace {

constexpr std::string_view kMark = ".kiv-";
constexpr std::size_t kLetterCount = 6;
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kAttempts = 100;

std::string temporary_name(const std::string& target) {
  std::string name = "." + target + std::string(kMark);
  for (std::size_t i = 0; i < kLetterCount; ++i) name += kLetters[g_random_int_range(0, sizeof kLetters - 1)];
  return name;
}

// What the kernel or the file system answers when it makes no unnamed file
// in a folder: an older kernel takes the flag for O_DIRECTORY.
bool refuses_unnamed(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `name` in `folder` is still the file open at `fd`.
bool still_named(int folder, const std::string& name, int fd) {
  struct stat opened {};
  struct stat named {};
  return fstat(fd, &opened) == 0 && fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         same_file(opened, named);
}

void remove_if_left_over(int folder, const std::string& entry) {
  struct stat named {};
  if (fstatat(folder, entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) return;
  // Only what a save of this user can have left: one regular file, one name.
  if (!S_ISREG(named.st_mode) || named.st_uid != geteuid() || named.st_nlink != 1) return;
  const UniqueFd file(
      openat(folder, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file) return;
  struct stat opened {};
  if (fstat(file.get(), &opened) != 0 || !same_file(named, opened)) return;
  // A save still writing it holds its lock.
  if (flock(file.get(), LOCK_EX | LOCK_NB) != 0) return;
  if (!still_named(folder, entry, file.get())) return;
  unlinkat(folder, entry.c_str(), 0);
}

}  // namespace

int SaveTemporary::create(int folder, const std::string& name, TemporaryKind kind) {
  folder_ = folder;
  target_ = name;
  if (kind == TemporaryKind::Unnamed) {
    file_ = UniqueFd(openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (!file_ && !refuses_unnamed(errno)) return errno;
  }
  if (file_) {
    // Nothing else can open a file without a name: the lock is taken at once.
    if (flock(file_.get(), LOCK_EX) != 0) return errno;
  } else {
    for (int attempt = 0; !file_; ++attempt) {
      if (attempt == kAttempts) return EEXIST;
      std::string candidate = temporary_name(name);
      UniqueFd made(
          openat(folder, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
      if (!made) {
        if (errno == EEXIST) continue;
        return errno;
      }
      if (flock(made.get(), LOCK_EX) != 0) {
        const int error = errno;
        unlinkat(folder, candidate.c_str(), 0);
        return error;
      }
      // Between its making and its lock, another save may have taken it for
      // a leftover and removed it: then it is made again.
      if (!still_named(folder, candidate, made.get())) continue;
      name_ = std::move(candidate);
      file_ = std::move(made);
    }
  }
  lock_ = UniqueFd(fcntl(file_.get(), F_DUPFD_CLOEXEC, 0));
  return lock_ ? 0 : errno;
}

int SaveTemporary::give_name() {
  if (!name_.empty()) return 0;
  const std::string self = "/proc/self/fd/" + std::to_string(file_.get());
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string candidate = temporary_name(target_);
    int linked = linkat(AT_FDCWD, self.c_str(), folder_, candidate.c_str(), AT_SYMLINK_FOLLOW);
    // Without /proc, the descriptor itself (which needs a privilege).
    if (linked != 0 && errno == ENOENT)
      linked = linkat(file_.get(), "", folder_, candidate.c_str(), AT_EMPTY_PATH);
    if (linked == 0) {
      name_ = std::move(candidate);
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int SaveTemporary::close_file() { return file_.close_checked() ? 0 : errno; }

void SaveTemporary::renamed() { name_.clear(); }

SaveTemporary::~SaveTemporary() {
  if (!name_.empty()) unlinkat(folder_, name_.c_str(), 0);
}

bool is_save_temporary_of(std::string_view entry, std::string_view name) {
  if (name.empty() || entry.size() != 1 + name.size() + kMark.size() + kLetterCount) return false;
  if (entry.front() != '.' || entry.substr(1, name.size()) != name) return false;
  if (entry.substr(1 + name.size(), kMark.size()) != kMark) return false;
  for (const char c : entry.substr(entry.size() - kLetterCount)) {
    if (!g_ascii_isalnum(c)) return false;
  }
  return true;
}

void remove_leftover_temporaries(int folder, const std::string& name) {
  const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* dir = fdopendir(listing);
  if (!dir) {
    close(listing);
    return;
  }
  std::vector<std::string> found;
  while (const dirent* entry = readdir(dir)) {
    if (is_save_temporary_of(entry->d_name, name)) found.emplace_back(entry->d_name);
  }
  closedir(dir);
  for (const std::string& entry : found) remove_if_left_over(folder, entry);
}

}  // namespace kiv::platform
