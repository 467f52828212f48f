// The opener's URL scope over the built-in patterns.

#include <gtest/gtest.h>

#include "config/permissions/permission_tables.hpp"
#include "config/permissions/url_scope.hpp"

namespace kiv::config {
namespace {

TEST(UrlScope, AdmitsTheFourSchemesAndRefusesTheRest) {
  const UrlScope scope{*build_permission_tables().authority.globalScope("opener")};
  struct Case {
    std::string url;
    bool admitted;
  };
  const std::vector<Case> cases = {
      {"https://a/b?c=d/e#f", true}, {"http://x", true},       {"mailto:a@b", true},
      {"tel:+1", true},              {"https://", true},       {"file:///etc/passwd", false},
      {"ftp://x", false},            {"javascript:alert(1)", false},
      {"HTTPS://x", false},          {" https://x", false},    {"", false},
      {"https:x", false},            {"data:text/html,https://x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const AccessResult result = scope.check(c.url);
    EXPECT_EQ(result.ok(), c.admitted);
    EXPECT_EQ(result.message(), c.admitted ? "" : "Not allowed to open url " + c.url);
  }
}

TEST(UrlScope, DenyItemsWinAndUnreadableOnesFailClosed) {
  ScopeGrant grant;
  grant.allow.push_back(single_entry_item("url", "https://*"));
  grant.deny.push_back(single_entry_item("url", "https://bad.example/*"));
  const UrlScope scope{grant};
  EXPECT_TRUE(scope.check("https://good.example/"));
  EXPECT_FALSE(scope.check("https://bad.example/x"));

  // Replacing the deny list leaves the allow item in place. The new item has the key "path"
  // instead of "url", and that alone refuses the address admitted above.
  grant.deny = {single_entry_item("path", "$HOME")};
  EXPECT_FALSE(UrlScope{grant}.check("https://good.example/"));
}

}  // namespace
}  // namespace kiv::config
