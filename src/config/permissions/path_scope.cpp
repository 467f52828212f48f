/*
 * Decides whether a file path may be touched. Construction compiles the grant's items into
 * patterns over located folders, so later checks do not locate them again. Each check derives a
 * lexical and a real form of the path and hands both to one shared rule, in which deny patterns
 * outrank allow patterns and picked files alike.
 */
#include "config/permissions/path_scope.hpp"

#include <algorithm>

#include "config/permissions/path_forms.hpp"

namespace kiv::config {

namespace {

bool is_variable_name(std::string_view name) {
  return !name.empty() &&
         std::all_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Lexical and resolved forms of a located folder; none for a folder that is
// unknown, not absolute, or the root (which would open the whole disk).
std::vector<std::string> folder_forms(const std::optional<std::string>& located) {
  // If "/home" links to "/usr/home", "/home/u" also yields "/usr/home/u". Both are needed, since a
  // path's resolved form would not lie below the lexical folder.
  std::vector<std::string> forms;
  if (!located) return forms;
  const auto lexical = lexical_form(*located);
  if (!lexical || *lexical == "/") return forms;
  forms.push_back(*lexical);
  if (const auto resolved = resolved_form(*lexical); resolved && *resolved != "/" &&
                                                     *resolved != *lexical)
    forms.push_back(*resolved);
  return forms;
}

// Looks only at the part below the folder: "a/.git/x" is hidden, but a located folder that itself
// lies in a hidden one still works.
bool has_hidden_component(std::string_view relative) {
  while (true) {
    if (relative.starts_with('.')) return true;
    const auto slash = relative.find('/');
    if (slash == std::string_view::npos) return false;
    relative.remove_prefix(slash + 1);
  }
}

}  // namespace

bool PathScope::Pattern::matches(std::string_view form) const {
  for (const auto& folder : folders) {
    if (reach == Reach::Folder) {
      if (form == folder) return true;
      continue;
    }
    const auto relative = below_folder(form, folder);
    if (!relative || has_hidden_component(*relative)) continue;
    if (reach == Reach::Everything || relative->find('/') == std::string_view::npos) return true;
  }
  return false;
}

// Skips each item it cannot read and sets the flag, which it never clears; the caller decides what
// that means.
std::vector<PathScope::Pattern> PathScope::compile(const ScopeList& items,
                                                   const FolderResolver& folders,
                                                   bool& unreadable) {
  std::vector<Pattern> patterns;
  for (const auto& item : items) {
    const std::string* text = single_entry_text(item, "path");
    if (text == nullptr || !text->starts_with('$')) {
      unreadable = true;
      continue;
    }
    std::string_view pattern = *text;
    const auto slash = pattern.find('/');
    const std::string_view variable = pattern.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? "" : pattern.substr(slash);
    Pattern compiled;
    // The text is known to start with "$", so dropping one character is valid; a lone "$" leaves
    // an empty name and fails.
    bool readable = is_variable_name(variable.substr(1));
    if (rest.empty()) compiled.reach = Reach::Folder;
    else if (rest == "/*") compiled.reach = Reach::Entries;
    else if (rest == "/**") compiled.reach = Reach::Everything;
    else readable = false;
    if (!readable) {
      unreadable = true;
      continue;
    }
    compiled.folders = folder_forms(folders(variable));
    // A folder that cannot be located contributes nothing.
    if (!compiled.folders.empty()) patterns.push_back(std::move(compiled));
  }
  return patterns;
}

PathScope::PathScope(const ScopeGrant& grant, const FolderResolver& folders,
                     std::shared_ptr<const PickedPaths> picked)
    : picked_(std::move(picked)) {
  bool allowUnreadable = false;  // an unreadable allow item just admits nothing
  allow_ = compile(grant.allow, folders, allowUnreadable);
  deny_ = compile(grant.deny, folders, denyUnreadable_);
}

bool PathScope::any_matches(const std::vector<Pattern>& patterns, std::string_view form) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const Pattern& p) { return p.matches(form); });
}

// The picked set may be null, and then only the patterns count.
bool PathScope::admits(std::string_view form) const {
  return any_matches(allow_, form) || (picked_ && picked_->contains(form));
}

// A missing form refuses. Each form needs its own admission, but one may come from a pattern and
// the other from the picked set.
bool PathScope::passes(const std::optional<std::string>& lexical,
                       const std::optional<std::string>& resolved) const {
  return lexical && resolved && !denyUnreadable_ && !any_matches(deny_, *lexical) &&
         !any_matches(deny_, *resolved) && admits(*lexical) && admits(*resolved);
}

AccessResult PathScope::refusal(std::string_view path) {
  std::string message{"forbidden path: "};
  message.append(path);
  return AccessResult::refused(std::move(message));
}

AccessResult PathScope::check(std::string_view path) const {
  const auto lexical = lexical_form(path);
  // Resolves the path as written, not its folded form: in "/link/../x" the kernel follows the link
  // before going up, which folding would lose.
  const auto resolved = lexical ? resolved_form(path) : std::nullopt;
  return passes(lexical, resolved) ? AccessResult::allowed() : refusal(path);
}

AccessResult PathScope::check_opened(std::string_view path, std::string_view opened) const {
  const auto lexical = lexical_form(path);
  // The kernel's name for an opened file is canonical already; folding only
  // rejects a text that is not an absolute path.
  const auto real = lexical_form(opened);
  return passes(lexical, real) ? AccessResult::allowed() : refusal(path);
}

}  // namespace kiv::config
