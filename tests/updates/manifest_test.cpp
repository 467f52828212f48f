// The release manifest, the choice of its entry, the version rule and the
// update settings of the configuration.

#include <gtest/gtest.h>

#include "config/base64.hpp"
#include "config/builtin_config.hpp"
#include "updates/minisign.hpp"
#include "updates/package_kind.hpp"
#include "updates/release_manifest.hpp"
#include "updates/rfc3339.hpp"
#include "updates/updater_settings.hpp"

namespace kiv::updates {
namespace {

using nlohmann::json;

const json kEntry = {{"url", "https://dl.example/p.AppImage"}, {"signature", "c2ln"}};

// EXPECT_TRUE does not stop the test, so a failed parse returns an empty manifest instead of
// reading a value that is not there.
ReleaseManifest parsed(const json& j) {
  auto m = parse_release_manifest(j);
  EXPECT_TRUE(m) << m.error();
  return m ? m.value() : ReleaseManifest{};
}

// A manifest lists its entries under "platforms" or carries a single one at the top level. The
// publication date is checked but kept as written, and a leading "v" of the version is dropped.
TEST(ReleaseManifest, ReadsBothForms) {
  const ReleaseManifest full = parsed({{"version", "v0.4.7"},
                                       {"notes", "Fixes"},
                                       {"pub_date", "2024-05-01T12:30:00.25+02:00"},
                                       {"platforms", {{"linux-x86_64", kEntry}}},
                                       {"url", 5}});  // ignored beside "platforms"
  EXPECT_EQ(config::to_string(full.version), "0.4.7");
  EXPECT_EQ(full.notes, "Fixes");
  EXPECT_EQ(full.pubDate, "2024-05-01T12:30:00.25+02:00");
  ASSERT_TRUE(full.platforms);
  EXPECT_EQ(full.platforms->at("linux-x86_64"), (ReleaseEntry{"https://dl.example/p.AppImage", "c2ln"}));

  // Here "name" stands in for "version", both leading letters "v" go, a null "notes" counts as
  // absent and the unknown "extra" is ignored.
  const ReleaseManifest flat = parsed({{"name", "vv1.2.0-rc.1+b7"}, {"url", "https://dl.example/x"},
                                       {"signature", "s"}, {"notes", nullptr}, {"extra", {1, 2}}});
  EXPECT_EQ(config::to_string(flat.version), "1.2.0-rc.1+b7");
  EXPECT_FALSE(flat.platforms);
  EXPECT_FALSE(flat.notes);
  EXPECT_EQ(flat.flat, (ReleaseEntry{"https://dl.example/x", "s"}));
}

// The expected texts also fix the order of the checks: a manifest with a version alone lacks both
// "url" and "signature", and "url" is the one named. "version" and "name" are the same field, so
// having both is a duplicate even when they agree.
TEST(ReleaseManifest, NamesTheFirstProblem) {
  const struct {
    json manifest;
    const char* error;
  } cases[] = {
      {json::array(), "invalid type: array, expected a release manifest object"},
      {{{"platforms", {{"linux-x86_64", kEntry}}}}, "missing field `version`"},
      {{{"version", 7}}, "invalid type for `version`: number, expected a string"},
      {{{"version", "0.4.7"}, {"name", "0.4.7"}}, "duplicate field `version`"},
      {{{"version", "0.4"}, {"url", "https://a.example/"}, {"signature", "s"}}, "invalid semantic version `0.4`"},
      {{{"version", "0.4.7"}, {"pub_date", "2024-02-30T00:00:00Z"}}, "invalid value for `pub_date`: day out of range"},
      {{{"version", "0.4.7"}, {"notes", false}}, "invalid type for `notes`: boolean, expected a string"},
      {{{"version", "0.4.7"}}, "the `url` field was not set on the updater response"},
      {{{"version", "0.4.7"}, {"url", "https://a.example/"}}, "the `signature` field was not set on the updater response"},
      {{{"version", "0.4.7"}, {"url", "/relative"}, {"signature", "s"}},
       "invalid value for `url`: `/relative` is not an absolute URL (Bad scheme)"},
      {{{"version", "0.4.7"}, {"platforms", {{"linux-x86_64", {{"signature", "s"}}}}}}, "missing field `url`"},
      // An entry for another platform spoils the whole manifest.
      {{{"version", "0.4.7"}, {"platforms", {{"linux-x86_64", kEntry}, {"darwin-aarch64", {{"url", "https://a.example/"}}}}}},
       "missing field `signature`"},
      {{{"version", "0.4.7"}, {"platforms", json::array()}}, "invalid type for `platforms`: array, expected a map of release entries"},
  };
  for (const auto& c : cases) {
    auto m = parse_release_manifest(c.manifest);
    ASSERT_FALSE(m) << c.manifest.dump();
    EXPECT_EQ(m.error(), c.error) << c.manifest.dump();
  }
}

// The URL parser reads a C string, so a NUL would let it check the text
// before the NUL only, and the download would fetch that shorter URL.
TEST(ReleaseManifest, RefusesAUrlWithANul) {
  using namespace std::string_literals;
  // The s suffix keeps the NUL and what follows it. A plain literal would end after the 19
  // characters of the first URL, and the test would pass a valid one.
  const std::string cut = "https://a.example/x\0https://b.example/y"s;
  const std::string error = "invalid value for `url`: `" + cut + "` is not an absolute URL (Malformed input to a URL function)";
  // Both forms are tried, since a URL can come from the top level or from a platform's entry.
  for (const json& manifest : {json{{"version", "0.4.7"}, {"url", cut}, {"signature", "s"}},
                               json{{"version", "0.4.7"}, {"platforms", {{"linux-x86_64", {{"url", cut}, {"signature", "s"}}}}}}}) {
    auto m = parse_release_manifest(manifest);
    ASSERT_FALSE(m) << manifest.dump();
    EXPECT_EQ(m.error(), error);
  }
}

// The accepted texts cover a leap day, a leap second, the letters "t" and "z" in lower case, a
// long fraction and a negative offset.
TEST(Rfc3339, AcceptsDateTimesAndNamesFaults) {
  for (const char* good : {"2024-02-29T23:59:60Z", "1999-12-31t00:00:00.123456789-05:30", "2024-01-01T00:00:00z"}) {
    EXPECT_TRUE(check_rfc3339(good)) << good;
  }
  // Positions count from zero. "2024-01-01T00:00:00" has 19 characters, so its missing offset is
  // reported at 19; in "+0100" the sign is at 19 and the colon was due at 22.
  const struct {
    const char* text;
    const char* error;
  } bad[] = {
      {"2023-02-29T00:00:00Z", "day out of range"},
      {"2024-13-01T00:00:00Z", "month out of range"},
      {"2024-01-01 00:00:00Z", "expected 'T' at position 10"},
      {"2024-01-01T24:00:00Z", "hour out of range"},
      {"2024-01-01T00:00:00", "expected 'Z' or a UTC offset at position 19"},
      {"2024-01-01T00:00:00.Z", "expected a digit of the fraction at position 20"},
      {"2024-01-01T00:00:00+0100", "expected ':' at position 22"},
      {"2024-01-01T00:00:00Zjunk", "unexpected trailing characters at position 20"},
      {"24-01-01T00:00:00Z", "expected a four-digit year at position 2"},
  };
  for (const auto& c : bad) {
    const Status s = check_rfc3339(c.text);
    ASSERT_FALSE(s) << c.text;
    EXPECT_EQ(s.error(), c.error) << c.text;
  }
}

// The candidates run from the specific key to the general one: a Debian package looks for
// "linux-x86_64-deb" first and then "linux-x86_64".
TEST(ReleaseEntryChoice, PrefersThePackageKindsOwnKey) {
  const ReleaseManifest both = parsed(
      {{"version", "0.4.7"},
       {"platforms",
        {{"linux-x86_64-deb", {{"url", "https://a.example/deb"}, {"signature", "d"}}},
         {"linux-x86_64", {{"url", "https://a.example/any"}, {"signature", "a"}}}}}});
  EXPECT_EQ(choose_release_entry(both, platform_candidates(PackageKind::Debian)).value().url, "https://a.example/deb");
  // An unknown kind goes to the general key even though a Debian entry exists; RPM ends there too,
  // as its own key is absent.
  EXPECT_EQ(choose_release_entry(both, platform_candidates(PackageKind::Unknown)).value().url, "https://a.example/any");
  EXPECT_EQ(choose_release_entry(both, platform_candidates(PackageKind::Rpm)).value().url, "https://a.example/any");

  // An entry for another package kind is no substitute: the Debian package gets an error that
  // lists the keys it tried, not the AppImage.
  const ReleaseManifest onlyAppImage =
      parsed({{"version", "0.4.7"}, {"platforms", {{"linux-x86_64-appimage", kEntry}}}});
  auto none = choose_release_entry(onlyAppImage, platform_candidates(PackageKind::Debian));
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(),
            "None of the fallback platforms `[\"linux-x86_64-deb\", \"linux-x86_64\"]` were found in the response "
            "`platforms` object");

  // Without "platforms" there is nothing to choose from, so the single entry serves whatever the
  // candidates are.
  const ReleaseManifest flat = parsed({{"version", "0.4.7"}, {"url", "https://a.example/f"}, {"signature", "f"}});
  for (PackageKind kind : {PackageKind::AppImage, PackageKind::Debian, PackageKind::Rpm, PackageKind::Unknown}) {
    EXPECT_EQ(choose_release_entry(flat, platform_candidates(kind)).value().url, "https://a.example/f");
  }
}

// The prefix is required and the word is matched with its case, so "Deb" and a bare "deb" both
// give Unknown.
TEST(PackageKindMarker, ReadsTheRecordedWord) {
  EXPECT_EQ(package_kind_from_marker("KIV-PACKAGE-KIND:deb"), PackageKind::Debian);
  EXPECT_EQ(package_kind_from_marker("KIV-PACKAGE-KIND:rpm"), PackageKind::Rpm);
  EXPECT_EQ(package_kind_from_marker("KIV-PACKAGE-KIND:appimage"), PackageKind::AppImage);
  EXPECT_EQ(package_kind_from_marker("KIV-PACKAGE-KIND:Deb"), PackageKind::Unknown);
  EXPECT_EQ(package_kind_from_marker("deb"), PackageKind::Unknown);
  EXPECT_EQ(recorded_package_kind(), PackageKind::Unknown);  // as built, before packaging
}

// Versions are compared by number, so 0.10.0 is above 0.4.6 because 10 is above 4. A pre-release
// is below its release, which makes 0.4.6-beta.1 no update but 0.4.7-beta.1 one.
TEST(VersionRule, OnlyStrictlyNewerReleasesAreUpdates) {
  // The results are dereferenced unchecked here and below, so each version text in this test has
  // to be a valid one.
  const config::SemVer current = *config::parse_semver("0.4.6");
  const struct {
    const char* release;
    bool newer;
  } cases[] = {{"0.4.7", true},          {"0.4.6", false},         {"0.4.5", false},
               {"0.4.6-beta.1", false},  {"0.4.7-beta.1", true},   {"1.0.0", true},
               {"0.4.6+build.1", true},  {"0.10.0", true},         {"0.3.99", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(is_newer_release(*config::parse_semver(c.release), current), c.newer) << c.release;
  }
  const auto newer = [](const char* a, const char* b) {
    return is_newer_release(*config::parse_semver(a), *config::parse_semver(b));
  };
  // Numeric parts compare as numbers: as text, "10" would sort before "9".
  EXPECT_TRUE(newer("1.0.0-alpha.10", "1.0.0-alpha.9"));
  EXPECT_TRUE(newer("1.0.0-alpha.beta", "1.0.0-alpha.1"));  // text above numbers
  // Build metadata counts as well, although SemVer's own precedence ignores it: b.10 is above b.9,
  // and a version without a build is below the same one with a build.
  EXPECT_TRUE(newer("1.0.0+b.10", "1.0.0+b.9"));
  EXPECT_FALSE(newer("1.0.0+b.1", "1.0.0+b.1"));
  EXPECT_FALSE(newer("1.0.0", "1.0.0+b.1"));
}

TEST(UpdaterSettings, ReadsTheBuiltInConfiguration) {
  const config::BuiltinConfig builtIn = config::make_builtin_config();
  auto settings = read_updater_settings(builtIn.plugins);
  ASSERT_TRUE(settings) << settings.error();
  // ASSERT and not EXPECT, because the next line reads the first element.
  ASSERT_EQ(settings.value().endpoints.size(), 1u);
  EXPECT_TRUE(settings.value().endpoints[0].starts_with("https://"));
  // The build's own key, as the Base64 of its whole key file; the file's
  // length varies with the key (its comment writes the id without leading
  // zeros), so the text is read, not measured.
  const auto keyFile = config::decode_base64(settings.value().publicKey);
  ASSERT_TRUE(keyFile) << keyFile.error();
  // The decoded bytes are the text of a minisign key file, which the parser takes as a string.
  const auto key = parse_minisign_public_key(std::string(keyFile.value().begin(), keyFile.value().end()));
  EXPECT_TRUE(key) << key.error();
}

// A missing plugin section, a missing list and an empty list give the same error. One insecure
// address spoils the list even when it follows a secure one, and the last case shows that good
// endpoints still need a key.
TEST(UpdaterSettings, RefusesMissingAndInsecureEndpoints) {
  const std::string insecure = "The configured updater endpoint must use a secure protocol like `https`.";
  const std::string none = "Updater does not have any endpoints set.";
  const struct {
    config::PluginSettings plugins;
    std::string error;
  } cases[] = {
      {{}, none},
      {{{"updater", {{"pubkey", "k"}}}}, none},
      {{{"updater", {{"endpoints", json::array()}, {"pubkey", "k"}}}}, none},
      {{{"updater", {{"endpoints", {"http://a.example/latest.json"}}, {"pubkey", "k"}}}}, insecure},
      {{{"updater", {{"endpoints", {"https://a.example/l.json", "ftp://a.example/l.json"}}, {"pubkey", "k"}}}}, insecure},
      {{{"updater", {{"endpoints", {"https://a.example/l.json"}}}}}, "missing field `pubkey`"},
  };
  for (const auto& c : cases) {
    auto s = read_updater_settings(c.plugins);
    ASSERT_FALSE(s) << c.error;
    EXPECT_EQ(s.error(), c.error);
  }
}

}  // namespace
}  // namespace kiv::updates
