#include "updates/program_runner.hpp"

#include <gio/gio.h>

#include "platform/gobject_ptr.hpp"

namespace kiv::updates {

using platform::GBytesPtr;
using platform::GErrorOut;
using platform::GObjectPtr;

namespace {

// The texts as a null-ended array, as GLib takes argument and environment vectors.
std::vector<const gchar*> c_strings(const std::vector<std::string>& texts) {
  std::vector<const gchar*> out;
  out.reserve(texts.size() + 1);
  for (const std::string& text : texts) out.push_back(text.c_str());
  out.push_back(nullptr);
  return out;
}

}  // namespace

Result<ProgramExit> SubprocessRunner::run(const ProgramRun& run) {
  if (run.argv.empty()) return Error{"no program to run"};

  int flags = run.input ? G_SUBPROCESS_FLAGS_STDIN_PIPE : G_SUBPROCESS_FLAGS_STDIN_INHERIT;
  if (run.output == ProgramRun::Output::Capture) flags |= G_SUBPROCESS_FLAGS_STDOUT_PIPE;
  if (run.output == ProgramRun::Output::Discard) flags |= G_SUBPROCESS_FLAGS_STDOUT_SILENCE;
  if (run.discardErrors) flags |= G_SUBPROCESS_FLAGS_STDERR_SILENCE;

  if (environment_) flags |= G_SUBPROCESS_FLAGS_SEARCH_PATH_FROM_ENVP;

  auto launcher = GObjectPtr<GSubprocessLauncher>::adopt(g_subprocess_launcher_new(static_cast<GSubprocessFlags>(flags)));
  if (environment_) {
    const std::vector<const gchar*> envp = c_strings(*environment_);
    g_subprocess_launcher_set_environ(launcher.get(), const_cast<gchar**>(envp.data()));
  }
  const std::vector<const gchar*> argv = c_strings(run.argv);
  GErrorOut error;
  auto process = GObjectPtr<GSubprocess>::adopt(g_subprocess_launcher_spawnv(launcher.get(), argv.data(), error.out()));
  if (!process) return Error{error.message()};

  ProgramExit exit;
  if (run.input || run.output == ProgramRun::Output::Capture) {
    // Feeds standard input and drains standard output together, so neither
    // side can block the other.
    GBytesPtr input(run.input ? g_bytes_new(run.input->data(), run.input->size()) : nullptr);
    GBytes* rawOutput = nullptr;
    const gboolean ok = g_subprocess_communicate(process.get(), input.get(), nullptr, &rawOutput, nullptr, error.out());
    GBytesPtr output(rawOutput);
    if (!ok) {
      g_subprocess_force_exit(process.get());
      g_subprocess_wait(process.get(), nullptr, nullptr);
      return Error{error.message()};
    }
    if (output) {
      gsize size = 0;
      const auto* data = static_cast<const char*>(g_bytes_get_data(output.get(), &size));
      exit.output.assign(data, size);
    }
  } else if (!g_subprocess_wait(process.get(), nullptr, error.out())) {
    return Error{error.message()};
  }

  exit.exitedNormally = g_subprocess_get_if_exited(process.get());
  exit.status = exit.exitedNormally ? g_subprocess_get_exit_status(process.get()) : -1;
  return exit;
}

}  // namespace kiv::updates
