/*
 * Collects what an update needs from the running system. Variables of the given environment are
 * read first, with the system's own records as the fallback. The program file and the temporary
 * directories are handed out as functions, so they are worked out when an update asks for them and
 * not at construction.
 */
#include "updates/update_environment.hpp"

#include <pwd.h>
#include <unistd.h>

#include <system_error>
#include <vector>

#include "updates/os_error.hpp"

namespace kiv::updates {
namespace {

namespace fs = std::filesystem;

// The variable's value when it is set and not empty.
std::optional<std::string> env_text(const ProcessEnvironment& environment, const char* name) {
  auto value = environment.value(name);
  if (!value || value->empty()) return std::nullopt;
  return value;
}

std::optional<fs::path> home_directory(const ProcessEnvironment& environment) {
  if (auto home = env_text(environment, "HOME")) return fs::path(*home);
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A result of 0 with `found` still null means that the user has no entry. The strings in `entry`
  // lie in `buffer`, so the path is copied out before the buffer goes.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
    return fs::path(found->pw_dir);
  }
  return std::nullopt;
}

std::optional<fs::path> cache_directory(const ProcessEnvironment& environment) {
  // A relative XDG_CACHE_HOME such as `cache` is passed over, as the XDG rules ask, and the home
  // directory's `.cache` is used.
  if (auto cache = env_text(environment, "XDG_CACHE_HOME"); cache && fs::path(*cache).is_absolute()) {
    return fs::path(*cache);
  }
  if (auto home = home_directory(environment)) return *home / ".cache";
  return std::nullopt;
}

}  // namespace

Result<fs::path> running_program_file(const ProcessEnvironment& environment) {
  if (auto appImage = env_text(environment, "APPIMAGE")) return fs::path(*appImage);
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return os_error(ec);
  return exe;
}

TempLocations system_temp_locations(const ProcessEnvironment& environment, const fs::path& programFile) {
  TempLocations locations;
  locations.push_back(env_text(environment, "TMPDIR").value_or("/tmp"));
  if (auto cache = cache_directory(environment)) locations.push_back(*cache);
  locations.push_back(programFile.parent_path());
  return locations;
}

UpdateEnvironment system_update_environment(ProcessEnvironment environment) {
  UpdateEnvironment env;
  env.trust = system_tls_trust(environment);
  env.packageKind = recorded_package_kind();
  // The certificates are read above this line because `environment` is moved away here. Both
  // functions below hold the shared copy, which keeps it alive as long as they are.
  auto shared = std::make_shared<const ProcessEnvironment>(std::move(environment));
  env.programFile = [shared] { return running_program_file(*shared); };
  env.tempLocations = [shared](const fs::path& programFile) { return system_temp_locations(*shared, programFile); };
  env.runner = std::make_shared<SubprocessRunner>(shared->entries());
  env.restarter = std::make_shared<ShellRestarter>(shared->entries());
  return env;
}

}  // namespace kiv::updates
