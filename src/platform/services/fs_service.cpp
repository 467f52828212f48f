/*
 * Lets a page read and replace whole files within the paths the scope allows. A handler takes the
 * path from the call and hands the rest to spawn, so slow file work need not hold up the caller.
 * In the task the path is checked twice: first as written, then by the real place that was opened.
 * The tasks share ownership of the scope and carry their own path, bytes and responder, since they
 * may run after the handler has returned.
 */
#include "platform/services/fs_service.hpp"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/ipc/args.hpp"
#include "platform/services/atomic_file.hpp"
#include "platform/services/file_descriptor.hpp"

namespace kiv::platform {
namespace {

Error read_failure(const std::string& path, int error) {
  return Error{"cannot read " + path + ": " + std::strerror(error)};
}

// Reads until read gives 0. The size from fstat serves to reserve room and nothing else, as the
// file may grow or shrink meanwhile and a pipe has no useful size. The path is there for the error
// text.
Result<ipc::Bytes> read_all(const std::string& path, int fd) {
  struct stat info {};
  ipc::Bytes bytes;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    bytes.reserve(static_cast<std::size_t>(info.st_size));
  }
  std::uint8_t chunk[64 * 1024];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0) {
      // A signal can interrupt read before any byte has arrived, so the same read is tried again.
      if (errno == EINTR) continue;
      return read_failure(path, errno);
    }
    if (n == 0) return bytes;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
}

// Opens first, then asks the scope about the file the descriptor really
// holds, so that a path swapped for a link after the first check cannot lead
// the read out of the scope. Links the user made keep working: what counts
// is where they end.
Result<ipc::Bytes> read_file(const config::PathScope& scope, const std::string& path) {
  // O_CLOEXEC keeps the descriptor out of programs this process starts, and O_NOCTTY keeps a
  // terminal at that path from becoming the controlling one.
  const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (!fd) return read_failure(path, errno);
  const auto real = opened_path(fd.get());
  if (!real) return read_failure(path, errno);
  if (const auto access = scope.check_opened(path, *real); !access) return Error{access.message()};
  return read_all(path, fd.get());
}

}  // namespace

void add_fs_service(ipc::CommandRouter& router, std::shared_ptr<const config::PathScope> scope,
                    TaskSpawner spawn) {
  router.add_service("plugin:fs|read_text_file", [scope, spawn](ipc::Invocation&& call, ipc::ResponderPtr reply) {
    auto path = ipc::ArgReader(call, "read_text_file").text("path");
    if (!path) return reply->reject(path.error());
    spawn([scope, path = std::move(path.value()), reply = std::move(reply)] {
      if (const auto access = scope->check(path); !access) return reply->reject(access.message());
      auto bytes = read_file(*scope, path);
      if (!bytes) return reply->reject(bytes.error());
      reply->resolve_bytes(std::move(bytes.value()));
    });
  });

  router.add_service("plugin:fs|write_text_file", [scope, spawn](ipc::Invocation&& call, ipc::ResponderPtr reply) {
    // The path travels in a header because the body is the file's raw content.
    const auto path = call.headers.find("path");
    if (path == call.headers.end()) return reply->reject("write_text_file needs the path of the file");
    if (!call.body) return reply->reject("write_text_file needs the text as a bytes body");
    spawn([scope, path = path->second, bytes = std::move(*call.body), reply = std::move(reply)] {
      if (const auto access = scope->check(path); !access) return reply->reject(access.message());
      // Borrows the path and scope from the task, which is still running while
      // write_file_atomically calls it.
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
