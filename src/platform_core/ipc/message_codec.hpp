#pragma once
// The wire between a page and the shell. A page posts one JSON text per call:
//   {"id":17,"cmd":"open_new_window","args":{"x":130,"y":80}}
//   {"id":18,"cmd":"plugin:fs|write_text_file","bytes":"<base64>","headers":{"path":"/a b.kiv"}}
// The shell answers a short answer as the JSON text of [ok, value, isBytes]
// in the reply to the page's message, and a long one by evaluating a settle
// call in that page; events go the same way. Every value placed in a reply
// or a script comes from the JSON serializer with everything outside ASCII
// escaped, so no text a page or a file name supplies can end a string
// literal or a line of script.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "config/bounded_json.hpp"
#include "platform_core/ipc/responder.hpp"

namespace kiv::platform::ipc {

struct PageCall {
  std::uint64_t id = 0;
  std::string command;
  nlohmann::json args = nlohmann::json::object();
  std::optional<Bytes> body;
  std::map<std::string, std::string> headers;
  // What the call's message holds of its page's budget of messages, given
  // back once the last holder lets go (the write of its body is done).
  std::shared_ptr<const void> room;
};

// The deepest nesting of arrays and objects a call may hold, the call's own
// object included; far beyond what any command takes.
inline constexpr std::size_t kMaxCallNesting = config::kMaxJsonNesting;

// Reads one posted message. An error names what was wrong. Half a surrogate
// pair escaped without its other half reads as U+FFFD.
Result<PageCall> parse_page_call(std::string_view text);

// The call id of a message that parse_page_call refused, when it can be read
// (a top-level "id" before any fault in the text), so that the call is
// answered with the refusal rather than left waiting.
std::optional<std::uint64_t> readable_call_id(std::string_view text);

// `value` as script text: JSON with every non-ASCII character escaped
// (U+2028 and U+2029 included) and invalid UTF-8 replaced.
std::string script_json(const nlohmann::json& value);

// The answer as the page's settle takes it after the call id, JSON values
// joined by commas: ok, value and, for bytes (base64), true.
std::string settle_arguments(const Answer& answer);

// __KIV_IPC__.__settle(id, ok, value[, true]) for one answer.
std::string settle_script(std::uint64_t id, const Answer& answer);
std::string settle_script(std::uint64_t id, std::string_view arguments);

// __KIV_IPC__.__event(handler, {event, id, payload}).
std::string event_script(std::uint64_t handlerId, std::string_view event, std::uint32_t eventId,
                         const nlohmann::json& payload);

// Standard alphabet with padding; config::decode_base64 reads it back.
std::string base64_encode(std::span<const std::uint8_t> bytes);

}  // namespace kiv::platform::ipc
