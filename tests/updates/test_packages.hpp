#pragma once
// Packages for the update tests. Made by hand (libarchive writes the .deb's
// ar and tar members, the RPM lead and headers are written byte by byte), so
// that any field can be left out or broken; and made by the system's own
// dpkg-deb and rpmbuild from the program's packaging templates
// (packaging/control.in, packaging/kiv-strovo.spec.in), as a release is made.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kiv::updates::testing {

using Bytes = std::vector<std::uint8_t>;

struct DebContents {
  std::optional<std::string> version{};  // none: no Version field
  std::string firstMember = "debian-binary";
  std::string controlMember = "control.tar.gz";  // .gz, .xz, .zst or plain "control.tar"
  std::string controlFile = "./control";
  std::string fieldName = "Version";
  bool controlBeforeData = true;
};
Bytes hand_made_deb(const DebContents& contents);

struct RpmContents {
  std::optional<std::string> version{};  // none: no version tag
  std::optional<std::string> release = "1";
};
Bytes hand_made_rpm(const RpmContents& contents);

// None when the tool is not installed; fails the test when it fails.
std::optional<Bytes> tool_made_deb(const std::filesystem::path& dir, const std::string& version);
std::optional<Bytes> tool_made_rpm(const std::filesystem::path& dir, const std::string& version);

}  // namespace kiv::updates::testing
