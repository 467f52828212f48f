// The update feed's release manifest, read from the text as the update check
// reads a response body. For an accepted manifest:
//  - the version prints as the manifest's "version" (or "name") without its
//    leading "v"s, and a date is an RFC 3339 date-time;
//  - every package has an absolute URL, whole (no NUL that would cut it
//    short where it is used), and choosing an entry gives the one listed
//    under the first candidate that has one;
//  - the manifest written again from the values read reads back equal;
//  - a release is never newer than itself.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "check.hpp"
#include "config/bounded_json.hpp"
#include "updates/release_manifest.hpp"
#include "updates/rfc3339.hpp"
#include "updates/url_scheme.hpp"

namespace {

using namespace kiv::updates;
using nlohmann::json;

json rewritten(const ReleaseManifest& m) {
  json out = {{"version", kiv::config::to_string(m.version)}};
  if (m.notes) out["notes"] = *m.notes;
  if (m.pubDate) out["pub_date"] = *m.pubDate;
  if (m.platforms) {
    json platforms = json::object();
    for (const auto& [key, entry] : *m.platforms) platforms[key] = {{"url", entry.url}, {"signature", entry.signature}};
    out["platforms"] = platforms;
  } else {
    out["url"] = m.flat.url;
    out["signature"] = m.flat.signature;
  }
  return out;
}

bool same(const ReleaseManifest& a, const ReleaseManifest& b) {
  return a.version == b.version && a.notes == b.notes && a.pubDate == b.pubDate && a.platforms == b.platforms &&
         a.flat == b.flat;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read = kiv::config::read_bounded_json(text);
  if (!read) return 0;
  const json& document = read.value();
  const auto parsed = parse_release_manifest(document);
  if (!parsed) {
    FUZZ_CHECK(!parsed.error().empty());
    return 0;
  }
  const ReleaseManifest& m = parsed.value();

  std::string version = document.contains("version") ? document["version"] : document["name"];
  while (version.starts_with('v')) version.erase(0, 1);
  FUZZ_CHECK(kiv::config::to_string(m.version) == version);
  if (m.pubDate) FUZZ_CHECK(check_rfc3339(*m.pubDate));
  FUZZ_CHECK(!is_newer_release(m.version, m.version));

  if (m.platforms) {
    std::vector<std::string> keys;
    for (const auto& [key, entry] : *m.platforms) {
      FUZZ_CHECK(url_scheme(entry.url));
      FUZZ_CHECK(entry.url.find('\0') == std::string::npos);
      keys.push_back(key);
    }
    const std::string absent = "no-such-platform-" + std::to_string(keys.size());
    if (!keys.empty()) {
      const auto chosen = choose_release_entry(m, {absent, keys.back(), keys.front()});
      FUZZ_CHECK(chosen && chosen.value() == m.platforms->at(keys.back()));
    }
    if (!m.platforms->contains(absent)) FUZZ_CHECK(!choose_release_entry(m, {absent}));
  } else {
    FUZZ_CHECK(url_scheme(m.flat.url));
    FUZZ_CHECK(m.flat.url.find('\0') == std::string::npos);
    const auto chosen = choose_release_entry(m, {"any"});
    FUZZ_CHECK(chosen && chosen.value() == m.flat);
  }

  const auto again = parse_release_manifest(rewritten(m));
  FUZZ_CHECK(again && same(again.value(), m));
  return 0;
}
