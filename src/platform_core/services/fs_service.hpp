#pragma once
// "plugin:fs|read_text_file" and "plugin:fs|write_text_file": whole files,
// confined to the file-system scope, with the file work on a worker.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "config/build_values.hpp"
#include "config/permissions/path_scope.hpp"
#include "platform_core/ipc/router.hpp"

namespace kiv::platform {

// Runs a task on the queue of the window whose page asked.
using TaskSpawner = std::function<void(const std::string& window, std::function<void()>)>;

struct ReadLimits {
  // The largest file a read takes; a larger one is refused before any of
  // it is held. A write of a larger text is refused too: its file could not
  // be opened again.
  std::size_t maxBytes = config::build_values::kReadMaxBytes;
};

// A read answers the bytes of a regular file (anything else, a device or a
// FIFO, is refused) of at most the limit's size, admitted against the
// page's answer budget before it is read, and stops when its page goes. A
// write takes the bytes body and the path beside it (the "path" header) and
// replaces the file atomically; the body keeps the room its message holds
// in the page's budget of messages (Invocation::room) until it is written.
void add_fs_service(ipc::CommandRouter& router, std::shared_ptr<const config::PathScope> scope,
                    TaskSpawner spawn, ReadLimits limits = {});

}  // namespace kiv::platform
