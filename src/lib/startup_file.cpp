/*
 * Picks the launch URL that should be opened as a diagram, trying the URLs in order and passing
 * over those that fail a check. The file itself is not looked for on disk.
 */
#include "lib/startup_file.hpp"

#include <glib.h>

#include <string_view>

#include "base/gobject_ptr.hpp"

namespace kiv::lib {
namespace {

// The size test must come first, as the unsigned subtraction would wrap for a shorter text. For
// "a.kiv" and ".kiv" it compares from position 5 - 4 = 1.
bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::optional<std::string> local_diagram_path(const std::string& url) {
  const GUriPtr uri(g_uri_parse(url.c_str(), G_URI_FLAGS_ENCODED, nullptr));
  if (!uri) return std::nullopt;
  const char* scheme = g_uri_get_scheme(uri.get());
  const char* host = g_uri_get_host(uri.get());
  const char* path = g_uri_get_path(uri.get());
  const bool fileUrl = scheme && std::string_view(scheme) == "file";
  const bool hierarchical = path && path[0] == '/';
  const bool localHost = !host || host[0] == '\0' || std::string_view(host) == "localhost";
  if (!fileUrl || !hierarchical || !localHost) return std::nullopt;

  gchar* filename = g_filename_from_uri(url.c_str(), nullptr, nullptr);
  if (!filename) return std::nullopt;
  // GLib returns a new string here, so both it and filename are freed once out holds a copy.
  gchar* text = g_utf8_make_valid(filename, -1);
  std::string out(text);
  g_free(text);
  g_free(filename);
  if (!ends_with(out, ".kiv") && !ends_with(out, ".bpmn")) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::string> first_startup_file(const std::vector<std::string>& urls) {
  for (const std::string& url : urls) {
    if (auto path = local_diagram_path(url)) return path;
  }
  return std::nullopt;
}

}  // namespace kiv::lib
