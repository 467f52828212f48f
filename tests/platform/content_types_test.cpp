/*
 * Checks that content_type_for takes the type from the extension at the end of a path, compares it
 * with case and falls back to application/octet-stream; "/_app.js/readme" falls back because its
 * dot belongs to a folder name.
 */
#include <gtest/gtest.h>

#include "platform_core/content_types.hpp"

namespace kiv::platform {
namespace {

TEST(ContentTypes, ScriptsAndDocumentsGetTheirTypes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/index.html", "text/html"},
      {"/_app/index-Bf_7.js", "text/javascript"},
      {"/_app/x.mjs", "text/javascript"},
      {"/_app/a.css", "text/css"},
      {"/favicon.png", "image/png"},
      {"/_app/bpmn.woff2", "font/woff2"},
      {"/_app/bpmn.svg", "image/svg+xml"},
      {"/_app/v.json", "application/json"},
      {"/_app/INDEX.JS", "application/octet-stream"},
      {"/_app.js/readme", "application/octet-stream"},
      {"/noext", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(content_type_for(path), type) << path;
}

}  // namespace
}  // namespace kiv::platform
