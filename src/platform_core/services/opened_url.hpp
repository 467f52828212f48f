#pragma once
// What the opener hands to the desktop's handler of an address that its
// scope admits. The handler is another program, which reads more into an
// address than a link needs: a line break in it, a web address without a
// host, a mail link's fields that attach a file or add recipients out of
// sight. So each address is read first, and only its plain form goes on.

#include <string_view>

#include "base/result.hpp"

namespace kiv::platform {

// The address to open, or why it is refused:
// - no address with a control character (U+0000 to U+001F, U+007F, U+0080
//   to U+009F), written or percent-encoded in a mail link's address,
//   subject or copy field;
// - a web address ("http:", "https:") must be well formed and name a host;
// - of a mail link ("mailto:") only the address and the `subject`, `body`
//   and `cc` fields go on, in their order; every other field (`attach`,
//   `bcc`, ...) and a fragment are left out.
// Any other address goes on as it is.
Result<std::string> opened_url(std::string_view url);

}  // namespace kiv::platform
