// The file-system and opener services behind the router, with their scopes.
#include <gtest/gtest.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "config/permissions/permission_tables.hpp"
#include "platform/ipc/answer_budget.hpp"
#include "platform/ipc/responder.hpp"
#include "platform/services/fs_service.hpp"
#include "platform/services/opener_service.hpp"

namespace kiv::platform {
namespace {

namespace fs = std::filesystem;
using ipc::Answer;
using ipc::Bytes;

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

class Services : public ::testing::Test {
 protected:
  void SetUp() override {
    gchar* dir = g_dir_make_tmp("kiv-services-XXXXXX", nullptr);
    root = dir;
    g_free(dir);
    home = root / "home";
    outside = root / "outside";
    fs::create_directories(home / "Documents" / "deep" / "er");
    fs::create_directories(outside);
    const std::string homeText = home.string();
    auto folders = [homeText](std::string_view variable) -> std::optional<std::string> {
      if (variable == "$HOME") return homeText;
      if (variable == "$DOCUMENT") return homeText + "/Documents";
      return std::nullopt;
    };
    scope = std::make_shared<const config::PathScope>(*tables.authority.globalScope("fs"), folders, picked);
    add_fs_service(router, scope, [](const std::string&, std::function<void()> task) { task(); });
    add_opener_service(router, std::make_shared<const config::UrlScope>(*tables.authority.globalScope("opener")),
                       launcher);
  }
  void TearDown() override {
    // Folders a test made read-only must open again to be removed.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (entry.is_directory() && !entry.is_symlink()) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
    }
    fs::remove_all(root);
  }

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
    ipc::Invocation inv;
    inv.command = "plugin:fs|read_text_file";
    inv.args = {{"path", path}};
    inv.page = std::move(page);
    inv.answerBudget = std::move(budget);
    return call(std::move(inv));
  }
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

  struct Recorder final : UrlLauncher {
    std::vector<std::string> urls;
    void launch(const std::string& url, std::function<void(Status)> done) override {
      urls.push_back(url);
      done(Status::ok());
    }
  };

  config::PermissionTables tables = config::build_permission_tables();
  ipc::CommandRouter router{tables.authority};
  std::shared_ptr<config::PickedPaths> picked = std::make_shared<config::PickedPaths>();
  std::shared_ptr<Recorder> launcher = std::make_shared<Recorder>();
  std::shared_ptr<const config::PathScope> scope;
  fs::path root, home, outside;
};

TEST_F(Services, WritesAndReadsExactBytesAtOddPathsInTheScope) {
  const Bytes text = bytes_of("<x>\xc3\xa4\xe2\x82\xac \xef\xbb\xbf\xff</x>");
  for (const fs::path& path : {home / "a b#\xc3\xa4.kiv", home / "Documents" / "deep" / "er" / "d.bpmn"}) {
    const Answer written = write(path.string(), text);
    EXPECT_EQ(written.kind, Answer::Kind::Value) << written.failure;
    EXPECT_EQ(file_bytes(path), text);
    const Answer back = read(path.string());
    EXPECT_EQ(back.kind, Answer::Kind::Bytes) << back.failure;
    EXPECT_EQ(back.bytes, text);
  }
  EXPECT_EQ(write((home / "empty.kiv").string(), {}).kind, Answer::Kind::Value);
  EXPECT_EQ(read((home / "empty.kiv").string()).bytes, Bytes{});
}

TEST_F(Services, PathsOutsideTheScopeAreRefusedUntilPicked) {
  const std::string secret = (outside / "x.kiv").string();
  const std::string sibling = (outside / "y.kiv").string();
  std::ofstream(secret) << "old";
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
  EXPECT_EQ(file_bytes(secret), bytes_of("old"));

  ASSERT_TRUE(picked->add(secret));
  EXPECT_EQ(write(secret, bytes_of("new")).kind, Answer::Kind::Value);
  EXPECT_EQ(read(secret).bytes, bytes_of("new"));
  EXPECT_EQ(write(sibling, bytes_of("no")).failure, "forbidden path: " + sibling);
}

TEST_F(Services, ALinkInsideTheScopeIsJudgedByItsTarget) {
  std::ofstream(outside / "x.kiv") << "secret";
  fs::create_symlink(outside / "x.kiv", home / "link.kiv");
  EXPECT_EQ(read((home / "link.kiv").string()).failure, "forbidden path: " + (home / "link.kiv").string());
}

TEST_F(Services, AWriteReplacesTheFileWholeKeepingItsModeAndLinks) {
  const fs::path file = home / "Documents" / "kept.kiv";
  std::ofstream(file) << "a much longer old text than the new one";
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  fs::create_symlink(file, home / "alias.kiv");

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
  EXPECT_TRUE(read((home / "missing.kiv").string()).failure.starts_with("cannot read " + (home / "missing.kiv").string()));
  EXPECT_TRUE(write((home / "Documents").string(), bytes_of("x")).failure.starts_with("cannot write "));

  ipc::Invocation noBody;
  noBody.command = "plugin:fs|write_text_file";
  noBody.headers["path"] = (home / "a.kiv").string();
  EXPECT_EQ(call(noBody).failure, "write_text_file needs the text as a bytes body");
  ipc::Invocation noPath;
  noPath.command = "plugin:fs|write_text_file";
  noPath.body = bytes_of("x");
  EXPECT_EQ(call(noPath).failure, "write_text_file needs the path of the file");
  EXPECT_FALSE(fs::exists(home / "a.kiv"));
}

TEST_F(Services, InScopeFailuresGiveTheSystemsTextAndOnlyOutOfScopePathsAreForbidden) {
  const std::string missing = (home / "Documents" / "absent" / "x.kiv").string();
  const std::string deeper = (home / "a" / "b" / "c" / "x.kiv").string();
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
  EXPECT_FALSE(fs::exists(home / "Documents" / "absent"));
  EXPECT_FALSE(fs::exists(home / "a"));
}

TEST_F(Services, LinksTheUserMadeInsideTheScopeKeepWorkingToTheirEnd) {
  // A chain of links counts by where it ends, even when a hop lies outside.
  const fs::path end = home / "Documents" / "end.kiv";
  std::ofstream(end) << "old";
  fs::create_symlink(end, home / "second.kiv");
  fs::create_symlink(home / "second.kiv", home / "first.kiv");
  fs::create_symlink(end, outside / "hop.kiv");
  fs::create_symlink(outside / "hop.kiv", home / "via-outside.kiv");
  for (const char* name : {"first.kiv", "via-outside.kiv"}) {
    SCOPED_TRACE(name);
    const std::string link = (home / name).string();
    EXPECT_EQ(write(link, bytes_of(name)).kind, Answer::Kind::Value);
    EXPECT_EQ(file_bytes(end), bytes_of(name));
    EXPECT_EQ(read(link).bytes, bytes_of(name));
    EXPECT_TRUE(fs::is_symlink(home / name));
  }
  // A chain that ends outside is refused both ways, and the end is untouched.
  std::ofstream(outside / "secret.kiv") << "secret";
  fs::create_symlink(outside / "secret.kiv", home / "out-second.kiv");
  fs::create_symlink(home / "out-second.kiv", home / "out-first.kiv");
  const std::string out = (home / "out-first.kiv").string();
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
  std::thread swapper([&] {
    const fs::path link = home / "race.link";
    const fs::path plain = home / "race.plain";
    while (!stop.load()) {
      std::error_code ignored;
      fs::create_symlink(secret, link, ignored);
      fs::rename(link, file, ignored);
      std::ofstream(plain) << "mine";
      fs::rename(plain, file, ignored);
    }
  });
  int leaks = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  for (int i = 0; i < 3000 && std::chrono::steady_clock::now() < deadline; ++i) {
    (void)write(file.string(), bytes_of("page"));
    if (read(file.string()).bytes == bytes_of("secret")) ++leaks;
    if (file_bytes(secret) != bytes_of("secret")) {
      ++leaks;
      std::ofstream(secret) << "secret";
    }
  }
  stop.store(true);
  swapper.join();
  EXPECT_EQ(leaks, 0);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(secret)));
}

TEST_F(Services, OnlyRegularFilesAreReadAndOpeningOneNeverWaits) {
  // A FIFO without a writer blocked a worker for good; a device such as
  // /dev/zero never ends. Picked, or reached through a link, they are still
  // refused at once.
  const fs::path fifo = home / "pipe.kiv";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", home / "zero.kiv");
  fs::create_directories(home / "folder.kiv");
  ASSERT_TRUE(picked->add("/dev/zero"));
  for (const fs::path& path : {fifo, fs::path("/dev/zero"), home / "zero.kiv", home / "folder.kiv"}) {
    EXPECT_EQ(read(path.string()).failure, "cannot read " + path.string() + ": not a regular file");
  }
}

TEST_F(Services, AFileOverTheReadLimitIsRefusedAndOneAtTheLimitIsRead) {
  ipc::CommandRouter limited{tables.authority};
  add_fs_service(limited, scope, [](const std::string&, std::function<void()> task) { task(); }, ReadLimits{1u << 20});
  const auto read_limited = [&](const fs::path& path) {
    ipc::Invocation inv;
    inv.command = "plugin:fs|read_text_file";
    inv.args = {{"path", path.string()}};
    inv.windowLabel = inv.webviewLabel = "main";
    std::optional<Answer> answer;
    limited.route(std::move(inv), std::make_shared<ipc::OnceResponder>([&](Answer a) { answer = std::move(a); }));
    return answer.value();
  };
  std::ofstream(home / "at.kiv", std::ios::binary) << std::string(1u << 20, 'a');
  std::ofstream(home / "over.kiv", std::ios::binary) << std::string((1u << 20) + 1, 'o');
  EXPECT_EQ(read_limited(home / "at.kiv").bytes.size(), 1u << 20);
  EXPECT_EQ(read_limited(home / "over.kiv").failure,
            "cannot read " + (home / "over.kiv").string() + ": the file is larger than 1 MiB, the most that is read");
  // The build's own limit.
  EXPECT_EQ(ReadLimits{}.maxBytes, std::size_t{64} << 20);
}

TEST_F(Services, AReadIsAdmittedByItsAnswersSizeBeforeAByteIsRead) {
  const fs::path small = home / "small.kiv";
  const fs::path large = home / "large.kiv";
  std::ofstream(small) << std::string(1024, 's');
  std::ofstream(large) << std::string(300 * 1024, 'x');
  auto budget = std::make_shared<ipc::AnswerBudget>(1u << 20);
  ASSERT_TRUE(budget->take(800 * 1024));  // answers on their way
  EXPECT_EQ(read_by(large.string(), nullptr, budget).failure, ipc::answer_refused_text());
  EXPECT_EQ(budget->held(), 800u * 1024);
  // A small answer always passes, also when the budget is full.
  ASSERT_TRUE(budget->take(224 * 1024));
  EXPECT_EQ(read_by(small.string(), nullptr, budget).bytes.size(), 1024u);
  // Its room went back once its answer was made; the answer counts on its own.
  EXPECT_EQ(budget->held(), 1024u * 1024);
  budget->give_back(1024 * 1024);
  EXPECT_EQ(read_by(large.string(), nullptr, budget).bytes.size(), 300u * 1024);
}

TEST_F(Services, AReadForAPageThatHasGoneIsNotBegun) {
  std::ofstream(home / "a.kiv") << "a";
  auto page = std::make_shared<ipc::PagePresence>();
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
  ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
  const fs::path shut = home / "Documents" / "shut";
  fs::create_directories(shut);
  std::ofstream(shut / "inside.kiv") << "kept";
  ASSERT_EQ(chmod(shut.c_str(), 0555), 0);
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
  EXPECT_EQ(fs::status(locked).permissions(), fs::perms(0444));
  EXPECT_EQ(std::distance(fs::directory_iterator(shut), fs::directory_iterator()), 1);
  // A file with its owner's write bit in such a state still takes the write.
  ASSERT_EQ(chmod(locked.c_str(), 0644), 0);
  EXPECT_EQ(write(locked.string(), bytes_of("new")).kind, Answer::Kind::Value);
  EXPECT_EQ(file_bytes(locked), bytes_of("new"));
}

TEST_F(Services, TheOpenerTakesWebMailAndPhoneAddressesOnly) {
  for (const char* url : {"https://a/b?c=d/e", "http://x.example/", "mailto:someone@x.example", "tel:+4912345"}) {
    EXPECT_EQ(open_url(url).kind, Answer::Kind::Value) << url;
  }
  for (const char* url : {"ftp://x", "javascript:alert(1)", "file:///etc/passwd", "HTTPS://x", "kiv://localhost/"}) {
    EXPECT_EQ(open_url(url).failure, std::string("Not allowed to open url ") + url);
  }
  EXPECT_EQ(launcher->urls,
            (std::vector<std::string>{"https://a/b?c=d/e", "http://x.example/", "mailto:someone@x.example", "tel:+4912345"}));
}

}  // namespace
}  // namespace kiv::platform
