/*
 * Compares packed asset tables with the folders they were built from, decompressing and hashing
 * here independently of the table's own lookup. The shared helper reads a folder into a map keyed
 * like the table, then checks keys, bytes and script hashes in both directions; it runs on the
 * fixture table and on the built page's table. The other tests cover exact lookup, forming a key
 * from a request path, and streams that do not decode to their recorded size.
 */
#include <brotli/decode.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "config/asset_table.hpp"

namespace kiv::config {
extern const AssetTable kFixtureAssets;
namespace {

namespace fs = std::filesystem;

// Keys take the table's form: a slash, then the path relative to the root with forward slashes, so
// root/_app/main.js becomes "/_app/main.js". Directories get no entry, while an empty file gets an
// empty vector.
std::map<std::string, std::vector<std::uint8_t>> files_under(const fs::path& root) {
  std::map<std::string, std::vector<std::uint8_t>> out;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    out["/" + fs::relative(entry.path(), root).generic_string()] =
        std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

std::string hash_source(const std::vector<std::uint8_t>& bytes) {
  GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(sum, bytes.data(), bytes.size());
  guint8 digest[32];
  // Goes in as the room in the buffer and comes back as the number of bytes written.
  gsize length = sizeof digest;
  g_checksum_get_digest(sum, digest, &length);
  g_checksum_free(sum);
  gchar* b64 = g_base64_encode(digest, length);
  std::string out = std::string("'sha256-") + b64 + "'";
  g_free(b64);
  return out;
}

// Every built file is in the table, decompresses to its exact bytes, and
// every script carries a hash that an independent digest reproduces.
void expect_table_matches_folder(const AssetTable& table, const fs::path& folder) {
  const auto files = files_under(folder);
  // An empty folder would leave nothing to compare. The assertion returns from this helper only,
  // not from the calling test.
  ASSERT_FALSE(files.empty()) << folder;
  const EmbeddedAssets assets(table);

  std::set<std::string> keys;
  assets.enumerate([&](std::string_view key, std::span<const std::uint8_t> stored) {
    keys.emplace(key);
    // Enumeration hands out the compressed stream.
    std::vector<std::uint8_t> decoded(files.at(std::string(key)).size() + 1);
    // The buffer has one spare byte, so a stream that decodes to one byte too many shows up as a
    // mismatch below, and a longer one fails to decode. A key without a file makes files.at throw.
    // The size goes in as capacity and comes out as the decoded length.
    size_t size = decoded.size();
    ASSERT_EQ(BrotliDecoderDecompress(stored.size(), stored.data(), &size, decoded.data()),
              BROTLI_DECODER_RESULT_SUCCESS);
    decoded.resize(size);
    EXPECT_EQ(decoded, files.at(std::string(key)));
  });
  std::set<std::string> expected;
  for (const auto& [key, bytes] : files) expected.insert(key);
  // The callback only sees keys that the table has; this comparison also finds files that the
  // table lacks.
  EXPECT_EQ(keys, expected);

  std::set<std::string> hashes;
  for (const HashSource& h : assets.hashes_for("/index.html")) {
    EXPECT_EQ(h.kind, HashKind::Script);
    // A 32-byte digest is 44 characters in Base64; with "'sha256-" (8) and the closing quote (1)
    // that makes 53.
    EXPECT_EQ(std::string_view(h.text).size(), 53u);
    hashes.insert(h.text);
  }
  std::set<std::string> scriptHashes;
  for (const auto& [key, bytes] : files) {
    const auto fetched = assets.fetch(key);
    ASSERT_TRUE(fetched) << key;
    EXPECT_EQ(*fetched, bytes) << key;
    if (key.ends_with(".js")) scriptHashes.insert(hash_source(*fetched));
  }
  // As sets, order and repeats do not count: two scripts with the same bytes share one hash. A
  // hash that belongs to no script fails here too.
  EXPECT_EQ(hashes, scriptHashes);
  EXPECT_EQ(assets.hashes_for("/anything.html"), assets.hashes_for("/index.html"));
}

TEST(AssetTable, FixtureTableHoldsEveryFileExactly) {
  expect_table_matches_folder(kFixtureAssets, KIV_ASSET_FIXTURE_DIR);
}

TEST(AssetTable, BuiltPageTableHoldsEveryFileExactly) {
  expect_table_matches_folder(kPageAssets, KIV_WEB_DIST_DIR);
  EXPECT_TRUE(EmbeddedAssets(kPageAssets).fetch("/index.html"));
  EXPECT_TRUE(EmbeddedAssets(kPageAssets).fetch("/favicon.png"));
}

TEST(AssetTable, IncompressibleFileIsStoredCompressedAnyway) {
  const AssetEntry* entry = kFixtureAssets.assets.find("/favicon.png");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->originalSize, 4096u);
  // Compression made this file larger, yet the stream is kept, so a reader can decompress every
  // entry of this table alike.
  EXPECT_GT(entry->size, entry->originalSize);
  EXPECT_EQ(EmbeddedAssets(kFixtureAssets).fetch("/favicon.png")->size(), 4096u);
  EXPECT_EQ(EmbeddedAssets(kFixtureAssets).fetch("/_app/empty.js")->size(), 0u);
}

TEST(AssetTable, LookupIsExact) {
  const EmbeddedAssets assets(kFixtureAssets);
  // Lookup does not normalise: a missing slash, other case, a prefix, a directory, a ".." segment
  // or a query string each miss.
  for (const char* miss : {"index.html", "/", "", "/INDEX.HTML", "/index.htmlx", "/index.htm",
                           "/_app", "/_app/", "/_app/nested/../main.js", "/_app/main.js?x"}) {
    EXPECT_FALSE(assets.fetch(miss)) << miss;
  }
  EXPECT_TRUE(assets.fetch("/_app/nested/chunk.js"));
}

TEST(AssetTable, ShellKeyFormingMapsTheStartPage) {
  EXPECT_EQ(asset_key_for(""), "/index.html");
  EXPECT_EQ(asset_key_for("/"), "/index.html");
  EXPECT_EQ(asset_key_for("index.html"), "/index.html");
  EXPECT_EQ(asset_key_for("/_app/a.js"), "/_app/a.js");
}

TEST(AssetTable, DamagedStreamCountsAsMissing) {
  static const unsigned char kGarbage[] = {0xff, 0xff, 0xff, 0xff, 0x00, 0x13};
  // A valid stream of 3 bytes ("abc") whose recorded size is wrong.
  static const unsigned char kAbc[] = {0x0b, 0x01, 0x80, 0x61, 0x62, 0x63, 0x03};
  const AssetEntry entries[] = {{"/bad", kGarbage, sizeof kGarbage, 10},
                                {"/short", kAbc, sizeof kAbc, 5}};
  // Build a table over the two entries with a displacement that we search.
  for (std::uint32_t d2 = 0; d2 < 64; ++d2) {
    const Displacement d[] = {{1, d2}};
    // The 7 here must equal the one given to key_words below, or the search would test different
    // slots from those the lookup uses.
    const AssetTable t{PerfectHashMap{7, d, 1, entries, 2}, HashList{nullptr, 0},
                       PageHashMap{0, nullptr, 0, nullptr, 0}};
    const auto a = slot_of(key_words(7, "/bad"), d[0], 2);
    const auto b = slot_of(key_words(7, "/short"), d[0], 2);
    if (a != 0 || b != 1) continue;
    const EmbeddedAssets assets(t);
    EXPECT_FALSE(assets.fetch("/bad"));
    EXPECT_FALSE(assets.fetch("/short"));
    return;
  }
  // Reached only when none of the 64 displacements fits, so the test cannot pass without having
  // run its checks.
  FAIL() << "no displacement put the two keys in order";
}

}  // namespace
}  // namespace kiv::config
