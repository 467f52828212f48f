// The manifest request, the version rule and the package download against a
// loopback HTTPS server that trusts nothing but its own certificate.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "fakes.hpp"
#include "https_test_server.hpp"
#include "test_signer.hpp"
#include "updates/pending_update.hpp"
#include "updates/update_service.hpp"
#include "updates/updater.hpp"
#include "updates/url_scheme.hpp"

namespace kiv::updates {
namespace {

using nlohmann::json;
using testing::HttpsTestServer;
using testing::TestRequest;
using testing::TestResponse;

constexpr const char* kFeedPath = "/public/releases/latest.json";

// An address on which nothing listens.
std::string refused_url() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(s);
  return "https://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + kFeedPath;
}

class Feed : public ::testing::Test {
 protected:
  testing::ScratchDir dir;
  HttpsTestServer server{dir.path()};
  testing::TestSigner signer;
  std::string package = std::string("!<arch>\ndebian-binary   package body ") + std::string(64, 'x');

  std::vector<std::uint8_t> package_bytes() const { return {package.begin(), package.end()}; }

  json manifest(const std::string& version, const std::string& key = "linux-x86_64") const {
    return {{"version", version},
            {"notes", "Notes"},
            {"pub_date", "2024-05-01T12:00:00Z"},
            {"platforms", {{key, {{"url", server.url("/pkg")}, {"signature", signer.signature_base64(package_bytes())}}}}}};
  }

  // Serves `feed` at the feed's path and the package at /pkg.
  void serve(TestResponse feed) {
    server.handle([this, feed](const TestRequest& r) {
      if (r.path == kFeedPath) return feed;
      if (r.path == "/pkg") return TestResponse{200, package, {}, false};
      return TestResponse{404, "", {}, false};
    });
  }

  Updater updater(std::vector<std::string> endpoints = {}, PackageKind kind = PackageKind::Unknown,
                  TlsTrust trust = {}, std::uint64_t maxPackageBytes = 1 << 20) const {
    if (endpoints.empty()) endpoints = {server.url(kFeedPath)};
    if (trust.caFile.empty()) trust.caFile = server.certificate_file();
    return Updater(UpdaterSettings{endpoints, signer.public_key_base64(), maxPackageBytes},
                   *config::parse_semver("0.4.6"), UpdaterInputs{trust, kind, "/opt/kiv/kiv-strovo"});
  }

  Result<std::optional<UpdateRecord>> check(PackageKind kind = PackageKind::Unknown) const {
    return updater({}, kind).check();
  }
};

TEST_F(Feed, ANewerReleaseYieldsItsRecord) {
  serve({200, manifest("v0.4.7").dump(), {}, false});
  auto found = check();
  ASSERT_TRUE(found) << found.error();
  ASSERT_TRUE(found.value());
  const UpdateRecord& r = *found.value();
  EXPECT_EQ(r.version, "0.4.7");
  EXPECT_EQ(r.currentVersion, "0.4.6");
  EXPECT_EQ(r.notes, "Notes");
  EXPECT_EQ(r.pubDate, "2024-05-01T12:00:00Z");
  EXPECT_EQ(r.downloadUrl, server.url("/pkg"));
  EXPECT_EQ(r.signature, signer.signature_base64(package_bytes()));
  EXPECT_EQ(r.manifest, manifest("v0.4.7"));
  EXPECT_EQ(r.replacedFile, "/opt/kiv/kiv-strovo");

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].path, kFeedPath);
  EXPECT_EQ(requests[0].headers.at("accept"), "application/json");
  EXPECT_EQ(requests[0].headers.at("user-agent"), "kiv-strovo-updater/0.4.6");
}

TEST_F(Feed, NothingNewerIsNoUpdate) {
  for (const char* version : {"0.4.6", "0.4.5", "0.4.6-beta.1"}) {
    serve({200, manifest(version).dump(), {}, false});
    auto found = check();
    ASSERT_TRUE(found) << version << ": " << found.error();
    EXPECT_FALSE(found.value()) << version;
  }
  serve({204, "", {}, false});
  auto noContent = check();
  ASSERT_TRUE(noContent) << noContent.error();
  EXPECT_FALSE(noContent.value());
}

TEST_F(Feed, FailuresOfTheManifestRequest) {
  const std::string noManifest = "Could not fetch a valid release JSON from the remote";
  const struct {
    TestResponse feed;
    std::string error;
  } cases[] = {
      {{404, "", {}, false}, noManifest},
      {{500, "oops", {}, false}, noManifest},
      {{200, "not json", {}, false}, "error decoding response body"},
      {{200, manifest("0.4.7").dump(), {}, true}, "error decoding response body"},
      {{200, json{{"version", "0.4.7"}}.dump(), {}, false}, "the `url` field was not set on the updater response"},
  };
  for (const auto& c : cases) {
    serve(c.feed);
    auto found = check();
    ASSERT_FALSE(found) << c.error;
    EXPECT_EQ(found.error(), c.error);
  }
}

// A member nested without end is refused while the manifest is read: the
// check fails with its reason instead of the process dying on the copy.
TEST_F(Feed, AManifestNestedPastTheLimitFailsTheCheck) {
  const auto with_member = [this](std::size_t levels) {
    const std::string text = manifest("0.4.7").dump();
    return text.substr(0, text.size() - 1) + R"(,"x":)" + std::string(levels, '[') + std::string(levels, ']') + "}";
  };
  serve({200, with_member(255), {}, false});  // the manifest's object is the 256th level
  auto within = check();
  ASSERT_TRUE(within) << within.error();
  ASSERT_TRUE(within.value());
  EXPECT_EQ(within.value()->manifest.at("x").dump(), std::string(255, '[') + std::string(255, ']'));

  const std::string refused = "error decoding response body: the release manifest is nested deeper than 256 levels";
  const std::string flat = R"({"version":"1.0.0","url":"https://a.example/x","signature":"s","x":)";
  for (const std::string& body : {with_member(256), flat + std::string(150000, '[') + std::string(150000, ']') + "}"}) {
    serve({200, body, {}, false});
    auto found = check();
    ASSERT_FALSE(found) << body.size() << " bytes";
    EXPECT_EQ(found.error(), refused);
  }
}

TEST_F(Feed, AManifestWithoutThisPlatformFailsEvenWhenNotNewer) {
  serve({200, manifest("0.4.6", "linux-x86_64-appimage").dump(), {}, false});
  auto found = check(PackageKind::Debian);
  ASSERT_FALSE(found);
  EXPECT_EQ(found.error(),
            "None of the fallback platforms `[\"linux-x86_64-deb\", \"linux-x86_64\"]` were found in the response "
            "`platforms` object");
  auto appImage = check(PackageKind::AppImage);
  ASSERT_TRUE(appImage) << appImage.error();
  EXPECT_FALSE(appImage.value());
}

TEST_F(Feed, EndpointsAreTriedInOrder) {
  server.handle([this](const TestRequest& r) {
    if (r.path == "/bad") return TestResponse{200, json{{"version", "x"}}.dump(), {}, false};
    if (r.path == "/missing") return TestResponse{404, "", {}, false};
    if (r.path == "/none") return TestResponse{204, "", {}, false};
    return TestResponse{200, manifest("0.4.7").dump(), {}, false};
  });
  const std::string refused = refused_url();

  // An unreachable endpoint and an invalid manifest are passed over for a later good one.
  auto found = updater({refused, server.url("/bad"), server.url("/missing"), server.url("/good")}).check();
  ASSERT_TRUE(found) << found.error();
  ASSERT_TRUE(found.value());
  EXPECT_EQ(found.value()->version, "0.4.7");

  // 204 ends the check at once.
  auto none = updater({server.url("/none"), server.url("/good")}).check();
  ASSERT_TRUE(none) << none.error();
  EXPECT_FALSE(none.value());

  // The last remembered failure is reported.
  auto bad = updater({refused, server.url("/bad")}).check();
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "invalid semantic version `x`");
  auto unreachable = updater({server.url("/bad"), refused}).check();
  ASSERT_FALSE(unreachable);
  EXPECT_EQ(unreachable.error(), "error sending request for url (" + refused + ")");
}

TEST_F(Feed, RedirectsAreFollowedTenTimesOverHttpsOnly) {
  server.handle([this](const TestRequest& r) {
    if (r.path.starts_with("/hop/")) {
      const int left = std::stoi(r.path.substr(5));
      const std::string next = left == 0 ? std::string(kFeedPath) : "/hop/" + std::to_string(left - 1);
      return TestResponse{302, "", {{"Location", server.url(next)}}, false};
    }
    if (r.path == "/plain") return TestResponse{301, "", {{"Location", "http://127.0.0.1:1/latest.json"}}, false};
    return TestResponse{200, manifest("0.4.7").dump(), {}, false};
  });
  auto ten = updater({server.url("/hop/9")}).check();
  ASSERT_TRUE(ten) << ten.error();
  EXPECT_TRUE(ten.value());

  auto eleven = updater({server.url("/hop/10")}).check();
  ASSERT_FALSE(eleven);
  EXPECT_EQ(eleven.error(), "error following redirect for url (" + server.url("/hop/10") + ")");

  auto plain = updater({server.url("/plain")}).check();
  ASSERT_FALSE(plain);
  EXPECT_EQ(plain.error(), "error sending request for url (" + server.url("/plain") + ")");
}

TEST_F(Feed, AServerWithAnUntrustedCertificateIsRefused) {
  serve({200, manifest("0.4.7").dump(), {}, false});
  testing::ScratchDir otherDir;
  HttpsTestServer other{otherDir.path()};
  auto found = updater({}, PackageKind::Unknown, TlsTrust{other.certificate_file(), ""}).check();
  ASSERT_FALSE(found);
  EXPECT_EQ(found.error(), "error sending request for url (" + server.url(kFeedPath) + ")");
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(Feed, ThePackageIsReturnedOnlyOnceItVerifies) {
  serve({200, manifest("0.4.7").dump(), {}, false});
  const Updater u = updater();
  UpdateRecord record = *u.check().value();

  std::size_t received = 0;
  std::optional<std::uint64_t> total;
  bool finished = false;
  auto bytes = u.download_and_verify(
      record, [&](std::size_t n, std::optional<std::uint64_t> t) { received += n, total = t; },
      [&] { finished = true; });
  ASSERT_TRUE(bytes) << bytes.error();
  EXPECT_EQ(bytes.value(), package_bytes());
  EXPECT_EQ(received, package.size());
  EXPECT_EQ(total, package.size());
  EXPECT_TRUE(finished);
  EXPECT_EQ(server.requests().back().headers.at("accept"), "application/octet-stream");

  const testing::TestSigner other;
  record.signature = other.signature_base64(package_bytes());
  auto foreign = u.download_and_verify(record, {}, {});
  ASSERT_FALSE(foreign);
  EXPECT_EQ(foreign.error(), "The signature was created with a different key than the one provided");

  record.signature = signer.signature_base64(package_bytes());
  package += "tampered";
  auto altered = u.download_and_verify(record, {}, {});
  ASSERT_FALSE(altered);
  EXPECT_EQ(altered.error(), "The signature verification failed");
}

TEST_F(Feed, DownloadFailuresNameTheStatus) {
  serve({200, manifest("0.4.7").dump(), {}, false});
  const Updater u = updater();
  UpdateRecord record = *u.check().value();
  const struct {
    TestResponse answer;
    std::string error;
  } cases[] = {
      {{404, "", {}, false}, "`Download request failed with status: 404 Not Found`"},
      {{599, "", {}, false}, "`Download request failed with status: 599 <unknown status code>`"},
      {{200, package, {}, true}, "error decoding response body"},
  };
  for (const auto& c : cases) {
    server.handle([&](const TestRequest&) { return c.answer; });
    auto bytes = u.download_and_verify(record, {}, {});
    ASSERT_FALSE(bytes) << c.error;
    EXPECT_EQ(bytes.error(), c.error);
  }
}

TEST_F(Feed, AManifestPastOneMebibyteIsRefusedUnread) {
  // A valid newer manifest, its notes padded to `size` bytes in all.
  const auto padded = [this](std::size_t size) {
    json m = manifest("0.4.7");
    m["notes"] = "";
    m["notes"] = std::string(size - m.dump().size(), 'n');
    return m.dump();
  };
  const std::string tooLarge = "The release manifest is larger than the limit of 1 MiB; it was not downloaded.";
  const struct {
    std::size_t size;
    bool omitLength;
    std::string error;  // empty: the update is found
  } cases[] = {
      {kMaxManifestBytes, false, ""},
      {kMaxManifestBytes, true, ""},
      {kMaxManifestBytes + 1, false, tooLarge},
      {kMaxManifestBytes + 1, true, tooLarge},
      {64 * kMaxManifestBytes, true, tooLarge},
  };
  for (const auto& c : cases) {
    TestResponse feed{200, padded(c.size), {}, false};
    feed.omitLength = c.omitLength;
    serve(feed);
    auto found = check();
    const std::string label = std::to_string(c.size) + (c.omitLength ? " bytes, no length" : " bytes");
    if (c.error.empty()) {
      ASSERT_TRUE(found) << label << ": " << found.error();
      EXPECT_TRUE(found.value()) << label;
    } else {
      ASSERT_FALSE(found) << label;
      EXPECT_EQ(found.error(), c.error) << label;
    }
  }
}

TEST_F(Feed, APackagePastTheBuildsLimitIsRefusedUnread) {
  serve({200, manifest("0.4.7").dump(), {}, false});
  const std::uint64_t size = package.size();
  const struct {
    std::uint64_t limit;
    bool omitLength;
    std::string error;  // empty: the package arrives
  } cases[] = {
      {size, false, ""},
      {size, true, ""},
      {size - 1, false, "The update package is larger than the limit of " + std::to_string(size - 1) +
                            " bytes; it was not downloaded."},
      {size - 1, true, "The update package is larger than the limit of " + std::to_string(size - 1) +
                           " bytes; it was not downloaded."},
  };
  for (const auto& c : cases) {
    const Updater u = updater({}, PackageKind::Unknown, {}, c.limit);
    UpdateRecord record = *u.check().value();
    server.handle([&](const TestRequest&) {
      TestResponse answer{200, package, {}, false};
      answer.omitLength = c.omitLength;
      return answer;
    });
    std::size_t received = 0;
    auto bytes = u.download_and_verify(record, [&](std::size_t n, std::optional<std::uint64_t>) { received += n; }, {});
    const std::string label = "limit " + std::to_string(c.limit) + (c.omitLength ? ", no length" : "");
    if (c.error.empty()) {
      ASSERT_TRUE(bytes) << label << ": " << bytes.error();
      EXPECT_EQ(bytes.value(), package_bytes()) << label;
    } else {
      ASSERT_FALSE(bytes) << label;
      EXPECT_EQ(bytes.error(), c.error) << label;
      EXPECT_LE(received, c.limit) << label;
    }
    serve({200, manifest("0.4.7").dump(), {}, false});
  }
}

TEST(UrlForText, LeavesOutUserInformationQueryAndFragment) {
  const struct {
    std::string url;
    std::string shown;
  } cases[] = {
      {"https://releases.example/public/releases/latest.json",
       "https://releases.example/public/releases/latest.json"},
      {"https://user:secret@releases.example/p", "https://releases.example/p"},
      {"https://user@releases.example:8443/p", "https://releases.example:8443/p"},
      {"https://a:b@c@releases.example/p", "https://releases.example/p"},
      {"https://user:se?cret@releases.example/p", "https://releases.example/p"},
      {"https://user:se#cret@releases.example/", "https://releases.example/"},
      {"https://u:p@[::1]:8443/p", "https://[::1]:8443/p"},
      {"https://u:p@releases.example", "https://releases.example"},
      {"https://u:p@releases.example\\p", "https://releases.example\\p"},
      {"HTTPS://U:P@RELEASES.EXAMPLE/", "HTTPS://RELEASES.EXAMPLE/"},
      {"user:secret@releases.example/p", "releases.example/p"},
      {"https://releases.example/p?token=abc&x=1", "https://releases.example/p"},
      {"https://releases.example/p#key=abc", "https://releases.example/p"},
      {"https://releases.example/a@b/p", "https://releases.example/a@b/p"},
      {"https://releases.example/p?to=a@b", "https://releases.example/p"},
      {"https:///p", "https:///p"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(url_for_text(c.url), c.shown) << c.url;
}

// Credentials in the configured endpoint or in the manifest's package URL
// reach neither the command's answer nor the start-up check's event.
TEST_F(Feed, CredentialsInUrlsStayOutOfTheTexts) {
  const std::string refused = refused_url();  // https://127.0.0.1:<port>/public/releases/latest.json
  const std::string withSecrets = "https://user:s3cret@" + refused.substr(8) + "?token=t0ken";
  const std::string shown = refused;
  testing::FakeApp app;
  app.state().manage(std::make_shared<PendingUpdate>());
  UpdateEnvironment env;
  env.trust = TlsTrust{server.certificate_file(), ""};
  env.programFile = []() -> Result<std::filesystem::path> {
    return std::filesystem::path("/opt/kiv/kiv-strovo");
  };
  const UpdateService service(std::move(env));
  const auto flat = [&](const std::string& url) {
    return json{{"version", "0.4.7"}, {"url", url}, {"signature", signer.signature_base64(package_bytes())}}
        .dump();
  };
  const struct {
    std::string label;
    std::string endpoint;
    std::string manifest;  // served at the feed's path
    std::string error;
  } cases[] = {
      {"endpoint", withSecrets, "", "error sending request for url (" + shown + ")"},
      {"package", server.url(kFeedPath), flat(withSecrets), "error sending request for url (" + shown + ")"},
      {"bad package URL", server.url(kFeedPath), flat("https://user:s3cret@exa mple/p?token=t0ken"),
       "invalid value for `url`: `https://exa mple/p` is not an absolute URL (Bad hostname)"},
      {"bad endpoint", "https://user:s3cret@exa mple/p?token=t0ken", "",
       "invalid value in `endpoints`: `https://exa mple/p`: Bad hostname"},
  };
  for (const auto& c : cases) {
    serve({200, c.manifest, {}, false});
    app.set_updater(json{{"endpoints", {c.endpoint}}, {"pubkey", signer.public_key_base64()}});
    auto answer = service.check_for_updates(app, app);
    ASSERT_FALSE(answer) << c.label;
    EXPECT_EQ(answer.error(), c.error) << c.label;
    service.startup_update_check(app, app);
    ASSERT_FALSE(app.emitted().empty()) << c.label;
    EXPECT_EQ(app.emitted().back(), (std::pair<std::string, json>{"update:error", c.error})) << c.label;
    for (const char* secret : {"s3cret", "t0ken", "user"}) {
      EXPECT_EQ(answer.error().find(secret), std::string::npos) << c.label;
    }
  }
}

}  // namespace
}  // namespace kiv::updates
