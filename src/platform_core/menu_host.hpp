#pragma once
// The application menu on the windows. GUI thread.

#include <functional>
#include <string>

#include "base/result.hpp"
#include "platform_core/menu/menu_model.hpp"

namespace kiv::platform {

// Called with the id of the command item chosen, on the GUI thread.
using MenuEventHandler = std::function<void(const std::string& id)>;

class MenuHost {
 public:
  virtual ~MenuHost() = default;

  // Shows `menu` on every window, present and future, replacing any earlier
  // menu.
  virtual Status set_menu(const MenuModel& menu) = 0;
  // The handler of the menu's command items.
  virtual void on_menu_event(MenuEventHandler handler) = 0;
};

}  // namespace kiv::platform
