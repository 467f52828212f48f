// Minisign key and signature files. The input is read both as a public key
// file and as a signature file.
//  - An accepted file carries a supported algorithm, and written again in
//    its plain form (comment line, Base64 line, ...) reads back equal.
//  - A signature that verifies against this harness's own key and message
//    is one of the two genuine ones (over the message, over its hash), byte
//    for byte, trusted comment included: whatever
//    else a file may vary (comments, blanks, line ends), no second signature
//    or comment passes.
//  - The whole package check with the Base64 of the input as signature text
//    agrees with parsing and verifying it step by step.

#include <sodium.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check.hpp"
#include "platform_core/ipc/message_codec.hpp"
#include "updates/minisign.hpp"

namespace {

using namespace kiv::updates;
using kiv::platform::ipc::base64_encode;

constexpr std::string_view kMessage = "the package of release 1.2.3";

struct Genuine {
  MinisignPublicKey key;
  MinisignSignature signature;  // over the message itself
  MinisignSignature prehashed;  // over its BLAKE2b-512 hash
  std::string keyFileBase64;
};

template <class... Parts>
std::string base64_of(const Parts&... parts) {
  std::vector<std::uint8_t> bytes;
  (bytes.insert(bytes.end(), std::begin(parts), std::end(parts)), ...);
  return base64_encode(bytes);
}

std::span<const std::uint8_t> message_bytes() {
  return {reinterpret_cast<const std::uint8_t*>(kMessage.data()), kMessage.size()};
}

MinisignSignature sign(std::array<std::uint8_t, 2> algorithm, const KeyId& keyId, std::span<const std::uint8_t> signed_,
                       const std::array<std::uint8_t, 64>& secret) {
  MinisignSignature s;
  s.algorithm = algorithm;
  s.keyId = keyId;
  crypto_sign_detached(s.signature.data(), nullptr, signed_.data(), signed_.size(), secret.data());
  s.trustedComment = "timestamp:1 file:package";
  std::vector<std::uint8_t> global(s.signature.begin(), s.signature.end());
  global.insert(global.end(), s.trustedComment.begin(), s.trustedComment.end());
  crypto_sign_detached(s.globalSignature.data(), nullptr, global.data(), global.size(), secret.data());
  return s;
}

// A fixed throw-away key pair (a constant seed) and its two signatures of
// kMessage.
const Genuine& genuine() {
  static const Genuine made = [] {
    FUZZ_CHECK(sodium_init() >= 0);
    std::array<std::uint8_t, crypto_sign_SEEDBYTES> seed{};
    seed.fill(7);
    std::array<std::uint8_t, 32> pk{};
    std::array<std::uint8_t, 64> sk{};
    crypto_sign_seed_keypair(pk.data(), sk.data(), seed.data());
    Genuine g;
    g.key.algorithm = {'E', 'd'};
    g.key.keyId = {1, 2, 3, 4, 5, 6, 7, 8};
    g.key.key = pk;
    g.signature = sign({'E', 'd'}, g.key.keyId, message_bytes(), sk);
    std::array<std::uint8_t, 64> hash{};
    crypto_generichash(hash.data(), hash.size(), message_bytes().data(), kMessage.size(), nullptr, 0);
    g.prehashed = sign({'E', 'D'}, g.key.keyId, hash, sk);
    const std::string keyFile = "untrusted comment: key\n" + base64_of(g.key.algorithm, g.key.keyId, g.key.key) + "\n";
    g.keyFileBase64 = base64_of(keyFile);
    return g;
  }();
  return made;
}

std::string key_file(const MinisignPublicKey& k) {
  return "untrusted comment: again\n" + base64_of(k.algorithm, k.keyId, k.key) + "\n";
}

std::string signature_file(const MinisignSignature& s) {
  return "untrusted comment: again\n" + base64_of(s.algorithm, s.keyId, s.signature) +
         "\ntrusted comment: " + s.trustedComment + "\n" + base64_of(s.globalSignature) + "\n";
}

bool same(const MinisignSignature& a, const MinisignSignature& b) {
  return a.algorithm == b.algorithm && a.keyId == b.keyId && a.signature == b.signature &&
         a.trustedComment == b.trustedComment && a.globalSignature == b.globalSignature;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Genuine& g = genuine();

  if (const auto key = parse_minisign_public_key(text)) {
    FUZZ_CHECK((key.value().algorithm == std::array<std::uint8_t, 2>{'E', 'd'}));
    const auto again = parse_minisign_public_key(key_file(key.value()));
    FUZZ_CHECK(again && again.value().algorithm == key.value().algorithm &&
               again.value().keyId == key.value().keyId && again.value().key == key.value().key);
  }

  const auto signature = parse_minisign_signature(text);
  if (signature) {
    const MinisignSignature& s = signature.value();
    FUZZ_CHECK((s.algorithm == std::array<std::uint8_t, 2>{'E', 'd'} ||
                s.algorithm == std::array<std::uint8_t, 2>{'E', 'D'}));
    FUZZ_CHECK(s.trustedComment.find('\n') == std::string::npos);
    // A comment that ends in a carriage return cannot be written back on
    // one line: the reader takes that return as part of the line break.
    if (!s.trustedComment.ends_with('\r')) {
      const auto again = parse_minisign_signature(signature_file(s));
      FUZZ_CHECK(again && same(again.value(), s));
    }
    const kiv::Status verified = verify_minisign(g.key, s, message_bytes());
    if (verified) FUZZ_CHECK(same(s, g.signature) || same(s, g.prehashed));
  }

  // The package check reads the file from its Base64 text; only valid UTF-8
  // gets as far as the signature.
  const kiv::Status whole = verify_package_signature(g.keyFileBase64, base64_encode(std::span(data, size)), message_bytes());
  if (whole) FUZZ_CHECK(signature && (same(signature.value(), g.signature) || same(signature.value(), g.prehashed)));
  return 0;
}
