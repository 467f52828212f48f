#pragma once
// Everything fixed when the program is built, in the one record the shell
// keeps for the life of the process.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "config/asset_table.hpp"
#include "config/builtin_config.hpp"
#include "config/permissions/permission_tables.hpp"
#include "config/semver.hpp"

namespace kiv::config {

struct IconImage {
  // Borrowed from read-only data of the program, or owned by the image.
  std::variant<std::span<const std::uint8_t>, std::vector<std::uint8_t>> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  std::span<const std::uint8_t> pixels() const;
  bool operator==(const IconImage& other) const;
};

struct PackageIdentity {
  std::string name;
  SemVer version;
  const char* authors = "";
  const char* description = "";
  const char* packageName = "";

  bool operator==(const PackageIdentity& other) const;
};

struct AppContext {
  BuiltinConfig configuration;
  std::unique_ptr<AssetProvider> assetTable;
  std::optional<IconImage> defaultWindowIcon;
  std::optional<std::vector<std::uint8_t>> applicationIcon;
  PackageIdentity packageIdentity;
  CommandAuthority commandAuthority;
  std::optional<std::vector<const char*>> pluginPageScripts;
};

// Builds the context from constants and the asset table handed in. Throws
// when a built-in text fails to parse; the start-up code turns that into the
// process's fatal exit.
AppContext build_app_context(const AssetTable& assets, const BuiltinTexts& texts = {});

}  // namespace kiv::config
