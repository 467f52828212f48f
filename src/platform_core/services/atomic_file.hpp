#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "base/result.hpp"
#include "platform_core/services/save_temporary.hpp"

namespace kiv::platform {

// Asked with the real place of the file about to be replaced (its folder as
// opened, and its name), before anything is written; an error stops the
// write and is its answer.
using PlaceCheck = std::function<Status(const std::string& realPath)>;

// Creates or replaces the file at `path` with exactly `bytes`, so that it
// holds either the old or the new contents whatever happens meanwhile (full
// disk, crash): the bytes go to a temporary file in the same folder, which
// then takes the file's place (see save_temporary.hpp; `temporary` says which
// kind is made, the unnamed one unless a test asks otherwise). Leftover
// temporaries of earlier saves of the same file are removed first. An
// existing file keeps its read and write bits, and a symbolic link stays a
// link to the replaced file; a written file never has an execute,
// set-user-id or set-group-id bit.
//
// Refused, with the reason: a file or folder whose permission bits do not
// let its owner write it ("Permission denied", whoever runs the program) or
// that the system does not let this process write (its own reason, such as
// "Read-only file system"); a file that has any execute, set-user-id or
// set-group-id bit, since it may be run as a program; and the running
// program's own file.
//
// Every step after the check works on the folder's open descriptor and never
// follows a link at the file's own name, so what was checked is what is
// written: a folder or file swapped for a link meanwhile cannot redirect it.
Status write_file_atomically(const std::string& path, std::span<const std::uint8_t> bytes,
                             const PlaceCheck& check = {}, TemporaryKind temporary = TemporaryKind::Unnamed);

}  // namespace kiv::platform
