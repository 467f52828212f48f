#pragma once
// An owned file descriptor, and the real place of what one refers to.

#include <unistd.h>

#include <optional>
#include <string>
#include <utility>

namespace kiv::platform {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Closes now and reports close's own failure (errno is kept).
  bool close_checked() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  void reset() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  }
  int fd_ = -1;
};

// The absolute path the kernel reports for an open descriptor: where the
// opened file or folder really is, links resolved. Nothing (errno set) when
// it cannot be read.
std::optional<std::string> opened_path(int fd);

}  // namespace kiv::platform
