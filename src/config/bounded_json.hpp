#pragma once
// The one way to read JSON that comes from outside the process (a page's
// messages, the update feed, files on disk). A value's copy, comparison and
// serialisation recurse once per level of nesting, so a document nested
// without end could exhaust the stack of whichever thread touches it; such
// a document is refused while it is read, before any of it is built.

#include <cstddef>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "base/result.hpp"

namespace kiv::config {

// The deepest nesting of arrays and objects a document may hold, the
// outermost one included; far beyond what any of the program's inputs needs.
inline constexpr std::size_t kMaxJsonNesting = 256;

// The error text of a document that is not well-formed JSON.
inline constexpr std::string_view kNotJson = "not JSON";

// The document, or an error: kNotJson, or "nested deeper than 256 levels"
// (the limit above) for a well-formed document that goes deeper.
Result<nlohmann::json> read_bounded_json(std::string_view text);

}  // namespace kiv::config
