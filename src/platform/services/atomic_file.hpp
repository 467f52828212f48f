#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/result.hpp"

namespace kiv::platform {

// Creates or replaces the file at `path` with exactly `bytes`, so that it
// holds either the old or the new contents whatever happens meanwhile (full
// disk, crash): the bytes go to a temporary file in the same folder, which
// then takes the file's place. An existing file keeps its mode, and a
// symbolic link stays a link to the replaced file.
Status write_file_atomically(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace kiv::platform
