// The Base64 decoder against the page-message codec's encoder: whatever
// bytes are encoded read back the same, any text the decoder takes is the
// very text the encoder writes for what it read, and any text it refuses is
// refused with one of its messages.

#include <cstdint>
#include <span>
#include <string_view>

#include "check.hpp"
#include "config/base64.hpp"
#include "platform_core/ipc/message_codec.hpp"

namespace {

using kiv::config::decode_base64;
using kiv::platform::ipc::base64_encode;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // The input as bytes: its encoding reads back the same.
  const std::string encoded = base64_encode(std::span(data, size));
  FUZZ_CHECK(encoded.size() == (size + 2) / 3 * 4);
  const auto back = decode_base64(encoded);
  FUZZ_CHECK(back && std::ranges::equal(back.value(), std::span(data, size)));

  // The input as text: only canonical text is taken.
  const auto decoded = decode_base64(text);
  if (decoded) {
    FUZZ_CHECK(base64_encode(decoded.value()) == text);
  } else {
    const std::string& why = decoded.error();
    FUZZ_CHECK(why.starts_with("Invalid symbol ") || why.starts_with("Invalid input length: ") ||
               why.starts_with("Invalid last symbol ") || why == "Invalid padding");
  }
  return 0;
}
