/*
 * Makes private directories and files through POSIX calls, each held by an object that releases it
 * in its destructor. A moved-from object is left with an empty path or a descriptor of -1, which
 * its destructor skips, so nothing is released twice. A file goes from create through its write_at
 * calls to one finish, which gives up the descriptor.
 */
#include "updates/private_temp_dir.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "updates/os_error.hpp"

namespace kiv::updates {

Result<PrivateTempDir> PrivateTempDir::create_in(const std::filesystem::path& parent) {
  std::string pattern = (parent / "kiv-update-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer that ends
  // in a null.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkdtemp makes the directory with permissions 0700.
  if (!mkdtemp(buffer.data())) return os_error();
  return PrivateTempDir(std::filesystem::path(buffer.data()));
}

PrivateTempDir::PrivateTempDir(PrivateTempDir&& other) noexcept : path_(std::move(other.path_)) {
  // A moved-from path may keep its text, and the old object's destructor would then remove the
  // directory while the new owner uses it.
  other.path_.clear();
}

PrivateTempDir::~PrivateTempDir() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

Result<NewPrivateFile> NewPrivateFile::create(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return os_error();
  return NewPrivateFile(fd);
}

NewPrivateFile::NewPrivateFile(NewPrivateFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

NewPrivateFile::~NewPrivateFile() {
  if (fd_ >= 0) ::close(fd_);
}

Status NewPrivateFile::write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    // pwrite may take only a part: after 4096 of 10000 bytes, the next call starts at offset +
    // 4096 with 5904 left.
    const ssize_t n = ::pwrite(fd_, bytes.data() + written, bytes.size() - written,
                               static_cast<off_t>(offset + written));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return os_error();
    written += static_cast<std::size_t>(n);
  }
  return Status::ok();
}

Status NewPrivateFile::finish(std::uint64_t size) {
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0 || ::fsync(fd_) != 0) return os_error();
  // Given up before the close, so that the destructor does not close the same number again when
  // close fails.
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) return os_error();
  return Status::ok();
}

Status write_new_private_file(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
  auto out = NewPrivateFile::create(file);
  if (!out) return Error{out.error()};
  if (Status s = out.value().write_at(0, bytes); !s) return s;
  return out.value().finish(bytes.size());
}

}  // namespace kiv::updates
