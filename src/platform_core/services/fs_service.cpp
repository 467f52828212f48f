#include "platform_core/services/fs_service.hpp"

#include <errno.h>
#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "platform_core/ipc/answer_budget.hpp"
#include "platform_core/ipc/args.hpp"
#include "platform_core/services/atomic_file.hpp"
#include "platform_core/services/file_descriptor.hpp"

namespace kiv::platform {
namespace {

// Between two of these a read looks whether its page is still there.
constexpr std::size_t kReadChunk = 4u << 20;

Error read_failure(const std::string& path, int error) {
  return Error{"cannot read " + path + ": " + g_strerror(error)};
}

Error too_large(const std::string& path, std::size_t limit) {
  return Error{"cannot read " + path + ": the file is larger than " + std::to_string(limit >> 20) +
               " MiB, the most that is read"};
}

Error too_large_to_write(const std::string& path, std::size_t limit) {
  return Error{"cannot write " + path + ": the text is larger than " + std::to_string(limit >> 20) +
               " MiB, the most that can be opened again"};
}

Error page_gone(const std::string& path) { return Error{"cannot read " + path + ": the page that asked has gone"}; }

// What a read hands on: the bytes, and the room their answer was admitted
// with, held until the answer is counted in its place.
struct ReadBytes {
  ipc::Bytes bytes;
  std::optional<ipc::AnswerReservation> admitted;
};

// Whoever asked: their page, and the budget of its answers.
struct Asker {
  ipc::PagePresencePtr page;
  std::shared_ptr<ipc::AnswerBudget> budget;
};

// Reads a regular file of about `expected` bytes to its end. A file that
// grows past the limit meanwhile is refused as soon as it does.
Result<ipc::Bytes> read_regular(const std::string& path, int fd, std::size_t expected, std::size_t limit,
                                const ipc::PagePresencePtr& page) {
  // One byte more than expected, so that the end shows without growing.
  ipc::Bytes bytes(expected + 1);
  std::size_t got = 0;
  for (;;) {
    if (!ipc::still_present(page)) return page_gone(path);
    if (got == bytes.size()) bytes.resize(std::min(limit + 1, std::max(got * 2, got + 64 * 1024)));
    const ssize_t n = read(fd, bytes.data() + got, std::min(bytes.size() - got, kReadChunk));
    if (n < 0) {
      if (errno == EINTR) continue;
      return read_failure(path, errno);
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
    if (got > limit) return too_large(path, limit);
  }
  bytes.resize(got);
  return bytes;
}

// Opens first, then asks the scope about the file the descriptor really
// holds, so that a path swapped for a link after the first check cannot lead
// the read out of the scope. Links the user made keep working: what counts
// is where they end. The open never waits (a FIFO without a writer), and
// only a regular file is read: a device or a FIFO need never end. Its size
// is admitted before a byte is read.
Result<ReadBytes> read_file(const config::PathScope& scope, const std::string& path, std::size_t limit,
                            const Asker& asker) {
  const UniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd) return read_failure(path, errno);
  const auto real = opened_path(fd.get());
  if (!real) return read_failure(path, errno);
  if (const auto access = scope.check_opened(path, *real); !access) return Error{access.message()};
  struct stat info {};
  if (fstat(fd.get(), &info) != 0) return read_failure(path, errno);
  if (!S_ISREG(info.st_mode)) return Error{"cannot read " + path + ": not a regular file"};
  const auto size = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0));
  if (size > limit) return too_large(path, limit);

  ReadBytes read;
  if (asker.budget) {
    read.admitted = ipc::AnswerReservation::take(asker.budget, ipc::bytes_answer_size(size));
    if (!read.admitted) return Error{ipc::answer_refused_text()};
  }
  const int flags = fcntl(fd.get(), F_GETFL);
  if (flags < 0 || fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return read_failure(path, errno);
  auto bytes = read_regular(path, fd.get(), size, limit, asker.page);
  if (!bytes) return Error{bytes.error()};
  read.bytes = std::move(bytes.value());
  return read;
}

}  // namespace

void add_fs_service(ipc::CommandRouter& router, std::shared_ptr<const config::PathScope> scope,
                    TaskSpawner spawn, ReadLimits limits) {
  router.add_service("plugin:fs|read_text_file", [scope, spawn, limits](ipc::Invocation&& call,
                                                                        ipc::ResponderPtr reply) {
    auto path = ipc::ArgReader(call, "read_text_file").text("path");
    if (!path) return reply->reject(path.error());
    Asker asker{call.page, call.answerBudget};
    spawn(call.windowLabel, [scope, limits, path = std::move(path.value()), asker = std::move(asker),
                             reply = std::move(reply)] {
      // A read queued for a page that has gone is not begun.
      if (!ipc::still_present(asker.page)) return reply->reject(page_gone(path).message);
      if (const auto access = scope->check(path); !access) return reply->reject(access.message());
      auto read = read_file(*scope, path, limits.maxBytes, asker);
      if (!read) return reply->reject(read.error());
      reply->resolve_bytes(std::move(read.value().bytes));
    });
  });

  router.add_service("plugin:fs|write_text_file", [scope, spawn, limits](ipc::Invocation&& call,
                                                                         ipc::ResponderPtr reply) {
    const auto path = call.headers.find("path");
    if (path == call.headers.end()) return reply->reject("write_text_file needs the path of the file");
    if (!call.body) return reply->reject("write_text_file needs the text as a bytes body");
    // A file the program could not open again is not written.
    if (call.body->size() > limits.maxBytes)
      return reply->reject(too_large_to_write(path->second, limits.maxBytes).message);
    // The body keeps its message's room in the page's budget until written.
    spawn(call.windowLabel, [scope, path = path->second, bytes = std::move(*call.body),
                             room = std::move(call.room), reply = std::move(reply)] {
      if (const auto access = scope->check(path); !access) return reply->reject(access.message());
      const auto in_scope = [&](const std::string& real) -> Status {
        if (const auto access = scope->check_opened(path, real); !access) return Error{access.message()};
        return Status::ok();
      };
      if (Status written = write_file_atomically(path, bytes, in_scope); !written) {
        return reply->reject(written.error());
      }
      reply->resolve(nullptr);
    });
  });
}

}  // namespace kiv::platform
