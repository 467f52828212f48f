// Installing a verified package: the system package tool behind the
// privilege prompts, and the atomic replacement of the program file.

#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "fakes.hpp"
#include "updates/installer.hpp"

namespace kiv::updates {
namespace {

namespace fs = std::filesystem;
using Argv = std::vector<std::string>;
using testing::FakeRunner;

std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::string read_file(const fs::path& p) {
  std::ostringstream s;
  s << std::ifstream(p, std::ios::binary).rdbuf();
  return s.str();
}

// Just enough for the format check: the ar magic and the name of the first member. The tool is
// faked, so nothing unpacks it.
const std::vector<std::uint8_t> kDeb = bytes("!<arch>\ndebian-binary   2.0\n");
// The magic bytes followed by zeros up to 120 bytes, a length the format check accepts; cut to 96
// bytes the same data is refused below.
const std::vector<std::uint8_t> kRpm = [] {
  std::vector<std::uint8_t> b = {0xED, 0xAB, 0xEE, 0xDB};
  b.resize(120, 0);
  return b;
}();

// Drives the chain of install attempts against a fake runner. Outcomes are set by program name; a
// program without one counts as not installed, yet the attempt is still recorded in runs.
class ToolInstall : public ::testing::Test {
 protected:
  // Must stay declared before the locations, which are initialised from its path.
  testing::ScratchDir dir;
  FakeRunner runner;
  TempLocations locations{dir.path()};

  Status install(PackageTool tool = PackageTool::Dpkg, const std::vector<std::uint8_t>& package = kDeb) {
    return install_with_package_tool(tool, package, runner, locations);
  }
  // The package file handed to the first program.
  std::string file() const { return runner.runs.at(0).run.argv.back(); }
};

// Each tool is given the other's format and then its own cut short: the Debian text lacks the last
// letter of "debian-binary", the RPM data stops at 96 bytes.
TEST_F(ToolInstall, APackageOfTheWrongFormatStartsNothing) {
  const struct {
    PackageTool tool;
    std::vector<std::uint8_t> package;
  } cases[] = {{PackageTool::Dpkg, kRpm},
               {PackageTool::Dpkg, bytes("!<arch>\ndebian-binar")},
               {PackageTool::Rpm, kDeb},
               {PackageTool::Rpm, std::vector<std::uint8_t>(kRpm.begin(), kRpm.begin() + 96)}};
  for (const auto& c : cases) {
    const Status s = install_with_package_tool(c.tool, c.package, runner, locations);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error(), "invalid updater binary format");
  }
  // The format is checked before any program starts, so a bad download does not bring up a
  // privilege prompt.
  EXPECT_TRUE(runner.runs.empty());
}

// Once pkexec succeeds the chain stops: a single run is recorded, with no dialog and no sudo.
TEST_F(ToolInstall, ThePrivilegePromptComesFirst) {
  runner.outcomes["pkexec"] = {0, ""};
  ASSERT_TRUE(install());
  ASSERT_EQ(runner.argvs(), (std::vector<Argv>{{"pkexec", "dpkg", "-i", file()}}));
  // The package was in a private file of a private directory while the tool ran.
  const auto& seen = runner.runs[0];
  // The fake notes these facts during the run, since the file is gone by the time install()
  // returns.
  EXPECT_TRUE(seen.lastArgumentWasAFile);
  EXPECT_EQ(seen.filePerms, fs::perms(0600));
  EXPECT_EQ(seen.directoryPerms, fs::perms(0700));
  // Two levels up, because the package lies in a directory of its own made inside the location.
  EXPECT_EQ(fs::path(file()).parent_path().parent_path(), dir.path());
  EXPECT_FALSE(fs::exists(fs::path(file()).parent_path()));  // removed afterwards

  // A new runner also drops the recorded runs, so file() gives the path of the second
  // installation.
  runner = FakeRunner{};
  runner.outcomes["pkexec"] = {0, ""};
  ASSERT_TRUE(install(PackageTool::Rpm, kRpm));
  EXPECT_EQ(runner.argvs(), (std::vector<Argv>{{"pkexec", "rpm", "-U", file()}}));
}

TEST_F(ToolInstall, APasswordFromADialogGoesToSudo) {
  runner.outcomes["pkexec"] = {126, ""};  // the prompt was dismissed
  // Blanks around the password and the line feed are trimmed, while the blank inside stays: "
  // s3cret pass\n" reaches sudo as "s3cret pass" and one line feed.
  runner.outcomes["zenity"] = {0, "  s3cret pass\n"};
  runner.outcomes["sudo"] = {0, ""};
  ASSERT_TRUE(install());
  // One path serves both commands: the package is written once and used again by the later
  // attempt.
  const std::string f = file();
  EXPECT_EQ(runner.argvs(), (std::vector<Argv>{
                                {"pkexec", "dpkg", "-i", f},
                                {"zenity", "--password", "--title=Authentication Required",
                                 "--text=Enter your password to install the update:"},
                                {"sudo", "-S", "dpkg", "-i", f},
                            }));
  // The dialog's output is the password, so this run has to be captured.
  EXPECT_EQ(runner.runs[1].run.output, ProgramRun::Output::Capture);
  // sudo reads the password and a line feed on its standard input.
  EXPECT_EQ(runner.runs[2].run.input, std::string("s3cret pass\n"));
  EXPECT_EQ(runner.runs[2].run.output, ProgramRun::Output::Discard);
  // The package still exists at the third run, so the failed attempts before it must not remove
  // the directory.
  EXPECT_TRUE(runner.runs[2].lastArgumentWasAFile);
}

TEST_F(ToolInstall, EachMissingHelperLeadsToTheNext) {
  // No pkexec, no zenity: kdialog asks.
  runner.outcomes["kdialog"] = {0, "pw"};
  // This outcome serves both forms of sudo, since outcomes go by program name; the argument lists
  // below tell which form ran.
  runner.outcomes["sudo"] = {0, ""};
  ASSERT_TRUE(install());
  const std::string f = file();
  EXPECT_EQ(runner.argvs(), (std::vector<Argv>{{"pkexec", "dpkg", "-i", f},
                                               {"zenity", "--password", "--title=Authentication Required",
                                                "--text=Enter your password to install the update:"},
                                               {"kdialog", "--password", "Enter your password to install the update:"},
                                               {"sudo", "-S", "dpkg", "-i", f}}));
  // The line feed is added even though kdialog's answer had none.
  EXPECT_EQ(runner.runs[3].run.input, std::string("pw\n"));
}

TEST_F(ToolInstall, WithoutAPasswordPlainSudoIsTheLastAttempt) {
  runner.outcomes["zenity"] = {1, ""};  // cancelled
  runner.outcomes["sudo"] = {1, ""};
  const Status failed = install();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "Failed to install package");
  const auto argvs = runner.argvs();
  // The four are pkexec, zenity, kdialog and plain sudo. A cancelled zenity still leads to
  // kdialog, and sudo -S is left out because there is no password to feed it.
  ASSERT_EQ(argvs.size(), 4u);
  EXPECT_EQ(argvs.back(), (Argv{"sudo", "dpkg", "-i", argvs[0].back()}));
  EXPECT_FALSE(runner.runs.back().run.input);  // the program's own terminal

  // Now zenity is missing rather than cancelled, and the chain ends at plain sudo just the same.
  runner = FakeRunner{};
  runner.outcomes["sudo"] = {0, ""};
  EXPECT_TRUE(install());
  EXPECT_EQ(runner.argvs().back()[0], "sudo");
  EXPECT_EQ(runner.argvs().back()[1], "dpkg");
}

TEST_F(ToolInstall, SudoFailuresAreReported) {
  runner.outcomes["zenity"] = {0, "pw"};
  runner.outcomes["sudo"] = {1, ""};
  // sudo -S refused the password, then plain sudo failed.
  const Status refused = install();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Failed to install package");
  // The four are pkexec, zenity, sudo -S and plain sudo; kdialog is not asked once zenity has
  // given a password.
  EXPECT_EQ(runner.runs.size(), 4u);

  runner = FakeRunner{};
  runner.outcomes["zenity"] = {0, "pw"};  // and no sudo at all
  const Status missing = install();
  ASSERT_FALSE(missing);
  // A sudo that cannot be started has its own text, apart from one that ran and failed. The curly
  // quotes are part of the expected message.
  EXPECT_EQ(missing.error(), "Failed to execute child process “sudo” (No such file or directory)");
}

// The temporary directory is made before the first program starts, so without one no prompt
// appears.
TEST_F(ToolInstall, NoWritableLocationIsReported) {
  locations = {dir.path() / "missing", dir.path() / "also-missing"};
  const Status s = install();
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error(), "failed to create temporary directory");
  EXPECT_TRUE(runner.runs.empty());

  // Locations are tried in order and a missing one is passed over here, unlike in the replacement
  // of the program file below.
  locations = {dir.path() / "missing", dir.path()};  // a later one will do
  runner.outcomes["pkexec"] = {0, ""};
  EXPECT_TRUE(install());
}

// A gzip-compressed tar archive of (name, content) regular files.
std::vector<std::uint8_t> tar_gz(const std::vector<std::pair<std::string, std::string>>& files) {
  // The memory writer does not grow its buffer, so the archive has to fit in this 1 MiB; the
  // unused rest is cut off at the end.
  std::vector<std::uint8_t> out(1 << 20);
  size_t used = 0;
  archive* a = archive_write_new();
  archive_write_add_filter_gzip(a);
  archive_write_set_format_pax_restricted(a);
  archive_write_open_memory(a, out.data(), out.size(), &used);
  for (const auto& [name, content] : files) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, name.c_str());
    // The size has to be known before the header is written, because tar puts it ahead of the
    // content.
    archive_entry_set_size(e, static_cast<la_int64_t>(content.size()));
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_write_header(a, e);
    archive_write_data(a, content.data(), content.size());
    archive_entry_free(e);
  }
  // Closing writes out what gzip still holds and brings the used count up to date, so the buffer
  // may be cut only after it.
  archive_write_close(a);
  archive_write_free(a);
  out.resize(used);
  return out;
}

// Sets up an installed program with the unusual mode 0750, so that a replacement which fell back
// to default permissions would show. The paths below are initialised before the constructor's body
// uses them, although they are written after it.
class FileReplacement : public ::testing::Test {
 protected:
  FileReplacement() {
    fs::create_directories(programDir);
    fs::create_directories(tempDir);
    std::ofstream(program) << "old AppImage";
    fs::permissions(program, fs::perms(0750));
  }
  testing::ScratchDir dir;
  fs::path programDir = dir.path() / "apps";
  fs::path program = programDir / "KIV_Strovo.AppImage";
  fs::path tempDir = dir.path() / "tmp";

  Status replace(const std::vector<std::uint8_t>& package, TempLocations locations = {}) {
    // An empty list stands for the usual pair: a separate temporary directory first, then the
    // program's own.
    if (locations.empty()) locations = {tempDir, programDir};
    return replace_program_file(program, package, locations);
  }
};

TEST_F(FileReplacement, ThePackageBecomesTheProgramWithItsPermissions) {
  ASSERT_TRUE(replace(bytes("new AppImage")));
  EXPECT_EQ(read_file(program), "new AppImage");
  EXPECT_EQ(fs::status(program).permissions(), fs::perms(0750));
  EXPECT_TRUE(fs::is_empty(tempDir));
  // Counts the directory's entries: the program alone, with no backup or temporary file left
  // beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(programDir), fs::directory_iterator()), 1);
}

// The name's extension decides, in archive order. "dir/.AppImage" is a hidden file without an
// extension, so the third entry is the first match and "second.AppImage" comes too late.
TEST_F(FileReplacement, AnArchiveGivesItsFirstAppImage) {
  ASSERT_TRUE(replace(tar_gz({{"README", "read me"},
                              {"dir/.AppImage", "hidden, no extension"},
                              {"dir/KIV_Strovo_0.4.7.AppImage", "new AppImage from the archive"},
                              {"second.AppImage", "not this one"}})));
  EXPECT_EQ(read_file(program), "new AppImage from the archive");
  // The archive entry has mode 0644; the result keeps the 0750 of the file it replaced.
  EXPECT_EQ(fs::status(program).permissions(), fs::perms(0750));
  EXPECT_TRUE(fs::is_empty(tempDir));
}

TEST_F(FileReplacement, AnArchiveWithoutAnAppImageLeavesTheOldOne) {
  // The extension is compared exactly: the first name ends in ".tar", the second differs in case.
  const Status s = replace(tar_gz({{"app.AppImage.tar", "not an AppImage"}, {"app.appimage", "wrong case"}}));
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error(), "binary for the current target not found in the archive");
  EXPECT_EQ(read_file(program), "old AppImage");
  EXPECT_TRUE(fs::is_empty(tempDir));
}

TEST_F(FileReplacement, FileSystemFailuresAreTheSystemsTexts) {
  // Without the old program there is nothing to take permissions from or to move aside, so the
  // installation fails although the package is usable.
  fs::remove(program);
  const Status gone = replace(bytes("new"));
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error(), "No such file or directory");

  std::ofstream(program) << "old AppImage";
  // A location where no directory can be made ends the installation.
  const Status noDir = replace(bytes("new"), {dir.path() / "missing", programDir});
  // The second location would have worked, but it is not tried after a missing first one.
  ASSERT_FALSE(noDir);
  EXPECT_EQ(noDir.error(), "No such file or directory");
  EXPECT_EQ(read_file(program), "old AppImage");
}

// A rename is atomic only within one file system, so a temporary directory elsewhere cannot be
// used for the swap.
TEST_F(FileReplacement, LocationsOnOtherFileSystemsArePassedOver) {
  struct stat here{}, shm{};
  // Different device numbers show that the two paths are on different file systems; where they
  // match, the case cannot be set up.
  if (::stat("/dev/shm", &shm) != 0 || ::stat(programDir.c_str(), &here) != 0 || shm.st_dev == here.st_dev) {
    GTEST_SKIP() << "needs /dev/shm on a file system of its own";
  }
  const Status none = replace(bytes("new"), {"/dev/shm"});
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), "temp directory is not on the same mount point as the AppImage");
  EXPECT_EQ(read_file(program), "old AppImage");

  // The same unusable location followed by a good one: the first is passed over instead of ending
  // the installation.
  ASSERT_TRUE(replace(bytes("new AppImage"), {"/dev/shm", programDir}));
  EXPECT_EQ(read_file(program), "new AppImage");
}

// A Debian record goes to the package tool, which leaves the program file alone here because it is
// faked; an unknown kind replaces the file directly.
TEST(Installation, TheRecordsKindChoosesTheMethod) {
  testing::ScratchDir dir;
  const fs::path program = dir.path() / "kiv-strovo";
  std::ofstream(program) << "old";
  FakeRunner runner;
  runner.outcomes["pkexec"] = {0, ""};
  UpdateRecord record;
  record.replacedFile = program;

  record.packageKind = PackageKind::Debian;
  ASSERT_TRUE(install_package(record, kDeb, runner, {dir.path()}));
  EXPECT_EQ(runner.argvs().at(0).at(1), "dpkg");
  EXPECT_EQ(read_file(program), "old");

  record.packageKind = PackageKind::Unknown;
  ASSERT_TRUE(install_package(record, bytes("new"), runner, {dir.path()}));
  EXPECT_EQ(read_file(program), "new");
  // Still the one run of the Debian installation: replacing the file started no program.
  EXPECT_EQ(runner.runs.size(), 1u);
}

TEST(SubprocessRunner, RunsArgumentVectorsWithoutAShell) {
  SubprocessRunner runner;
  // The dollar sign, semicolon and backquotes would be expanded by a shell; they have to come back
  // unchanged.
  auto echoed = runner.run({.argv = {"cat"}, .input = "a $HOME; `b`\n", .output = ProgramRun::Output::Capture});
  ASSERT_TRUE(echoed) << echoed.error();
  EXPECT_TRUE(echoed.value().succeeded());
  EXPECT_EQ(echoed.value().output, "a $HOME; `b`\n");

  // Input without captured output, as sudo is fed the password.
  auto fed = runner.run({.argv = {"cat"}, .input = "pw\n", .output = ProgramRun::Output::Discard, .discardErrors = true});
  ASSERT_TRUE(fed) << fed.error();
  EXPECT_TRUE(fed.value().succeeded());
  EXPECT_EQ(fed.value().output, "");

  // A program that ran and returned 1 is a result with a status, not an error. The error is kept
  // for one that could not be started, as below.
  auto failed = runner.run({.argv = {"false"}});
  ASSERT_TRUE(failed) << failed.error();
  EXPECT_TRUE(failed.value().exitedNormally);
  EXPECT_EQ(failed.value().status, 1);
  EXPECT_FALSE(failed.value().succeeded());

  auto missing = runner.run({.argv = {"kiv-no-such-program-here"}});
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("No such file or directory"), std::string::npos) << missing.error();
}

TEST(SubprocessRunner, FeedsAndDrainsLargeTextsTogether) {
  // Far more than a pipe holds in either direction: neither side may wait
  // for the other.
  std::string input(3 * 1024 * 1024 + 5, '\0');
  // The repeating alphabet makes a lost or misplaced block show up, where equal bytes would hide a
  // swap.
  for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<char>('a' + i % 26);
  SubprocessRunner runner;
  auto echoed = runner.run({.argv = {"cat"}, .input = input, .output = ProgramRun::Output::Capture});
  ASSERT_TRUE(echoed) << echoed.error();
  EXPECT_TRUE(echoed.value().succeeded());
  // Compared inside EXPECT_TRUE so that a failure prints the size and not megabytes of text.
  EXPECT_TRUE(echoed.value().output == input) << echoed.value().output.size();
}

}  // namespace
}  // namespace kiv::updates
