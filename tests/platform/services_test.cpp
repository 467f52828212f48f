// The file-system and opener services behind the router, with their scopes.
#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "config/permissions/permission_tables.hpp"
#include "platform_core/ipc/answer_budget.hpp"
#include "platform_core/ipc/responder.hpp"
#include "platform_core/services/atomic_file.hpp"
#include "platform_core/services/file_descriptor.hpp"
#include "platform_core/services/fs_service.hpp"
#include "platform_core/services/opener_service.hpp"
#include "platform_core/services/save_temporary.hpp"

namespace kiv::platform {
namespace {

namespace fs = std::filesystem;
using ipc::Answer;
using ipc::Bytes;

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Reads with a stream of its own instead of the service, so a check sees what is on disk. A file
// that cannot be opened gives the same empty bytes as an empty one.
Bytes file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Uses lstat, so a link reports its own mode and not its target's. The mask keeps the set-user,
// set-group and sticky bits beside the permissions; a failed call gives 0.
mode_t mode_of(const fs::path& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Hidden names are included, which is what lets a test notice a temporary file left behind. A set
// makes the comparison independent of the order the folder is listed in.
std::set<std::string> entries_of(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Puts both services behind a router over a fresh folder tree, in which home lies in the scope and
// outside does not. Tasks run at once on the calling thread, so each helper can return its answer
// directly.
class Services : public ::testing::Test {
 protected:
  void SetUp() override {
    gchar* dir = g_dir_make_tmp("kiv-services-XXXXXX", nullptr);
    root = dir;
    // The path was copied into root on the line before, so GLib's string can be freed here.
    g_free(dir);
    home = root / "home";
    outside = root / "outside";
    fs::create_directories(home / "Documents" / "deep" / "er");
    fs::create_directories(outside);
    const std::string homeText = home.string();
    // Holds its own copy of the home path, so it does not depend on a local of SetUp. Variables
    // other than these two count as unknown.
    auto folders = [homeText](std::string_view variable) -> std::optional<std::string> {
      if (variable == "$HOME") return homeText;
      if (variable == "$DOCUMENT") return homeText + "/Documents";
      return std::nullopt;
    };
    // The scope shares the set of picked paths with the fixture, so a path a test adds later
    // counts for the services that are already registered.
    scope = std::make_shared<const config::PathScope>(*tables.authority.globalScope("fs"), folders, picked);
    // The runner calls the task before it returns instead of handing it to a worker. The call
    // helper relies on this.
    add_fs_service(router, scope, [](const std::string&, std::function<void()> task) { task(); });
    add_opener_service(router, std::make_shared<const config::UrlScope>(*tables.authority.globalScope("opener")),
                       launcher);
  }
  void TearDown() override {
    // Folders a test made read-only must open again to be removed.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      // Links are skipped because both the folder test and the permission change follow them, and
      // would alter whatever the link leads to. The write bit is what a 0555 folder lacks for its
      // entries to be removed.
      if (entry.is_directory() && !entry.is_symlink()) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
    }
    fs::remove_all(root);
  }

  // Sends one invocation as the window "main" and returns its answer. The answer must have arrived
  // by the time route returns, else value() throws; a router with a queued runner therefore needs
  // a helper of its own.
  Answer call(ipc::Invocation inv) {
    inv.windowLabel = inv.webviewLabel = "main";
    std::optional<Answer> answer;
    router.route(std::move(inv), std::make_shared<ipc::OnceResponder>([&](Answer a) { answer = std::move(a); }));
    return answer.value();
  }
  Answer read(const std::string& path) {
    ipc::Invocation inv;
    inv.command = "plugin:fs|read_text_file";
    inv.args = {{"path", path}};
    return call(std::move(inv));
  }
  // A read by a page, with its presence and its answer budget.
  Answer read_by(const std::string& path, ipc::PagePresencePtr page, std::shared_ptr<ipc::AnswerBudget> budget) {
    // Either the page or the budget may be null, and tests pass null for the one they do not look
    // at.
    ipc::Invocation inv;
    inv.command = "plugin:fs|read_text_file";
    inv.args = {{"path", path}};
    inv.page = std::move(page);
    inv.answerBudget = std::move(budget);
    return call(std::move(inv));
  }
  // The path travels in a header and the text as the raw body, unlike a read, which names its path
  // in the arguments.
  Answer write(const std::string& path, Bytes body) {
    ipc::Invocation inv;
    inv.command = "plugin:fs|write_text_file";
    inv.headers["path"] = path;
    inv.body = std::move(body);
    return call(std::move(inv));
  }
  Answer open_url(const std::string& url) {
    ipc::Invocation inv;
    inv.command = "plugin:opener|open_url";
    inv.args = {{"url", url}};
    return call(std::move(inv));
  }

  // Stands in for the desktop: it opens nothing, notes each address it is given and reports
  // success before it returns, so open_url has its answer at once.
  struct Recorder final : UrlLauncher {
    std::vector<std::string> urls;
    void launch(const std::string& url, std::function<void(Status)> done) override {
      urls.push_back(url);
      done(Status::ok());
    }
  };

  config::PermissionTables tables = config::build_permission_tables();
  // Built from tables.authority, so tables has to stay declared above it: members are initialised
  // in the order of their declaration.
  ipc::CommandRouter router{tables.authority};
  std::shared_ptr<config::PickedPaths> picked = std::make_shared<config::PickedPaths>();
  std::shared_ptr<Recorder> launcher = std::make_shared<Recorder>();
  // Set in SetUp and kept here so that a test can register the file service on a second router
  // with the same scope.
  std::shared_ptr<const config::PathScope> scope;
  fs::path root, home, outside;
};

TEST_F(Services, WritesAndReadsExactBytesAtOddPathsInTheScope) {
  // Holds two-, three-byte characters, a byte order mark in the middle and 0xff, which is never
  // valid in UTF-8. Getting them all back shows that nothing is decoded, repaired or stripped on
  // the way.
  const Bytes text = bytes_of("<x>\xc3\xa4\xe2\x82\xac \xef\xbb\xbf\xff</x>");
  // The first name has a space, a # and a non-ASCII letter, which would not survive being treated
  // as an address; the second lies several folders down.
  for (const fs::path& path : {home / "a b#\xc3\xa4.kiv", home / "Documents" / "deep" / "er" / "d.bpmn"}) {
    const Answer written = write(path.string(), text);
    EXPECT_EQ(written.kind, Answer::Kind::Value) << written.failure;
    EXPECT_EQ(file_bytes(path), text);
    const Answer back = read(path.string());
    EXPECT_EQ(back.kind, Answer::Kind::Bytes) << back.failure;
    EXPECT_EQ(back.bytes, text);
  }
  // An empty text is a body like any other and makes an empty file. It differs from having no
  // body, which is refused.
  EXPECT_EQ(write((home / "empty.kiv").string(), {}).kind, Answer::Kind::Value);
  EXPECT_EQ(read((home / "empty.kiv").string()).bytes, Bytes{});
}

TEST_F(Services, PathsOutsideTheScopeAreRefusedUntilPicked) {
  const std::string secret = (outside / "x.kiv").string();
  const std::string sibling = (outside / "y.kiv").string();
  std::ofstream(secret) << "old";
  // The calls run while this array is built, before anything is picked. Each text repeats the path
  // as it was asked for, so the one with ".." is not shown in its resolved form.
  const std::pair<Answer, std::string> refusals[] = {
      {read("/etc/passwd"), "forbidden path: /etc/passwd"},
      {read(secret), "forbidden path: " + secret},
      {write(secret, bytes_of("new")), "forbidden path: " + secret},
      {read(home.string() + "/../outside/x.kiv"), "forbidden path: " + home.string() + "/../outside/x.kiv"},
      {read("relative.kiv"), "forbidden path: relative.kiv"},
      // Hidden names are reachable only by being picked.
      {write((home / ".ssh" / "id").string(), bytes_of("x")), "forbidden path: " + (home / ".ssh" / "id").string()},
  };
  for (const auto& [answer, text] : refusals) EXPECT_EQ(answer.failure, text);
  // The refused write with "new" must not have touched the file.
  EXPECT_EQ(file_bytes(secret), bytes_of("old"));

  // Picking opens up this one file for reading and writing. Its sibling in the same folder stays
  // forbidden, as the last check shows.
  ASSERT_TRUE(picked->add(secret));
  EXPECT_EQ(write(secret, bytes_of("new")).kind, Answer::Kind::Value);
  EXPECT_EQ(read(secret).bytes, bytes_of("new"));
  EXPECT_EQ(write(sibling, bytes_of("no")).failure, "forbidden path: " + sibling);
}

TEST_F(Services, ALinkInsideTheScopeIsJudgedByItsTarget) {
  std::ofstream(outside / "x.kiv") << "secret";
  fs::create_symlink(outside / "x.kiv", home / "link.kiv");
  // The text names the link that was asked for and does not reveal where it leads.
  EXPECT_EQ(read((home / "link.kiv").string()).failure, "forbidden path: " + (home / "link.kiv").string());
}

TEST_F(Services, AWriteReplacesTheFileWholeKeepingItsModeAndLinks) {
  const fs::path file = home / "Documents" / "kept.kiv";
  // The old text is longer than the new one, so a write over the file in place that did not cut it
  // would leave a tail.
  std::ofstream(file) << "a much longer old text than the new one";
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  // The link lies in home, not in Documents, which therefore holds just "deep" and "kept.kiv": the
  // two entries counted at the end.
  fs::create_symlink(file, home / "alias.kiv");

  // The save goes through the link but must replace the file it leads to. Putting the new file in
  // the place of the link would leave kept.kiv with its old text.
  ASSERT_EQ(write((home / "alias.kiv").string(), bytes_of("new")).kind, Answer::Kind::Value);
  EXPECT_TRUE(fs::is_symlink(home / "alias.kiv"));
  EXPECT_EQ(file_bytes(file), bytes_of("new"));
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // No temporary file stays behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(home / "Documents"), fs::directory_iterator()), 2);
}

TEST_F(Services, FileFailuresAreAnsweredAsText) {
  // Only the start is compared here, as the system's own reason follows the path.
  EXPECT_TRUE(read((home / "missing.kiv").string()).failure.starts_with("cannot read " + (home / "missing.kiv").string()));
  EXPECT_TRUE(write((home / "Documents").string(), bytes_of("x")).failure.starts_with("cannot write "));

  // Built by hand because the write helper sets both a path and a body, and each of these two
  // calls must lack one of them.
  ipc::Invocation noBody;
  noBody.command = "plugin:fs|write_text_file";
  noBody.headers["path"] = (home / "a.kiv").string();
  EXPECT_EQ(call(noBody).failure, "write_text_file needs the text as a bytes body");
  ipc::Invocation noPath;
  noPath.command = "plugin:fs|write_text_file";
  noPath.body = bytes_of("x");
  EXPECT_EQ(call(noPath).failure, "write_text_file needs the path of the file");
  // Neither of the incomplete calls may leave a file behind.
  EXPECT_FALSE(fs::exists(home / "a.kiv"));
}

TEST_F(Services, InScopeFailuresGiveTheSystemsTextAndOnlyOutOfScopePathsAreForbidden) {
  const std::string missing = (home / "Documents" / "absent" / "x.kiv").string();
  const std::string deeper = (home / "a" / "b" / "c" / "x.kiv").string();
  // This folder does not exist either, but the scope's answer comes first. A page thus gets the
  // same text for an existing and an absent file outside and learns nothing about which it is.
  const std::string outsideMissing = (outside / "absent" / "x.kiv").string();
  const std::string hiddenMissing = (home / ".absent" / "x.kiv").string();
  const std::pair<Answer, std::string> cases[] = {
      {write(missing, bytes_of("x")), "cannot write " + missing + ": No such file or directory"},
      {write(deeper, bytes_of("x")), "cannot write " + deeper + ": No such file or directory"},
      {read(missing), "cannot read " + missing + ": No such file or directory"},
      {read((home / "none.kiv").string()), "cannot read " + (home / "none.kiv").string() + ": No such file or directory"},
      {write(outsideMissing, bytes_of("x")), "forbidden path: " + outsideMissing},
      {read(outsideMissing), "forbidden path: " + outsideMissing},
      {write(hiddenMissing, bytes_of("x")), "forbidden path: " + hiddenMissing},
  };
  for (const auto& [answer, text] : cases) EXPECT_EQ(answer.failure, text);
  // A save creates the file but not the folders above it, so the failed writes must not have left
  // part of their path.
  EXPECT_FALSE(fs::exists(home / "Documents" / "absent"));
  EXPECT_FALSE(fs::exists(home / "a"));
}

TEST_F(Services, LinksTheUserMadeInsideTheScopeKeepWorkingToTheirEnd) {
  // A chain of links counts by where it ends, even when a hop lies outside.
  const fs::path end = home / "Documents" / "end.kiv";
  std::ofstream(end) << "old";
  fs::create_symlink(end, home / "second.kiv");
  fs::create_symlink(home / "second.kiv", home / "first.kiv");
  // The chain runs from home/via-outside.kiv to outside/hop.kiv and back to
  // home/Documents/end.kiv. Its middle hop is out of scope, yet its end is not.
  fs::create_symlink(end, outside / "hop.kiv");
  fs::create_symlink(outside / "hop.kiv", home / "via-outside.kiv");
  for (const char* name : {"first.kiv", "via-outside.kiv"}) {
    SCOPED_TRACE(name);
    const std::string link = (home / name).string();
    // The link's own name is the text, so the second round cannot pass on what the first one
    // wrote.
    EXPECT_EQ(write(link, bytes_of(name)).kind, Answer::Kind::Value);
    EXPECT_EQ(file_bytes(end), bytes_of(name));
    EXPECT_EQ(read(link).bytes, bytes_of(name));
    // Still a link after the save: the file at the end of the chain was replaced, none of the
    // hops.
    EXPECT_TRUE(fs::is_symlink(home / name));
  }
  // A chain that ends outside is refused both ways, and the end is untouched.
  std::ofstream(outside / "secret.kiv") << "secret";
  fs::create_symlink(outside / "secret.kiv", home / "out-second.kiv");
  fs::create_symlink(home / "out-second.kiv", home / "out-first.kiv");
  const std::string out = (home / "out-first.kiv").string();
  // The refusal names the first link of the chain, the path that was asked for.
  EXPECT_EQ(write(out, bytes_of("x")).failure, "forbidden path: " + out);
  EXPECT_EQ(read(out).failure, "forbidden path: " + out);
  EXPECT_EQ(file_bytes(outside / "secret.kiv"), bytes_of("secret"));
}

TEST_F(Services, APathSwappedForALinkOutsideAfterItsCheckIsNeverFollowed) {
  // Another process keeps swapping an in-scope file for a link to a file
  // outside the scope while the page reads and writes it: whatever the
  // timing, the outside file is neither written nor read.
  const fs::path secret = outside / "secret.kiv";
  std::ofstream(secret) << "secret";
  const fs::path file = home / "race.kiv";
  std::ofstream(file) << "mine";
  std::atomic<bool> stop{false};
  // Each round puts a link to the secret and then a plain file at the same path. Rename swaps them
  // in one step, so the path is not empty in between, and the service can meet the change at any
  // point between its check and its open.
  std::thread swapper([&] {
    const fs::path link = home / "race.link";
    const fs::path plain = home / "race.plain";
    while (!stop.load()) {
      // The error-code forms are used because an exception leaving this thread would end the whole
      // test program.
      std::error_code ignored;
      fs::create_symlink(secret, link, ignored);
      fs::rename(link, file, ignored);
      std::ofstream(plain) << "mine";
      fs::rename(plain, file, ignored);
    }
  });
  int leaks = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  // Ends after 3000 rounds or 3 seconds, whichever is first, so a slow machine does not hold up
  // the run.
  for (int i = 0; i < 3000 && std::chrono::steady_clock::now() < deadline; ++i) {
    (void)write(file.string(), bytes_of("page"));
    // A refusal, "mine" and "page" are all allowed results, depending on the timing. Only the
    // outside text counts as a leak.
    if (read(file.string()).bytes == bytes_of("secret")) ++leaks;
    if (file_bytes(secret) != bytes_of("secret")) {
      ++leaks;
      // Puts the text back so that one bad write is counted once and not again in each later
      // round.
      std::ofstream(secret) << "secret";
    }
  }
  stop.store(true);
  // The thread uses locals of this test by reference, so it must have ended before they go.
  swapper.join();
  EXPECT_EQ(leaks, 0);
  // Looks at the path itself without following links, to show that the secret was not replaced by
  // one.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(secret)));
}

TEST_F(Services, OnlyRegularFilesAreReadAndOpeningOneNeverWaits) {
  // A FIFO without a writer blocked a worker for good; a device such as
  // /dev/zero never ends. Picked, or reached through a link, they are still
  // refused at once.
  const fs::path fifo = home / "pipe.kiv";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The device lies outside home, so this link would be forbidden by its target if the device were
  // not picked below.
  fs::create_symlink("/dev/zero", home / "zero.kiv");
  fs::create_directories(home / "folder.kiv");
  // Takes the scope out of the question: with the device picked, the refusal can only come from
  // the check of the file's type.
  ASSERT_TRUE(picked->add("/dev/zero"));
  // The same text is expected for a FIFO, a device, a link to a device and a folder. If opening
  // the FIFO waited for a writer, the test would hang here.
  for (const fs::path& path : {fifo, fs::path("/dev/zero"), home / "zero.kiv", home / "folder.kiv"}) {
    EXPECT_EQ(read(path.string()).failure, "cannot read " + path.string() + ": not a regular file");
  }
}

TEST_F(Services, AFileOverTheReadLimitIsNeitherReadNorWrittenAndOneAtTheLimitIs) {
  // A second router with the same scope and a limit of 1 MiB, so that the limit can be tested with
  // small files.
  ipc::CommandRouter limited{tables.authority};
  std::vector<std::function<void()>> queued;
  add_fs_service(
      limited, scope,
      [&](const std::string&, std::function<void()> task) { queued.push_back(std::move(task)); },
      ReadLimits{1u << 20});
  // Runs the queued tasks only after route has returned. A call refused before it is queued has
  // its answer by then and leaves no task to run.
  const auto call_limited = [&](ipc::Invocation inv) {
    inv.windowLabel = inv.webviewLabel = "main";
    std::optional<Answer> answer;
    limited.route(std::move(inv), std::make_shared<ipc::OnceResponder>([&](Answer a) { answer = std::move(a); }));
    // Takes the tasks out of the queue before running them, so none is run twice by a later call.
    for (auto& task : std::exchange(queued, {})) task();
    return answer.value();
  };
  const auto read_limited = [&](const fs::path& path) {
    ipc::Invocation inv;
    inv.command = "plugin:fs|read_text_file";
    inv.args = {{"path", path.string()}};
    return call_limited(std::move(inv));
  };
  const auto write_limited = [&](const fs::path& path, std::size_t size) {
    ipc::Invocation inv;
    inv.command = "plugin:fs|write_text_file";
    inv.headers["path"] = path.string();
    inv.body = Bytes(size, 'w');
    return call_limited(std::move(inv));
  };
  std::ofstream(home / "at.kiv", std::ios::binary) << std::string(1u << 20, 'a');
  // One byte over: 1048577 bytes against a limit of 1048576.
  std::ofstream(home / "over.kiv", std::ios::binary) << std::string((1u << 20) + 1, 'o');
  // The limit itself is still allowed, so the bound is inclusive.
  EXPECT_EQ(read_limited(home / "at.kiv").bytes.size(), 1u << 20);
  EXPECT_EQ(read_limited(home / "over.kiv").failure,
            "cannot read " + (home / "over.kiv").string() + ": the file is larger than 1 MiB, the most that is read");

  // A text that could not be opened again is refused before it is queued,
  // and the file keeps what it held; one at the limit is written.
  std::ofstream(home / "kept.kiv", std::ios::binary) << "old";
  EXPECT_EQ(write_limited(home / "kept.kiv", (1u << 20) + 1).failure,
            "cannot write " + (home / "kept.kiv").string() +
                ": the text is larger than 1 MiB, the most that can be opened again");
  EXPECT_EQ(file_bytes(home / "kept.kiv"), bytes_of("old"));
  // Writes take the same inclusive bound as reads, so whatever was saved can be read back under
  // the same limit.
  EXPECT_EQ(write_limited(home / "kept.kiv", 1u << 20).kind, Answer::Kind::Value);
  EXPECT_EQ(file_bytes(home / "kept.kiv").size(), 1u << 20);
  // The build's own limit.
  EXPECT_EQ(ReadLimits{}.maxBytes, std::size_t{64} << 20);
}

TEST_F(Services, AWriteKeepsItsMessagesRoomUntilItIsWritten) {
  ipc::CommandRouter deferred{tables.authority};
  // Tasks are only collected here, which lets the test look at the budget between queueing and
  // writing.
  std::vector<std::function<void()>> queued;
  add_fs_service(deferred, scope,
                 [&](const std::string&, std::function<void()> task) { queued.push_back(std::move(task)); });
  auto budget = std::make_shared<ipc::AnswerBudget>(1u << 20);
  ipc::Invocation inv;
  inv.command = "plugin:fs|write_text_file";
  inv.windowLabel = inv.webviewLabel = "main";
  inv.headers["path"] = (home / "queued.kiv").string();
  inv.body = bytes_of("queued");
  // Takes 700 KiB of the 1 MiB budget, as if the message had been that large; the small body does
  // not matter. The invocation holds the only reference, so the room lives as long as the service
  // keeps it.
  inv.room = std::make_shared<ipc::AnswerReservation>(*ipc::AnswerReservation::take(budget, 700 * 1024));
  std::optional<Answer> answer;
  deferred.route(std::move(inv),
                 std::make_shared<ipc::OnceResponder>([&](Answer a) { answer = std::move(a); }));
  ASSERT_EQ(queued.size(), 1u);
  // Were the room let go when route returned, a page could pile up queued texts in memory beyond
  // its budget.
  EXPECT_EQ(budget->held(), 700u * 1024) << "queued, not yet written";
  // The tasks taken from the queue are destroyed when the loop ends, so what they still held is
  // given back before the budget is checked.
  for (auto& task : std::exchange(queued, {})) task();
  EXPECT_EQ(answer.value().kind, Answer::Kind::Value) << answer.value().failure;
  EXPECT_EQ(file_bytes(home / "queued.kiv"), bytes_of("queued"));
  EXPECT_EQ(budget->held(), 0u);
}

TEST_F(Services, AReadIsAdmittedByItsAnswersSizeBeforeAByteIsRead) {
  const fs::path small = home / "small.kiv";
  const fs::path large = home / "large.kiv";
  std::ofstream(small) << std::string(1024, 's');
  std::ofstream(large) << std::string(300 * 1024, 'x');
  auto budget = std::make_shared<ipc::AnswerBudget>(1u << 20);
  // Leaves 224 KiB of the 1024 KiB free, which is too little for the 300 KiB of the large file.
  ASSERT_TRUE(budget->take(800 * 1024));  // answers on their way
  EXPECT_EQ(read_by(large.string(), nullptr, budget).failure, ipc::answer_refused_text());
  // A refused read must take nothing from the budget, not even for a while after its answer.
  EXPECT_EQ(budget->held(), 800u * 1024);
  // A small answer always passes, also when the budget is full.
  ASSERT_TRUE(budget->take(224 * 1024));
  // Passes with no room left at all: 800 and 224 KiB fill the budget exactly.
  EXPECT_EQ(read_by(small.string(), nullptr, budget).bytes.size(), 1024u);
  // Its room went back once its answer was made; the answer counts on its own.
  EXPECT_EQ(budget->held(), 1024u * 1024);
  // Returned by hand, as the test took these bytes directly and not through a reservation that
  // would give them back itself.
  budget->give_back(1024 * 1024);
  // The same file as was refused above, so only the budget made the difference.
  EXPECT_EQ(read_by(large.string(), nullptr, budget).bytes.size(), 300u * 1024);
}

TEST_F(Services, AReadForAPageThatHasGoneIsNotBegun) {
  std::ofstream(home / "a.kiv") << "a";
  auto page = std::make_shared<ipc::PagePresence>();
  // While the page is present the read works, which shows that the later refusal comes from its
  // end and not from the file.
  EXPECT_EQ(read_by((home / "a.kiv").string(), page, nullptr).bytes, bytes_of("a"));
  page->end();
  EXPECT_EQ(read_by((home / "a.kiv").string(), page, nullptr).failure,
            "cannot read " + (home / "a.kiv").string() + ": the page that asked has gone");
}

TEST_F(Services, AFileOrFolderWhoseOwnerMayNotWriteItIsNotReplaced) {
  // The bits count as they are set, also for a process that could override
  // them (the tests may run as root).
  const fs::path locked = home / "locked.kiv";
  std::ofstream(locked) << "kept";
  // Nobody may write it by its bits. Its folder would allow a new file to be put in its place, so
  // the file's own mode has to be checked separately.
  ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
  const fs::path shut = home / "Documents" / "shut";
  fs::create_directories(shut);
  std::ofstream(shut / "inside.kiv") << "kept";
  // The folder can be listed and entered, but takes no new entries.
  ASSERT_EQ(chmod(shut.c_str(), 0555), 0);
  // The file inside the shut folder has a writable mode of its own, so its longer text points at
  // the folder as the cause. For a new file there is nothing to replace and the short text is
  // enough.
  const std::pair<fs::path, std::string> cases[] = {
      {locked, ": Permission denied"},
      {shut / "inside.kiv", ": Permission denied (saving puts a new file in its place, which its folder does not allow)"},
      {shut / "new.kiv", ": Permission denied"},
  };
  for (const auto& [path, reason] : cases) {
    EXPECT_EQ(write(path.string(), bytes_of("new")).failure, "cannot write " + path.string() + reason);
  }
  EXPECT_EQ(file_bytes(locked), bytes_of("kept"));
  EXPECT_EQ(file_bytes(shut / "inside.kiv"), bytes_of("kept"));
  // The refused save must not have changed the mode to get its way.
  EXPECT_EQ(fs::status(locked).permissions(), fs::perms(0444));
  // Just inside.kiv: neither new.kiv nor a temporary file was made.
  EXPECT_EQ(std::distance(fs::directory_iterator(shut), fs::directory_iterator()), 1);
  // A file with its owner's write bit in such a state still takes the write.
  ASSERT_EQ(chmod(locked.c_str(), 0644), 0);
  EXPECT_EQ(write(locked.string(), bytes_of("new")).kind, Answer::Kind::Value);
  EXPECT_EQ(file_bytes(locked), bytes_of("new"));
}

TEST_F(Services, AWriteNeverReplacesAProgramAndNeverMakesOne) {
  // ~/bin is on the default search path: a page that could write there, or
  // over a program kept under home, would plant native code.
  fs::create_directories(home / "bin");
  // Builds the expected text with the mode in four octal digits: 0755 reads "0755" and 04644 reads
  // "4644". The text takes 78 characters, so it fits the buffer with its end mark.
  const auto program = [](const fs::path& path, mode_t mode) {
    char text[96];
    std::snprintf(text, sizeof text,
                  ": the file is a program (mode %04o lets it run), and a save never replaces one",
                  static_cast<unsigned>(mode));
    return "cannot write " + path.string() + text;
  };
  // For a refused case the last field is not used, as the file must then keep the mode it was
  // given.
  struct Case {
    fs::path path;
    mode_t mode;
    bool written;
    mode_t after;  // the mode once written
  };
  // A single execute bit for the owner, the group or others is enough to refuse, and so is a
  // set-user or set-group bit without one. The sticky bit does not refuse the save but is not
  // carried over: 01664 becomes 0664.
  const Case cases[] = {
      {home / "bin" / "tool.sh", 0755, false, 0},
      {home / "owner-runs.kiv", 0744, false, 0},
      {home / "group-runs.kiv", 0654, false, 0},
      {home / "others-run.kiv", 0645, false, 0},
      {home / "set-user.kiv", 04644, false, 0},
      {home / "set-group.kiv", 02644, false, 0},
      {home / "Documents" / "plain.kiv", 0644, true, 0644},
      {home / "Documents" / "private.kiv", 0600, true, 0600},
      {home / "Documents" / "sticky.kiv", 01664, true, 0664},
      // A name without an extension is written as before.
      {home / "notes", 0640, true, 0640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    std::ofstream(c.path) << "old";
    // The mode is set after the text is written, because writing to a file can clear its set-user
    // and set-group bits. Unlike the mode given at creation, it is not reduced by the umask.
    ASSERT_EQ(chmod(c.path.c_str(), c.mode), 0);
    const Answer answer = write(c.path.string(), bytes_of("page"));
    if (c.written) {
      EXPECT_EQ(answer.kind, Answer::Kind::Value) << answer.failure;
      EXPECT_EQ(file_bytes(c.path), bytes_of("page"));
      EXPECT_EQ(mode_of(c.path), c.after);
    } else {
      EXPECT_EQ(answer.failure, program(c.path, c.mode));
      EXPECT_EQ(file_bytes(c.path), bytes_of("old"));
      EXPECT_EQ(mode_of(c.path), c.mode);
    }
  }
  // A link is judged by the file it leads to.
  fs::create_symlink(home / "bin" / "tool.sh", home / "Documents" / "tool.kiv");
  // The text names the link, but the mode in it is that of the program behind it.
  EXPECT_EQ(write((home / "Documents" / "tool.kiv").string(), bytes_of("page")).failure,
            program(home / "Documents" / "tool.kiv", 0755));
  EXPECT_EQ(file_bytes(home / "bin" / "tool.sh"), bytes_of("old"));

  // A new file has no execute bit, whatever the umask lets through.
  const mode_t umasked = umask(0);
  const Answer made = write((home / "bin" / "new-tool").string(), bytes_of("page"));
  umask(umasked);
  EXPECT_EQ(made.kind, Answer::Kind::Value) << made.failure;
  EXPECT_EQ(mode_of(home / "bin" / "new-tool"), 0666u);
  // No temporary file stays behind a refusal.
  EXPECT_EQ(entries_of(home / "bin"), (std::set<std::string>{"new-tool", "tool.sh"}));
}

TEST_F(Services, TheRunningProgramsOwnFileIsNeverWritten) {
  char own[PATH_MAX];
  // The kernel's link to the running program, resolved to the real path of this test binary.
  ASSERT_NE(realpath("/proc/self/exe", own), nullptr);
  const auto size = fs::file_size(own);
  // Picked, so that the refusal does not come from the scope.
  ASSERT_TRUE(picked->add(own));
  EXPECT_EQ(write(own, bytes_of("page")).failure,
            std::string("cannot write ") + own + ": it is this program's own file");
  // The size stands for the content here; a save would have left the 4 bytes of "page".
  EXPECT_EQ(fs::file_size(own), size);

  // Run from an image, the image is the program's file, whatever its mode.
  fs::create_directories(home / "Apps");
  const fs::path image = home / "Apps" / "kiv-strovo.AppImage";
  std::ofstream(image) << "image";
  // No execute bit is set, so the check for programs by their mode would let this file through.
  // Only the variable set below marks it.
  ASSERT_EQ(chmod(image.c_str(), 0644), 0);
  // Set after the services were registered, so the variable has to be looked up when a write comes
  // in. It is removed again before the checks, as the environment is shared by all tests of the
  // process.
  g_setenv("APPIMAGE", image.c_str(), TRUE);
  const Answer answer = write(image.string(), bytes_of("page"));
  g_unsetenv("APPIMAGE");
  EXPECT_EQ(answer.failure, "cannot write " + image.string() + ": it is this program's own file");
  EXPECT_EQ(file_bytes(image), bytes_of("image"));
}

TEST_F(Services, AReadOnlyFileSystemIsNamedAsTheCause) {
  // A read-only file system of its own, mounted in a child's own user and
  // mount namespaces, so that no privilege of the machine's is needed.
  const fs::path place = home / "Documents" / "ro";
  fs::create_directories(place);
  // The child tells its results through this pipe and the parent judges them, because a failed
  // expectation in the child would not be counted in the parent.
  int answers[2];
  ASSERT_EQ(pipe(answers), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(answers[0]);
    const auto say = [&](const std::string& text) {
      (void)!::write(answers[1], text.data(), text.size());
      // Ends the child at once, without running destructors or the rest of the test program, so it
      // neither removes the parent's folders nor goes on with other tests.
      _exit(0);
    };
    // A mount namespace alone where the process may mount (as root), else
    // with a user namespace of its own (which a process of threads, as
    // under a sanitizer, may not make).
    if (unshare(CLONE_NEWNS) != 0) {
      // Read before the namespaces are made: inside a new user namespace without a mapping the
      // process would see a placeholder id instead of its own.
      const uid_t uid = geteuid();
      const gid_t gid = getegid();
      if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        say(std::string("skip: no namespaces: ") + g_strerror(errno));
      // The kernel lets an unprivileged process write its gid_map only after setgroups has been
      // denied, so this has to come first.
      std::ofstream("/proc/self/setgroups") << "deny";
      // Maps one id: 0 inside the namespace is the caller outside. The process can then mount
      // within its own namespace and owns the files it makes there.
      std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
      std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    // Makes every mount private first, so that the new file system does not spread to the
    // namespace of the parent.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("kiv-ro", place.c_str(), "tmpfs", 0, "mode=0755") != 0) {
      say(std::string("skip: no mount: ") + g_strerror(errno));
    }
    // Written while the file system still takes writes; the remount that follows closes it.
    std::ofstream(place / "kept.kiv") << "kept";
    if (mount(nullptr, place.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
      say(std::string("skip: no read-only remount: ") + g_strerror(errno));
    }
    // Uses the child's own copy of the fixture, which fork made. The path is the same as before,
    // but now leads into the new file system.
    const std::string kept = write((place / "kept.kiv").string(), bytes_of("new")).failure;
    const std::string made = write((place / "new.kiv").string(), bytes_of("new")).failure;
    const Bytes left = file_bytes(place / "kept.kiv");
    // Three lines: the two failures and the text that is left in the old file.
    say(kept + "\n" + made + "\n" + std::string(left.begin(), left.end()));
  }
  // The read loop ends only when no writer is left. With this end open in the parent it would wait
  // for good.
  close(answers[1]);
  std::string told;
  char chunk[512];
  for (ssize_t n; (n = ::read(answers[0], chunk, sizeof chunk)) > 0;)
    told.append(chunk, static_cast<std::size_t>(n));
  // The pipe is read to its end before the child is waited for, so the child cannot be stuck on a
  // full pipe meanwhile.
  close(answers[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Checked before the skip, as a child that crashed must count as a failure and not as a missing
  // privilege.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << told;
  if (told.starts_with("skip: ")) GTEST_SKIP() << told;
  // Only the system's reason is given, without the hint about the folder that a shut folder gets.
  // The last word is the old file's text, unchanged.
  EXPECT_EQ(told, "cannot write " + (place / "kept.kiv").string() + ": Read-only file system\n" +
                      "cannot write " + (place / "new.kiv").string() + ": Read-only file system\nkept");
}

// GoogleTest runs suites whose names end in DeathTest before the others, so the forks happen
// before other suites have started threads.
class ServicesDeathTest : public Services {};

TEST_F(ServicesDeathTest, AKilledSaveLeavesNothingForGoodAndNoOtherFileIsTouched) {
  const fs::path folder = home / "Documents";
  const fs::path file = folder / "plan.kiv";
  std::ofstream(file) << "old";
  // Names like a leftover of this file's saves, which are not: each stays.
  const char* const lookAlikes[] = {
      ".plan.kiv.kiv-abc12",   ".plan.kiv.kiv-abc1234",    ".plan.kiv.kiv-ab_123", "plan.kiv.kiv-abc123",
      "..plan.kiv.kiv-abc123", ".plan.kiv.kiv-abc123.bak", ".plan.kiv-abc123",     ".PLAN.KIV.kiv-abc123",
      ".other.kiv.kiv-abc123", ".plan.kiv.kivXabc123",
  };
  // Each file holds its own name, so that a later look at the content also shows a file that was
  // overwritten or swapped.
  for (const char* name : lookAlikes) std::ofstream(folder / name) << name;
  std::ofstream(home / ".plan.kiv.kiv-abc123") << "another folder's";
  // Of the exact form, but no leftover: a folder, a link (and what it leads
  // to), a FIFO, and the temporary of a save still running (locked).
  fs::create_directory(folder / ".plan.kiv.kiv-Folder");
  // The target lies outside the folder, so following the link while cleaning up would show as a
  // change there.
  std::ofstream(outside / "target") << "target";
  fs::create_symlink(outside / "target", folder / ".plan.kiv.kiv-Linked");
  ASSERT_EQ(mkfifo((folder / ".plan.kiv.kiv-Fifo00").c_str(), 0600), 0);
  std::ofstream(folder / ".plan.kiv.kiv-Runs00") << "running";
  const UniqueFd running(open((folder / ".plan.kiv.kiv-Runs00").c_str(), O_RDONLY | O_CLOEXEC));
  // The lock belongs to the open descriptor, which stays in scope to the end of the test. It is
  // what tells a running save from one that was killed; the names have the same form.
  ASSERT_EQ(flock(running.get(), LOCK_EX), 0);
  // Everything that must still be there at the end. A leftover of a killed save is found as the
  // difference from this set.
  const std::set<std::string> before = entries_of(folder);

  // The write of each save is ended by a signal halfway, as a kill ends it:
  // past a size limit the kernel sends SIGXFSZ, which ends the process.
  const Bytes large(1u << 20, 'x');
  // Runs in the child that EXPECT_EXIT forks, so the limits set here do not reach the test itself.
  const auto killed_save = [&](TemporaryKind kind) {
    // The text is 1 MiB and the limit 64 KiB, so the signal comes with a sixteenth of it written.
    rlimit size{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &size);
    // SIGXFSZ would otherwise leave a core file.
    rlimit core{0, 0};
    setrlimit(RLIMIT_CORE, &core);
    (void)write_file_atomically(file.string(), large, {}, kind);
    // Reached only if no signal came. The child then exits normally, and the expectation of a kill
    // fails.
    _exit(0);
  };
  // The child must go on from this very point. The other style starts the program anew, and its
  // SetUp would make a different folder from the one checked below.
  GTEST_FLAG_SET(death_test_style, "fast");
  // An unnamed temporary dies with its process, where the file system makes one.
  const UniqueFd probe(open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  EXPECT_EXIT(killed_save(TemporaryKind::Unnamed), testing::KilledBySignal(SIGXFSZ), "");
  if (probe) {
    EXPECT_EQ(entries_of(folder), before);
  }
  // The old text survives the kill because the new one goes into a temporary first and takes the
  // file's place only when it is complete.
  EXPECT_EQ(file_bytes(file), bytes_of("old"));

  // A named one stays, half written, until the next save of the file.
  EXPECT_EXIT(killed_save(TemporaryKind::Named), testing::KilledBySignal(SIGXFSZ), "");
  std::vector<std::string> left;
  for (const std::string& name : entries_of(folder)) {
    if (!before.contains(name)) left.push_back(name);
  }
  // (Without unnamed ones, the second save removed the first one's.)
  ASSERT_EQ(left.size(), 1u);
  for (const std::string& name : left) {
    EXPECT_TRUE(is_save_temporary_of(name, "plan.kiv")) << name;
    // Exactly the size limit, which shows that the save was cut off in the middle of writing.
    EXPECT_EQ(fs::file_size(folder / name), 64u * 1024);
  }
  EXPECT_EQ(file_bytes(file), bytes_of("old"));

  // An ordinary save through the service, which has to write the file and also clear away the
  // leftover of the killed one.
  ASSERT_EQ(write(file.string(), bytes_of("new")).kind, Answer::Kind::Value);
  EXPECT_EQ(file_bytes(file), bytes_of("new"));
  // Equal sets mean both that the leftover is gone and that no look-alike, folder, link, FIFO or
  // locked temporary went with it.
  EXPECT_EQ(entries_of(folder), before);
  for (const char* name : lookAlikes) EXPECT_EQ(file_bytes(folder / name), bytes_of(name));
  EXPECT_EQ(file_bytes(home / ".plan.kiv.kiv-abc123"), bytes_of("another folder's"));
  // The content is checked too: the temporary of a running save must not be reused or cut either.
  EXPECT_EQ(file_bytes(folder / ".plan.kiv.kiv-Runs00"), bytes_of("running"));
  EXPECT_TRUE(fs::is_symlink(folder / ".plan.kiv.kiv-Linked"));
  EXPECT_EQ(file_bytes(outside / "target"), bytes_of("target"));
}

TEST_F(Services, TheOpenerTakesWebMailAndPhoneAddressesOnlyInTheirPlainForm) {
  // What the desktop's handler is given for each address that is opened.
  const std::pair<const char*, const char*> opened[] = {
      {"https://a/b?c=d/e", "https://a/b?c=d/e"},
      {"http://x.example/", "http://x.example/"},
      {"https://user@x.example:8443/p#f", "https://user@x.example:8443/p#f"},
      {"tel:+4912345", "tel:+4912345"},
      {"mailto:someone@x.example", "mailto:someone@x.example"},
      {"mailto:a@x.example?subject=Hi&body=Line%0D%0ANext&cc=b@x.example",
       "mailto:a@x.example?subject=Hi&body=Line%0D%0ANext&cc=b@x.example"},
      // A mail link keeps its address and its subject, body and copy fields.
      {"mailto:?attach=/root/.ssh/id_rsa", "mailto:"},
      {"mailto:a@x.example?ATTACH=%2Fetc%2Fpasswd&Subject=Hi&bcc=c@x.example&%61ttach=x&body=b#frag",
       "mailto:a@x.example?Subject=Hi&body=b"},
      {"mailto:a@x.example?attachment=/etc/passwd&subject=x&to=c@x.example&cc",
       "mailto:a@x.example?subject=x&cc"},
  };
  // Only success is checked here. What the launcher was handed, such as "mailto:" for a link with
  // nothing but an attachment, is compared at the end.
  for (const auto& [url, given] : opened) EXPECT_EQ(open_url(url).kind, Answer::Kind::Value) << url;

  // Two kinds of refusal: "Not allowed" comes from the scope, which takes a scheme only in lower
  // case, and "cannot open" from the checks of the address's form. Control characters are escaped
  // in the text, so a refused address cannot start a new line in a log.
  const std::pair<std::string, std::string> refused[] = {
      {"ftp://x", "Not allowed to open url ftp://x"},
      {"javascript:alert(1)", "Not allowed to open url javascript:alert(1)"},
      {"file:///etc/passwd", "Not allowed to open url file:///etc/passwd"},
      {"HTTPS://x", "Not allowed to open url HTTPS://x"},
      {"kiv://localhost/", "Not allowed to open url kiv://localhost/"},
      {"https://", "cannot open url https://: it names no host"},
      {"https:///etc/passwd", "cannot open url https:///etc/passwd: it names no host"},
      {"http://:80/", "cannot open url http://:80/: it names no host"},
      {"https://x.example/%zz", "cannot open url https://x.example/%zz: it is not a well-formed address"},
      {"http://x.example/\nkiv-strovo-CRITICAL **: forged",
       "cannot open url http://x.example/\\nkiv-strovo-CRITICAL **: forged: it holds a control character"},
      {"https://x.example/\r", "cannot open url https://x.example/\\r: it holds a control character"},
      {std::string("https://x.example/\0a", 20),
       "cannot open url https://x.example/\\x00a: it holds a control character"},
      {"https://x.example/\x7f", "cannot open url https://x.example/\\x7f: it holds a control character"},
      {"https://x.example/\xc2\x85",
       "cannot open url https://x.example/\\xc2\\x85: it holds a control character"},
      {"tel:+49\t1", "cannot open url tel:+49\\t1: it holds a control character"},
      {"mailto:a%0A@x.example",
       "cannot open url mailto:a%0A@x.example: its address holds a control character"},
      {"mailto:a@x.example?subject=Hi%0D%0ABcc:%20c@x.example",
       "cannot open url mailto:a@x.example?subject=Hi%0D%0ABcc:%20c@x.example: its subject field holds a "
       "control "
       "character"},
      {"mailto:a@x.example?cc=%zz",
       "cannot open url mailto:a@x.example?cc=%zz: its cc field is not well formed"},
  };
  for (const auto& [url, text] : refused) EXPECT_EQ(open_url(url).failure, text) << url;

  std::vector<std::string> given;
  for (const auto& [url, plain] : opened) given.emplace_back(plain);
  // The full list in order shows that each accepted address was launched once, in its reduced
  // form, and that none of the refused ones reached the launcher.
  EXPECT_EQ(launcher->urls, given);
}

}  // namespace
}  // namespace kiv::platform
