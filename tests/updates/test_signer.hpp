#pragma once
// Minisign key pairs and signatures made at test time with libsodium, in the
// files' own text form; no key is kept anywhere.

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace kiv::updates::testing {

std::string base64(std::span<const std::uint8_t> bytes);
std::string base64(const std::string& text);

struct SignOptions {
  bool prehashed = true;
  std::string trustedComment = "timestamp:1700000000\tfile:package";
};

class TestSigner {
 public:
  TestSigner();

  // The key file's text and its Base64 form (the configuration's value).
  std::string public_key_file() const;
  std::string public_key_base64() const { return base64(public_key_file()); }

  std::string signature_file(std::span<const std::uint8_t> data, const SignOptions& options = {}) const;
  std::string signature_base64(std::span<const std::uint8_t> data, const SignOptions& options = {}) const {
    return base64(signature_file(data, options));
  }

 private:
  std::array<std::uint8_t, 8> keyId_{};
  std::array<std::uint8_t, 32> publicKey_{};
  std::array<std::uint8_t, 64> secretKey_{};
};

}  // namespace kiv::updates::testing
