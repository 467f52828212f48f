// The one check of the program's own addresses, which guards both the
// page's channel and the window's navigation.

#include <gtest/gtest.h>

#include "platform_core/app_uri.hpp"

namespace kiv::platform {
namespace {

TEST(AppUri, OnlyTheOwnSchemeOnItsOwnHostIsOurs) {
  const struct {
    const char* uri;
    bool ours;
  } cases[] = {
      {"kiv://localhost/index.html", true},
      {"kiv://localhost/", true},
      {"kiv://localhost", true},
      {"kiv://localhost/index.html?x=1#part", true},
      {"KIV://localhost/index.html", true},  // schemes are read without case
      {"kiv://localhost/a%20b.html", true},
      {nullptr, false},
      {"", false},
      {"index.html", false},
      {"kiv:index.html", false},  // no host
      {"kiv:///index.html", false},
      {"kiv://evil.example/index.html", false},
      {"kiv://localhost.evil.example/", false},
      {"kivx://localhost/", false},
      {"https://localhost/index.html", false},
      {"file:///index.html", false},
      {"about:blank", false},
      {"kiv://local host/", false},  // not an address
  };
  for (const auto& c : cases) EXPECT_EQ(is_app_uri(c.uri), c.ours) << (c.uri ? c.uri : "(none)");
}

}  // namespace
}  // namespace kiv::platform
