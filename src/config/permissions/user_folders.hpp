#pragma once
// Where the path variables of the file-system scope point for this user.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kiv::config {

// Maps a path variable ("$HOME") to a folder, or to nothing when the variable
// is unknown or the platform does not locate that folder.
using FolderResolver = std::function<std::optional<std::string>(std::string_view variable)>;

// The user's folders as GLib locates them: "$HOME" from the home directory,
// "$DOCUMENT", "$DOWNLOAD" and "$DESKTOP" from the XDG user directories.
// Other variables resolve to nothing.
FolderResolver glib_user_folders();

}  // namespace kiv::config
