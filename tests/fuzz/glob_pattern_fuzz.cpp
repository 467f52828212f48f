// Glob patterns with "*" as the only wildcard. Input: the pattern, a line
// feed, the subject. A pattern is refused exactly when it holds a character
// other shells treat specially, and an accepted one matches exactly the
// subjects that a plain dynamic-programming matcher says it does.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "check.hpp"
#include "config/permissions/glob_pattern.hpp"

namespace {

bool reference_matches(std::string_view pattern, std::string_view subject) {
  // prefix[j]: the pattern read so far matches the first j subject bytes.
  std::vector<char> prefix(subject.size() + 1, 0);
  prefix[0] = 1;
  for (const char p : pattern) {
    std::vector<char> next(subject.size() + 1, 0);
    if (p == '*') {
      char reached = 0;
      for (std::size_t j = 0; j <= subject.size(); ++j) next[j] = reached = reached || prefix[j];
    } else {
      for (std::size_t j = 0; j < subject.size(); ++j) next[j + 1] = prefix[j] && subject[j] == p;
    }
    prefix.swap(next);
  }
  return prefix[subject.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The reference costs pattern length times subject length.
  if (size > 1024) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto feed = input.find('\n');
  const std::string pattern(input.substr(0, feed));
  const std::string_view subject = feed == std::string_view::npos ? std::string_view{} : input.substr(feed + 1);

  const bool special = pattern.find_first_of("?[]{}\\") != std::string::npos;
  try {
    const kiv::config::GlobPattern glob(pattern);
    FUZZ_CHECK(!special);
    FUZZ_CHECK(glob.text() == pattern);
    FUZZ_CHECK(glob.matches(subject) == reference_matches(pattern, subject));
    // Without its stars the pattern is one of the texts it matches.
    std::string starless;
    for (const char c : pattern) {
      if (c != '*') starless += c;
    }
    FUZZ_CHECK(glob.matches(starless));
  } catch (const std::runtime_error& e) {
    FUZZ_CHECK(special);
    FUZZ_CHECK(std::string_view(e.what()).starts_with("invalid glob pattern"));
  }
  return 0;
}
