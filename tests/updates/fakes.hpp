#pragma once
// Stand-ins for the shell and the system in the update tests: an app handle
// with the real configuration (its update settings pointed at the test's
// server and key) that records the events it sends, a program runner that
// records argument vectors and answers as told, and a restarter that records.

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "config/app_context.hpp"
#include "platform_core/app_core.hpp"
#include "platform_core/page_events.hpp"
#include "platform_core/program_launch.hpp"
#include "updates/program_runner.hpp"
#include "updates/restarter.hpp"

namespace kiv::updates::testing {

class FakeApp final : public platform::AppCore, public platform::PageEvents, public platform::ProgramLaunch {
 public:
  FakeApp();

  const config::AppContext& context() const override { return context_; }
  platform::StateRegistry& state() override { return states_; }
  // The update service sends to every window only.
  void emit_to(const std::string& label, const std::string& event, nlohmann::json) override {
    ADD_FAILURE() << "event " << event << " sent to the window " << label << " alone";
  }
  void emit_all(const std::string& event, nlohmann::json payload) override;
  std::vector<std::string> startup_args() const override { return args; }

  void set_updater(nlohmann::json settings) { context_.configuration.plugins["updater"] = std::move(settings); }
  void set_updater(const std::string& endpoint, const std::string& pubkey);
  std::vector<std::pair<std::string, nlohmann::json>> emitted() const;

  std::vector<std::string> args = {"/opt/kiv/kiv-strovo", "--flag", "a b.kiv"};

 private:
  config::AppContext context_;
  platform::StateRegistry states_;
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, nlohmann::json>> emitted_;
};

class FakeRunner final : public ProgramRunner {
 public:
  struct Outcome {
    int status = 0;
    std::string output;
  };
  // Programs without an outcome cannot be started.
  std::map<std::string, Outcome> outcomes;

  struct Recorded {
    ProgramRun run;
    // Seen while the program "ran": whether its last argument was a file,
    // and the permissions of that file and of its directory.
    bool lastArgumentWasAFile = false;
    std::filesystem::perms filePerms = std::filesystem::perms::unknown;
    std::filesystem::perms directoryPerms = std::filesystem::perms::unknown;
  };
  std::vector<Recorded> runs;

  Result<ProgramExit> run(const ProgramRun& run) override;
  std::vector<std::vector<std::string>> argvs() const;
};

class FakeRestarter final : public Restarter {
 public:
  void restart(const std::filesystem::path& program, const std::vector<std::string>& arguments) override {
    restarts.emplace_back(program, arguments);
  }
  std::vector<std::pair<std::filesystem::path, std::vector<std::string>>> restarts;
};

// A directory of the test's own, removed at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace kiv::updates::testing
