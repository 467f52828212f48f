#include "platform/services/fs_service.hpp"

#include <glib.h>

#include "platform/ipc/args.hpp"
#include "platform/services/atomic_file.hpp"

namespace kiv::platform {
namespace {

Result<ipc::Bytes> read_file(const std::string& path) {
  gchar* contents = nullptr;
  gsize length = 0;
  GError* error = nullptr;
  if (!g_file_get_contents(path.c_str(), &contents, &length, &error)) {
    Error failure{"cannot read " + path + ": " + (error ? error->message : "unknown error")};
    if (error) g_error_free(error);
    return failure;
  }
  ipc::Bytes bytes(contents, contents + length);
  g_free(contents);
  return bytes;
}

}  // namespace

void add_fs_service(ipc::CommandRouter& router, std::shared_ptr<const config::PathScope> scope,
                    TaskSpawner spawn) {
  router.add_service("plugin:fs|read_text_file", [scope, spawn](ipc::Invocation&& call, ipc::ResponderPtr reply) {
    auto path = ipc::ArgReader(call, "read_text_file").text("path");
    if (!path) return reply->reject(path.error());
    spawn([scope, path = std::move(path.value()), reply = std::move(reply)] {
      if (const auto access = scope->check(path); !access) return reply->reject(access.message());
      auto bytes = read_file(path);
      if (!bytes) return reply->reject(bytes.error());
      reply->resolve_bytes(std::move(bytes.value()));
    });
  });

  router.add_service("plugin:fs|write_text_file", [scope, spawn](ipc::Invocation&& call, ipc::ResponderPtr reply) {
    const auto path = call.headers.find("path");
    if (path == call.headers.end()) return reply->reject("write_text_file needs the path of the file");
    if (!call.body) return reply->reject("write_text_file needs the text as a bytes body");
    spawn([scope, path = path->second, bytes = std::move(*call.body), reply = std::move(reply)] {
      if (const auto access = scope->check(path); !access) return reply->reject(access.message());
      if (Status written = write_file_atomically(path, bytes); !written) return reply->reject(written.error());
      reply->resolve(nullptr);
    });
  });
}

}  // namespace kiv::platform
