/*
 * The constructor cuts a pattern at its stars into literal runs, and matches() places those runs
 * in the subject in order. A star stands for any run of characters, "/" and the empty run
 * included.
 */
#include "config/permissions/glob_pattern.hpp"

#include <stdexcept>

namespace kiv::config {

namespace {
constexpr std::string_view kUnsupported = "?[]{}\\";
}

GlobPattern::GlobPattern(std::string text) : text_(std::move(text)) {
  if (const auto bad = text_.find_first_of(kUnsupported); bad != std::string::npos) {
    throw std::runtime_error("invalid glob pattern \"" + text_ +
                             "\": unsupported character '" + text_[bad] + "' at offset " +
                             std::to_string(bad) + " (only '*' is a wildcard)");
  }
  // N stars give N + 1 runs, some possibly empty: "a*b*c" becomes "a", "b", "c", and "*" becomes
  // two empty runs.
  std::string_view rest = text_;
  for (auto star = rest.find('*'); star != std::string_view::npos; star = rest.find('*')) {
    hasStar_ = true;
    literals_.emplace_back(rest.substr(0, star));
    rest.remove_prefix(star + 1);
  }
  literals_.emplace_back(rest);
}

bool GlobPattern::matches(std::string_view subject) const {
  if (!hasStar_) return subject == literals_.front();
  // First run anchored at the start, last at the end, the ones between found
  // leftmost in order; leftmost placement never loses a match with "*" alone.
  const std::string& head = literals_.front();
  const std::string& tail = literals_.back();
  // Keeps head and tail from sharing characters, as "ab*ba" would on "aba" (3 < 4), and the
  // subtraction below from wrapping.
  if (subject.size() < head.size() + tail.size()) return false;
  if (!subject.starts_with(head) || !subject.ends_with(tail)) return false;
  std::string_view middle = subject.substr(head.size(), subject.size() - head.size() - tail.size());
  for (std::size_t i = 1; i + 1 < literals_.size(); ++i) {
    const auto at = middle.find(literals_[i]);
    if (at == std::string_view::npos) return false;
    // Drops what was matched so that the next run starts after it.
    middle.remove_prefix(at + literals_[i].size());
  }
  return true;
}

}  // namespace kiv::config
