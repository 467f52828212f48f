/*
 * Turns path texts into comparable forms and tests whether one lies below another. Lexical folding
 * works on the text alone, while resolving asks the file system and so can change between calls.
 * Failures come back as an empty optional.
 */
#include "config/permissions/path_forms.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace kiv::config {

namespace {

// realpath allocates its result with malloc when given a null buffer, so it must go back through
// free.
struct FreeDeleter {
  void operator()(char* p) const { std::free(p); }
};

std::optional<std::string> real_path(const std::string& path, int& error) {
  std::unique_ptr<char, FreeDeleter> resolved{::realpath(path.c_str(), nullptr)};
  if (!resolved) {
    error = errno;
    return std::nullopt;
  }
  return std::string{resolved.get()};
}

}  // namespace

// "/a/./b//../c" becomes "/a/c": "." and the empty part are skipped, and ".." drops b.
std::optional<std::string> lexical_form(std::string_view path) {
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string_view::npos)
    return std::nullopt;
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const auto part = path.substr(0, slash);
    path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  if (parts.empty()) return std::string(1, '/');
  std::string folded;
  for (auto part : parts) folded.append(1, '/').append(part);
  return folded;
}

std::optional<std::string> resolved_form(std::string_view path) {
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string_view::npos)
    return std::nullopt;
  std::string existing{path};
  int error = 0;
  if (auto whole = real_path(existing, error)) return whole;

  // What does not exist yet (a file about to be written, or folders on its
  // way) holds no link: the deepest part that exists, resolved, then the rest
  // as written.
  std::string missing;
  // Only ENOENT moves up a level; errors such as a link loop or denied search end in nothing.
  while (error == ENOENT) {
    const auto slash = existing.find_last_of('/');
    const std::string name = existing.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    struct stat info {};
    if (::lstat(existing.c_str(), &info) == 0 || errno != ENOENT) return std::nullopt;  // e.g. a dangling link
    // For "/home/u/new/a.txt" with "new" absent, this grows from "/a.txt" to "/new/a.txt" while
    // the existing part shrinks to "/home/u".
    missing.insert(0, "/" + name);
    existing = slash == 0 ? std::string{"/"} : existing.substr(0, slash);
    while (existing.size() > 1 && existing.back() == '/') existing.pop_back();
    if (auto found = real_path(existing, error)) {
      // Only the root ends in a slash; dropping it avoids "//name".
      if (found->back() == '/') found->pop_back();
      return *found + missing;
    }
  }
  return std::nullopt;
}

std::optional<std::string_view> below_folder(std::string_view path, std::string_view folder) {
  if (folder == "/") {
    if (path.size() < 2 || path.front() != '/') return std::nullopt;
    return path.substr(1);
  }
  if (path.size() <= folder.size() + 1 || !path.starts_with(folder) || path[folder.size()] != '/')
    return std::nullopt;
  return path.substr(folder.size() + 1);
}

}  // namespace kiv::config
