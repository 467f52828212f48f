// The two Base64 decoders: the strict one of the updater (key and signature
// texts) and the one of the page-message codec (bytes bodies). Both read the
// standard alphabet with padding, so on canonical text they must agree and
// give back what the encoder wrote; the codec's decoder may also take text
// whose unused last bits are set, which the strict one names.

#include <cstdint>
#include <span>
#include <string_view>

#include "check.hpp"
#include "platform/ipc/message_codec.hpp"
#include "updates/base64.hpp"

namespace {

using kiv::platform::ipc::base64_decode;
using kiv::platform::ipc::base64_encode;
using kiv::updates::decode_base64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // The input as bytes: its encoding reads back the same through both.
  const std::string encoded = base64_encode(std::span(data, size));
  FUZZ_CHECK(encoded.size() == (size + 2) / 3 * 4);
  const auto strictBack = decode_base64(encoded);
  FUZZ_CHECK(strictBack && std::ranges::equal(strictBack.value(), std::span(data, size)));
  const auto codecBack = base64_decode(encoded);
  FUZZ_CHECK(codecBack && std::ranges::equal(*codecBack, std::span(data, size)));

  // The input as text.
  const auto strict = decode_base64(text);
  const auto codec = base64_decode(text);
  if (strict) {
    // Canonical: the codec agrees, and encoding gives the very text again.
    FUZZ_CHECK(codec && *codec == strict.value());
    FUZZ_CHECK(base64_encode(strict.value()) == text);
  } else {
    const std::string& why = strict.error();
    FUZZ_CHECK(why.starts_with("Invalid symbol ") || why.starts_with("Invalid input length: ") ||
               why.starts_with("Invalid last symbol ") || why == "Invalid padding");
    if (codec) {
      // Only set unused bits may part them; the canonical text of the same
      // bytes is read alike by both.
      FUZZ_CHECK(why.starts_with("Invalid last symbol "));
      const std::string canonical = base64_encode(*codec);
      FUZZ_CHECK(canonical.size() == text.size() && canonical != text);
      const auto strictCanonical = decode_base64(canonical);
      FUZZ_CHECK(strictCanonical && strictCanonical.value() == *codec);
    }
  }
  return 0;
}
