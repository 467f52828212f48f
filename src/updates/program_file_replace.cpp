// Replacing the program file (an AppImage, or the executable of a program of
// unknown kind) with the package, or with the AppImage inside a gzip
// compressed tar package. The new file is written beside the old one's file
// system in a private temporary directory and then renamed over it, so that
// the program file is at every moment either the old file or the whole new one.

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "updates/installer.hpp"
#include "updates/os_error.hpp"
#include "updates/private_temp_dir.hpp"

namespace kiv::updates {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNewFileName = "replacement";

bool is_gzip(std::span<const std::uint8_t> data) {
  return data.size() >= 3 && data[0] == 0x1f && data[1] == 0x8b && data[2] == 0x08;
}

// "AppImage" after the last dot of the entry's file name, which is not the
// name's first character.
bool names_an_appimage(std::string_view path) {
  const auto slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  return dot != std::string_view::npos && dot > 0 && name.substr(dot + 1) == "AppImage";
}

struct ArchiveDeleter {
  void operator()(archive* a) const { archive_read_free(a); }
};

Error archive_error(archive* a) {
  const char* text = archive_error_string(a);
  return Error{text ? text : "the archive could not be read"};
}

// Copies the data of the archive's current entry into a new private file.
Status extract_entry(archive* a, archive_entry* entry, const fs::path& to) {
  auto out = NewPrivateFile::create(to);
  if (!out) return Error{out.error()};
  std::uint64_t size = 0;
  const void* block = nullptr;
  size_t length = 0;
  la_int64_t offset = 0;
  for (;;) {
    const int rc = archive_read_data_block(a, &block, &length, &offset);
    if (rc == ARCHIVE_EOF) break;
    if (rc < ARCHIVE_WARN) return archive_error(a);
    if (offset < 0) return Error{"the archive entry is damaged"};
    // Blocks come with their offsets: sparse entries leave holes of zeros.
    const auto at = static_cast<std::uint64_t>(offset);
    if (Status s = out.value().write_at(at, {static_cast<const std::uint8_t*>(block), length}); !s) return s;
    size = std::max(size, at + length);
  }
  // A sparse entry may end in a hole.
  if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0) {
    size = std::max(size, static_cast<std::uint64_t>(archive_entry_size(entry)));
  }
  return out.value().finish(size);
}

// Writes the first regular file entry named *.AppImage to `to`. Entries that
// cannot be read are skipped.
Status extract_appimage(std::span<const std::uint8_t> package, const fs::path& to) {
  std::unique_ptr<archive, ArchiveDeleter> a(archive_read_new());
  if (!a) return Error{"out of memory"};
  archive_read_support_filter_gzip(a.get());
  archive_read_support_format_tar(a.get());
  if (archive_read_open_memory(a.get(), package.data(), package.size()) != ARCHIVE_OK) return archive_error(a.get());
  for (;;) {
    archive_entry* entry = nullptr;
    const int rc = archive_read_next_header(a.get(), &entry);
    if (rc == ARCHIVE_EOF || rc == ARCHIVE_FATAL) break;
    if (rc == ARCHIVE_RETRY || !entry) continue;
    const char* path = archive_entry_pathname(entry);
    if (!path || archive_entry_filetype(entry) != AE_IFREG || !names_an_appimage(path)) continue;
    return extract_entry(a.get(), entry, to);
  }
  return Error{"binary for the current target not found in the archive"};
}

}  // namespace

Status replace_program_file(const fs::path& replaced, std::span<const std::uint8_t> package,
                            const TempLocations& locations) {
  struct stat target{};
  if (::stat(replaced.c_str(), &target) != 0) return os_error();

  for (const auto& location : locations) {
    auto directory = PrivateTempDir::create_in(location);
    if (!directory) return Error{directory.error()};
    const fs::path& dir = directory.value().path();
    struct stat dirStat{};
    if (::stat(dir.c_str(), &dirStat) != 0) return os_error();
    // A rename only works within one file system.
    if (dirStat.st_dev != target.st_dev) continue;
    if (::chmod(dir.c_str(), 0700) != 0) return os_error();

    const fs::path replacement = dir / kNewFileName;
    const Status written = is_gzip(package) ? extract_appimage(package, replacement)
                                            : write_new_private_file(replacement, package);
    if (!written) return written;
    // The new file takes the old one's permissions.
    if (::chmod(replacement.c_str(), target.st_mode & 07777) != 0) return os_error();
    if (::rename(replacement.c_str(), replaced.c_str()) != 0) return os_error();
    return Status::ok();
  }
  return Error{"temp directory is not on the same mount point as the AppImage"};
}

}  // namespace kiv::updates
