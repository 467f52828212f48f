#pragma once
// The file-system scope: which paths a page's file commands may touch. Built
// from the "fs" scope grant, with the path variables resolved once, plus the
// run-time set of files picked in dialogs.
//
// A path is admitted when both its lexical form and the form the kernel
// reaches through symbolic links are admitted, each by an allow pattern or by
// the picked set, and no deny pattern matches either. Patterns compare whole
// components, so "/home/u" never admits "/home/u2"; "/*" and "/**" skip hidden
// components (a leading "."), which stay reachable only by being picked.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/permissions/access_result.hpp"
#include "config/permissions/picked_paths.hpp"
#include "config/permissions/resolved_acl.hpp"
#include "config/permissions/user_folders.hpp"

namespace kiv::config {

class PathScope {
 public:
  PathScope(const ScopeGrant& grant, const FolderResolver& folders,
            std::shared_ptr<const PickedPaths> picked);

  // Answers for the path exactly as the service will use it (already
  // percent-decoded). Refusal text: "forbidden path: " + path.
  AccessResult check(std::string_view path) const;

  // Answers again once the file (or the folder a file is written into) is
  // open, for `path` as requested and `opened`, the real place the kernel
  // reports for what was opened. Touches no file, so a path swapped for a
  // link after `check` cannot pass here. Same refusal text.
  AccessResult check_opened(std::string_view path, std::string_view opened) const;

 private:
  enum class Reach { Folder, Entries, Everything };  // "$V", "$V/*", "$V/**"
  struct Pattern {
    std::vector<std::string> folders;  // lexical and resolved forms of the folder
    Reach reach = Reach::Folder;
    bool matches(std::string_view form) const;
  };

  static std::vector<Pattern> compile(const ScopeList& items, const FolderResolver& folders,
                                      bool& unreadable);
  static bool any_matches(const std::vector<Pattern>& patterns, std::string_view form);
  bool admits(std::string_view form) const;
  bool passes(const std::optional<std::string>& lexical, const std::optional<std::string>& resolved) const;
  static AccessResult refusal(std::string_view path);

  std::vector<Pattern> allow_;
  std::vector<Pattern> deny_;
  bool denyUnreadable_ = false;  // a deny item that could not be read refuses everything
  std::shared_ptr<const PickedPaths> picked_;
};

}  // namespace kiv::config
