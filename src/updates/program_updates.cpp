#include "updates/program_updates.hpp"

#include "updates/pending_update.hpp"
#include "updates/relaunch_questions.hpp"
#include "updates/update_service.hpp"

namespace kiv::updates {
namespace {

const UpdateService& program_service() {
  static const UpdateService service(system_update_environment(ProcessEnvironment::of_this_process()));
  return service;
}

RelaunchQuestions& relaunch_questions() {
  static RelaunchQuestions questions;
  return questions;
}

}  // namespace

void check_for_updates(platform::AppHandle& app, const std::string& asking,
                       std::function<void(const Result<std::optional<std::string>>&)> answer) {
  program_service().check_for_updates_then(
      app, app, [&app, asking](std::function<void()> check) { app.spawn_for(asking, std::move(check)); },
      std::move(answer));
}

std::optional<Error> install_update(platform::AppHandle& app, const std::string& asking) {
  // Nothing to ask about when nothing can be installed.
  if (!app.state().get<PendingUpdate>()->holds()) return Error{kNothingPendingText};
  switch (relaunch_questions().ask_windows(app, app, asking)) {
    case RelaunchConsent::Given: break;
    case RelaunchConsent::Refused: return std::nullopt;
    case RelaunchConsent::NoAnswer: return Error{kRelaunchNoAnswerText};
    case RelaunchConsent::Unresponsive: return Error{kRelaunchUnresponsiveText};
    case RelaunchConsent::Busy: return Error{kRelaunchBusyText};
  }
  Status installed = program_service().install_update(app, app);
  if (!installed) return Error{installed.error()};
  // The restart does not return; should it ever, the new version is in place.
  return Error{"The update was installed; restart the program to use it."};
}

Status answer_relaunch(const std::string& window, std::uint64_t ticket, std::string_view answer) {
  auto parsed = relaunch_answer_from(answer);
  if (!parsed) return Error{"unknown answer: " + std::string(answer)};
  return relaunch_questions().answer(window, ticket, *parsed);
}

void spawn_startup_update_check(platform::AppHandle& app) {
  // Made here, on the main thread at start, so that the environment is read
  // before any worker runs update code.
  const UpdateService& service = program_service();
  app.spawn([&app, &service] { service.startup_update_check(app, app); });
}

}  // namespace kiv::updates
