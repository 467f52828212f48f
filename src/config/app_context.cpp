/*
 * Gathers the built-in settings, assets, icon, package identity and permission tables into one
 * AppContext, and defines how icons and identities compare. The version text is parsed before the
 * record is put together, so a bad one throws and no partly filled context gets out.
 */
#include "config/app_context.hpp"

#include <cstring>
#include <stdexcept>

#include "config/default_icon.hpp"
#include "config/identity.hpp"

namespace kiv::config {

// Gives one view of both kinds of storage; it is valid only while the image, or the data it
// borrows, lives.
std::span<const std::uint8_t> IconImage::pixels() const {
  return std::visit([](const auto& bytes) { return std::span<const std::uint8_t>(bytes); }, rgba);
}

// Compares the bytes, so a borrowed icon equals an owned copy of it. The sizes must match before
// memcmp reads a.size() bytes from both.
bool IconImage::operator==(const IconImage& other) const {
  const auto a = pixels();
  const auto b = other.pixels();
  return width == other.width && height == other.height && a.size() == b.size() &&
         std::memcmp(a.data(), b.data(), a.size()) == 0;
}

// The string_view wrappers compare the text; two plain const char* would compare addresses.
bool PackageIdentity::operator==(const PackageIdentity& other) const {
  return name == other.name && version == other.version &&
         std::string_view(authors) == other.authors &&
         std::string_view(description) == other.description &&
         std::string_view(packageName) == other.packageName;
}

AppContext build_app_context(const AssetTable& assets, const BuiltinTexts& texts) {
  BuiltinConfig configuration = make_builtin_config(texts);
  auto assetTable = std::make_unique<EmbeddedAssets>(assets);

  PackageIdentity identity;
  identity.name = std::string(kProductName);
  const std::string versionCopy = texts.versionText;
  auto version = parse_semver(versionCopy);
  if (!version) throw std::runtime_error("invalid package version \"" + versionCopy + "\"");
  identity.version = std::move(*version);
  identity.authors = kAuthors;
  identity.description = kProductText;
  identity.packageName = kPackageName;

  PermissionTables permissionTables = build_permission_tables();

  AppContext context{
      .configuration = std::move(configuration),
      .assetTable = std::move(assetTable),
      .defaultWindowIcon =
          IconImage{std::span<const std::uint8_t>(kDefaultIconRgba, kDefaultIconBytes),
                    kDefaultIconSize, kDefaultIconSize},
      .applicationIcon = std::nullopt,
      .packageIdentity = std::move(identity),
      .commandAuthority = std::move(permissionTables.authority),
      .pluginPageScripts = std::nullopt,
  };
  return context;
}

}  // namespace kiv::config
