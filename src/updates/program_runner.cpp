#include "updates/program_runner.hpp"

#include <gio/gio.h>
#include <gio/gunixinputstream.h>
#include <gio/gunixoutputstream.h>
#include <glib-unix.h>

#include <array>
#include <memory>

#include "base/gobject_ptr.hpp"
#include "updates/wiped_memory.hpp"

namespace kiv::updates {

namespace {

// The texts as a null-ended array, as GLib takes argument and environment vectors.
std::vector<const gchar*> c_strings(const std::vector<std::string>& texts) {
  std::vector<const gchar*> out;
  out.reserve(texts.size() + 1);
  for (const std::string& text : texts) out.push_back(text.c_str());
  out.push_back(nullptr);
  return out;
}

// Feeds the program's standard input and drains its standard output
// together, so that neither side can block the other. The input (a password,
// for sudo) and the output (one, from a dialog) pass only through memory
// that is wiped: the input's copy when it is let go, the output's old
// storage whenever it grows, and each piece read.
class Exchange {
 public:
  Exchange(GSubprocess* process, const std::optional<std::string>& input, std::string& output)
      : stdin_(g_subprocess_get_stdin_pipe(process)), stdout_(g_subprocess_get_stdout_pipe(process)), output_(output) {
    if (input) input_ = wiped_bytes(*input);
    // On the heap from the start, so that moving the text moves its storage
    // rather than copying it.
    if (stdout_) output_.reserve(chunk_.size());
  }
  ~Exchange() { wipe_memory(chunk_.data(), chunk_.size()); }

  Status run() {
    // The pipes do not block, so that a full one waits in the loop rather
    // than in a write or read that holds up the other side.
    if (stdin_) g_unix_set_fd_nonblocking(g_unix_output_stream_get_fd(G_UNIX_OUTPUT_STREAM(stdin_)), TRUE, nullptr);
    if (stdout_) g_unix_set_fd_nonblocking(g_unix_input_stream_get_fd(G_UNIX_INPUT_STREAM(stdout_)), TRUE, nullptr);
    g_main_context_push_thread_default(context_.get());
    if (stdin_) write_input();
    if (stdout_) read_output();
    while (pending_ > 0) g_main_context_iteration(context_.get(), TRUE);
    g_main_context_pop_thread_default(context_.get());
    if (error_) return Error{error_->message};
    return Status::ok();
  }

 private:
  void write_input() {
    ++pending_;
    gsize size = 0;
    const void* data = g_bytes_get_data(input_.get(), &size);
    g_output_stream_write_all_async(stdin_, data, size, G_PRIORITY_DEFAULT, nullptr, &Exchange::on_written, this);
  }

  static void on_written(GObject* source, GAsyncResult* result, gpointer self) {
    auto* x = static_cast<Exchange*>(self);
    GError* failure = nullptr;
    if (g_output_stream_write_all_finish(G_OUTPUT_STREAM(source), result, nullptr, &failure)) {
      g_output_stream_close(G_OUTPUT_STREAM(source), nullptr, &failure);
    }
    x->finish(failure);
  }

  void read_output() {
    ++pending_;
    g_input_stream_read_async(stdout_, chunk_.data(), chunk_.size(), G_PRIORITY_DEFAULT, nullptr, &Exchange::on_read,
                              this);
  }

  static void on_read(GObject* source, GAsyncResult* result, gpointer self) {
    auto* x = static_cast<Exchange*>(self);
    GError* failure = nullptr;
    const gssize read = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &failure);
    if (read > 0) {
      append_wiped(x->output_, std::string_view(x->chunk_.data(), static_cast<std::size_t>(read)));
      wipe_memory(x->chunk_.data(), static_cast<std::size_t>(read));
      --x->pending_;
      x->read_output();
      return;
    }
    x->finish(failure);
  }

  // One side is done; the first failure is the one reported.
  void finish(GError* failure) {
    --pending_;
    if (failure && !error_) {
      error_.reset(failure);
    } else if (failure) {
      g_error_free(failure);
    }
  }

  struct ContextDeleter {
    void operator()(GMainContext* c) const { g_main_context_unref(c); }
  };
  std::unique_ptr<GMainContext, ContextDeleter> context_{g_main_context_new()};
  GOutputStream* stdin_;
  GInputStream* stdout_;
  GBytesPtr input_;
  std::string& output_;
  std::array<char, 4096> chunk_{};
  int pending_ = 0;
  GErrorPtr error_;
};

Status exchange(GSubprocess* process, const std::optional<std::string>& input, std::string& output) {
  return Exchange(process, input, output).run();
}

}  // namespace

Result<ProgramExit> SubprocessRunner::run(const ProgramRun& run) {
  if (run.argv.empty()) return Error{"no program to run"};

  int flags = run.input ? G_SUBPROCESS_FLAGS_STDIN_PIPE : G_SUBPROCESS_FLAGS_STDIN_INHERIT;
  if (run.output == ProgramRun::Output::Capture) flags |= G_SUBPROCESS_FLAGS_STDOUT_PIPE;
  if (run.output == ProgramRun::Output::Discard) flags |= G_SUBPROCESS_FLAGS_STDOUT_SILENCE;
  if (run.discardErrors) flags |= G_SUBPROCESS_FLAGS_STDERR_SILENCE;

  if (environment_) flags |= G_SUBPROCESS_FLAGS_SEARCH_PATH_FROM_ENVP;

  auto launcher =
      GObjectPtr<GSubprocessLauncher>::adopt(g_subprocess_launcher_new(static_cast<GSubprocessFlags>(flags)));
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
    Status exchanged = exchange(process.get(), run.input, exit.output);
    if (!exchanged) {
      wipe_memory(exit.output.data(), exit.output.size());
      g_subprocess_force_exit(process.get());
      g_subprocess_wait(process.get(), nullptr, nullptr);
      return Error{exchanged.error()};
    }
    if (!g_subprocess_wait(process.get(), nullptr, error.out())) return Error{error.message()};
  } else if (!g_subprocess_wait(process.get(), nullptr, error.out())) {
    return Error{error.message()};
  }

  exit.exitedNormally = g_subprocess_get_if_exited(process.get());
  exit.status = exit.exitedNormally ? g_subprocess_get_exit_status(process.get()) : -1;
  return exit;
}

}  // namespace kiv::updates
