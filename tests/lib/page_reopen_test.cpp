// What a window's page opens after its web process ended: the file it
// showed, or the file queued for it that it had not taken yet.
#include <gtest/gtest.h>

#include "lib/page_reopen.hpp"
#include "states/managed_state.hpp"

namespace kiv::lib {
namespace {

using states::PendingFile;
using states::WindowFiles;

class StatesApp final : public platform::AppCore {
 public:
  StatesApp() {
    states.manage(files);
    states.manage(pending);
  }
  const config::AppContext& context() const override { std::abort(); }
  platform::StateRegistry& state() override { return states; }

  platform::StateRegistry states;
  std::shared_ptr<WindowFiles> files = std::make_shared<WindowFiles>();
  std::shared_ptr<PendingFile> pending = std::make_shared<PendingFile>();
};

TEST(PageReopen, AnswersTheFileThatTheNewPageWillOpen) {
  const std::string label = "window-w0000000000000000";
  const struct {
    const char* what;
    std::optional<std::string> shown;
    std::optional<std::string> queued;
    std::optional<std::string> opens;
  } cases[] = {
      {"the file the page showed", "/home/u/shown.kiv", std::nullopt, "/home/u/shown.kiv"},
      {"a queued file the page had not taken", std::nullopt, "/home/u/queued.kiv", "/home/u/queued.kiv"},
      {"nothing: a new diagram", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    StatesApp app;
    if (c.shown) app.files->set(label, *c.shown);
    if (c.queued) app.pending->insert(label, *c.queued);
    app.pending->insert("main", "/home/u/other.kiv");
    EXPECT_EQ(reopen_page(app, label), c.opens) << c.what;
    // The new page takes exactly what was answered; other windows keep theirs.
    EXPECT_EQ(app.pending->take(label), c.opens) << c.what;
    EXPECT_EQ(app.pending->take("main"), "/home/u/other.kiv") << c.what;
  }
}

}  // namespace
}  // namespace kiv::lib
