/*
 * Builds the bootstrap script as a call of its source with the label as the one JSON-escaped
 * argument, and returns the link script unchanged.
 */
#include "platform_core/ipc/page_scripts.hpp"

#include "platform_core/ipc/message_codec.hpp"

namespace kiv::platform::ipc {

extern const std::string_view kBootstrapSource;
extern const std::string_view kLinkClickSource;

std::string bootstrap_script(std::string_view label) {
  return std::string(kBootstrapSource) + "(" + script_json(std::string(label)) + ");";
}

std::string_view link_click_script() { return kLinkClickSource; }

}  // namespace kiv::platform::ipc
