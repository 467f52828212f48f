// The reader of every JSON document from outside. It takes exactly the
// well-formed documents, refuses exactly those nested deeper than its bound
// with the text that says so, and what it gives is the document itself (it
// prints and reads back equal), however the input was nested.

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "check.hpp"
#include "json_shape.hpp"
#include "config/bounded_json.hpp"

using nlohmann::json;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  kiv::fuzz::JsonShape shape;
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
