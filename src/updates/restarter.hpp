#pragma once
// Ending this process and starting the program again, after an update.

#include <filesystem>
#include <optional>
#include <optional>
#include <string>
#include <vector>

namespace kiv::updates {

class Restarter {
 public:
  virtual ~Restarter() = default;
  // Starts `program` with `arguments` (the program path not among them) and
  // ends this process with exit status 0. The program's own restarter never
  // returns; a test's may.
  virtual void restart(const std::filesystem::path& program, const std::vector<std::string>& arguments) = 0;
};

// Hands the restart to the GUI thread, which starts the new process and ends
// the shell's event loop (the shell then saves the window state and exits
// with status 0); the calling worker waits for the end of the process. The
// new process gets the environment given ("NAME=value" entries), or else
// this process's own.
class ShellRestarter final : public Restarter {
 public:
  ShellRestarter() = default;
  explicit ShellRestarter(std::vector<std::string> environment) : environment_(std::move(environment)) {}

  [[noreturn]] void restart(const std::filesystem::path& program, const std::vector<std::string>& arguments) override;

 private:
  std::optional<std::vector<std::string>> environment_;
};

}  // namespace kiv::updates
