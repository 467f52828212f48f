#pragma once
// The product's names and version as the program carries them.

namespace kiv::config {

inline constexpr const char* kProductName = "KIVStrovo";
inline constexpr const char* kProductText = "KIV Strovo";
inline constexpr const char* kVersionText = "0.4.6";
inline constexpr const char* kIdentifier = "app.kivstrovo.desktop";
inline constexpr const char* kPackageName = "kiv-strovo";
inline constexpr const char* kAuthors = "KIV Strovo Team";

}  // namespace kiv::config
