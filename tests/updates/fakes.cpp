#include "fakes.hpp"

#include <stdlib.h>

#include <stdexcept>

namespace kiv::config {
extern const AssetTable kFixtureAssets;
}

namespace kiv::updates::testing {
namespace {

// The tests talk to loopback servers only: no proxy of the environment may
// come between.
const bool kProxiesCleared = [] {
  for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"}) {
    unsetenv(name);
  }
  return true;
}();

}  // namespace

FakeApp::FakeApp() : context_(config::build_app_context(config::kFixtureAssets)) {}

void FakeApp::emit_all(const std::string& event, nlohmann::json payload) {
  std::lock_guard lock(mutex_);
  emitted_.emplace_back(event, std::move(payload));
}

void FakeApp::set_updater(const std::string& endpoint, const std::string& pubkey) {
  set_updater(nlohmann::json{{"endpoints", nlohmann::json::array({endpoint})}, {"pubkey", pubkey}});
}

std::vector<std::pair<std::string, nlohmann::json>> FakeApp::emitted() const {
  std::lock_guard lock(mutex_);
  return emitted_;
}

Result<ProgramExit> FakeRunner::run(const ProgramRun& run) {
  std::error_code ec;
  Recorded seen{run};
  if (!run.argv.empty() && std::filesystem::is_regular_file(run.argv.back(), ec)) {
    const std::filesystem::path file = run.argv.back();
    seen.lastArgumentWasAFile = true;
    seen.filePerms = std::filesystem::status(file, ec).permissions();
    seen.directoryPerms = std::filesystem::status(file.parent_path(), ec).permissions();
  }
  runs.push_back(seen);
  const auto it = outcomes.find(run.argv.at(0));
  if (it == outcomes.end()) return Error{"Failed to execute child process “" + run.argv[0] + "” (No such file or directory)"};
  ProgramExit exit;
  exit.exitedNormally = true;
  exit.status = it->second.status;
  if (run.output == ProgramRun::Output::Capture) exit.output = it->second.output;
  return exit;
}

std::vector<std::vector<std::string>> FakeRunner::argvs() const {
  std::vector<std::vector<std::string>> out;
  for (const auto& r : runs) out.push_back(r.run.argv);
  return out;
}

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kiv-updates-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no scratch directory");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace kiv::updates::testing
