#pragma once
// Reads the messages of one page in the order they came and hands each on
// in that same order. A small message is read as it arrives when none of
// its page's is still being read; every other one is read on a worker, so
// that the JSON and base64 of a large body never hold up the thread that
// takes the messages (the GUI thread, shared by every window).

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "base/gobject_ptr.hpp"
#include "platform_core/ipc/answer_budget.hpp"
#include "platform_core/ipc/message_codec.hpp"

namespace kiv::platform::ipc {

// One message as its page posted it.
struct PostedMessage {
  std::uint64_t ticket = 0;  // the taker's own number for it
  GBytesPtr text;
  // What the text holds of its page's budget of messages; the call keeps
  // it (PageCall::room).
  std::optional<AnswerReservation> room;
};

// What a message read as: the call, or why it is none.
struct ReadMessage {
  std::uint64_t ticket = 0;
  Result<PageCall> call;
  // For a message that is no call: its call id, when that can be read.
  std::optional<std::uint64_t> refusedId;
};

// Reads one message (any thread); its text is let go once read.
ReadMessage read_message(PostedMessage message);

class MessageReader {
 public:
  using Task = std::function<void()>;
  // Runs a task on a worker; any thread.
  using Spawn = std::function<void(Task)>;
  // Runs a task on the taking thread, after the tasks posted before it;
  // any thread.
  using Post = std::function<void(Task)>;
  // Takes each read message, on the taking thread.
  using Deliver = std::function<void(ReadMessage&&)>;

  MessageReader(Spawn spawn, Post post, Deliver deliver);
  // Messages still being read are then handed to no one.
  ~MessageReader() = default;
  MessageReader(const MessageReader&) = delete;
  MessageReader& operator=(const MessageReader&) = delete;

  // Taking thread: delivers the message at once, or once it and every
  // message before it have been read.
  void take(PostedMessage message);

 private:
  // What the workers share: the messages still to be read, in order.
  struct Backlog {
    std::mutex mutex;
    std::deque<PostedMessage> messages;
    bool reading = false;  // a worker drains it
  };
  // What the taking thread alone touches; posted deliveries find it gone
  // once the reader is.
  struct Taker {
    Deliver deliver;
    std::size_t unread = 0;  // handed to the workers, not yet delivered
  };

  static void drain(const std::shared_ptr<Backlog>& backlog, const std::weak_ptr<Taker>& taker,
                    const Post& post);

  Spawn spawn_;
  Post post_;
  std::shared_ptr<Backlog> backlog_ = std::make_shared<Backlog>();
  std::shared_ptr<Taker> taker_;
};

}  // namespace kiv::platform::ipc
