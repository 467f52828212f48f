// The version a package declares of itself: read from .deb and .rpm files
// made by hand (every field can be left out or broken) and by the system's
// package tools from the program's packaging templates, and held against
// the offered and the running version by the real update service over a
// loopback HTTPS feed, with packages signed by a key made for the test.

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "fakes.hpp"
#include "https_test_server.hpp"
#include "test_packages.hpp"
#include "test_signer.hpp"
#include "updates/package_metadata.hpp"
#include "updates/package_version_check.hpp"
#include "updates/pending_update.hpp"
#include "updates/update_service.hpp"

namespace kiv::updates {
namespace {

using nlohmann::json;
using testing::Bytes;
using testing::DebContents;
using testing::RpmContents;
using testing::TestRequest;
using testing::TestResponse;

// What a reader answers: the version, none ("" below), or a failure whose text holds `error`.
struct Read {
  std::string label;
  // The outer Result fails when the package cannot be read at all; the inner optional is empty
  // when it reads well but declares no version. The two must stay apart, since a missing version
  // is an answer here and not an error.
  Result<std::optional<std::string>> answer;
  // Compared only while `error` is empty; the failing rows leave it as `{}` and expect_read
  // returns before looking at it.
  std::optional<std::string> version;
  // A part of the failure's text is enough, so a row that does not pin the reason can end at the
  // opening bracket.
  std::string error;
};

// `error` chooses the branch: a text there means the reader must fail. The ASSERT macros return
// from this helper alone, so a wrong row does not stop the rows after it, and they keep error()
// and value() from being called on a result in the other state.
void expect_read(const Read& r) {
  if (!r.error.empty()) {
    ASSERT_FALSE(r.answer) << r.label;
    EXPECT_NE(r.answer.error().find(r.error), std::string::npos) << r.label << ": " << r.answer.error();
    return;
  }
  ASSERT_TRUE(r.answer) << r.label << ": " << r.answer.error();
  EXPECT_EQ(r.answer.value(), r.version) << r.label;
}

// Takes the bytes by value, so the caller's `whole` stays intact for the other rows. `size` must
// not exceed the length: resize would then append zero bytes instead of cutting.
Bytes cut(Bytes b, std::size_t size) {
  b.resize(size);
  return b;
}

// The rows vary one property at a time. Version 1.2.0 must come through four ways of packing the
// control archive, with and without "./" in the file's name, and whatever the case of the field's
// name. A control archive placed after the data is reported as absent, so the order of the members
// is part of what the reader demands.
TEST(PackageMetadata, TheDebianControlFilesVersion) {
  const auto deb = [](DebContents c) { return testing::hand_made_deb(c); };
  const auto version = [](std::string v) { return DebContents{.version = std::move(v)}; };
  const Bytes whole = deb(version("1.2.0"));
  // The last three rows stop at the bracket: they require the reader's own prefix and leave the
  // wording of the reason open.
  const Read cases[] = {
      {"gzip control", debian_package_version(whole), "1.2.0", ""},
      {"xz control", debian_package_version(deb({.version = "1.2.0", .controlMember = "control.tar.xz"})),
       "1.2.0", ""},
      {"zstd control", debian_package_version(deb({.version = "1.2.0", .controlMember = "control.tar.zst"})),
       "1.2.0", ""},
      {"plain control", debian_package_version(deb({.version = "1.2.0", .controlMember = "control.tar"})),
       "1.2.0", ""},
      {"control without ./", debian_package_version(deb({.version = "1.2.0", .controlFile = "control"})),
       "1.2.0", ""},
      {"field in lower case", debian_package_version(deb({.version = "1.2.0", .fieldName = "version"})),
       "1.2.0", ""},
      {"no Version field", debian_package_version(deb({})), std::nullopt, ""},
      {"another first member",
       debian_package_version(deb({.version = "1.2.0", .firstMember = "readme"})),
       {},
       "not a readable Debian package (its first member is not debian-binary)"},
      {"control after data",
       debian_package_version(deb({.version = "1.2.0", .controlBeforeData = false})),
       {},
       "not a readable Debian package (it has no control archive)"},
      {"no control file",
       debian_package_version(deb({.version = "1.2.0", .controlFile = "./other"})),
       {},
       "not a readable Debian package (it has no control file)"},
      {"cut in its control archive",
       debian_package_version(cut(whole, 200)),
       {},
       "not a readable Debian package ("},
      {"not an archive", debian_package_version(Bytes(300, 'x')), {}, "not a readable Debian package ("},
      {"empty", debian_package_version(Bytes{}), {}, "not a readable Debian package ("},
  };
  for (const auto& c : cases) expect_read(c);
}

// The answer is put together from two header entries. A release that is just a number counts
// packagings and is dropped, so release "12" still gives 1.2.0, while "beta.1" is joined with a
// hyphen to 1.2.0-beta.1. RPM allows no hyphen in the version entry itself, so a pre-release has
// to travel in the release.
TEST(PackageMetadata, TheRpmHeadersVersionAndRelease) {
  const auto rpm = [](RpmContents c) { return testing::hand_made_rpm(c); };
  const Bytes whole = rpm({.version = "1.2.0"});
  // The main header's data store begins after the lead (96), the signature
  // header (16 + 16 + 4, padded to 136) and its own index (16 + 3 * 16).
  const std::size_t store = 136 + 16 + 3 * 16;
  // Overwrites bytes in a fresh copy and keeps the length, so a row damages one header field and
  // nothing else. The main header starts at 136: its entry count is at +8, the size of its store
  // at +12 and its first 16-byte index entry at +16. `at` plus the bytes given must stay inside
  // the package.
  const auto with = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
    Bytes b = whole;
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return b;
  };
  // The version is the second index entry, at 136 + 16 + 16 = 168, with its type at 172 and its
  // offset at 176, all big-endian. Type 4 is a 32-bit integer, not a string, and offset 0x1000
  // points 4096 bytes into a far smaller store. An entry count of 0x7fffffff is refused as
  // impossible, whereas a store of 0x00100000 = 1048576 bytes is refused because the file ends
  // before it does. The cut at store + 3 = 203 leaves three bytes of the store.
  const Read cases[] = {
      {"release 1", rpm_package_version(whole), "1.2.0", ""},
      {"no release", rpm_package_version(rpm({.version = "1.2.0", .release = std::nullopt})), "1.2.0", ""},
      {"a numbered release", rpm_package_version(rpm({.version = "1.2.0", .release = "12"})), "1.2.0", ""},
      {"a pre-release", rpm_package_version(rpm({.version = "1.2.0", .release = "beta.1"})), "1.2.0-beta.1",
       ""},
      {"no version", rpm_package_version(rpm({})), std::nullopt, ""},
      {"no lead", rpm_package_version(Bytes(200, 0)), {}, "not a readable RPM package (it has no RPM lead)"},
      {"only a lead",
       rpm_package_version(cut(whole, 96)),
       {},
       "not a readable RPM package (its signature header is cut short)"},
      {"cut in the header",
       rpm_package_version(cut(whole, store + 3)),
       {},
       "not a readable RPM package (its header is cut short)"},
      {"no header magic",
       rpm_package_version(with(136, {0, 0, 0, 0})),
       {},
       "not a readable RPM package (its header has no header magic)"},
      {"too many entries",
       rpm_package_version(with(136 + 8, {0x7f, 0xff, 0xff, 0xff})),
       {},
       "not a readable RPM package (its header has an impossible size)"},
      {"data past the file",
       rpm_package_version(with(136 + 12, {0x00, 0x10, 0x00, 0x00})),
       {},
       "not a readable RPM package (its header is cut short)"},
      {"version outside the store",
       rpm_package_version(with(136 + 16 + 16 + 8, {0x00, 0x00, 0x10, 0x00})),
       {},
       "not a readable RPM package (its header entry 1001 is damaged)"},
      {"version not a string",
       rpm_package_version(with(136 + 16 + 16 + 4, {0, 0, 0, 4})),
       {},
       "not a readable RPM package (its header entry 1001 is damaged)"},
  };
  for (const auto& c : cases) expect_read(c);

  // The store made one byte shorter: the version (its last string) runs to
  // its end without the NUL.
  Bytes open = rpm({.version = "1.2.0", .release = std::nullopt});
  // Byte 151 is the lowest byte of the big-endian store size, so the header now claims one byte
  // less while the file keeps its length. The release is left out on purpose: a string behind the
  // version would lose its NUL instead.
  open[136 + 15] = static_cast<std::uint8_t>(open[136 + 15] - 1);
  expect_read({"an unended version", rpm_package_version(open), {}, "its header entry 1001 is not ended"});
}

// The packaging templates write the program's version as the package's:
// what a genuine release declares reads back as its version.
TEST(PackageMetadata, PackagesMadeByThePackageToolsDeclareTheProgramsVersion) {
  testing::ScratchDir dir;
  const auto deb = testing::tool_made_deb(dir.path(), "1.2.0");
  const auto rpm = testing::tool_made_rpm(dir.path(), "1.2.0");
  // One tool is enough: the test is skipped when both are absent, and otherwise checks whichever
  // package could be built.
  if (!deb && !rpm) GTEST_SKIP() << "neither dpkg-deb nor rpmbuild is installed";
  if (deb) expect_read({"dpkg-deb", debian_package_version(*deb), "1.2.0", ""});
  if (rpm) expect_read({"rpmbuild", rpm_package_version(*rpm), "1.2.0", ""});
}

TEST(PackageVersionCheck, TheTrustedCommentsVersionField) {
  // std::nullopt stands for no field and "" for a field with nothing after its colon, so "the
  // version:" gives an empty version that must not pass for an absent one. The field counts at the
  // start or after a tab or space, which is why "subversion:1.2.0" has none. Repeats are accepted
  // while they agree.
  const struct {
    std::string comment;
    std::optional<std::string> version;
    bool fails = false;
  } cases[] = {
      {"timestamp:1700000000\tfile:package", std::nullopt},
      {"timestamp:1700000000\tfile:kiv-strovo_1.2.0_amd64.deb\tversion:1.2.0", "1.2.0"},
      {"version:1.2.0", "1.2.0"},
      {"KIV Strovo version:1.2.0 release", "1.2.0"},
      {"version:1.2.0\tversion:1.2.0", "1.2.0"},
      {"version:1.2.0\tversion:1.3.0", std::nullopt, true},
      {"the version:", ""},
      {"subversion:1.2.0", std::nullopt},
  };
  for (const auto& c : cases) {
    auto v = trusted_comment_version(c.comment);
    if (c.fails) {
      ASSERT_FALSE(v) << c.comment;
      EXPECT_EQ(v.error(), "The update's signature names more than one version; it was not kept.");
    } else {
      ASSERT_TRUE(v) << c.comment << ": " << v.error();
      EXPECT_EQ(v.value(), c.version) << c.comment;
    }
  }
}

// Runs whole checks, from the manifest to the kept package, against a server, key and program file
// of its own. The order of the members matters: `dir` comes first because the server and the paths
// are built from it, and so it is also destroyed after them.
class PackageVersions : public ::testing::Test {
 protected:
  // PendingUpdate has to be managed before the first check, as that is where a kept package is
  // looked for afterwards. The updater gets the public half of the key that serve() signs with, so
  // signatures verify.
  PackageVersions() {
    std::filesystem::create_directories(tempDir);
    std::ofstream(programFile) << "old program";
    app.state().manage(std::make_shared<PendingUpdate>());
    app.set_updater(server.url("/public/releases/latest.json"), signer.public_key_base64());
  }

  testing::ScratchDir dir;
  testing::HttpsTestServer server{dir.path()};
  testing::TestSigner signer;
  testing::FakeApp app;
  std::filesystem::path programFile = dir.path() / "kiv-strovo";
  std::filesystem::path tempDir = dir.path() / "tmp";
  std::map<std::string, Bytes> made;

  // A .deb or .rpm declaring `version` as the package tools make it, else
  // as the hand-made one; none: a hand-made one without a version.
  Bytes package_of(PackageKind kind, const std::optional<std::string>& version) {
    // These bytes hold no metadata, so `version` is ignored and the trusted comment is the one
    // place an AppImage's version can come from.
    if (kind == PackageKind::AppImage) return Bytes{'E', 'L', 'F', '.', 'A', 'p', 'p'};
    const bool deb = kind == PackageKind::Debian;
    if (!version) return deb ? testing::hand_made_deb({}) : testing::hand_made_rpm({.release = "1"});
    // The tools run once for a kind and version, and later rows take the bytes from `made`: "deb
    // 9.9.9" serves four of the Debian rows.
    const std::string key = (deb ? "deb " : "rpm ") + *version;
    if (!made.contains(key)) {
      auto tool =
          deb ? testing::tool_made_deb(dir.path(), *version) : testing::tool_made_rpm(dir.path(), *version);
      made[key] = tool  ? *tool
                  : deb ? testing::hand_made_deb({.version = *version})
                        : testing::hand_made_rpm({.version = *version});
    }
    return made[key];
  }

  void serve(const std::string& offered, const Bytes& package, const std::string& comment) {
    // The signature covers the package and the trusted comment, so a refusal comes from the
    // version and not from a broken signature. `comment` must begin with a tab to be a field of
    // its own: without it "file:package" and "version:9.9.8" would run together into
    // "packageversion:9.9.8", which names no version.
    const std::string signature =
        signer.signature_base64(package, {.trustedComment = "timestamp:1700000000\tfile:package" + comment});
    const json manifest = {{"version", offered}, {"url", server.url("/pkg")}, {"signature", signature}};
    const std::string body(package.begin(), package.end());
    // Captured by value, because the handler answers after serve() has returned and its locals are
    // gone. Any path but "/pkg" gets the manifest.
    server.handle([=](const TestRequest& r) {
      if (r.path == "/pkg") return TestResponse{200, body, {}, false};
      return TestResponse{200, manifest.dump(), {}, false};
    });
  }

  // Builds a fresh service for one check; what outlives it is kept in `app`. The lambdas read the
  // fixture's paths through `this`, so the service must not outlive the test.
  UpdateService service(PackageKind kind) {
    UpdateEnvironment env;
    env.trust = TlsTrust{server.certificate_file(), ""};
    env.packageKind = kind;
    env.programFile = [this]() -> Result<std::filesystem::path> { return programFile; };
    env.tempLocations = [this](const std::filesystem::path&) { return TempLocations{tempDir}; };
    env.runner = std::make_shared<testing::FakeRunner>();
    env.restarter = std::make_shared<testing::FakeRestarter>();
    return UpdateService(std::move(env));
  }
};

TEST_F(PackageVersions, OnlyThePackageOfTheOfferedNewerReleaseIsKept) {
  const std::string refusedTail = " that the update feed offers; it was not kept.";
  const auto declares = [&](const std::string& v, const std::string& offered = "9.9.9") {
    return "The update package declares version " + v + ", not the version " + offered + refusedTail;
  };
  const auto names = [&](const std::string& v) {
    return "The update's signature names version " + v + ", not the version 9.9.9" + refusedTail;
  };
  const std::string none =
      "The update package declares no version, so it is not the version 9.9.9" + refusedTail;
  // The defaults let a row stop early: {"equal", "9.9.9", ""} is offered as 9.9.9 and expected to
  // be kept.
  struct Case {
    std::string label;
    std::optional<std::string> declared;  // in the .deb's or .rpm's metadata
    std::string comment{};                // added to the trusted comment
    std::string offered = "9.9.9";        // the manifest's version
    std::string error{};                  // empty: kept; "-": no update offered
  };
  // The running version must be above 0.0.1 and below 9.9.9 for these rows to hold. A package
  // declaring 0.0.1 is refused when 9.9.9 is offered, but when the manifest itself says 0.0.1
  // there is no update to begin with. In the last row the metadata agrees with the offer and the
  // signature does not, which is enough to refuse.
  const std::vector<Case> packaged = {
      {"equal", "9.9.9", ""},
      {"lower than offered", "9.9.8", "", "9.9.9", declares("9.9.8")},
      {"higher than offered", "10.0.0", "", "9.9.9", declares("10.0.0")},
      {"older than running", "0.0.1", "", "9.9.9", declares("0.0.1")},
      {"older than running, offered as such", "0.0.1", "", "0.0.1", "-"},
      {"offered with a leading v", "9.9.9", "", "v9.9.9", ""},
      {"missing", std::nullopt, "", "9.9.9", none},
      {"signed with its version", "9.9.9", "\tversion:9.9.9"},
      {"signed with another version", "9.9.9", "\tversion:9.9.8", "9.9.9", names("9.9.8")},
  };
  // `declared` stays empty, as an AppImage has no metadata read here. A comment without a version
  // leaves nothing to compare and the package is kept, unlike a .deb or .rpm that declares none.
  const std::vector<Case> appImage = {
      {"equal", {}, "\tversion:9.9.9"},
      {"lower than offered", {}, "\tversion:9.9.8", "9.9.9", names("9.9.8")},
      {"higher than offered", {}, "\tversion:10.0.0", "9.9.9", names("10.0.0")},
      {"older than running", {}, "\tversion:0.0.1", "9.9.9", names("0.0.1")},
      {"missing: nothing to hold it against", {}, ""},
      {"two versions",
       {},
       "\tversion:9.9.9\tversion:9.9.8",
       "9.9.9",
       "The update's signature names more than one version; it was not kept."},
  };
  // Nine rows for each of the two package formats and six for the AppImage make 24 checks, all
  // through one server and one app.
  for (PackageKind kind : {PackageKind::Debian, PackageKind::Rpm, PackageKind::AppImage}) {
    for (const Case& c : kind == PackageKind::AppImage ? appImage : packaged) {
      const std::string label = std::string(*package_kind_word(kind)) + ", " + c.label;
      const Bytes package = package_of(kind, c.declared);
      serve(c.offered, package, c.comment);
      // Requests and events pile up over the whole loop, so the counts before the check are noted
      // and the differences compared.
      const std::size_t asked = server.requests().size();
      const std::size_t events = app.emitted().size();

      auto outcome = service(kind).check_for_updates(app, app);
      // Taking also empties the holder, and it is done before any expectation, so a package kept
      // in this round cannot be mistaken for the next round's.
      auto pending = app.state().get<PendingUpdate>()->take();
      const std::size_t requests = server.requests().size() - asked;
      if (c.error.empty()) {
        ASSERT_TRUE(outcome) << label << ": " << outcome.error();
        // Holds for the "v9.9.9" row too: the leading v is gone from the answer.
        EXPECT_EQ(outcome.value(), "9.9.9") << label;
        ASSERT_TRUE(pending) << label;
        EXPECT_EQ(pending->package, package) << label;
        EXPECT_EQ(app.emitted().size(), events + 1) << label;
      } else if (c.error == "-") {
        ASSERT_TRUE(outcome) << label << ": " << outcome.error();
        // No update is a success without a value, not an error.
        EXPECT_FALSE(outcome.value()) << label;
        EXPECT_EQ(requests, 1u) << label << ": the manifest only";
      } else {
        ASSERT_FALSE(outcome) << label;
        EXPECT_EQ(outcome.error(), c.error) << label;
        EXPECT_FALSE(pending) << label;
        EXPECT_EQ(app.emitted().size(), events) << label << ": nothing announced";
        // The manifest and the package: a wrong version is found after the download, for it stands
        // in the package or is held against it by the signature's comment.
        EXPECT_EQ(requests, 2u) << label;
      }
    }
  }
}

// A package that cannot be read is refused with the reader's reason, and
// one of another kind than the running program's as well.
TEST_F(PackageVersions, UnreadablePackagesAreRefused) {
  // The versions are right in all four packages, so the refusal can only come from reading them.
  // The RPM cut at 150 keeps its lead and signature header, which end at 136, but has 14 of the 16
  // bytes that open the main header.
  const struct {
    PackageKind kind;
    Bytes package;
    std::string error;
  } cases[] = {
      {PackageKind::Debian, testing::hand_made_rpm({.version = "9.9.9"}),
       "The update package is not a readable Debian package (Unrecognized archive format); it was not kept."},
      {PackageKind::Debian, testing::hand_made_deb({.version = "9.9.9", .firstMember = "x"}),
       "The update package is not a readable Debian package (its first member is not debian-binary); it was "
       "not kept."},
      {PackageKind::Rpm, testing::hand_made_deb({.version = "9.9.9"}),
       "The update package is not a readable RPM package (it has no RPM lead); it was not kept."},
      {PackageKind::Rpm, cut(testing::hand_made_rpm({.version = "9.9.9"}), 150),
       "The update package is not a readable RPM package (its header is cut short); it was not kept."},
  };
  for (const auto& c : cases) {
    // The damaged bytes are what gets signed, so the signature verifies and the check reaches the
    // reader.
    serve("9.9.9", c.package, "");
    auto outcome = service(c.kind).check_for_updates(app, app);
    ASSERT_FALSE(outcome) << c.error;
    EXPECT_EQ(outcome.error(), c.error);
    // holds() looks without taking, so a package kept by mistake would still be there in the next
    // round.
    EXPECT_FALSE(app.state().get<PendingUpdate>()->holds());
  }
}

}  // namespace
}  // namespace kiv::updates
