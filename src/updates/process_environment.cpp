/*
 * Copies the environment into a list of texts and answers lookups by scanning it from the front,
 * so the first of two entries for a name counts. Additions go to the end of this list only.
 */
#include "updates/process_environment.hpp"

#include <glib.h>

namespace kiv::updates {
namespace {

// The value of `entry` when it sets `name`.
std::optional<std::string_view> value_in(std::string_view entry, std::string_view name) {
  // The size test comes first to keep the index inside the entry. For "PATH", "PATHEXT=x" fails on
  // the "E" at index 4, and "PATH=" gives an empty value.
  if (entry.size() <= name.size() || entry[name.size()] != '=' || !entry.starts_with(name)) return std::nullopt;
  return entry.substr(name.size() + 1);
}

}  // namespace

ProcessEnvironment ProcessEnvironment::of_this_process() {
  gchar** all = g_get_environ();
  std::vector<std::string> entries;
  for (gchar** entry = all; entry && *entry; ++entry) entries.emplace_back(*entry);
  g_strfreev(all);
  return ProcessEnvironment(std::move(entries));
}

std::optional<std::string> ProcessEnvironment::value(std::string_view name) const {
  for (const std::string& entry : entries_) {
    if (auto found = value_in(entry, name)) return std::string(*found);
  }
  return std::nullopt;
}

void ProcessEnvironment::set_default(std::string_view name, std::string_view value) {
  // A variable set to an empty text counts as set and is kept.
  if (this->value(name)) return;
  entries_.push_back(std::string(name).append("=").append(value));
}

}  // namespace kiv::updates
