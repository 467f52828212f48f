/*
 * Finds this program's web processes by walking /proc and matching parent process and name, then
 * reports or kills them. Nothing is remembered between calls: each public function starts from a
 * fresh scan, so a result describes only the moment it was taken.
 */
#include "platform/shell_page_processes.hpp"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace kiv::platform {
namespace {

// The kernel keeps 15 characters of a process's name.
constexpr std::string_view kWebProcessName = "WebKitWebProces";

struct ProcessStat {
  std::string name;
  char state = '?';
  pid_t parent = 0;
};

// From /proc/PID/stat: "PID (NAME) STATE PPID ...", where NAME may hold
// blanks and parentheses.
bool read_stat(pid_t pid, ProcessStat& out) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The name runs from the first opening to the last closing parenthesis: "42 (a) b) S 7" gives
  // name "a) b", state S and parent 7. A process that vanished before the read leaves the text
  // empty, which yields false.
  const auto open = text.find('(');
  const auto close = text.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  out.name = text.substr(open + 1, close - open - 1);
  std::istringstream rest(text.substr(close + 1));
  return static_cast<bool>(rest >> out.state >> out.parent);
}

// Z is a zombie, X or x a dead process; a zombie keeps its /proc entry until it is reaped.
bool ended(char state) { return state == 'Z' || state == 'X' || state == 'x'; }

// This process's children that are web processes, with their state.
std::vector<std::pair<pid_t, char>> page_processes() {
  std::vector<std::pair<pid_t, char>> found;
  const pid_t self = getpid();
  DIR* proc = opendir("/proc");
  if (!proc) return found;
  while (const dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    // Entries that are not process directories, such as "self", parse to 0 or stop before the end
    // of the name.
    if (pid <= 0 || *end != '\0') continue;
    ProcessStat stat;
    if (read_stat(static_cast<pid_t>(pid), stat) && stat.parent == self && stat.name == kWebProcessName) {
      found.emplace_back(static_cast<pid_t>(pid), stat.state);
    }
  }
  closedir(proc);
  return found;
}

}  // namespace

std::vector<pid_t> live_page_processes() {
  std::vector<pid_t> live;
  for (const auto& [pid, state] : page_processes()) {
    if (!ended(state)) live.push_back(pid);
  }
  return live;
}

bool page_process_ending() {
  for (const auto& [pid, state] : page_processes()) {
    if (ended(state)) return true;
  }
  return false;
}

void end_page_processes(std::chrono::milliseconds bound) {
  std::vector<pid_t> pages = live_page_processes();
  for (pid_t pid : pages) kill(pid, SIGKILL);
  const auto deadline = std::chrono::steady_clock::now() + bound;
  // A killed child counts as ended as soon as it is a zombie, so this wait does not depend on
  // anyone reaping it.
  while (!live_page_processes().empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace kiv::platform
