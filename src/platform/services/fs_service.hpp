#pragma once
// "plugin:fs|read_text_file" and "plugin:fs|write_text_file": whole files,
// confined to the file-system scope, with the file work on a worker.

#include <functional>
#include <memory>

#include "config/permissions/path_scope.hpp"
#include "platform/ipc/router.hpp"

namespace kiv::platform {

using TaskSpawner = std::function<void(std::function<void()>)>;

// A read answers the file's bytes. A write takes the bytes body and the
// path beside it (the "path" header) and replaces the file atomically.
void add_fs_service(ipc::CommandRouter& router, std::shared_ptr<const config::PathScope> scope,
                    TaskSpawner spawn);

}  // namespace kiv::platform
