#pragma once
// The page's files, built into the program: a static perfect-hash map from
// web path to one Brotli stream per file, and the Content-Security-Policy
// hash sources of the page's scripts. The table only refers to read-only
// data, so copying it copies no asset bytes.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kiv::config {

struct Displacement {
  std::uint32_t d1;
  std::uint32_t d2;
};

struct AssetEntry {
  const char* key;  // web path, always beginning with "/"
  const unsigned char* data;  // the compressed stream
  std::uint32_t size;
  std::uint32_t originalSize;
};

enum class HashKind { Script, Style };

struct HashSource {
  HashKind kind;
  const char* text;  // 'sha256-<base64>' including the single quotes

  friend bool operator==(const HashSource& a, const HashSource& b) {
    return a.kind == b.kind && std::string_view(a.text) == std::string_view(b.text);
  }
};

struct HashList {
  const HashSource* items;
  std::uint32_t count;

  std::span<const HashSource> view() const { return {items, count}; }
};

struct PageHashEntry {
  const char* key;  // an HTML page's web path
  HashList hashes;
};

// One hash, one slot, one comparison: the build step chose the seed and the
// displacements so that every key has a slot of its own.
template <class Entry>
struct PerfectHash {
  std::uint64_t seed;
  const Displacement* displacements;
  std::uint32_t displacementCount;
  const Entry* entries;
  std::uint32_t entryCount;

  const Entry* find(std::string_view key) const;
  std::span<const Entry> view() const { return {entries, entryCount}; }
};

using PerfectHashMap = PerfectHash<AssetEntry>;
using PageHashMap = PerfectHash<PageHashEntry>;

struct AssetTable {
  PerfectHashMap assets;
  HashList scriptHashes;
  PageHashMap pageHashes;
};

// The slot of a key in a table of `size` entries, given its displacement pair.
struct KeyWords {
  std::uint32_t g;
  std::uint32_t f1;
  std::uint32_t f2;
};
KeyWords key_words(std::uint64_t seed, std::string_view key);
std::uint32_t slot_of(const KeyWords& words, const Displacement& d, std::uint32_t size);

// How the shell reaches the page's files.
class AssetProvider {
 public:
  virtual ~AssetProvider() = default;
  virtual void setup() {}
  // The file's bytes, decompressed into a new buffer; absent for an unknown
  // key or a stream that does not decompress to its recorded size.
  virtual std::optional<std::vector<std::uint8_t>> fetch(std::string_view key) const = 0;
  // Every entry as (key, compressed bytes), in stored order.
  virtual void enumerate(
      const std::function<void(std::string_view, std::span<const std::uint8_t>)>& visit) const = 0;
  // The script hashes of every page together with the page's own.
  virtual std::vector<HashSource> hashes_for(std::string_view page) const = 0;
};

class EmbeddedAssets final : public AssetProvider {
 public:
  explicit EmbeddedAssets(const AssetTable& table) : table_(table) {}

  std::optional<std::vector<std::uint8_t>> fetch(std::string_view key) const override;
  void enumerate(const std::function<void(std::string_view, std::span<const std::uint8_t>)>& visit)
      const override;
  std::vector<HashSource> hashes_for(std::string_view page) const override;

  const AssetTable& table() const { return table_; }

 private:
  AssetTable table_;
};

// The table key for the path of a requested address: the start page for ""
// and "/", and a leading "/" for a relative path.
std::string asset_key_for(std::string_view requestPath);

// The page built into this program.
extern const AssetTable kPageAssets;

}  // namespace kiv::config
