/*
 * Finds embedded files through a perfect hash and unpacks them with Brotli. A key is hashed into
 * three words: one picks a displacement, and the other two combine with it into a single slot,
 * whose stored key then confirms or denies the match. Assets and the script hashes of single pages
 * share this lookup. The tables must have been laid out with the same hash steps, so changing any
 * of them calls for new tables.
 */
#include "config/asset_table.hpp"

#include <brotli/decode.h>

namespace kiv::config {
namespace {

constexpr std::uint64_t kFnvBasis = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

// The seed enters through the start value, so the same key hashes differently under another seed.
std::uint64_t fnv1a(std::uint64_t seed, std::string_view bytes) {
  std::uint64_t h = kFnvBasis ^ seed;
  for (unsigned char b : bytes) {
    h ^= b;
    h *= kFnvPrime;
  }
  return h;
}

std::uint64_t splitmix64(std::uint64_t x) {
  std::uint64_t z = x + 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

}  // namespace

KeyWords key_words(std::uint64_t seed, std::string_view key) {
  const std::uint64_t a = fnv1a(seed, key);
  const std::uint64_t b = splitmix64(a);
  return {static_cast<std::uint32_t>(a >> 32), static_cast<std::uint32_t>(a),
          static_cast<std::uint32_t>(b)};
}

std::uint32_t slot_of(const KeyWords& words, const Displacement& d, std::uint32_t size) {
  // With d2 = 3, f1 = 5, d1 = 2 and f2 = 7 the sum is 20, which is slot 4 of 8.
  const std::uint32_t mixed = d.d2 + words.f1 * d.d1 + words.f2;  // wraps mod 2^32 on purpose
  return mixed % size;
}

template <class Entry>
const Entry* PerfectHash<Entry>::find(std::string_view key) const {
  // Both counts serve as divisors below, so an empty table has to end here.
  if (displacementCount == 0 || entryCount == 0) return nullptr;
  const KeyWords words = key_words(seed, key);
  const Displacement& d = displacements[words.g % displacementCount];
  const Entry& entry = entries[slot_of(words, d, entryCount)];
  // An unknown key lands on some slot too, so the stored key decides.
  return std::string_view(entry.key) == key ? &entry : nullptr;
}

template struct PerfectHash<AssetEntry>;
template struct PerfectHash<PageHashEntry>;

std::optional<std::vector<std::uint8_t>> EmbeddedAssets::fetch(std::string_view key) const {
  const AssetEntry* entry = table_.assets.find(key);
  if (!entry) return std::nullopt;
  std::vector<std::uint8_t> out(entry->originalSize);
  // Goes in as the room in out and comes back as the number of bytes written.
  size_t decodedSize = out.size();
  const BrotliDecoderResult result =
      BrotliDecoderDecompress(entry->size, entry->data, &decodedSize, out.data());
  // A damaged stream, or one that decodes to another length, counts as missing.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decodedSize != entry->originalSize) {
    return std::nullopt;
  }
  return out;
}

void EmbeddedAssets::enumerate(
    const std::function<void(std::string_view, std::span<const std::uint8_t>)>& visit) const {
  for (const AssetEntry& entry : table_.assets.view()) {
    // Hands over the bytes as stored, still compressed, unlike fetch.
    visit(entry.key, std::span<const std::uint8_t>(entry.data, entry.size));
  }
}

std::vector<HashSource> EmbeddedAssets::hashes_for(std::string_view page) const {
  std::vector<HashSource> out(table_.scriptHashes.view().begin(), table_.scriptHashes.view().end());
  // A page without an entry of its own gets the shared hashes alone.
  if (const PageHashEntry* own = table_.pageHashes.find(page)) {
    out.insert(out.end(), own->hashes.view().begin(), own->hashes.view().end());
  }
  return out;
}

std::string asset_key_for(std::string_view requestPath) {
  if (requestPath.empty() || requestPath == "/") return "/index.html";
  if (requestPath.front() != '/') {
    std::string key;
    key.reserve(requestPath.size() + 1);
    return key.append("/").append(requestPath);
  }
  return std::string(requestPath);
}

}  // namespace kiv::config
