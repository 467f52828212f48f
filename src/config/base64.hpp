#pragma once
// Strict decoding of standard Base64 (RFC 4648 alphabet, "=" padding
// required, unused bits zero), with texts that say what is wrong and where:
// the one decoder of the program, for the update key and signature texts
// and the page's bytes bodies alike (the page's btoa writes canonical text).

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace kiv::config {

// Fails with one of:
//   "Invalid symbol <byte>, offset <index>."      a byte outside the alphabet,
//                                                 or padding in the wrong place
//   "Invalid input length: <n>"                   one symbol left over
//   "Invalid last symbol <byte>, offset <index>." non-zero unused bits
//   "Invalid padding"                             missing or excess padding
Result<std::vector<std::uint8_t>> decode_base64(std::string_view text);

}  // namespace kiv::config
