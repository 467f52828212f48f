/*
 * Checks data against a minisign signature in stages: Base64 settings become text, the text
 * becomes fixed-size fields, and libsodium checks those fields. A stage that fails ends the chain
 * with its own error, so cryptography runs on completely parsed input only.
 * verified_trusted_comment() runs the whole chain, and verify_package_signature() reuses it and
 * drops the comment. The comment is handed out after both the data signature and the global
 * signature have passed.
 */
#include "updates/minisign.hpp"

#include <glib.h>
#include <sodium.h>

#include <algorithm>
#include <vector>

#include "config/base64.hpp"

namespace kiv::updates {
namespace {

using config::decode_base64;

// The blank after the colon is part of both prefixes, so a line without it is rejected.
constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
constexpr std::array<std::uint8_t, 2> kEd{'E', 'd'};  // signs the data itself
constexpr std::array<std::uint8_t, 2> kEdPrehashed{'E', 'D'};  // signs its BLAKE2b-512 hash

Error invalid_encoding() { return Error{"Invalid encoding in minisign data"}; }

// Splits on line feeds; a carriage return before one belongs to the break.
std::vector<std::string_view> lines_of(std::string_view text) {
  // The views point into `text`, which must outlive them. A final line break adds no empty line:
  // "a\r\nb\n" gives "a" and "b", and empty text gives no lines.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string_view trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// One Base64 line of the file, which must decode to exactly `size` bytes.
Result<std::vector<std::uint8_t>> binary_line(std::string_view line, std::size_t size) {
  auto bytes = decode_base64(trim(line));
  // The exact size is what keeps the fixed offsets passed to copy_into() within the bytes.
  if (!bytes || bytes.value().size() != size) return invalid_encoding();
  return bytes;
}

// The target array sets how many bytes are copied. There is no bounds check, so `at` plus N must
// not exceed the size of `from`.
template <std::size_t N>
void copy_into(std::array<std::uint8_t, N>& to, const std::vector<std::uint8_t>& from, std::size_t at) {
  std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(at), N, to.begin());
}

void ensure_sodium() {
  // Safe to call from any thread, any number of times.
  if (sodium_init() < 0) std::abort();
}

// The fixed extent of 64 makes a signature of another length a compile-time matter; libsodium
// answers 0 for a valid one.
bool ed25519_valid(std::span<const std::uint8_t, 64> signature, std::span<const std::uint8_t> message,
                   const std::array<std::uint8_t, 32>& key) {
  return crypto_sign_verify_detached(signature.data(), message.data(), message.size(), key.data()) == 0;
}

// The decoded text of a Base64 setting, which must be UTF-8.
Result<std::string> decode_text(std::string_view base64) {
  auto bytes = decode_base64(base64);
  if (!bytes) return Error{bytes.error()};
  std::string text(bytes.value().begin(), bytes.value().end());
  // With the length given, a zero byte inside the text fails the check instead of ending it early.
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    return Error{"The text " + std::string(base64) +
                 " could not be decoded, please check if it is a valid base64 string. It must be the "
                 "contents of the signature file that the packaging tool writes, as a string."};
  }
  return text;
}

}  // namespace

Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text) {
  const auto lines = lines_of(text);
  if (lines.size() < 2 || !lines[0].starts_with(kUntrustedPrefix)) return invalid_encoding();
  // 42 bytes are 2 of algorithm, 8 of key id and 32 of key, hence the offsets 0, 2 and 10 below.
  auto bytes = binary_line(lines[1], 42);
  if (!bytes) return Error{bytes.error()};
  MinisignPublicKey key;
  copy_into(key.algorithm, bytes.value(), 0);
  copy_into(key.keyId, bytes.value(), 2);
  copy_into(key.key, bytes.value(), 10);
  // A key is marked "Ed" even when its signatures are of the prehashed kind; "ED" is accepted in
  // signatures only.
  if (key.algorithm != kEd) return Error{"Unexpected signature algorithm"};
  return key;
}

Result<MinisignSignature> parse_minisign_signature(std::string_view text) {
  const auto lines = lines_of(text);
  if (lines.size() < 4 || !lines[0].starts_with(kUntrustedPrefix) ||
      !lines[2].starts_with(kTrustedPrefix)) {
    return invalid_encoding();
  }
  // 74 bytes are 2 of algorithm, 8 of key id and 64 of signature.
  auto first = binary_line(lines[1], 74);
  if (!first) return Error{first.error()};
  auto global = binary_line(lines[3], 64);
  if (!global) return Error{global.error()};
  MinisignSignature sig;
  copy_into(sig.algorithm, first.value(), 0);
  copy_into(sig.keyId, first.value(), 2);
  copy_into(sig.signature, first.value(), 10);
  copy_into(sig.globalSignature, global.value(), 0);
  // Kept as written, blanks included: the global signature covers these very bytes, and trimming
  // them would make a genuine signature fail.
  sig.trustedComment = std::string(lines[2].substr(kTrustedPrefix.size()));
  if (sig.algorithm != kEd && sig.algorithm != kEdPrehashed) {
    return Error{"This signature algorithm is not supported by this implementation"};
  }
  return sig;
}

Status verify_minisign(const MinisignPublicKey& key, const MinisignSignature& signature,
                       std::span<const std::uint8_t> data) {
  ensure_sodium();
  // The id is a label and proves nothing; comparing it first gives a clearer error than a failed
  // signature would.
  if (key.keyId != signature.keyId) {
    return Error{"The signature was created with a different key than the one provided"};
  }
  bool valid = false;
  if (signature.algorithm == kEdPrehashed) {
    std::array<std::uint8_t, 64> hash{};
    // Without a key and with 64 bytes of output this is plain BLAKE2b-512. The signature's
    // algorithm decides whether the hash or the data is the signed message.
    crypto_generichash(hash.data(), hash.size(), data.data(), data.size(), nullptr, 0);
    valid = ed25519_valid(signature.signature, hash, key.key);
  } else {
    valid = ed25519_valid(signature.signature, data, key.key);
  }
  if (!valid) return Error{"The signature verification failed"};

  // The trusted comment is bound to the signature by the global signature.
  std::vector<std::uint8_t> global(signature.signature.begin(), signature.signature.end());
  // The signed message is the 64 signature bytes followed directly by the comment without its
  // prefix, so a comment of 10 bytes makes 74.
  global.insert(global.end(), signature.trustedComment.begin(), signature.trustedComment.end());
  if (!ed25519_valid(signature.globalSignature, global, key.key)) {
    return Error{"The signature verification failed"};
  }
  return Status::ok();
}

Result<std::string> verified_trusted_comment(std::string_view publicKeyBase64,
                                             std::string_view signatureBase64,
                                             std::span<const std::uint8_t> data) {
  auto keyText = decode_text(publicKeyBase64);
  if (!keyText) return Error{keyText.error()};
  auto key = parse_minisign_public_key(keyText.value());
  if (!key) return Error{key.error()};
  auto signatureText = decode_text(signatureBase64);
  if (!signatureText) return Error{signatureText.error()};
  auto signature = parse_minisign_signature(signatureText.value());
  if (!signature) return Error{signature.error()};
  if (Status s = verify_minisign(key.value(), signature.value(), data); !s) return Error{s.error()};
  return std::move(signature.value().trustedComment);
}

Status verify_package_signature(std::string_view publicKeyBase64, std::string_view signatureBase64,
                                std::span<const std::uint8_t> data) {
  auto comment = verified_trusted_comment(publicKeyBase64, signatureBase64, data);
  if (!comment) return Error{comment.error()};
  return Status::ok();
}

}  // namespace kiv::updates
