#include "platform_core/fatal.hpp"

#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace kiv::platform {

void fatal_report(std::string_view message) {
  char name[32] = "unnamed";
  pthread_getname_np(pthread_self(), name, sizeof name);
  // The main thread carries the program's name; call it what it is.
  const std::string thread = getpid() == gettid() ? std::string("main") : std::string(name);
  std::fprintf(stderr, "fatal error on thread '%s':\n%.*s\n", thread.c_str(),
               static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
}

void fatal_exit(std::string_view message) {
  fatal_report(message);
  std::fflush(stdout);
  // Other threads (the toolkit's, the worker pool's) may still run: leave
  // without running static destructors under them.
  _exit(kFatalExitStatus);
}

}  // namespace kiv::platform
