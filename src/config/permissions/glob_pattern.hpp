#pragma once
// A shell-style pattern that knows one wildcard, "*", matching any run of
// characters (the empty run too). A pattern matches only a whole text, byte
// for byte, so letter case counts.

#include <string>
#include <string_view>
#include <vector>

namespace kiv::config {

class GlobPattern {
 public:
  // Parses text once. Throws std::runtime_error for a character that other
  // shells give a meaning this matcher does not have ("?", "[", "]", "{",
  // "}", "\\"), so that such a pattern never silently matches literally.
  explicit GlobPattern(std::string text);

  bool matches(std::string_view subject) const;
  const std::string& text() const { return text_; }

  bool operator==(const GlobPattern& other) const { return text_ == other.text_; }

 private:
  std::string text_;
  // The literal runs between the stars; with no star, one run that must equal
  // the whole subject.
  std::vector<std::string> literals_;
  bool hasStar_ = false;
};

}  // namespace kiv::config
