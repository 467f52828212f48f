#pragma once
// The product's names and version as the program carries them; the version
// is the build's project version, which the page's package also carries.

#include "config/build_values.hpp"

namespace kiv::config {

inline constexpr const char* kProductName = "KIVStrovo";
inline constexpr const char* kProductText = "KIV Strovo";
inline constexpr const char* kVersionText = build_values::kVersionText;
inline constexpr const char* kIdentifier = "app.kivstrovo.desktop";
inline constexpr const char* kPackageName = "kiv-strovo";
inline constexpr const char* kAuthors = "KIV Strovo Team";

}  // namespace kiv::config
