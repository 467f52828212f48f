/*
 * Checks how shortcut texts are parsed and how the menu factory treats bad input. A shortcut that
 * cannot be read costs an item only its shortcut, while an empty or repeated id makes the factory
 * return an error.
 */
#include <gtest/gtest.h>

#include "platform_core/menu/accelerator.hpp"
#include "platform_core/menu/menu_model.hpp"

namespace kiv::platform {
namespace {

TEST(Accelerators, ReadTheMenuSyntax) {
  // The key comes last and is stored in lower case: "CmdOrCtrl+Shift+S" gives 's' with both flags
  // set. A named key such as Plus gives nothing.
  const std::pair<const char*, std::optional<Accelerator>> cases[] = {
      {"CmdOrCtrl+Shift+S", Accelerator{'s', true, true}},
      {"cmdorctrl+n", Accelerator{'n', true, false}},
      {"CommandOrControl+O", Accelerator{'o', true, false}},
      {"Ctrl+W", Accelerator{'w', true, false}},
      {"CmdOrCtrl+-", Accelerator{'-', true, false}},
      {"CmdOrCtrl+\\", Accelerator{'\\', true, false}},
      {"CmdOrCtrl+0", Accelerator{'0', true, false}},
      {"CmdOrCtrl+=", Accelerator{'=', true, false}},
      {"Shift+A", Accelerator{'a', false, true}},
      {"CmdOrCtrl+Plus", std::nullopt},
      {"CmdOrCtrl+S+Shift", std::nullopt},
      {"CmdOrCtrl+", std::nullopt},
      {"CmdOrCtrl", std::nullopt},
      {"Alt+S", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_accelerator(text), expected) << text;
}

TEST(MenuFactory, DropsUnreadableAcceleratorsAndRefusesDuplicateIds) {
  MenuFactory factory;
  auto item = factory.command_item("view-zoom-in", "Zoom In", true, "CmdOrCtrl+Plus");
  ASSERT_TRUE(item);
  EXPECT_EQ(std::get<MenuCommand>(item.value()).accelerator, std::nullopt);
  EXPECT_FALSE(factory.command_item("", "x", true, std::nullopt));

  auto a = factory.command_item("file-new", "New", true, "CmdOrCtrl+N").value();
  auto sub = factory.submenu("File", true, {a, a}).value();
  // Both item and submenu were accepted with the repeated id; it is reported when the whole menu
  // is put together.
  const auto menu = factory.menu({sub});
  ASSERT_FALSE(menu);
  EXPECT_EQ(menu.error(), "duplicate menu item id file-new");
}

}  // namespace
}  // namespace kiv::platform
