#include "config/permissions/path_forms.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace kiv::config {

namespace {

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
  const std::string text{path};
  int error = 0;
  if (auto whole = real_path(text, error)) return whole;
  if (error != ENOENT) return std::nullopt;

  // Only the last component may be missing: a file about to be written.
  const auto slash = text.find_last_of('/');
  const std::string name = text.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  struct stat info {};
  if (::lstat(text.c_str(), &info) == 0) return std::nullopt;  // a dangling link
  const std::string parentText = slash == 0 ? std::string{"/"} : text.substr(0, slash);
  auto parent = real_path(parentText, error);
  if (!parent) return std::nullopt;
  if (parent->back() != '/') parent->push_back('/');
  return *parent + name;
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
