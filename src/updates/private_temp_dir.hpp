#pragma once
// A new directory with a random name that only this user may enter; it is
// removed, with everything in it, when its owner goes.

#include <cstdint>
#include <filesystem>
#include <span>

#include "base/result.hpp"

namespace kiv::updates {

class PrivateTempDir {
 public:
  // Fails with the system's text.
  static Result<PrivateTempDir> create_in(const std::filesystem::path& parent);

  PrivateTempDir(PrivateTempDir&& other) noexcept;
  PrivateTempDir& operator=(PrivateTempDir&&) = delete;
  PrivateTempDir(const PrivateTempDir&) = delete;
  ~PrivateTempDir();

  const std::filesystem::path& path() const { return path_; }

 private:
  explicit PrivateTempDir(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

// A file that did not exist before, readable and writable by this user
// only, written in pieces and then flushed to disk. Fails with the system's text.
class NewPrivateFile {
 public:
  static Result<NewPrivateFile> create(const std::filesystem::path& file);

  NewPrivateFile(NewPrivateFile&& other) noexcept;
  NewPrivateFile& operator=(NewPrivateFile&&) = delete;
  NewPrivateFile(const NewPrivateFile&) = delete;
  ~NewPrivateFile();

  Status write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes);
  // Sets the file's final size, flushes it and closes it.
  Status finish(std::uint64_t size);

 private:
  explicit NewPrivateFile(int fd) : fd_(fd) {}
  int fd_ = -1;
};

Status write_new_private_file(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

}  // namespace kiv::updates
