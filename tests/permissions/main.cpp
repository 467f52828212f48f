// Test entry point. Before any test runs it points HOME and the XDG
// configuration folder at a fixture of this process's own, so that GLib, which
// reads and caches the user's folders once, sees only the fixture; every test
// process gets its own, so parallel runs do not meet.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <glib.h>

#include "temp_dir.hpp"
#include "user_folders_fixture.hpp"

namespace kiv::config::testing {

const UserFoldersFixture* gUserFolders = nullptr;

}  // namespace kiv::config::testing

int main(int argc, char** argv) {
  using namespace kiv::config::testing;
  TempDir root;
  UserFoldersFixture fixture{root.path() + "/home", root.path() + "/config"};
  std::filesystem::create_directories(fixture.home);
  std::filesystem::create_directories(fixture.configHome);
  std::ofstream{fixture.configHome + "/user-dirs.dirs"}
      << "# written by the test\n"
      << "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"
      << "XDG_DESKTOP_DIR=\"$HOME/Desk\"\n";
  g_setenv("HOME", fixture.home.c_str(), TRUE);
  g_setenv("XDG_CONFIG_HOME", fixture.configHome.c_str(), TRUE);
  gUserFolders = &fixture;

  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
