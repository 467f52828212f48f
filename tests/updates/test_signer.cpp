/*
 * Writes Minisign key and signature files with libsodium, using a key pair and key id drawn at
 * random when a signer is constructed. The same id goes into both files, which lets a verifier
 * match them before it checks anything else. A signature file carries two signatures: one over the
 * data or its hash, and one over that signature and the trusted comment. Base64 is used for the
 * single lines and again for a whole file when it serves as a setting.
 */
#include "test_signer.hpp"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace kiv::updates::testing {

std::string base64(std::span<const std::uint8_t> bytes) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium did not start");
  // The length macro counts a terminating zero: 3 bytes need 5 characters here, cut to 4 below.
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating zero
  return out;
}

std::string base64(const std::string& text) {
  return base64(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

TestSigner::TestSigner() {
  // Calling sodium_init again is harmless; it returns 1 when already done, so only a negative
  // result is an error.
  if (sodium_init() < 0) throw std::runtime_error("libsodium did not start");
  crypto_sign_keypair(publicKey_.data(), secretKey_.data());
  randombytes_buf(keyId_.data(), keyId_.size());
}

std::string TestSigner::public_key_file() const {
  std::vector<std::uint8_t> line = {'E', 'd'};
  line.insert(line.end(), keyId_.begin(), keyId_.end());
  line.insert(line.end(), publicKey_.begin(), publicKey_.end());
  return "untrusted comment: minisign public key of a test\n" + base64(line) + "\n";
}

std::string TestSigner::signature_file(std::span<const std::uint8_t> data, const SignOptions& options) const {
  std::vector<std::uint8_t> message(data.begin(), data.end());
  if (options.prehashed) {
    // The message becomes the unkeyed 64-byte BLAKE2b hash, which is then signed in place of the
    // data.
    message.assign(64, 0);
    crypto_generichash(message.data(), message.size(), data.data(), data.size(), nullptr, 0);
  }
  std::array<std::uint8_t, 64> signature{};
  crypto_sign_detached(signature.data(), nullptr, message.data(), message.size(), secretKey_.data());

  // The second letter tells the verifier which message was signed. The key file says "Ed" in both
  // cases.
  std::vector<std::uint8_t> line = {'E', static_cast<std::uint8_t>(options.prehashed ? 'D' : 'd')};
  line.insert(line.end(), keyId_.begin(), keyId_.end());
  line.insert(line.end(), signature.begin(), signature.end());

  // Signature bytes first, then the comment's text without its "trusted comment: " label or line
  // break; the verifier must join them the same way.
  std::vector<std::uint8_t> global(signature.begin(), signature.end());
  global.insert(global.end(), options.trustedComment.begin(), options.trustedComment.end());
  std::array<std::uint8_t, 64> globalSignature{};
  crypto_sign_detached(globalSignature.data(), nullptr, global.data(), global.size(), secretKey_.data());

  return "untrusted comment: signature from a test key\n" + base64(line) + "\ntrusted comment: " +
         options.trustedComment + "\n" + base64(globalSignature) + "\n";
}

}  // namespace kiv::updates::testing
