/*
 * Gives lists of launch URLs to first_startup_file and compares the one path it picks, or none,
 * with the expected answer.
 */
#include <gtest/gtest.h>

#include "lib/startup_file.hpp"

namespace kiv::lib {
namespace {

TEST(StartupFile, TakesTheFirstLocalDiagramFile) {
  struct Case {
    std::vector<std::string> urls;
    std::optional<std::string> queued;
  };
  // Unsuitable URLs are skipped, not fatal: notes.txt is passed over and b.bpmn taken. The scheme
  // ignores case but the extension does not, and a query rules a file out. The byte from %ff is
  // not valid UTF-8 and becomes U+FFFD, written EF BF BD.
  const std::vector<Case> cases = {
      {{}, std::nullopt},
      {{"file:///home/u/a.kiv", "file:///home/u/b.bpmn"}, "/home/u/a.kiv"},
      {{"file:///home/u/notes.txt", "file:///home/u/b.bpmn"}, "/home/u/b.bpmn"},
      {{"file:///home/u/my%20flow.kiv"}, "/home/u/my flow.kiv"},
      {{"file://localhost/srv/x.bpmn"}, "/srv/x.bpmn"},
      {{"FILE:///home/u/upper-scheme.kiv"}, "/home/u/upper-scheme.kiv"},
      {{"file:///home/u/.kiv"}, "/home/u/.kiv"},
      {{"file:///home/u/A.KIV"}, std::nullopt},
      {{"file:///home/u/a.Bpmn"}, std::nullopt},
      {{"file://otherhost/home/u/a.kiv"}, std::nullopt},
      {{"https://example.org/a.kiv"}, std::nullopt},
      {{"kiv-strovo:open?file=a.kiv"}, std::nullopt},
      {{"file:relative.kiv"}, std::nullopt},
      {{"not a url at all.kiv"}, std::nullopt},
      {{"file:///home/u/%ff.kiv"}, "/home/u/\xEF\xBF\xBD.kiv"},
      {{"file:///home/u/a.kiv?x=1"}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(first_startup_file(c.urls), c.queued) << (c.urls.empty() ? "(none)" : c.urls[0]);
  }
}

}  // namespace
}  // namespace kiv::lib
