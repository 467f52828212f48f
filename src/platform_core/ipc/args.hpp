#pragma once
// Gathering a command's page parameters from an invocation, with the shell's
// failure texts:
//   "invalid args `K` for command `C`: " + reason
// where the reason is a missing key, a value of the wrong JSON type
// ("invalid type: <found>, expected f64" / "..., expected a string"), a body
// that is not a JSON object ("..., expected a map"), or a call that carried a
// bytes body instead of JSON arguments.

#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "platform_core/ipc/invocation.hpp"

namespace kiv::platform::ipc {

// How the JSON reader names a value it did not expect: null, boolean `true`,
// integer `5`, floating point `1.5`, string "100", sequence, map.
std::string describe_json_value(const nlohmann::json& value);

class ArgReader {
 public:
  // `command` is the name the texts use.
  ArgReader(const Invocation& call, std::string command)
      : call_(call), command_(std::move(command)) {}

  Result<double> number(std::string_view key) const;
  Result<std::string> text(std::string_view key) const;
  // Absent and null give none.
  Result<std::optional<std::string>> text_or_none(std::string_view key) const;
  Result<std::uint64_t> unsigned_integer(std::string_view key) const;
  // Any JSON value that is present.
  Result<nlohmann::json> value(std::string_view key) const;
  // Absent or null gives none; any other value as it is.
  Result<std::optional<nlohmann::json>> optional_value(std::string_view key) const;

  Error invalid(std::string_view key, std::string_view reason) const;

 private:
  // The value under `key`, null when absent; an error for a bytes body.
  Result<const nlohmann::json*> lookup(std::string_view key) const;
  Error missing(std::string_view key) const;
  Error wrong_type(std::string_view key, const nlohmann::json& found, std::string_view expected) const;

  const Invocation& call_;
  std::string command_;
};

}  // namespace kiv::platform::ipc
