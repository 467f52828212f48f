#pragma once
// What the update code takes from the system: the trusted certificates, the
// package kind and program file, where temporary directories go, the helper
// programs and the restart. Tests put their own in place.

#include <filesystem>
#include <functional>
#include <memory>

#include "base/result.hpp"
#include "updates/http_client.hpp"
#include "updates/installer.hpp"
#include "updates/package_kind.hpp"
#include "updates/process_environment.hpp"
#include "updates/program_runner.hpp"
#include "updates/restarter.hpp"

namespace kiv::updates {

struct UpdateEnvironment {
  TlsTrust trust;
  PackageKind packageKind = PackageKind::Unknown;
  // The file that an installation replaces and the relaunch starts.
  std::function<Result<std::filesystem::path>()> programFile;
  std::function<TempLocations(const std::filesystem::path& programFile)> tempLocations;
  std::shared_ptr<ProgramRunner> runner;
  std::shared_ptr<Restarter> restarter;
};

// The running program's: the system's certificates, the recorded package
// kind, real helper programs and the shell's restart, all taken from
// `environment` (this process's, read on the main thread at start).
UpdateEnvironment system_update_environment(ProcessEnvironment environment);

// The file named by APPIMAGE when it is set, else this process's executable;
// fails with the system's text.
Result<std::filesystem::path> running_program_file(const ProcessEnvironment& environment);

// The system's temporary directory (TMPDIR, else /tmp), the user's cache
// directory (XDG_CACHE_HOME, else ~/.cache; left out when neither is known)
// and the program file's directory.
TempLocations system_temp_locations(const ProcessEnvironment& environment, const std::filesystem::path& programFile);

}  // namespace kiv::updates
