#pragma once

#include <string_view>

namespace kiv::platform {

// The content type served for a web path, from a fixed table of extensions
// (bare types: the webview takes the text as the type itself, parameters and
// all, and would refuse a module script served with one):
// module scripts load only with a script type, so nothing is guessed.
std::string_view content_type_for(std::string_view path);

}  // namespace kiv::platform
