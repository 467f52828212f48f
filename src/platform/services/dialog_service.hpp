#pragma once
// "plugin:dialog|open", "save", "message" and "ask". Every file picked in the
// open or save dialog joins the file-system scope's picked set.

#include <functional>
#include <memory>

#include "config/permissions/picked_paths.hpp"
#include "platform/services/dialog_provider.hpp"
#include "platform_core/ipc/router.hpp"

namespace kiv::platform {

// The window a dialog belongs to (modal to it alone), by label; may be null.
using ParentLookup = std::function<GtkWindow*(const std::string& label)>;

void add_dialog_service(ipc::CommandRouter& router, std::shared_ptr<DialogProvider> provider,
                        std::shared_ptr<config::PickedPaths> picked, ParentLookup parents);

}  // namespace kiv::platform
