// What the update code takes from this process's environment: read once,
// never written, and handed to the programs it starts.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "updates/http_client.hpp"
#include "updates/program_runner.hpp"
#include "updates/update_environment.hpp"

namespace kiv::updates {
namespace {

// The certificate locations are not set for this suite, so that the
// defaults come into play.
const bool kCertificateLocationsCleared = [] {
  unsetenv("SSL_CERT_FILE");
  unsetenv("SSL_CERT_DIR");
  return true;
}();

TEST(TlsTrust, TakesTheLocationsGivenAndDebiansForThoseNotSet) {
  const struct {
    std::vector<std::string> entries;
    const char* caFile;
    const char* caDirectory;
  } cases[] = {
      {{}, "/etc/ssl/certs/ca-certificates.crt", "/etc/ssl/certs"},
      {{"SSL_CERT_FILE=/a.pem", "SSL_CERT_DIR=/b"}, "/a.pem", "/b"},
      {{"SSL_CERT_DIR=/b"}, "/etc/ssl/certs/ca-certificates.crt", "/b"},
      {{"SSL_CERT_FILE=", "SSL_CERT_DIR="}, "", ""},  // set empty: none
      {{"SSL_CERT_FILEX=/x", "XSSL_CERT_DIR=/y"}, "/etc/ssl/certs/ca-certificates.crt", "/etc/ssl/certs"},
  };
  for (const auto& c : cases) {
    ProcessEnvironment environment(c.entries);
    const TlsTrust trust = system_tls_trust(environment);
    EXPECT_EQ(trust.caFile, c.caFile) << ::testing::PrintToString(c.entries);
    EXPECT_EQ(trust.caDirectory, c.caDirectory) << ::testing::PrintToString(c.entries);
    // The programs started later see the same locations.
    EXPECT_EQ(environment.value("SSL_CERT_FILE"), c.caFile);
    EXPECT_EQ(environment.value("SSL_CERT_DIR"), c.caDirectory);
  }
}

TEST(UpdateEnvironment, LeavesThisProcessesEnvironmentAsItIs) {
  ASSERT_FALSE(std::getenv("SSL_CERT_FILE"));
  const UpdateEnvironment env = system_update_environment(ProcessEnvironment::of_this_process());
  EXPECT_EQ(env.trust.caFile, "/etc/ssl/certs/ca-certificates.crt");
  EXPECT_EQ(env.trust.caDirectory, "/etc/ssl/certs");
  EXPECT_FALSE(std::getenv("SSL_CERT_FILE"));
  EXPECT_FALSE(std::getenv("SSL_CERT_DIR"));
}

TEST(UpdateEnvironment, ReadsTheLocationsFromTheEnvironmentGiven) {
  const ProcessEnvironment environment({"APPIMAGE=/apps/kiv.AppImage", "TMPDIR=/scratch", "HOME=/home/u",
                                        "XDG_CACHE_HOME=relative/is/ignored"});
  const UpdateEnvironment env = system_update_environment(environment);
  auto program = env.programFile();
  ASSERT_TRUE(program) << program.error();
  EXPECT_EQ(program.value(), "/apps/kiv.AppImage");
  EXPECT_EQ(env.tempLocations(program.value()),
            (TempLocations{"/scratch", "/home/u/.cache", "/apps"}));
}

TEST(SubprocessRunner, GivesTheProgramTheEnvironmentGiven) {
  // PATH is searched as the environment given sets it.
  SubprocessRunner runner({"PATH=/usr/bin:/bin", "KIV_GIVEN=given value"});
  auto printed = runner.run({.argv = {"printenv", "KIV_GIVEN"}, .output = ProgramRun::Output::Capture});
  ASSERT_TRUE(printed) << printed.error();
  EXPECT_EQ(printed.value().output, "given value\n");

  SubprocessRunner unreachable({"PATH=/nowhere"});
  EXPECT_FALSE(unreachable.run({.argv = {"printenv"}}));
}

}  // namespace
}  // namespace kiv::updates
