// The path forms of the file-system scope. Input: a path, optionally a line
// feed and a folder.
//  - The lexical form exists exactly for absolute texts without NUL; it is
//    absolute, holds no empty, "." or ".." component and no trailing "/",
//    is its own lexical form, and keeps the names the path ends in.
//  - "Below a folder" yields a non-empty rest that rebuilds the path.
//  - The resolved form, taken inside a scratch tree of folders, files and
//    links (a loop, a dangling one, one to a folder, one to a file), is
//    absolute and lexical, and is what the kernel reaches for a path that
//    exists.

#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "check.hpp"
#include "config/permissions/path_forms.hpp"

namespace {

namespace fs = std::filesystem;
using kiv::config::below_folder;
using kiv::config::lexical_form;
using kiv::config::resolved_form;

fs::path& scratch() {
  static fs::path root;
  return root;
}

void remove_scratch() {
  std::error_code ignored;
  fs::remove_all(scratch(), ignored);
}

bool is_lexical(std::string_view form) {
  if (form == "/") return true;
  if (form.empty() || form.front() != '/' || form.back() == '/') return false;
  if (form.find('\0') != std::string_view::npos) return false;
  std::string_view rest = form.substr(1);
  while (true) {
    const auto slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    rest.remove_prefix(slash + 1);
  }
}

std::string last_component(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return std::string(path.substr(path.find_last_of('/') + 1));
}

void check_lexical(std::string_view path) {
  const auto lexical = lexical_form(path);
  FUZZ_CHECK(lexical.has_value() ==
             (!path.empty() && path.front() == '/' && path.find('\0') == std::string_view::npos));
  if (!lexical) return;
  FUZZ_CHECK(is_lexical(*lexical));
  FUZZ_CHECK(lexical_form(*lexical) == lexical);
  const std::string name = last_component(path);
  if (!name.empty() && name != "." && name != "..") FUZZ_CHECK(last_component(*lexical) == name);
}

void check_below(std::string_view path, std::string_view folder) {
  const auto rest = below_folder(path, folder);
  if (!rest) return;
  FUZZ_CHECK(!rest->empty());
  const std::string joined = folder == "/" ? "/" + std::string(*rest) : std::string(folder) + "/" + std::string(*rest);
  FUZZ_CHECK(joined == path);
}

void check_resolved(std::string_view relative) {
  const std::string path = scratch().string() + "/" + std::string(relative);
  const auto resolved = resolved_form(path);
  if (!resolved) return;
  FUZZ_CHECK(is_lexical(*resolved));
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  if (real) FUZZ_CHECK(*resolved == real.get());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string templ = (fs::temp_directory_path() / "kiv-path-forms-XXXXXX").string();
  FUZZ_CHECK(::mkdtemp(templ.data()) != nullptr);
  scratch() = templ;
  fs::create_directories(scratch() / "a" / "b");
  { std::FILE* f = std::fopen((scratch() / "a" / "file").c_str(), "w"); FUZZ_CHECK(f); std::fclose(f); }
  fs::create_directory_symlink("a/b", scratch() / "to-b");
  fs::create_symlink("a/file", scratch() / "to-file");
  fs::create_symlink("nowhere", scratch() / "dangling");
  fs::create_symlink("loop", scratch() / "loop");
  fs::create_directory_symlink("..", scratch() / "a" / "b" / "up");
  std::atexit(remove_scratch);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > PATH_MAX) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto feed = input.find('\n');
  const std::string_view path = input.substr(0, feed);
  const std::string_view folder = feed == std::string_view::npos ? std::string_view{} : input.substr(feed + 1);

  check_lexical(path);
  check_lexical(input);
  check_below(path, folder);
  if (const auto lexicalPath = lexical_form(path), lexicalFolder = lexical_form(folder); lexicalPath && lexicalFolder) {
    check_below(*lexicalPath, *lexicalFolder);
  }
  if (path.find('\0') == std::string_view::npos) check_resolved(path);
  return 0;
}
