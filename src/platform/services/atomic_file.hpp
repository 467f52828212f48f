#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "base/result.hpp"

namespace kiv::platform {

// Asked with the real place of the file about to be replaced (its folder as
// opened, and its name), before anything is written; an error stops the
// write and is its answer.
using PlaceCheck = std::function<Status(const std::string& realPath)>;

// Creates or replaces the file at `path` with exactly `bytes`, so that it
// holds either the old or the new contents whatever happens meanwhile (full
// disk, crash): the bytes go to a temporary file in the same folder, which
// then takes the file's place. An existing file keeps its mode, and a
// symbolic link stays a link to the replaced file. A file or folder whose
// permission bits do not let its owner write it is refused ("Permission
// denied"), whoever runs the program.
//
// Every step after the check works on the folder's open descriptor and never
// follows a link at the file's own name, so what was checked is what is
// written: a folder or file swapped for a link meanwhile cannot redirect it.
Status write_file_atomically(const std::string& path, std::span<const std::uint8_t> bytes,
                             const PlaceCheck& check = {});

}  // namespace kiv::platform
