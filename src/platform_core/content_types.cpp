/*
 * Maps a web path to its content type by the extension of the last path segment, with a generic
 * binary type for the rest.
 */
#include "platform_core/content_types.hpp"

#include <array>
#include <utility>

namespace kiv::platform {

std::string_view content_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 15> kTypes{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".eot", "application/vnd.ms-fontobject"},
      {".wasm", "application/wasm"},
      {".txt", "text/plain"},
  }};
  const size_t slash = path.rfind('/');
  // Folders are cut off first, so the dot in "a.b/readme" is not taken for an extension.
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    const std::string_view ext = name.substr(dot);
    for (const auto& [known, type] : kTypes) {
      // The comparison is exact and includes the dot: "app.min.js" gives ".js" and matches, while
      // ".JS" does not.
      if (ext == known) return type;
    }
  }
  return "application/octet-stream";
}

}  // namespace kiv::platform
