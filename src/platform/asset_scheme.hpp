#pragma once
// The "kiv" scheme: serves the page's files from the asset table, never
// from disk.

#include <webkit2/webkit2.h>

#include <optional>

#include "config/asset_table.hpp"
#include "config/builtin_config.hpp"
#include "platform_core/app_uri.hpp"

namespace kiv::platform {

// Registers the scheme on `context`, secure and CORS-enabled (module
// scripts, Web Crypto and the clipboard need a secure origin). Every file is
// served under `policy`, with the asset table's hashes, when one is given.
// `assets` must outlive the context.
void register_asset_scheme(WebKitWebContext* context, const config::AssetProvider& assets,
                           std::optional<config::ContentPolicy> policy);

// The address of one of the program's own pages: "index.html" and "/" alike.
std::string app_url(std::string_view page);

}  // namespace kiv::platform
