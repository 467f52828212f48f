/*
 * Finds the version in a package held in memory. For Debian, the outer ar archive is walked to its
 * control member, whose bytes are then opened as a tar archive holding the control file. For RPM,
 * offsets lead from the fixed lead past the signature header to the main header, where the version
 * and release are looked up by tag. A result without a value means that the metadata was readable
 * but had no version; damaged or oversized input gives an Error.
 */
#include "updates/package_metadata.hpp"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

namespace kiv::updates {
namespace {

// A package's metadata is small; anything past these is not a package of
// this program.
constexpr std::size_t kMaxDebMembers = 16;
// Applied twice: to the control member as stored in the package, and to what it unpacks to.
constexpr std::size_t kMaxControlArchiveBytes = 16 * 1024 * 1024;
constexpr std::size_t kMaxControlEntries = 256;
constexpr std::uint64_t kMaxControlFileBytes = 1024 * 1024;
constexpr std::uint32_t kMaxRpmIndexEntries = 0xffff;
constexpr std::uint32_t kMaxRpmDataBytes = 64 * 1024 * 1024;

struct ArchiveDeleter {
  void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveDeleter>;

Error not_debian(std::string_view why) {
  return Error{"not a readable Debian package (" + std::string(why) + ")"};
}

// libarchive may have no message to give, and a std::string must not be built from a null pointer.
std::string archive_reason(archive* a) {
  const char* text = archive_error_string(a);
  return text ? text : "damaged archive";
}

// The current entry's data, up to `limit` bytes; none when it is longer.
Result<std::optional<std::vector<std::uint8_t>>> read_entry_data(archive* a, std::uint64_t limit) {
  std::vector<std::uint8_t> data;
  std::uint8_t buffer[16384];
  for (;;) {
    const la_ssize_t n = archive_read_data(a, buffer, sizeof buffer);
    if (n < 0) return Error{archive_reason(a)};
    if (n == 0) break;
    // `data` never exceeds the limit, so the subtraction cannot wrap. With a limit of 10 and 8
    // bytes held, 2 more fit and 3 give the empty result, which callers report differently from a
    // damaged archive.
    if (static_cast<std::uint64_t>(n) > limit - data.size())
      return std::optional<std::vector<std::uint8_t>>{};
    data.insert(data.end(), buffer, buffer + n);
  }
  return std::optional<std::vector<std::uint8_t>>(std::move(data));
}

// The carriage return counts as blank, so files with CRLF line ends give clean values and their
// empty lines still end a paragraph.
std::string_view trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters from `b` as `a` has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

// The Version field of the control file's first paragraph (field names are
// not case-sensitive; lines that begin with a blank continue a field).
std::optional<std::string> control_version(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // This also guarantees that the line has a first character for the front() calls below.
    if (trim(line).empty()) break;  // the paragraph ends
    const std::size_t colon = line.find(':');
    if (line.front() != ' ' && line.front() != '\t' && colon != std::string_view::npos &&
        equals_ignoring_case(line.substr(0, colon), "Version")) {
      // "Version: 1.4.0-1" gives "1.4.0-1". A field with nothing after the colon gives an empty
      // string, not a missing value.
      return std::string(trim(line.substr(colon + 1)));
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return std::nullopt;
}

// The control file inside the control archive (tar, compressed or not).
Result<std::optional<std::string>> version_in_control_archive(const std::vector<std::uint8_t>& bytes) {
  ArchivePtr a(archive_read_new());
  if (!a) return Error{"out of memory"};
  // A filter has to be enabled to be recognised; a control archive compressed in another way ends
  // in an error.
  archive_read_support_filter_gzip(a.get());
  archive_read_support_filter_xz(a.get());
  archive_read_support_filter_zstd(a.get());
  archive_read_support_format_tar(a.get());
  // libarchive reads straight from `bytes` without a copy, so the vector must outlive the reader.
  if (archive_read_open_memory(a.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
    return not_debian("control archive: " + archive_reason(a.get()));
  }
  // Past the last permitted entry the search ends as if the archive had, with the error for a
  // missing control file.
  for (std::size_t entries = 0; entries < kMaxControlEntries; ++entries) {
    archive_entry* entry = nullptr;
    const int rc = archive_read_next_header(a.get(), &entry);
    if (rc == ARCHIVE_EOF) break;
    // A warning still leaves a usable entry; only the codes below it are failures.
    if (rc < ARCHIVE_WARN) return not_debian("control archive: " + archive_reason(a.get()));
    // Skipping an entry decompresses it: a small archive may not unpack to much.
    if (archive_filter_bytes(a.get(), 0) > static_cast<la_int64_t>(kMaxControlArchiveBytes)) {
      return not_debian("its control archive is too large");
    }
    const char* name = archive_entry_pathname(entry);
    const std::string_view path = name ? name : "";
    // Tar archives name the file with or without "./". A directory or link of that name is passed
    // over.
    if (archive_entry_filetype(entry) != AE_IFREG || (path != "control" && path != "./control")) continue;
    auto data = read_entry_data(a.get(), kMaxControlFileBytes);
    if (!data) return not_debian("control file: " + data.error());
    if (!data.value()) return not_debian("its control file is too large");
    const auto& text = *data.value();
    return control_version(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
  }
  return not_debian("it has no control file");
}

// Big-endian 32-bit number at `at`; the caller checked the bounds.
std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at) {
  // Each byte is widened before the shift, since it would otherwise become a signed int and reach
  // the sign bit. The bytes 00 00 01 02 give 258.
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
         std::uint32_t{b[at + 3]};
}

constexpr std::size_t kRpmLeadBytes = 96;
constexpr std::uint8_t kRpmLeadMagic[] = {0xed, 0xab, 0xee, 0xdb};
constexpr std::uint8_t kRpmHeaderMagic[] = {0x8e, 0xad, 0xe8, 0x01};
constexpr std::uint32_t kRpmTagVersion = 1001;
constexpr std::uint32_t kRpmTagRelease = 1002;
constexpr std::uint32_t kRpmTypeString = 6;

Error not_rpm(std::string_view why) { return Error{"not a readable RPM package (" + std::string(why) + ")"}; }

// One header structure (the signature header or the main one) at `at`.
struct RpmHeader {
  std::span<const std::uint8_t> index;  // 16 bytes per entry
  std::span<const std::uint8_t> data;
  std::size_t end = 0;  // offset just past it
};

Result<RpmHeader> rpm_header_at(std::span<const std::uint8_t> b, std::size_t at, std::string_view which) {
  // The order matters: with `at` beyond the end, the subtraction would wrap to a huge number.
  // Rounding up to the main header can lead there.
  if (b.size() < at || b.size() - at < 16) return not_rpm(std::string(which) + " is cut short");
  if (!std::equal(std::begin(kRpmHeaderMagic), std::end(kRpmHeaderMagic),
                  b.begin() + static_cast<std::ptrdiff_t>(at))) {
    return not_rpm(std::string(which) + " has no header magic");
  }
  // The 16 opening bytes are the 4 compared above, 4 that are not looked at, the entry count and
  // the data size.
  const std::uint32_t entries = be32(b, at + 8);
  const std::uint32_t dataBytes = be32(b, at + 12);
  if (entries == 0 || entries > kMaxRpmIndexEntries || dataBytes > kMaxRpmDataBytes) {
    return not_rpm(std::string(which) + " has an impossible size");
  }
  // Worked out in 64 bits, so neither the product nor the sum can wrap. The limits allow at most
  // 16 + 1048560 + 67108864 bytes, which are compared with what is left before any part is cut
  // out.
  const std::uint64_t indexBytes = std::uint64_t{entries} * 16;
  const std::uint64_t total = 16 + indexBytes + dataBytes;
  if (total > b.size() - at) return not_rpm(std::string(which) + " is cut short");
  // A header at 96 with 2 entries and 20 data bytes has its index at 112 to 143, its data at 144
  // to 163, and ends at 164.
  RpmHeader h;
  h.index = b.subspan(at + 16, static_cast<std::size_t>(indexBytes));
  h.data = b.subspan(at + 16 + static_cast<std::size_t>(indexBytes), dataBytes);
  h.end = at + static_cast<std::size_t>(total);
  return h;
}

// The string under `tag`; none when the header has no such entry.
Result<std::optional<std::string>> rpm_string(const RpmHeader& h, std::uint32_t tag) {
  // The index is a whole number of 16-byte entries, so the reads at +4 and +8 stay inside it. The
  // first entry with the tag decides.
  for (std::size_t at = 0; at < h.index.size(); at += 16) {
    if (be32(h.index, at) != tag) continue;
    const std::uint32_t type = be32(h.index, at + 4);
    const std::uint32_t offset = be32(h.index, at + 8);
    // The offset comes from the package and must lie inside the data before subspan() may use it.
    if (type != kRpmTypeString || offset >= h.data.size())
      return not_rpm("its header entry " + std::to_string(tag) + " is damaged");
    const auto text = h.data.subspan(offset);
    // The search stops at the end of this header's data, so a string without its zero byte cannot
    // run into what follows.
    const auto nul = std::find(text.begin(), text.end(), std::uint8_t{0});
    if (nul == text.end()) return not_rpm("its header entry " + std::to_string(tag) + " is not ended");
    return std::optional<std::string>(std::string(text.begin(), nul));
  }
  return std::optional<std::string>{};
}

bool only_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

Result<std::optional<std::string>> debian_package_version(std::span<const std::uint8_t> package) {
  ArchivePtr a(archive_read_new());
  if (!a) return Error{"out of memory"};
  archive_read_support_format_ar(a.get());
  if (archive_read_open_memory(a.get(), package.data(), package.size()) != ARCHIVE_OK) {
    return not_debian(archive_reason(a.get()));
  }
  for (std::size_t members = 0; members < kMaxDebMembers; ++members) {
    archive_entry* entry = nullptr;
    const int rc = archive_read_next_header(a.get(), &entry);
    if (rc == ARCHIVE_EOF) break;
    if (rc < ARCHIVE_WARN) return not_debian(archive_reason(a.get()));
    const char* name = archive_entry_pathname(entry);
    const std::string_view member = name ? name : "";
    // Turns away other ar archives, such as static libraries, at their first member.
    if (members == 0 && member != "debian-binary") return not_debian("its first member is not debian-binary");
    if (member.starts_with("data.tar")) break;  // the control archive comes before the data
    // The dot in the second test lets "control.tar.xz" through but not "control.tarball".
    if (member != "control.tar" && !member.starts_with("control.tar.")) continue;
    auto data = read_entry_data(a.get(), kMaxControlArchiveBytes);
    if (!data) return not_debian(data.error());
    if (!data.value()) return not_debian("its control archive is too large");
    return version_in_control_archive(*data.value());
  }
  return not_debian("it has no control archive");
}

Result<std::optional<std::string>> rpm_package_version(std::span<const std::uint8_t> package) {
  if (package.size() < kRpmLeadBytes ||
      !std::equal(std::begin(kRpmLeadMagic), std::end(kRpmLeadMagic), package.begin())) {
    return not_rpm("it has no RPM lead");
  }
  auto signature = rpm_header_at(package, kRpmLeadBytes, "its signature header");
  if (!signature) return Error{signature.error()};
  // The main header starts on the next multiple of 8.
  const std::size_t mainAt = (signature.value().end + 7) / 8 * 8;
  // A signature header that ends at 164 puts the main one at 168; an end of 168 stays as it is.
  auto header = rpm_header_at(package, mainAt, "its header");
  if (!header) return Error{header.error()};
  auto version = rpm_string(header.value(), kRpmTagVersion);
  if (!version) return Error{version.error()};
  if (!version.value()) return std::optional<std::string>{};
  auto release = rpm_string(header.value(), kRpmTagRelease);
  if (!release) return Error{release.error()};
  std::string text = std::move(*version.value());
  // A release of digits alone is left out: 2.1.0 with release "1" gives "2.1.0", with release
  // "rc1" it gives "2.1.0-rc1".
  if (release.value() && !release.value()->empty() && !only_digits(*release.value()))
    text += "-" + *release.value();
  return std::optional<std::string>(std::move(text));
}

}  // namespace kiv::updates
