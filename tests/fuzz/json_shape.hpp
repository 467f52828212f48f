// Reads a JSON text with nothing built (nlohmann's SAX interface): how deep
// it nests and how often its top-level object names "id". Harnesses compare
// what the program's readers decide with these counts.

#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace kiv::fuzz {

struct JsonShape {
  using json = nlohmann::json;

  std::size_t depth = 0;
  std::size_t deepest = 0;
  std::size_t idKeys = 0;

  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(json::number_integer_t) { return true; }
  bool number_unsigned(json::number_unsigned_t) { return true; }
  bool number_float(json::number_float_t, const json::string_t&) { return true; }
  bool string(json::string_t&) { return true; }
  bool binary(json::binary_t&) { return true; }
  bool key(json::string_t& name) {
    if (depth == 1 && name == "id") ++idKeys;
    return true;
  }
  bool start_object(std::size_t) { return open(); }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  bool open() {
    deepest = std::max(deepest, ++depth);
    return true;
  }
  bool close() {
    --depth;
    return true;
  }
};

}  // namespace kiv::fuzz
