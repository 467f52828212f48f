#pragma once
// Starting the installation's helper programs: always an argument vector,
// the program found on the search path, never a shell.

#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"

namespace kiv::updates {

struct ProgramRun {
  enum class Output { Inherit, Capture, Discard };

  std::vector<std::string> argv{};  // argv[0] is looked up on the search path
  // Written to the program's standard input, which is then closed; none
  // leaves the program this process's standard input.
  std::optional<std::string> input{};
  Output output = Output::Inherit;  // standard output
  bool discardErrors = false;       // standard error to nowhere
};

struct ProgramExit {
  bool exitedNormally = false;
  int status = -1;
  std::string output;  // standard output, when captured

  bool succeeded() const { return exitedNormally && status == 0; }
};

class ProgramRunner {
 public:
  virtual ~ProgramRunner() = default;
  // Runs the program to its end. Fails with the system's text when it cannot
  // be started, fed or waited for.
  virtual Result<ProgramExit> run(const ProgramRun& run) = 0;
};

// Runs real programs, as child processes of this one: with the environment
// given ("NAME=value" entries, whose PATH is searched), or else with this
// process's own.
class SubprocessRunner final : public ProgramRunner {
 public:
  SubprocessRunner() = default;
  explicit SubprocessRunner(std::vector<std::string> environment) : environment_(std::move(environment)) {}

  Result<ProgramExit> run(const ProgramRun& run) override;

 private:
  std::optional<std::vector<std::string>> environment_;
};

}  // namespace kiv::updates
