/*
 * Turns the update feed's JSON into a ReleaseManifest, picks the package entry for a platform key
 * and decides whether a release is newer than the current version. Parsing reads the fields in a
 * fixed order through small typed helpers, and the first error is returned at once. The result has
 * either a platforms map or a single flat entry, and choose_release_entry relies on that split.
 */
#include "updates/release_manifest.hpp"

#include "updates/rfc3339.hpp"
#include "updates/url_scheme.hpp"

namespace kiv::updates {
namespace {

using nlohmann::json;

Error missing_field(std::string_view name) { return Error{"missing field `" + std::string(name) + "`"}; }

Error wrong_type(std::string_view name, const json& value, std::string_view wanted) {
  return Error{"invalid type for `" + std::string(name) + "`: " + std::string(value.type_name()) +
               ", expected " + std::string(wanted)};
}

// A string member; absent and null give none.
Result<std::optional<std::string>> optional_string(const json& object, std::string_view name) {
  const auto it = object.find(name);
  if (it == object.end() || it->is_null()) return std::optional<std::string>{};
  if (!it->is_string()) return wrong_type(name, *it, "a string");
  return std::optional<std::string>(it->get<std::string>());
}

// Testing for presence first keeps two errors apart: an absent member is reported as missing,
// while an explicit null is reported as a wrong type, "null, expected a string".
Result<std::string> required_string(const json& object, std::string_view name) {
  if (!object.contains(name)) return missing_field(name);
  auto value = optional_string(object, name);
  if (!value) return Error{value.error()};
  if (!value.value()) return wrong_type(name, nullptr, "a string");
  return std::move(*value.value());
}

// Absolute here means that url_scheme finds a scheme; its error text becomes the reason in
// brackets.
Status check_absolute_url(const std::string& url) {
  if (auto scheme = url_scheme(url); !scheme) {
    return Error{"invalid value for `url`: `" + url_for_text(url) + "` is not an absolute URL (" +
                 scheme.error() + ")"};
  }
  return Status::ok();
}

Result<ReleaseEntry> read_entry(const json& value) {
  if (!value.is_object()) return wrong_type("platforms", value, "a map of release entries");
  auto url = required_string(value, "url");
  if (!url) return Error{url.error()};
  if (Status s = check_absolute_url(url.value()); !s) return Error{s.error()};
  auto signature = required_string(value, "signature");
  if (!signature) return Error{signature.error()};
  return ReleaseEntry{std::move(url.value()), std::move(signature.value())};
}

// "version", also accepted as "name"; any number of leading "v" are dropped.
Result<config::SemVer> read_version(const json& object) {
  const bool hasVersion = object.contains("version");
  const bool hasName = object.contains("name");
  if (hasVersion && hasName) return Error{"duplicate field `version`"};
  if (!hasVersion && !hasName) return missing_field("version");
  // Presence alone selects the key, so a null "version" fails as a wrong type, and having both
  // keys fails even if one is null.
  const char* key = hasVersion ? "version" : "name";
  auto text = required_string(object, key);
  if (!text) return Error{text.error()};
  // This view points into text, which must outlive it. Stripping moves only the view, so "vv1.2.3"
  // is parsed as "1.2.3" while the error below still quotes the full original.
  std::string_view version = text.value();
  while (version.starts_with('v')) version.remove_prefix(1);
  auto parsed = config::parse_semver(version);
  if (!parsed) return Error{"invalid semantic version `" + text.value() + "`"};
  return *parsed;
}

// Compares position by position, and the first difference decides. For example, ["9"] is less than
// ["10"] as numbers, and ["5"] is less than ["a"] because a numeric identifier ranks below any
// other.
std::strong_ordering compare_identifier_lists(const std::vector<std::string>& a,
                                              const std::vector<std::string>& b) {
  const auto numeric = [](const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
  };
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const bool an = numeric(a[i]), bn = numeric(b[i]);
    if (an && bn) {
      // As numbers of any size: without leading zeros, the longer run is
      // the larger, and runs of one length compare as text.
      const auto strip = [](const std::string& s) {
        // An identifier of zeros only becomes "0", so "000" equals "0", and "007" equals "7".
        const auto first = s.find_first_not_of('0');
        return first == std::string::npos ? std::string("0") : s.substr(first);
      };
      const std::string x = strip(a[i]), y = strip(b[i]);
      if (x.size() != y.size()) return x.size() <=> y.size();
      if (auto c = x <=> y; c != 0) return c;
    } else if (an != bn) {
      return an ? std::strong_ordering::less : std::strong_ordering::greater;
    } else if (auto c = a[i] <=> b[i]; c != 0) {
      return c;
    }
  }
  // All shared positions are equal, so the longer list is greater: ["1"] is less than ["1", "0"],
  // and an empty list is less than any other.
  return a.size() <=> b.size();
}

std::string candidate_list(const std::vector<std::string>& candidates) {
  std::string out = "[";
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (i) out += ", ";
    out += "\"" + candidates[i] + "\"";
  }
  return out + "]";
}

}  // namespace

Result<ReleaseManifest> parse_release_manifest(json document) {
  if (!document.is_object()) return Error{"invalid type: " + std::string(document.type_name()) + ", expected a release manifest object"};
  ReleaseManifest manifest;
  // The document is moved before anything is read, so all reading below must go through object;
  // the parameter no longer holds the manifest.
  manifest.json = std::move(document);
  const json& object = manifest.json;

  auto version = read_version(object);
  if (!version) return Error{version.error()};
  manifest.version = std::move(version.value());

  auto notes = optional_string(object, "notes");
  if (!notes) return Error{notes.error()};
  manifest.notes = std::move(notes.value());

  auto pubDate = optional_string(object, "pub_date");
  if (!pubDate) return Error{pubDate.error()};
  if (pubDate.value()) {
    if (Status s = check_rfc3339(*pubDate.value()); !s) return Error{"invalid value for `pub_date`: " + s.error()};
  }
  manifest.pubDate = std::move(pubDate.value());

  const auto platforms = object.find("platforms");
  // A null "platforms" counts as absent and leads to the flat form. When the map is present, a
  // top-level "url" or "signature" is not read.
  if (platforms != object.end() && !platforms->is_null()) {
    if (!platforms->is_object()) return wrong_type("platforms", *platforms, "a map of release entries");
    std::map<std::string, ReleaseEntry> entries;
    // Every entry is checked, not just the one this program needs, so one bad entry rejects the
    // whole manifest. An empty object passes here, but choose_release_entry then finds nothing in
    // it.
    for (const auto& [key, value] : platforms->items()) {
      auto entry = read_entry(value);
      if (!entry) return Error{entry.error()};
      entries.emplace(key, std::move(entry.value()));
    }
    manifest.platforms = std::move(entries);
    return manifest;
  }

  auto url = optional_string(object, "url");
  if (!url) return Error{url.error()};
  if (!url.value()) return Error{"the `url` field was not set on the updater response"};
  if (Status s = check_absolute_url(*url.value()); !s) return Error{s.error()};
  auto signature = optional_string(object, "signature");
  if (!signature) return Error{signature.error()};
  if (!signature.value()) return Error{"the `signature` field was not set on the updater response"};
  manifest.flat = ReleaseEntry{std::move(*url.value()), std::move(*signature.value())};
  return manifest;
}

Result<ReleaseEntry> choose_release_entry(const ReleaseManifest& manifest,
                                          const std::vector<std::string>& candidates) {
  // The order of candidates sets the preference, not the order of the map: with candidates "a",
  // "b" and entries for both, "a" wins. An empty candidate list gives the error even for a flat
  // manifest.
  for (const std::string& key : candidates) {
    if (!manifest.platforms) return manifest.flat;
    if (auto it = manifest.platforms->find(key); it != manifest.platforms->end()) return it->second;
  }
  return Error{"None of the fallback platforms `" + candidate_list(candidates) +
               "` were found in the response `platforms` object"};
}

bool is_newer_release(const config::SemVer& release, const config::SemVer& current) {
  // Build metadata counts only when the precedence is equal: ["10"] is then newer than ["9"],
  // while two identical versions give false, so the same release is not offered as newer.
  if (auto c = config::compare_precedence(release, current); c != 0) return c > 0;
  return compare_identifier_lists(release.buildMetadata, current.buildMetadata) > 0;
}

}  // namespace kiv::updates
