/*
 * Reads typed parameters out of one invocation and words the failures. The typed readers start
 * with `lookup`, which separates an unusable call, an absent key and a found value; each reader
 * then decides what absence and null mean and checks the JSON type. Failures go through `invalid`,
 * which adds the shared prefix. The reader refers to the invocation without owning it, so the call
 * must outlive it.
 */
#include "platform_core/ipc/args.hpp"

#include <charconv>
#include <cmath>

namespace kiv::platform::ipc {
namespace {

// Shortest text that reads back as the same double, always with a fraction
// or an exponent, as the JSON reader writes floats.
std::string float_text(double v) {
  // `to_chars` spells these values without a dot, and the suffix test below could then append ".0"
  // to them.
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  std::string out(buffer, end);
  // 5.0 is written as "5" and becomes "5.0", while 1e+22 already has an exponent and stays as it
  // is.
  if (out.find_first_of(".eE") == std::string::npos) out += ".0";
  return out;
}

// A string as the reader quotes it: double quotes, with quotes, backslashes
// and control characters escaped.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // The cast matters where `char` is signed: bytes of UTF-8 text from 0x80 up would be
        // negative there and be taken for control characters. They are copied unchanged instead.
        if (static_cast<unsigned char>(c) < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u{%x}", static_cast<unsigned>(c));
          out += buffer;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

}  // namespace

std::string describe_json_value(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    // The two integer kinds are read separately, since values above the signed 64-bit maximum fit
    // only the unsigned one.
    case nlohmann::json::value_t::number_unsigned: return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case nlohmann::json::value_t::number_integer: return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case nlohmann::json::value_t::number_float: return "floating point `" + float_text(value.get<double>()) + "`";
    case nlohmann::json::value_t::string: return "string " + quoted(value.get<std::string>());
    case nlohmann::json::value_t::array: return "sequence";
    case nlohmann::json::value_t::object: return "map";
    case nlohmann::json::value_t::binary: return "byte array";
    case nlohmann::json::value_t::discarded: break;
  }
  return "unknown value";
}

Error ArgReader::invalid(std::string_view key, std::string_view reason) const {
  return Error{"invalid args `" + std::string(key) + "` for command `" + command_ + "`: " +
               std::string(reason)};
}

Error ArgReader::missing(std::string_view key) const {
  // The command is named twice, once in the prefix and once in the reason.
  return invalid(key, "command " + command_ + " missing required key " + std::string(key));
}

Error ArgReader::wrong_type(std::string_view key, const nlohmann::json& found,
                            std::string_view expected) const {
  return invalid(key, "invalid type: " + describe_json_value(found) + ", expected " + std::string(expected));
}

// Three outcomes: an error when the call carries no readable keys, a null pointer when the key is
// absent, otherwise a pointer into the call's own arguments. A JSON null counts as found.
Result<const nlohmann::json*> ArgReader::lookup(std::string_view key) const {
  // Tested before the arguments, which default to an empty object: a bytes call would otherwise be
  // reported as missing its key.
  if (call_.body) {
    return invalid(key, "command " + command_ + " expected a value for key " + std::string(key) +
                            " but the IPC call used a bytes payload");
  }
  // Anything but an object (a text, a list, null) carries no keys at all; it
  // must not read as an empty object, whose keys would all be absent.
  if (!call_.args.is_object()) return wrong_type(key, call_.args, "a map");
  const auto it = call_.args.find(key);
  return it == call_.args.end() ? nullptr : &*it;
}

Result<double> ArgReader::number(std::string_view key) const {
  auto found = lookup(key);
  if (!found) return Error{found.error()};
  if (!found.value()) return missing(key);
  // Integers pass as well, so 5 is read as 5.0; text such as "5" is refused.
  if (!found.value()->is_number()) return wrong_type(key, *found.value(), "f64");
  return found.value()->get<double>();
}

Result<std::string> ArgReader::text(std::string_view key) const {
  auto found = lookup(key);
  if (!found) return Error{found.error()};
  if (!found.value()) return missing(key);
  if (!found.value()->is_string()) return wrong_type(key, *found.value(), "a string");
  return found.value()->get<std::string>();
}

Result<std::optional<std::string>> ArgReader::text_or_none(std::string_view key) const {
  auto found = lookup(key);
  if (!found) return Error{found.error()};
  const nlohmann::json* v = found.value();
  // A value of another type is still an error, so a mistyped optional parameter is not taken for
  // an absent one.
  if (!v || v->is_null()) return std::optional<std::string>{};
  if (!v->is_string()) return wrong_type(key, *v, "a string");
  return std::optional<std::string>{v->get<std::string>()};
}

Result<std::uint64_t> ArgReader::unsigned_integer(std::string_view key) const {
  auto found = lookup(key);
  if (!found) return Error{found.error()};
  if (!found.value()) return missing(key);
  // This tests the stored kind, not the numeric value: parsed from JSON, 5 passes, while -5 and
  // 5.0 are refused.
  if (!found.value()->is_number_unsigned()) return wrong_type(key, *found.value(), "u64");
  return found.value()->get<std::uint64_t>();
}

Result<nlohmann::json> ArgReader::value(std::string_view key) const {
  auto found = lookup(key);
  if (!found) return Error{found.error()};
  if (!found.value()) return missing(key);
  // An explicit null is returned as a value here, unlike in `optional_value`; the result is a copy
  // independent of the call.
  return *found.value();
}

Result<std::optional<nlohmann::json>> ArgReader::optional_value(std::string_view key) const {
  auto found = lookup(key);
  if (!found) return Error{found.error()};
  const nlohmann::json* v = found.value();
  if (!v || v->is_null()) return std::optional<nlohmann::json>{};
  return std::optional<nlohmann::json>{*v};
}

}  // namespace kiv::platform::ipc
