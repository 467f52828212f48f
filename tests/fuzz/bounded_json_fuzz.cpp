// The reader of every JSON document from outside. It takes exactly the
// well-formed documents, refuses exactly those nested deeper than its bound
// with the text that says so, and what it gives is the document itself (it
// prints and reads back equal), however the input was nested.

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "check.hpp"
#include "config/bounded_json.hpp"

namespace {

using nlohmann::json;

// Reads the text with nothing built: whether it is well-formed JSON and its
// deepest nesting.
struct Depth {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(json::number_integer_t) { return true; }
  bool number_unsigned(json::number_unsigned_t) { return true; }
  bool number_float(json::number_float_t, const json::string_t&) { return true; }
  bool string(json::string_t&) { return true; }
  bool binary(json::binary_t&) { return true; }
  bool key(json::string_t&) { return true; }
  bool start_object(std::size_t) { return open(); }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
  bool open() {
    deepest = std::max(deepest, ++depth);
    return true;
  }
  bool close() {
    --depth;
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Depth shape;
  const bool wellFormed = json::sax_parse(text, &shape);

  const auto read = kiv::config::read_bounded_json(text);
  if (!wellFormed) {
    FUZZ_CHECK(!read && read.error() == kiv::config::kNotJson);
    return 0;
  }
  if (shape.deepest > kiv::config::kMaxJsonNesting) {
    FUZZ_CHECK(!read && read.error() == "nested deeper than " + std::to_string(kiv::config::kMaxJsonNesting) + " levels");
    return 0;
  }
  FUZZ_CHECK(read);
  const std::string printed = read.value().dump();
  const auto again = kiv::config::read_bounded_json(printed);
  FUZZ_CHECK(again && again.value() == read.value());
  return 0;
}
