#pragma once
// Memory for secrets (a password on its way to sudo or from a dialog): no
// copy of them is left behind when it is freed or outgrown.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "base/gobject_ptr.hpp"

namespace kiv::updates {

// Overwrites memory so that the compiler cannot leave the write out.
using WipeMemory = void (*)(void* data, std::size_t size);
void wipe_memory(void* data, std::size_t size);

// A copy of `data` as GBytes whose memory is wiped when the last reference
// goes.
GBytesPtr wiped_bytes(std::string_view data, WipeMemory wipe = wipe_memory);

// A copy of `text` whose storage is on the heap, so that moving it moves the
// storage instead of copying the characters (as a short text's would be).
std::string secret_text(std::string_view text, std::size_t room = 0);

// Appends `data` to `out`; when `out` must grow, its old storage is wiped
// once its contents are in the new one.
void append_wiped(std::string& out, std::string_view data, WipeMemory wipe = wipe_memory);

}  // namespace kiv::updates
