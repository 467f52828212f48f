#pragma once
// Minisign public keys and signatures, and the check of data against them
// (Ed25519 over the data itself or over its BLAKE2b-512 hash, plus the global
// signature over the trusted comment).

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace kiv::updates {

using KeyId = std::array<std::uint8_t, 8>;

struct MinisignPublicKey {
  std::array<std::uint8_t, 2> algorithm{};
  KeyId keyId{};
  std::array<std::uint8_t, 32> key{};
};

struct MinisignSignature {
  std::array<std::uint8_t, 2> algorithm{};
  KeyId keyId{};
  std::array<std::uint8_t, 64> signature{};
  std::string trustedComment;  // without its "trusted comment: " prefix
  std::array<std::uint8_t, 64> globalSignature{};
};

// The text of a public key file: untrusted comment line, key line.
Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text);
// The text of a signature file: untrusted comment, signature, trusted
// comment, global signature.
Result<MinisignSignature> parse_minisign_signature(std::string_view text);

Status verify_minisign(const MinisignPublicKey& key, const MinisignSignature& signature,
                       std::span<const std::uint8_t> data);

// The whole check of a downloaded package: both texts are the Base64 form of
// the complete key file and signature file.
Status verify_package_signature(std::string_view publicKeyBase64, std::string_view signatureBase64,
                                std::span<const std::uint8_t> data);
// The same check, answering the signature's trusted comment once it verified.
Result<std::string> verified_trusted_comment(std::string_view publicKeyBase64,
                                             std::string_view signatureBase64,
                                             std::span<const std::uint8_t> data);

}  // namespace kiv::updates
