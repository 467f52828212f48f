#include "config/bounded_json.hpp"

#include <string>

#include <nlohmann/json.hpp>

namespace kiv::config {

Result<nlohmann::json> read_bounded_json(std::string_view text) {
  using nlohmann::json;
  // Levels below the limit are not built: the parser walks the rest of the
  // text with a stack of its own and the whole document is refused.
  bool tooDeep = false;
  const json::parser_callback_t bounded = [&tooDeep](int depth, json::parse_event_t event, json&) {
    const bool opens = event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
    if (opens && depth >= static_cast<int>(kMaxJsonNesting)) {
      tooDeep = true;
      return false;
    }
    return true;
  };
  json document = json::parse(text, bounded, /*allow_exceptions=*/false);
  if (document.is_discarded()) return Error{std::string(kNotJson)};
  if (tooDeep) return Error{"nested deeper than " + std::to_string(kMaxJsonNesting) + " levels"};
  return document;
}

}  // namespace kiv::config
