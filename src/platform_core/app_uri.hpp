#pragma once
// The program's own addresses: the "kiv" scheme on its one host. Only pages
// at such an address may load in a window, and only they speak to the shell
// as the program's own page.

#include <glib.h>

namespace kiv::platform {

inline constexpr const char* kAppScheme = "kiv";
inline constexpr const char* kAppHost = "localhost";
inline constexpr const char* kAppOrigin = "kiv://localhost";

// Whether `uri` (absolute, still percent-encoded) is on the program's own
// scheme and host; false for nothing and for text that is not an address.
bool is_app_uri(const char* uri);

}  // namespace kiv::platform
