/*
 * Checks how a configured policy and a list of hashes become one policy text. The first test
 * compares the whole text for small hand-made policies, given as a directive map or as a single
 * string. The second takes its hashes from the embedded page, so it builds the expected script
 * directive from them and searches the result for pieces.
 */
#include "config/content_policy.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kiv::config {
namespace {

using Directives = std::map<std::string, std::vector<std::string>>;

// Two script hashes show that the given order is kept within a directive; the style hash shows
// that kinds stay apart.
const std::vector<HashSource> kHashes{
    {HashKind::Script, "'sha256-AAAA'"},
    {HashKind::Script, "'sha256-BBBB'"},
    {HashKind::Style, "'sha256-CCCC'"},
};

TEST(ContentPolicyText, PutsEachHashIntoTheDirectiveOfItsKind) {
  const struct {
    const char* what;
    ContentPolicy policy;
    std::vector<HashSource> hashes;
    std::string text;
  } cases[] = {
      {"directives in byte order, sources in given order",
       Directives{{"script-src", {"'self'"}}, {"default-src", {"'none'"}}, {"img-src", {"'self'", "data:"}}},
       {},
       "default-src 'none'; img-src 'self' data:; script-src 'self'"},
      {"hashes after the configured sources",
       Directives{{"script-src", {"'self'"}}, {"style-src", {"'self'"}}}, kHashes,
       "script-src 'self' 'sha256-AAAA' 'sha256-BBBB'; style-src 'self' 'sha256-CCCC'"},
      {"a directive made for hashes that have none", Directives{{"default-src", {"'none'"}}}, kHashes,
       "default-src 'none'; script-src 'sha256-AAAA' 'sha256-BBBB'; style-src 'sha256-CCCC'"},
      {"a policy given as one text",
       std::string("default-src 'none' ;script-src  'self';; img-src data: "),
       {kHashes[0]},
       "default-src 'none'; img-src data:; script-src 'self' 'sha256-AAAA'"},
      {"an empty policy", std::string(), {}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(content_policy_text(c.policy, c.hashes), c.text) << c.what;
}

// What the program's page is served under, with the script hashes of the
// page built into this program.
TEST(ContentPolicyText, ServesThePageWithEveryScriptHash) {
  const EmbeddedAssets assets(kPageAssets);
  const auto hashes = assets.hashes_for("/index.html");
  // Without hashes the search below could succeed on 'self' alone and prove nothing.
  ASSERT_FALSE(hashes.empty());
  const std::string text =
      content_policy_text(page_content_policy("https://signing.kivstrovo.example"), hashes);
  std::string scripts = "script-src 'self'";
  // The hash kind is not looked at, so a style hash in the page would fail this test.
  for (const HashSource& hash : hashes) scripts += std::string(" ") + hash.text;
  // The semicolon marks the directive's end: an extra source after the last hash would break the
  // match.
  EXPECT_NE(text.find(scripts + ";"), std::string::npos) << text;
  for (const char* directive :
       {"default-src 'none';", "connect-src https://signing.kivstrovo.example;", "img-src 'self' data:;",
        "frame-src 'none';", "object-src 'none';", "form-action 'none';", "base-uri 'none';"}) {
    EXPECT_NE(text.find(directive), std::string::npos) << directive << " in " << text;
  }
}

}  // namespace
}  // namespace kiv::config
