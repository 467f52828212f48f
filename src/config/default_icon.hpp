#pragma once

#include <cstddef>

namespace kiv::config {

inline constexpr unsigned kDefaultIconSize = 32;
inline constexpr std::size_t kDefaultIconBytes = kDefaultIconSize * kDefaultIconSize * 4;

// Straight RGBA, rows top to bottom; drawn at build time.
extern const unsigned char kDefaultIconRgba[kDefaultIconBytes];

}  // namespace kiv::config
