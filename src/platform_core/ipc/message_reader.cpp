/*
 * Parses a message inline when it is small and nothing is outstanding, and otherwise queues it for
 * a single draining task. The mutex guards the queue and its reading flag, while the unread count
 * needs no lock because take and the posted deliveries run on one thread. The task holds the
 * backlog strongly but the taker weakly, so it may outlive the reader and its results are then
 * dropped.
 */
#include "platform_core/ipc/message_reader.hpp"

#include <string_view>
#include <utility>

#include "platform_core/ipc/call_limits.hpp"

namespace kiv::platform::ipc {

ReadMessage read_message(PostedMessage message) {
  gsize size = 0;
  const auto* data =
      message.text ? static_cast<const char*>(g_bytes_get_data(message.text.get(), &size)) : "";
  // GLib may give null data for empty bytes, and a string_view needs a valid start, so that case
  // reads as empty text.
  const std::string_view text(data ? data : "", size);
  ReadMessage read{message.ticket, parse_page_call(text), std::nullopt};
  if (read.call) {
    if (message.room) read.call.value().room = std::make_shared<AnswerReservation>(std::move(*message.room));
  } else {
    read.refusedId = readable_call_id(text);
  }
  return read;
}

MessageReader::MessageReader(Spawn spawn, Post post, Deliver deliver)
    : spawn_(std::move(spawn)),
      post_(std::move(post)),
      taker_(std::make_shared<Taker>(Taker{std::move(deliver)})) {}

void MessageReader::take(PostedMessage message) {
  const std::size_t size = message.text ? g_bytes_get_size(message.text.get()) : 0;
  // Size alone does not decide: a small message behind a large unread one is queued too, or it
  // would overtake it.
  if (taker_->unread == 0 && size <= kSmallMessageBytes) {
    if (taker_->deliver) taker_->deliver(read_message(std::move(message)));
    return;
  }
  ++taker_->unread;
  bool start = false;
  {
    std::lock_guard lock(backlog_->mutex);
    backlog_->messages.push_back(std::move(message));
    // The exchange yields the old flag, so a worker is started only by a push that finds none
    // draining.
    start = !std::exchange(backlog_->reading, true);
  }
  if (start) {
    spawn_([backlog = backlog_, taker = std::weak_ptr<Taker>(taker_), post = post_] {
      drain(backlog, taker, post);
    });
  }
}

void MessageReader::drain(const std::shared_ptr<Backlog>& backlog, const std::weak_ptr<Taker>& taker,
                          const Post& post) {
  for (;;) {
    std::optional<PostedMessage> next;
    {
      std::lock_guard lock(backlog->mutex);
      if (backlog->messages.empty()) {
        // Cleared under the lock that saw the queue empty, so a concurrent push is either found
        // here or starts a new worker.
        backlog->reading = false;
        return;
      }
      next = std::move(backlog->messages.front());
      backlog->messages.pop_front();
    }
    // Posted in the order read, which is the order taken: one worker at a
    // time drains the backlog.
    auto read = std::make_shared<ReadMessage>(read_message(std::move(*next)));
    post([taker, read] {
      const auto alive = taker.lock();
      if (!alive) return;
      // Counted down at delivery, not after parsing, so take cannot pass a result that is read but
      // still waiting in the loop.
      --alive->unread;
      if (alive->deliver) alive->deliver(std::move(*read));
    });
  }
}

}  // namespace kiv::platform::ipc
