/*
 * Asks GLib for the folder behind each of four scope variables and turns a missing answer into
 * nothing.
 */
#include "config/permissions/user_folders.hpp"

#include <glib.h>

namespace kiv::config {

namespace {

// Null is tested before the first byte is read, as GLib gives null for a special folder that is
// not set. The text is copied because GLib keeps ownership.
std::optional<std::string> text_or_nothing(const gchar* text) {
  if (text == nullptr || *text == '\0') return std::nullopt;
  return std::string{text};
}

std::optional<std::string> locate(std::string_view variable) {
  if (variable == "$HOME") return text_or_nothing(g_get_home_dir());
  if (variable == "$DOCUMENT") return text_or_nothing(g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS));
  if (variable == "$DOWNLOAD") return text_or_nothing(g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD));
  if (variable == "$DESKTOP") return text_or_nothing(g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP));
  return std::nullopt;
}

}  // namespace

FolderResolver glib_user_folders() { return locate; }

}  // namespace kiv::config
