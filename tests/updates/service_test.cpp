// The check on request and at start-up, the pending update and its
// installation with the restart, over a loopback feed.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>

#include "../wait_bounds.hpp"

#include "fakes.hpp"
#include "https_test_server.hpp"
#include "test_packages.hpp"
#include "test_signer.hpp"
#include "updates/pending_update.hpp"
#include "updates/update_service.hpp"

namespace kiv::updates {
namespace {

using nlohmann::json;
using testing::TestRequest;
using testing::TestResponse;

// Reads in binary and whole, so the comparison is byte for byte. A file that cannot be opened
// gives an empty string, which then fails the comparison with the expected text.
std::string read_file(const std::filesystem::path& p) {
  std::ostringstream s;
  s << std::ifstream(p, std::ios::binary).rdbuf();
  return s.str();
}

// The services made by service() are short-lived; the pending package in `app` and the fakes below
// carry what one call leaves for the next. `dir` is declared first since the server and the paths
// are built from it.
class Updates : public ::testing::Test {
 protected:
  Updates() {
    std::filesystem::create_directories(programDir);
    std::filesystem::create_directories(tempDir);
    std::ofstream(programFile) << "old program";
    // Set outright rather than left to the umask, so that the installation test can tell whether
    // the replaced file kept its mode.
    std::filesystem::permissions(programFile, std::filesystem::perms(0755));
    app.state().manage(std::make_shared<PendingUpdate>());
    app.set_updater(server.url("/public/releases/latest.json"), signer.public_key_base64());
    // A test that says nothing else starts with an offer of 0.4.7.
    serve("0.4.7");
  }

  testing::ScratchDir dir;
  testing::HttpsTestServer server{dir.path()};
  testing::TestSigner signer;
  testing::FakeApp app;
  std::filesystem::path programDir = dir.path() / "opt";
  std::filesystem::path programFile = programDir / "KIV_Strovo.AppImage";
  std::filesystem::path tempDir = dir.path() / "tmp";
  // Shared by all services of a test, so a test can script the outcomes beforehand and read the
  // restarts afterwards, whichever service made them.
  std::shared_ptr<testing::FakeRunner> runner = std::make_shared<testing::FakeRunner>();
  std::shared_ptr<testing::FakeRestarter> restarter = std::make_shared<testing::FakeRestarter>();

  // The feed offers `version`, whose package is `package`; "fail" answers 500.
  void serve(const std::string& version, const std::string& package = "new program 0.4.7") {
    const std::vector<std::uint8_t> bytes(package.begin(), package.end());
    // Signed over the very bytes that "/pkg" serves; a test that wants a bad signature changes the
    // configured key instead.
    const json manifest = {{"version", version}, {"url", server.url("/pkg")}, {"signature", signer.signature_base64(bytes)}};
    // The copies keep the answers valid after serve() returns. "fail" is tested before the path,
    // so the package is refused as well as the manifest.
    server.handle([=](const TestRequest& r) {
      if (version == "fail") return TestResponse{500, "", {}, false};
      if (r.path == "/pkg") return TestResponse{200, package, {}, false};
      return TestResponse{200, manifest.dump(), {}, false};
    });
  }

  // Gives a new service on each call. A check by one and an installation by another still meet,
  // because the package waits in the app's PendingUpdate.
  UpdateService service(PackageKind kind = PackageKind::AppImage) {
    UpdateEnvironment env;
    env.trust = TlsTrust{server.certificate_file(), ""};
    env.packageKind = kind;
    env.programFile = [this]() -> Result<std::filesystem::path> { return programFile; };
    env.tempLocations = [this](const std::filesystem::path&) { return TempLocations{tempDir}; };
    env.runner = runner;
    env.restarter = restarter;
    return UpdateService(std::move(env));
  }

  // Empties the holder: a second call in the same test finds nothing.
  std::optional<DownloadedUpdate> take_pending() { return app.state().get<PendingUpdate>()->take(); }
};

TEST_F(Updates, ACheckKeepsTheVerifiedPackageAndTellsEveryWindow) {
  auto version = service().check_for_updates(app, app);
  ASSERT_TRUE(version) << version.error();
  EXPECT_EQ(version.value(), "0.4.7");
  EXPECT_EQ(app.emitted(), (std::vector<std::pair<std::string, json>>{{"update:ready", "0.4.7"}}));
  auto pending = take_pending();
  ASSERT_TRUE(pending);
  EXPECT_EQ(pending->update.version, "0.4.7");
  EXPECT_EQ(pending->update.replacedFile, programFile);
  EXPECT_EQ(std::string(pending->package.begin(), pending->package.end()), "new program 0.4.7");
}

// With 0.4.7 pending, a feed that offers 0.4.6 answers success without a version, and a feed that
// fails answers an error. Neither may clear or replace what the first check kept.
TEST_F(Updates, NothingNewerOrAFailureLeavesTheEarlierPackage) {
  ASSERT_TRUE(service().check_for_updates(app, app));

  serve("0.4.6");
  auto same = service().check_for_updates(app, app);
  ASSERT_TRUE(same) << same.error();
  EXPECT_FALSE(same.value());

  serve("fail");
  auto failed = service().check_for_updates(app, app);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "Could not fetch a valid release JSON from the remote");

  EXPECT_EQ(app.emitted().size(), 1u);  // the first check's "update:ready" only
  auto pending = take_pending();
  ASSERT_TRUE(pending);
  EXPECT_EQ(pending->update.version, "0.4.7");
}

TEST_F(Updates, APackageThatDoesNotVerifyIsNeverKept) {
  // The feed goes on signing with `signer` while the app expects the key of `other`: a well-made
  // signature by the wrong key.
  const testing::TestSigner other;
  app.set_updater(server.url("/public/releases/latest.json"), other.public_key_base64());
  auto outcome = service().check_for_updates(app, app);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error(), "The signature was created with a different key than the one provided");
  EXPECT_FALSE(take_pending());
  EXPECT_TRUE(app.emitted().empty());
}

TEST_F(Updates, AnUpdaterThatCannotBeBuiltFailsTheCheck) {
  // The key is unusable too, but the endpoint's scheme is what gets reported.
  app.set_updater(json{{"endpoints", {"http://releases.example/latest.json"}}, {"pubkey", "k"}});
  auto insecure = service().check_for_updates(app, app);
  ASSERT_FALSE(insecure);
  EXPECT_EQ(insecure.error(), "The configured updater endpoint must use a secure protocol like `https`.");

  app.set_updater(server.url("/public/releases/latest.json"), signer.public_key_base64());
  UpdateEnvironment env;
  env.trust = TlsTrust{server.certificate_file(), ""};
  // The failure to find the program's own file is passed on unchanged, and the parts of the
  // environment left unset here are not needed before it.
  env.programFile = []() -> Result<std::filesystem::path> { return Error{"Permission denied"}; };
  auto unreadable = UpdateService(std::move(env)).check_for_updates(app, app);
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error(), "Permission denied");
  // Covers both halves of the test: each fails before anything is asked of the feed.
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(Updates, TheLaterOfTwoChecksWins) {
  ASSERT_TRUE(service().check_for_updates(app, app));
  serve("0.4.8", "new program 0.4.8");
  ASSERT_TRUE(service().check_for_updates(app, app));
  // A package already pending does not spare the second check its download; the new one replaces
  // it.
  EXPECT_EQ(server.requests().size(), 4u);  // two manifests, two downloads
  auto pending = take_pending();
  ASSERT_TRUE(pending);
  EXPECT_EQ(pending->update.version, "0.4.8");
  EXPECT_EQ(std::string(pending->package.begin(), pending->package.end()), "new program 0.4.8");
}

// The start-up check returns nothing, so its events are the one thing to observe: "update:ready"
// for 0.4.7, none for 0.4.6, and "update:error" with the reason for a failing feed. That makes
// one, still one, then two.
TEST_F(Updates, TheStartUpCheckReportsOnlyFailures) {
  service().startup_update_check(app, app);
  EXPECT_EQ(app.emitted(), (std::vector<std::pair<std::string, json>>{{"update:ready", "0.4.7"}}));

  serve("0.4.6");
  service().startup_update_check(app, app);
  EXPECT_EQ(app.emitted().size(), 1u);

  serve("fail");
  service().startup_update_check(app, app);
  ASSERT_EQ(app.emitted().size(), 2u);
  EXPECT_EQ(app.emitted()[1], (std::pair<std::string, json>{"update:error", "Could not fetch a valid release JSON from the remote"}));
}

// The manifest has the fields an update needs and a newer version, and puts 150000 nested arrays
// in a field beside them. It must be refused as a whole with an ordinary error, as parsing to that
// depth by recursion could exhaust the stack.
TEST_F(Updates, ADeeplyNestedManifestFailsEveryCheckAndKeepsNothing) {
  const std::string deep = std::string(150000, '[') + std::string(150000, ']');
  // Borrows `deep` by reference, so the requests have to end before the test's body does; they do,
  // since both checks wait for their answer.
  server.handle([&](const TestRequest& r) {
    if (r.path == "/pkg") return TestResponse{200, "new program 0.4.7", {}, false};
    return TestResponse{200, R"({"version":"1.0.0","url":")" + server.url("/pkg") + R"(","signature":"s","x":)" + deep + "}",
                        {}, false};
  });
  const std::string refused = "error decoding response body: the release manifest is nested deeper than 256 levels";
  service().startup_update_check(app, app);
  EXPECT_EQ(app.emitted(), (std::vector<std::pair<std::string, json>>{{"update:error", refused}}));
  auto again = service().check_for_updates(app, app);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), refused);
  // Still the start-up check's one event: a check on request hands its failure to the caller and
  // announces nothing.
  EXPECT_EQ(app.emitted().size(), 1u);
  EXPECT_FALSE(take_pending());
  EXPECT_EQ(server.requests().size(), 2u);  // the manifest twice, no package
}

TEST_F(Updates, InstallingReplacesTheProgramAndRestartsWithTheSameArguments) {
  ASSERT_TRUE(service().check_for_updates(app, app));
  // Another service object than the one that checked; the package reaches it through the app's
  // state.
  const Status installed = service().install_update(app, app);
  ASSERT_TRUE(installed) << installed.error();
  EXPECT_EQ(read_file(programFile), "new program 0.4.7");
  EXPECT_EQ(std::filesystem::status(programFile).permissions(), std::filesystem::perms(0755));
  ASSERT_EQ(restarter->restarts.size(), 1u);
  EXPECT_EQ(restarter->restarts[0].first, programFile);
  // The argument with a space arrives as one, so the arguments are handed over as a list and not
  // as a line to be split.
  EXPECT_EQ(restarter->restarts[0].second, (std::vector<std::string>{"--flag", "a b.kiv"}));
  EXPECT_TRUE(std::filesystem::is_empty(tempDir));  // the private directory is gone

  // The package was taken: a second call finds nothing.
  const Status again = service().install_update(app, app);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), "No downloaded update is pending. Try checking for updates again.");
  EXPECT_EQ(again.error().size(), 64u);
  EXPECT_EQ(restarter->restarts.size(), 1u);
}

TEST_F(Updates, AFailedInstallationDropsThePackage) {
  // A .deb is held against the offer by its metadata, so it has to declare 0.4.7 for the check to
  // keep it and the installation to be reached.
  const testing::Bytes deb = testing::hand_made_deb({.version = "0.4.7"});
  serve("0.4.7", std::string(deb.begin(), deb.end()));
  // Both ways of gaining the rights to install are scripted to fail, so no fallback between them
  // can succeed.
  runner->outcomes = {{"pkexec", {1, ""}}, {"sudo", {1, ""}}};
  ASSERT_TRUE(service(PackageKind::Debian).check_for_updates(app, app));
  const Status failed = service(PackageKind::Debian).install_update(app, app);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "Failed to install package");
  EXPECT_TRUE(restarter->restarts.empty());
  EXPECT_EQ(read_file(programFile), "old program");

  // The package was taken before the attempt, so a failure does not put it back: the user has to
  // check again.
  const Status again = service(PackageKind::Debian).install_update(app, app);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), "No downloaded update is pending. Try checking for updates again.");
}

// Checks that come while one runs wait for it and answer what it found: the
// feed is asked once and the package downloaded once, whoever asked first
// (the start-up check among them).
TEST_F(Updates, ConcurrentChecksShareOneDownload) {
  constexpr std::size_t kCallers = 6;
  // Guards `release` and `packageRequests`, which the server's handler and the test's thread both
  // use.
  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
  std::size_t packageRequests = 0;
  // The manifest answers `status` once every caller is in.
  const auto hold_manifest = [&](int status) {
    {
      std::lock_guard lock(mutex);
      release = false;
    }
    const std::vector<std::uint8_t> bytes = {'n', 'e', 'w'};
    const json manifest = {
        {"version", "0.4.7"}, {"url", server.url("/pkg")}, {"signature", signer.signature_base64(bytes)}};
    server.handle([&, status, manifest](const TestRequest& r) {
      std::unique_lock lock(mutex);
      if (r.path == "/pkg") {
        ++packageRequests;
        return TestResponse{200, "new", {}, false};
      }
      // Keeps the running check unfinished, so the other callers have to find it under way. The
      // predicate covers a release that comes before the wait begins.
      released.wait(lock, [&] { return release; });
      return TestResponse{status, manifest.dump(), {}, false};
    });
  };
  // The start-up check, which waits on its thread, and kCallers - 1 checks on
  // request, which hold no thread while they wait, all at once.
  const UpdateService checks = service();
  // Filled with an error, so a callback that is never called shows up as a failure. Slot 0 stays
  // unused, as the start-up check gives no answer.
  std::vector<Result<std::optional<std::string>>> answers(kCallers, Error{"not answered"});
  const auto check_all_at_once = [&] {
    std::vector<std::thread> threads;
    threads.emplace_back([&] { checks.startup_update_check(app, app); });
    for (std::size_t i = 1; i < kCallers; ++i) {
      // The first function is handed the check when a thread is needed to run it, the second
      // receives the answer. `threads` has no lock, so the first must be called before
      // check_for_updates_then returns. Each answer goes to its own slot and is read after the
      // joins.
      checks.check_for_updates_then(
          app, app, [&](std::function<void()> check) { threads.emplace_back(std::move(check)); },
          [&, i](const Result<std::optional<std::string>>& answer) { answers[i] = answer; });
    }
    const auto bound =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kiv::testing::wait_bound_ms());
    // Six callers make one running check and five waiting ones, whichever came first. The bound
    // ends the loop if they never gather.
    while (checks.waiting_checks() < kCallers - 1 && std::chrono::steady_clock::now() < bound) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // An EXPECT and not an ASSERT: returning here would destroy threads that are still joinable,
    // which ends the process, and would leave the manifest held.
    EXPECT_EQ(checks.waiting_checks(), kCallers - 1);
    EXPECT_LE(threads.size(), 2u);  // the start-up check's and at most one check's
    {
      std::lock_guard lock(mutex);
      // Set under the mutex, so the handler cannot miss it between testing the predicate and going
      // to sleep.
      release = true;
    }
    released.notify_all();
    for (auto& t : threads) t.join();
  };

  hold_manifest(200);
  check_all_at_once();
  for (std::size_t i = 1; i < kCallers; ++i) {
    ASSERT_TRUE(answers[i]) << i << ": " << answers[i].error();
    EXPECT_EQ(answers[i].value(), "0.4.7") << i;
  }
  EXPECT_EQ(packageRequests, 1u);
  EXPECT_EQ(server.requests().size(), 2u);  // one manifest, one package
  EXPECT_EQ(app.emitted(), (std::vector<std::pair<std::string, json>>{{"update:ready", "0.4.7"}}));

  // A failure is every caller's answer, and the start-up check alone reports it.
  hold_manifest(500);
  check_all_at_once();
  const std::string failed = "Could not fetch a valid release JSON from the remote";
  for (std::size_t i = 1; i < kCallers; ++i) {
    ASSERT_FALSE(answers[i]) << i;
    EXPECT_EQ(answers[i].error(), failed) << i;
  }
  // Two requests from the first round and one failed manifest: the finished check's answer is not
  // reused, and no package follows a failure.
  EXPECT_EQ(server.requests().size(), 3u);
  EXPECT_EQ(app.emitted(),
            (std::vector<std::pair<std::string, json>>{{"update:ready", "0.4.7"}, {"update:error", failed}}));

  // Once a check has ended, the next one asks the feed again.
  serve("0.4.7");
  ASSERT_TRUE(checks.check_for_updates(app, app));
  // The three before, plus a manifest and a package.
  EXPECT_EQ(server.requests().size(), 5u);
}

// The holder is managed but empty, which gives the same error as a package already taken and must
// not lead to a restart.
TEST_F(Updates, NothingPendingBeforeAnyCheck) {
  const Status s = service().install_update(app, app);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error(), "No downloaded update is pending. Try checking for updates again.");
  EXPECT_TRUE(restarter->restarts.empty());
}

}  // namespace
}  // namespace kiv::updates
