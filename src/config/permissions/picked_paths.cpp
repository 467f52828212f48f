#include "config/permissions/picked_paths.hpp"

#include "config/permissions/path_forms.hpp"

namespace kiv::config {

bool PickedPaths::add(std::string_view path) {
  auto lexical = lexical_form(path);
  if (!lexical) return false;
  // Resolved before taking the lock: it touches the file system.
  auto resolved = resolved_form(path);
  std::lock_guard lock{mutex_};
  forms_.insert(std::move(*lexical));
  if (resolved) forms_.insert(std::move(*resolved));
  return true;
}

bool PickedPaths::contains(std::string_view form) const {
  std::lock_guard lock{mutex_};
  return forms_.find(form) != forms_.end();
}

}  // namespace kiv::config
