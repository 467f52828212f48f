// When a stopped page is loaded again, and what the user is told.
#include <gtest/gtest.h>

#include "platform_core/page_restarts.hpp"

namespace kiv::platform {
namespace {

using namespace std::chrono_literals;

TEST(PageRestarts, APageThatStopsAgainWithinTheCalmPeriodIsNotLoadedAgain) {
  PageRestarts restarts(60s);
  const auto t0 = PageRestarts::Clock::now();
  EXPECT_TRUE(restarts.reload("main", t0));
  EXPECT_TRUE(restarts.reload("window-w0000000000000000", t0 + 1s));  // each window counts alone
  // The period runs from the reload at t0, so 59 s is still inside its 60 s. The refusal starts no
  // new period: 61 s is only 2 s after it, yet is granted.
  EXPECT_FALSE(restarts.reload("main", t0 + 59s));
  EXPECT_TRUE(restarts.reload("main", t0 + 61s));
  // Without this the next call, 1 s after a granted reload, would be refused.
  restarts.forget("main");
  EXPECT_TRUE(restarts.reload("main", t0 + 62s));
}

TEST(PageRestarts, TheMessageSaysWhatIsLostAndWhatComesNext) {
  const std::string lost =
      "The page of this window stopped unexpectedly, and changes that were not saved in it are lost.\n\n";
  // Only the last part of the path is shown, and the message for a window that closes names no
  // file.
  EXPECT_EQ(page_stopped_message("/home/u/My Flows/intake.kiv", true),
            lost + "The window opens \"intake.kiv\" again as it was last saved.");
  EXPECT_EQ(page_stopped_message(std::nullopt, true), lost + "The window starts again with a new diagram.");
  EXPECT_EQ(page_stopped_message("/home/u/intake.kiv", false),
            "The page of this window stopped again soon after it was loaded again, and changes that were not saved "
            "in it are lost.\n\nThe window closes now.");
}

}  // namespace
}  // namespace kiv::platform
