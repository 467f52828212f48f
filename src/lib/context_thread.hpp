#pragma once

#include <functional>

#include "config/app_context.hpp"

namespace kiv::lib {

inline constexpr std::size_t kContextStackBytes = 8u * 1024u * 1024u;
// Linux keeps at most 15 bytes of a thread's name.
inline constexpr const char* kContextThreadName = "kiv-ctx-build";

// Runs `build` on a thread of its own with an 8 MiB stack and waits for it.
// Every failure is fatal: the process reports it and exits with status 101.
config::AppContext build_context_on_thread(std::function<config::AppContext()> build);

}  // namespace kiv::lib
