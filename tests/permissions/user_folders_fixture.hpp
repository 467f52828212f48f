#pragma once
// The HOME and XDG configuration folder that the test entry point sets up
// before GLib first looks at them.

#include <string>

namespace kiv::config::testing {

struct UserFoldersFixture {
  std::string home;
  std::string configHome;
};

extern const UserFoldersFixture* gUserFolders;

}  // namespace kiv::config::testing
