// The file-system scope on a temporary home: folder containment by whole
// components, traversal, links, hidden entries, picked files and folders
// that cannot be located.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "config/permissions/path_scope.hpp"
#include "config/permissions/permission_tables.hpp"
#include "temp_dir.hpp"
#include "user_folders_fixture.hpp"

namespace kiv::config {
namespace {

namespace fs = std::filesystem;

void touch(const std::string& path) {
  fs::create_directories(fs::path{path}.parent_path());
  std::ofstream{path} << "x";
}

FolderResolver folders_from(std::map<std::string, std::string, std::less<>> table) {
  return [table = std::move(table)](std::string_view variable) -> std::optional<std::string> {
    const auto found = table.find(variable);
    if (found == table.end()) return std::nullopt;
    return found->second;
  };
}

ScopeGrant fs_grant() { return *build_permission_tables().authority.globalScope("fs"); }

ScopeGrant path_grant(std::vector<std::string> allow, std::vector<std::string> deny = {}) {
  ScopeGrant grant;
  for (auto& text : allow) grant.allow.push_back(single_entry_item("path", std::move(text)));
  for (auto& text : deny) grant.deny.push_back(single_entry_item("path", std::move(text)));
  return grant;
}

// T/home with Documents and Desktop below it, T/other beside it, no
// downloads folder.
class PathScopeTest : public ::testing::Test {
 protected:
  PathScopeTest() {
    touch(t("home/a.kiv"));
    touch(t("home/Documents/p/q/r.bpmn"));
    touch(t("home/.ssh/x"));
    touch(t("home/.bashrc"));
    touch(t("home/Documents/.hidden/h.kiv"));
    fs::create_directories(t("home/Desktop"));
    touch(t("home2/a.kiv"));
    touch(t("other/a.kiv"));
    touch(t("other/b.kiv"));
    fs::create_directory_symlink(t("other"), t("home/link"));
    fs::create_symlink(t("home/.ssh/x"), t("home/notes.kiv"));
    fs::create_symlink(t("other/new.kiv"), t("home/dangling.kiv"));
    fs::create_directory_symlink(t("home"), t("homelink"));
  }

  std::string t(const std::string& relative) const { return dir_.path() + "/" + relative; }

  FolderResolver fixture_folders(const std::string& home = "home") const {
    return folders_from({{"$HOME", t(home)},
                         {"$DOCUMENT", t("home/Documents")},
                         {"$DESKTOP", t("home/Desktop")}});
  }

  std::shared_ptr<PickedPaths> picked_ = std::make_shared<PickedPaths>();

 private:
  testing::TempDir dir_;
};

TEST_F(PathScopeTest, AdmitsTheFoldersAndRefusesEverythingElse) {
  const PathScope scope{fs_grant(), fixture_folders(), picked_};
  struct Case {
    std::string path;
    bool admitted;
  };
  const std::vector<Case> cases = {
      {t("home"), true},
      {t("home/a.kiv"), true},
      {t("home/Documents/p/q/r.bpmn"), true},
      {t("home/new.kiv"), true},                 // not yet written
      {t("home/./Documents//p/q/r.bpmn"), true},  // folded lexically
      {t("home/Desktop"), true},
      {t("other/a.kiv"), false},
      {t("home/../other/a.kiv"), false},         // traversal
      {t("home/Documents/../../other/a.kiv"), false},
      {t("home2/a.kiv"), false},                 // a neighbour sharing the prefix
      {t("home/link/a.kiv"), false},             // a link out of the folder
      {t("home/link/new.kiv"), false},           // a new file through that link
      {t("home/dangling.kiv"), false},           // writing would create T/other/new.kiv
      {t("home/notes.kiv"), false},              // a link to a hidden file
      {t("home/.ssh/x"), false},                 // hidden entries stay out of reach
      {t("home/.bashrc"), false},
      {t("home/Documents/.hidden/h.kiv"), false},
      // Folders not made yet lie where their names say; writing there then
      // fails with the system's own error, not as a forbidden path.
      {t("home/missing/new.kiv"), true},
      {t("home/missing/deeper/new.kiv"), true},
      {t("home/link/missing/new.kiv"), false},   // missing, but below a link out
      {t("home/missing/../../other/a.kiv"), false},
      {t("home/.missing/new.kiv"), false},
      {t("home/dangling.kiv/new.kiv"), false},   // below a dangling link
      {t("other/missing/new.kiv"), false},
      {t("home/a.kiv/.."), false},
      {"a.kiv", false},
      {"", false},
      {"/etc/passwd", false},                    // with the downloads folder unresolved
      {"/", false},
      {t("home/a.kiv") + std::string(1, '\0') + "x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const AccessResult result = scope.check(c.path);
    EXPECT_EQ(result.ok(), c.admitted);
    EXPECT_EQ(result.message(), c.admitted ? "" : "forbidden path: " + c.path);
  }
}

TEST_F(PathScopeTest, PickedFilesAdmitExactlyThemselves) {
  const PathScope scope{fs_grant(), fixture_folders(), picked_};
  EXPECT_FALSE(scope.check(t("other/a.kiv")));
  EXPECT_TRUE(picked_->add(t("other/a.kiv")));
  EXPECT_TRUE(picked_->add(t("other/saved.kiv")));  // from a save dialog, not yet written
  EXPECT_TRUE(picked_->add(t("home/.ssh/x")));
  EXPECT_FALSE(picked_->add("relative.kiv"));

  EXPECT_TRUE(scope.check(t("other/a.kiv")));
  EXPECT_TRUE(scope.check(t("other/../other/a.kiv")));
  EXPECT_TRUE(scope.check(t("other/saved.kiv")));
  EXPECT_TRUE(scope.check(t("home/.ssh/x")));
  EXPECT_TRUE(scope.check(t("home/link/a.kiv")));  // the same file through the home link
  EXPECT_FALSE(scope.check(t("other/b.kiv")));
  EXPECT_FALSE(scope.check(t("other")));
  EXPECT_FALSE(scope.check(t("home/.ssh")));
  EXPECT_FALSE(scope.check(t("home/.ssh/y")));

  // A picked file later swapped for a link elsewhere admits nothing new.
  fs::remove(t("other/saved.kiv"));
  fs::create_symlink(t("other/b.kiv"), t("other/saved.kiv"));
  EXPECT_FALSE(scope.check(t("other/saved.kiv")));

  // Picking a link admits the link and the file it leads to.
  fs::create_symlink(t("other/b.kiv"), t("other/alias.kiv"));
  EXPECT_FALSE(scope.check(t("other/alias.kiv")));
  EXPECT_TRUE(picked_->add(t("other/alias.kiv")));
  EXPECT_TRUE(scope.check(t("other/alias.kiv")));
  EXPECT_TRUE(scope.check(t("other/b.kiv")));
}

TEST_F(PathScopeTest, FoldersThatCannotBeLocatedContributeNothing) {
  struct Case {
    std::string name;
    FolderResolver folders;
  };
  const std::vector<Case> cases = {
      {"HOME=/", folders_from({{"$HOME", "/"}})},
      {"HOME=/..", folders_from({{"$HOME", "/.."}})},
      {"HOME empty", folders_from({{"$HOME", ""}})},
      {"HOME relative", folders_from({{"$HOME", "home"}})},
      {"nothing located", folders_from({})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PathScope scope{fs_grant(), c.folders, picked_};
    for (const std::string& path : {t("home/a.kiv"), std::string{"/"}, std::string{"/etc/passwd"},
                                   std::string{"home/a.kiv"}})
      EXPECT_FALSE(scope.check(path)) << path;
  }
}

TEST_F(PathScopeTest, AFolderReachedThroughALinkAdmitsItsFiles) {
  const PathScope scope{fs_grant(), fixture_folders("homelink"), picked_};
  EXPECT_TRUE(scope.check(t("homelink/a.kiv")));
  EXPECT_TRUE(scope.check(t("home/a.kiv")));
  EXPECT_FALSE(scope.check(t("homelink/link/a.kiv")));
  EXPECT_FALSE(scope.check(t("homelink/.bashrc")));
}

TEST_F(PathScopeTest, OneLevelPatternsAndDenyItems) {
  const PathScope oneLevel{path_grant({"$HOME/*"}), fixture_folders(), picked_};
  EXPECT_TRUE(oneLevel.check(t("home/a.kiv")));
  EXPECT_FALSE(oneLevel.check(t("home")));
  EXPECT_FALSE(oneLevel.check(t("home/Documents/p/q/r.bpmn")));
  EXPECT_FALSE(oneLevel.check(t("home/.bashrc")));

  const PathScope denied{path_grant({"$HOME", "$HOME/**"}, {"$DOCUMENT/**"}), fixture_folders(),
                         picked_};
  EXPECT_TRUE(denied.check(t("home/a.kiv")));
  EXPECT_FALSE(denied.check(t("home/Documents/p/q/r.bpmn")));

  // A deny item that cannot be read fails closed; an unreadable allow item
  // admits nothing.
  const PathScope unreadableDeny{path_grant({"$HOME/**"}, {"~/x"}), fixture_folders(), picked_};
  EXPECT_FALSE(unreadableDeny.check(t("home/a.kiv")));
  const PathScope unreadableAllow{path_grant({"$HOME/**/*.kiv", "/tmp/**"}), fixture_folders(),
                                  picked_};
  EXPECT_FALSE(unreadableAllow.check(t("home/a.kiv")));
}

TEST_F(PathScopeTest, AnOpenedFileIsJudgedByWhereItReallyIsWithoutLookingAgain) {
  const PathScope scope{fs_grant(), fixture_folders(), picked_};
  struct Case {
    std::string path;
    std::string opened;
    bool admitted;
  };
  const std::vector<Case> cases = {
      {t("home/a.kiv"), t("home/a.kiv"), true},
      {t("home/alias.kiv"), t("home/Documents/p/q/r.bpmn"), true},  // a link ending inside
      {t("home/a.kiv"), t("other/a.kiv"), false},                   // swapped for a link out
      {t("home/a.kiv"), t("home/.ssh/x"), false},
      {t("other/a.kiv"), t("home/a.kiv"), false},                   // the request itself is out
      {t("home/a.kiv"), "pipe:[1234]", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " opened as " + c.opened);
    const AccessResult result = scope.check_opened(c.path, c.opened);
    EXPECT_EQ(result.ok(), c.admitted);
    EXPECT_EQ(result.message(), c.admitted ? "" : "forbidden path: " + c.path);
  }
  EXPECT_TRUE(picked_->add(t("other/a.kiv")));
  EXPECT_TRUE(scope.check_opened(t("home/link/a.kiv"), t("other/a.kiv")));
}

TEST(UserFolders, GlibLocatesTheFixtureFolders) {
  ASSERT_NE(testing::gUserFolders, nullptr);
  const FolderResolver folders = glib_user_folders();
  const std::string& home = testing::gUserFolders->home;
  EXPECT_EQ(folders("$HOME"), home);
  EXPECT_EQ(folders("$DOCUMENT"), home + "/Docs");
  EXPECT_EQ(folders("$DESKTOP"), home + "/Desk");
  EXPECT_EQ(folders("$DOWNLOAD"), std::nullopt);
  EXPECT_EQ(folders("$APPDATA"), std::nullopt);
  EXPECT_EQ(folders("HOME"), std::nullopt);
}

}  // namespace
}  // namespace kiv::config
