// The questions before a relaunch, with pages that answer, cancel, do not
// take the question, or go away while asking. The test's thread stands for
// the GUI thread; the pages answer from threads of their own.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "../wait_bounds.hpp"
#include "fakes.hpp"
#include "platform_core/main_thread.hpp"
#include "updates/relaunch_questions.hpp"

namespace kiv::updates {
namespace {

using namespace std::chrono_literals;

// A page that answers gets as long as any wait to take the question, so that
// a slow machine cannot turn its answer into none.
RelaunchTimings answering_pages() { return {std::chrono::milliseconds(kiv::testing::wait_bound_ms()), 20ms}; }
// Where no page ever takes the question, the wait for it ends soon: nothing
// can come late.
constexpr RelaunchTimings kSilentPages{300ms, 20ms};

struct Page {
  bool listening = true;
  std::vector<std::string> answers{};  // sent in order when asked
  // After the answers: the window closes, or a new page loads in it.
  bool thenCloses = false;
  bool thenReloads = false;
  bool thenHangs = false;  // stops responding, window and page staying
  // When asked, this window asks for another relaunch itself.
  bool relaunchesWhenAsked = false;
};

class PagesApp final : public platform::OpenWindows, public platform::PageEvents {
 public:
  explicit PagesApp(RelaunchQuestions& questions) : questions_(questions) {}
  ~PagesApp() override {
    for (std::thread& t : pages_) t.join();
  }

  std::vector<std::string> window_labels() const override {
    std::lock_guard lock(mutex_);
    std::vector<std::string> labels;
    for (const auto& [label, page] : windows_) labels.push_back(label);
    return labels;
  }
  bool has_window(std::string_view label) const override {
    std::lock_guard lock(mutex_);
    return windows_.count(std::string(label)) > 0;
  }
  std::optional<std::uint64_t> listening_page(std::string_view label, std::string_view event) const override {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(std::string(label));
    if (event != kRelaunchRequestedEvent || it == windows_.end() || !it->second.listening) return std::nullopt;
    return generations_.at(it->first);
  }
  bool page_responsive(std::string_view label) override {
    std::lock_guard lock(mutex_);
    return hung_.count(std::string(label)) == 0;
  }
  Status request_close(const std::string& label) override {
    ADD_FAILURE() << "the questions closed " << label;
    return Error{"not closed"};
  }
  void emit_to(const std::string& label, const std::string& event, nlohmann::json ticket) override {
    std::unique_lock lock(mutex_);
    asked.push_back(label);
    EXPECT_EQ(event, kRelaunchRequestedEvent);
    const Page page = windows_.at(label);
    if (page.relaunchesWhenAsked) {
      lock.unlock();
      nested = questions_.ask_windows(*this, *this, label);
      lock.lock();
    }
    pages_.emplace_back([this, label, page, ticket = ticket.get<std::uint64_t>()] {
      for (const std::string& answer : page.answers) {
        std::this_thread::sleep_for(20ms);
        EXPECT_TRUE(questions_.answer(label, ticket, *relaunch_answer_from(answer)));
      }
      std::this_thread::sleep_for(50ms);
      std::lock_guard lock(mutex_);
      if (page.thenCloses) windows_.erase(label);
      if (page.thenReloads) ++generations_[label];
      if (page.thenHangs) hung_.insert(label);
    });
  }

  void emit_all(const std::string& event, nlohmann::json) override {
    ADD_FAILURE() << "event " << event << " sent to every window";
  }

  void add(const std::string& label, Page page) {
    windows_[label] = std::move(page);
    generations_[label] = 1;
  }
  std::vector<std::string> asked;
  std::optional<RelaunchConsent> nested;

 private:
  RelaunchQuestions& questions_;
  mutable std::mutex mutex_;
  std::map<std::string, Page> windows_;
  std::map<std::string, std::uint64_t> generations_;
  std::set<std::string> hung_;
  std::vector<std::thread> pages_;
};

class RelaunchQuestionsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { platform::mark_gui_thread(); }
  RelaunchQuestions questions{answering_pages()};
  PagesApp app{questions};
};

TEST_F(RelaunchQuestionsTest, AsksTheRelaunchingWindowFirstThenTheOthersOneByOne) {
  app.add("main", {true, {"asking", "ready"}});
  app.add("window-w0000000000000000", {true, {"ready"}});
  app.add("window-w0000000000000001", {false});  // still starting: nothing to ask
  EXPECT_EQ(questions.ask_windows(app, app, "window-w0000000000000000"), RelaunchConsent::Given);
  EXPECT_EQ(app.asked, (std::vector<std::string>{"window-w0000000000000000", "main"}));
}

TEST_F(RelaunchQuestionsTest, EndsAtTheFirstWindowThatDoesNotGoOn) {
  const struct {
    const char* what;
    Page page;
    RelaunchConsent consent;
  } cases[] = {
      {"a cancel", {true, {"asking", "cancel"}}, RelaunchConsent::Refused},
      {"no answer at all", {true, {}}, RelaunchConsent::NoAnswer},
      {"a page replaced while asking", {true, {"asking"}, false, true}, RelaunchConsent::NoAnswer},
      {"a page that stops responding while asking", {true, {"asking"}, false, false, true}, RelaunchConsent::Unresponsive},
  };
  for (const auto& c : cases) {
    RelaunchQuestions fresh{c.page.answers.empty() ? kSilentPages : answering_pages()};
    PagesApp pages{fresh};
    pages.add("main", c.page);
    pages.add("window-w0000000000000000", {true, {"ready"}});
    EXPECT_EQ(fresh.ask_windows(pages, pages, "main"), c.consent) << c.what;
    EXPECT_EQ(pages.asked, std::vector<std::string>{"main"}) << c.what;
  }
}

TEST_F(RelaunchQuestionsTest, AWindowClosedWhileAskingLetsTheOthersBeAsked) {
  app.add("main", {true, {"asking"}, true});
  app.add("window-w0000000000000000", {true, {"ready"}});
  EXPECT_EQ(questions.ask_windows(app, app, "main"), RelaunchConsent::Given);
  EXPECT_EQ(app.asked, (std::vector<std::string>{"main", "window-w0000000000000000"}));
}

TEST_F(RelaunchQuestionsTest, ARelaunchAskedForDuringAnotherIsTurnedDownAtOnce) {
  Page relaunching{true, {"ready"}};
  relaunching.relaunchesWhenAsked = true;
  app.add("main", relaunching);
  EXPECT_EQ(questions.ask_windows(app, app, "main"), RelaunchConsent::Given);
  EXPECT_EQ(app.nested, RelaunchConsent::Busy);
  EXPECT_EQ(app.asked, std::vector<std::string>{"main"});
  // Once the sequence is over, the next one asks again.
  EXPECT_EQ(questions.ask_windows(app, app, "main"), RelaunchConsent::Given);
}

TEST_F(RelaunchQuestionsTest, AnswersCountOnlyForTheOpenQuestionOfTheirOwnWindow) {
  EXPECT_FALSE(questions.answer("main", 1, RelaunchAnswer::Ready));
  EXPECT_FALSE(relaunch_answer_from("yes"));
}

}  // namespace
}  // namespace kiv::updates
