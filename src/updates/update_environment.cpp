#include "updates/update_environment.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "updates/os_error.hpp"

namespace kiv::updates {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> env_text(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

std::optional<fs::path> home_directory() {
  if (auto home = env_text("HOME")) return fs::path(*home);
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
    return fs::path(found->pw_dir);
  }
  return std::nullopt;
}

std::optional<fs::path> cache_directory() {
  if (auto cache = env_text("XDG_CACHE_HOME"); cache && fs::path(*cache).is_absolute()) return fs::path(*cache);
  if (auto home = home_directory()) return *home / ".cache";
  return std::nullopt;
}

}  // namespace

Result<fs::path> running_program_file() {
  if (auto appImage = env_text("APPIMAGE")) return fs::path(*appImage);
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return os_error(ec);
  return exe;
}

TempLocations system_temp_locations(const fs::path& programFile) {
  TempLocations locations;
  locations.push_back(env_text("TMPDIR").value_or("/tmp"));
  if (auto cache = cache_directory()) locations.push_back(*cache);
  locations.push_back(programFile.parent_path());
  return locations;
}

UpdateEnvironment system_update_environment() {
  UpdateEnvironment env;
  env.trust = system_tls_trust();
  env.packageKind = recorded_package_kind();
  env.programFile = running_program_file;
  env.tempLocations = system_temp_locations;
  env.runner = std::make_shared<SubprocessRunner>();
  env.restarter = std::make_shared<ShellRestarter>();
  return env;
}

}  // namespace kiv::updates
