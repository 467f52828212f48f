// Installing a Debian or RPM package with the system's package tool. The
// package goes into a private temporary directory; the tool is started
// through a graphical privilege prompt, else with a password asked in a
// dialog and handed to sudo, else with sudo on the program's own terminal.

#include <sodium.h>

#include <glib.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "base/gobject_ptr.hpp"
#include "updates/installer.hpp"
#include "updates/private_temp_dir.hpp"
#include "updates/wiped_memory.hpp"

namespace kiv::updates {
namespace {

constexpr std::string_view kPasswordText = "Enter your password to install the update:";

struct ToolCommand {
  std::string program;
  std::string option;
  std::string fileName;
};

ToolCommand command_for(PackageTool tool) {
  if (tool == PackageTool::Dpkg) return {"dpkg", "-i", "package.deb"};
  return {"rpm", "-U", "package.rpm"};
}

bool starts_with_bytes(std::span<const std::uint8_t> data, std::string_view prefix) {
  return data.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), data.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

bool has_format(PackageTool tool, std::span<const std::uint8_t> package) {
  if (tool == PackageTool::Dpkg) return package.size() >= 21 && starts_with_bytes(package, "!<arch>\ndebian-binary");
  return package.size() >= 97 && starts_with_bytes(package, "\xED\xAB\xEE\xDB");
}

// The package written into a new private directory at the first location
// that takes it.
struct WrittenPackage {
  PrivateTempDir directory;
  std::filesystem::path file;
};

std::optional<WrittenPackage> write_package(std::span<const std::uint8_t> package, const std::string& fileName,
                                            const TempLocations& locations) {
  for (const auto& location : locations) {
    auto directory = PrivateTempDir::create_in(location);
    if (!directory) continue;
    std::filesystem::path file = directory.value().path() / fileName;
    if (!write_new_private_file(file, package)) continue;
    return WrittenPackage{std::move(directory.value()), std::move(file)};
  }
  return std::nullopt;
}

// A password read from a dialog's output: UTF-8 with invalid sequences
// replaced, surrounding white space removed.
std::string password_from(std::string& output) {
  GCharPtr valid(g_utf8_make_valid(output.data(), static_cast<gssize>(output.size())));
  sodium_memzero(output.data(), output.size());
  std::string_view text(valid.get());
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  std::string password = secret_text(text);
  sodium_memzero(valid.get(), std::char_traits<char>::length(valid.get()));
  return password;
}

// Asks for the password with the first dialog program that answers.
std::optional<std::string> ask_password(ProgramRunner& runner) {
  const std::vector<std::vector<std::string>> dialogs = {
      {"zenity", "--password", "--title=Authentication Required", "--text=" + std::string(kPasswordText)},
      {"kdialog", "--password", std::string(kPasswordText)},
  };
  for (const auto& argv : dialogs) {
    const ProgramRun run{.argv = argv, .output = ProgramRun::Output::Capture, .discardErrors = true};
    auto exit = runner.run(run);
    if (exit && exit.value().succeeded()) return password_from(exit.value().output);
    if (exit) sodium_memzero(exit.value().output.data(), exit.value().output.size());
  }
  return std::nullopt;
}

}  // namespace

Status install_with_package_tool(PackageTool tool, std::span<const std::uint8_t> package, ProgramRunner& runner,
                                 const TempLocations& locations) {
  if (!has_format(tool, package)) return Error{"invalid updater binary format"};
  const ToolCommand command = command_for(tool);
  auto written = write_package(package, command.fileName, locations);
  if (!written) return Error{"failed to create temporary directory"};
  const std::string file = written->file.string();

  // 1. The graphical privilege prompt.
  auto prompted = runner.run(ProgramRun{.argv = {"pkexec", command.program, command.option, file}});
  if (prompted && prompted.value().succeeded()) return Status::ok();

  // 2. A password from a dialog, handed to sudo on its standard input. The
  // password is kept in memory only: every copy of it in this process (the
  // dialog's output, the texts here, the runner's buffers) is wiped once
  // used.
  if (auto password = ask_password(runner)) {
    std::string input = secret_text(*password, 1);
    input.push_back('\n');
    sodium_memzero(password->data(), password->size());
    ProgramRun run{.argv = {"sudo", "-S", command.program, command.option, file},
                   .input = std::move(input),
                   .output = ProgramRun::Output::Discard,
                   .discardErrors = true};
    auto fed = runner.run(run);
    sodium_memzero(run.input->data(), run.input->size());
    if (!fed) return Error{fed.error()};
    if (fed.value().succeeded()) return Status::ok();
  }

  // 3. sudo on the program's own terminal.
  auto plain = runner.run(ProgramRun{.argv = {"sudo", command.program, command.option, file}});
  if (!plain) return Error{plain.error()};
  if (!plain.value().succeeded()) return Error{"Failed to install package"};
  return Status::ok();
}

}  // namespace kiv::updates
