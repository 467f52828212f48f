#pragma once
// The program's updates: the check (on request and at start-up), which
// downloads and verifies a newer release's package and keeps it in
// `PendingUpdate`, and the installation of that package with the restart.
// Everything runs on a worker, never on the GUI thread.

#include <cstddef>
#include <optional>
#include <string>

#include "base/result.hpp"
#include "platform_core/app_core.hpp"
#include "platform_core/page_events.hpp"
#include "platform_core/program_launch.hpp"
#include "updates/single_flight.hpp"
#include "updates/update_environment.hpp"

namespace kiv::updates {

inline constexpr const char* kUpdateReadyEvent = "update:ready";
inline constexpr const char* kUpdateErrorEvent = "update:error";
inline constexpr const char* kNothingPendingText =
    "No downloaded update is pending. Try checking for updates again.";

class UpdateService {
 public:
  explicit UpdateService(UpdateEnvironment env);

  using CheckOutcome = Result<std::optional<std::string>>;
  using CheckFlight = SingleFlight<CheckOutcome>;

  // The version now downloaded, verified, kept and announced with
  // "update:ready" to every window; none when the feed offers nothing newer.
  // A failure changes nothing and announces nothing. One check runs at a
  // time: a call while one is under way (the start-up check's included)
  // takes what that one found, without asking the feed again.
  CheckOutcome check_for_updates(platform::AppCore& app, platform::PageEvents& pages) const;
  // The same for a caller that must not wait: a new check runs through
  // `start`; `answer` hears the outcome on the check's thread.
  void check_for_updates_then(platform::AppCore& app, platform::PageEvents& pages,
                              const CheckFlight::Start& start, CheckFlight::Answer answer) const;

  // The check once at start-up; a failure goes to every window as "update:error".
  void startup_update_check(platform::AppCore& app, platform::PageEvents& pages) const;

  // Takes the pending package out and installs it, then restarts the program
  // (which does not return). Fails with the "nothing pending" text or the
  // installation's text; either way nothing stays pending.
  Status install_update(platform::AppCore& app, const platform::ProgramLaunch& launch) const;

  // How many calls wait for the check under way.
  std::size_t waiting_checks() const { return checks_.joined(); }

 private:
  CheckOutcome check_once(platform::AppCore& app, platform::PageEvents& pages) const;

  UpdateEnvironment env_;
  mutable CheckFlight checks_;
};

}  // namespace kiv::updates
