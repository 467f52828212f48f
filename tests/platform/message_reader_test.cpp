// A page's messages are read in the order they came, the large ones on a
// worker, and each call keeps the room its message took in the page's
// budget.
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform_core/ipc/call_limits.hpp"
#include "platform_core/ipc/message_reader.hpp"

namespace kiv::platform::ipc {
namespace {

GBytesPtr bytes_of(const std::string& text) { return GBytesPtr(g_bytes_new(text.data(), text.size())); }

std::string call_text(std::uint64_t id, std::size_t bodyBytes = 0) {
  if (bodyBytes == 0) return R"({"id":)" + std::to_string(id) + R"(,"cmd":"c","args":{}})";
  return R"({"id":)" + std::to_string(id) + R"(,"cmd":"w","bytes":")" + base64_encode(Bytes(bodyBytes, 7)) +
         R"(","headers":{"path":"/p"}})";
}

// What the reader handed on, in order: the call id, or "refused <id>" and
// "dropped" for messages that are no call.
struct Delivered {
  std::vector<std::string> seen;
  std::vector<std::shared_ptr<const void>> rooms;
  void operator()(ReadMessage&& read) {
    if (read.call) {
      seen.push_back(std::to_string(read.call.value().id));
      rooms.push_back(read.call.value().room);
    } else {
      seen.push_back(read.refusedId ? "refused " + std::to_string(*read.refusedId) : "dropped");
    }
  }
};

// Tasks held until the test runs them: the workers', and those posted back.
struct HeldTasks {
  std::deque<MessageReader::Task> tasks;
  MessageReader::Spawn spawner() {
    return [this](MessageReader::Task task) { tasks.push_back(std::move(task)); };
  }
  void run_all() {
    while (!tasks.empty()) {
      auto task = std::move(tasks.front());
      tasks.pop_front();
      task();
    }
  }
};

TEST(MessageReader, ReadsASmallMessageAtOnceAndEveryOtherOnAWorkerInTheOrderTaken) {
  HeldTasks workers;
  HeldTasks posted;
  Delivered delivered;
  auto budget = std::make_shared<AnswerBudget>(1 << 30);
  MessageReader reader(workers.spawner(), posted.spawner(), std::ref(delivered));
  const auto take = [&](std::uint64_t ticket, const std::string& text) {
    reader.take(PostedMessage{ticket, bytes_of(text), AnswerReservation::take(budget, text.size())});
  };

  take(0, call_text(1));
  EXPECT_EQ(delivered.seen, std::vector<std::string>{"1"});
  EXPECT_TRUE(workers.tasks.empty());

  take(1, call_text(2, 64 * 1024));
  take(2, call_text(3));                     // small, but behind a large one
  take(3, R"({"id":4,"cmd":"c","args":{)");  // malformed, its id readable
  take(4, R"({"cmd":"c")");                  // malformed, no id
  take(5, call_text(6, 10 * 1024));
  EXPECT_EQ(delivered.seen.size(), 1u);
  ASSERT_EQ(workers.tasks.size(), 1u) << "one worker drains the page's messages";
  workers.run_all();
  EXPECT_EQ(delivered.seen.size(), 1u) << "delivered only on the taking thread";
  posted.run_all();
  EXPECT_EQ(delivered.seen, (std::vector<std::string>{"1", "2", "3", "refused 4", "dropped", "6"}));

  // Nothing is waiting any more: a small message is read at once again.
  take(6, call_text(7));
  EXPECT_EQ(delivered.seen.back(), "7");
  EXPECT_TRUE(workers.tasks.empty());

  // Each call holds its message's room until it is let go; the messages
  // that are no call gave theirs back.
  const std::size_t kept = call_text(1).size() + call_text(2, 64 * 1024).size() + call_text(3).size() +
                           call_text(6, 10 * 1024).size() + call_text(7).size();
  EXPECT_EQ(budget->held(), kept);
  delivered.rooms.clear();
  EXPECT_EQ(budget->held(), 0u);
}

TEST(MessageReader, DeliversNothingOnceGoneAndGivesTheRoomBack) {
  HeldTasks workers;
  HeldTasks posted;
  Delivered delivered;
  auto budget = std::make_shared<AnswerBudget>(1 << 30);
  {
    MessageReader reader(workers.spawner(), posted.spawner(), std::ref(delivered));
    const std::string text = call_text(1, 8 * 1024);
    reader.take(PostedMessage{0, bytes_of(text), AnswerReservation::take(budget, text.size())});
    workers.run_all();
  }
  posted.run_all();
  EXPECT_TRUE(delivered.seen.empty());
  EXPECT_EQ(budget->held(), 0u);
}

TEST(MessageReader, KeepsTheOrderWithRealWorkers) {
  // Messages of every size from several threads' worth of work, posted back
  // to this thread through a queue of its own.
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<MessageReader::Task> posted;
  std::vector<std::thread> threads;
  Delivered delivered;
  {
    MessageReader reader([&](MessageReader::Task task) { threads.emplace_back(std::move(task)); },
                         [&](MessageReader::Task task) {
                           std::lock_guard lock(mutex);
                           posted.push_back(std::move(task));
                           wake.notify_one();
                         },
                         std::ref(delivered));
    constexpr std::uint64_t kCount = 300;
    std::vector<std::string> expected;
    for (std::uint64_t id = 0; id < kCount; ++id) {
      const std::size_t body = id % 7 == 0 ? 20 * 1024 : (id % 3 == 0 ? 100 : 0);
      reader.take(PostedMessage{id, bytes_of(call_text(id, body)), std::nullopt});
      expected.push_back(std::to_string(id));
    }
    while (delivered.seen.size() < kCount) {
      std::unique_lock lock(mutex);
      ASSERT_TRUE(wake.wait_for(lock, std::chrono::minutes(1), [&] { return !posted.empty(); }));
      auto task = std::move(posted.front());
      posted.pop_front();
      lock.unlock();
      task();
    }
    EXPECT_EQ(delivered.seen, expected);
  }
  for (auto& thread : threads) thread.join();
}

TEST(CallLimits, TheLargestMessageCarriesTheLargestBodyAndTheRefusalsSaySo) {
  EXPECT_GE(kMaxMessageBytes, call_text(1, 0).size() + (kMaxBodyBytes + 2) / 3 * 4 + 4096);
  EXPECT_GE(kMessageBytesInFlight, kMaxMessageBytes);
  EXPECT_EQ(
      message_too_large_text(),
      "call not taken: its message is larger than 86 MiB, the most one call may carry (a file of 64 MiB)");
  EXPECT_EQ(message_refused_text(),
            "call not taken: the window's earlier calls still hold 128 MiB, the most that may wait");
}

}  // namespace
}  // namespace kiv::platform::ipc
