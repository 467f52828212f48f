/*
 * Translates between the page's messages and the program's types. parse_page_call turns posted
 * JSON text into a PageCall or an error naming the first bad part, while settle_script and
 * event_script build the JavaScript that carries answers and events back. Both directions share
 * the base64 functions for raw bytes, and both scripts put their values through script_json.
 */
#include "platform/ipc/message_codec.hpp"

#include <glib.h>

namespace kiv::platform::ipc {
namespace {

bool is_base64_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

}  // namespace

Result<PageCall> parse_page_call(std::string_view text) {
  // With exceptions turned off, malformed text gives a discarded value instead of a throw, which
  // the next line tests.
  nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
  if (message.is_discarded()) return Error{"not JSON"};
  if (!message.is_object()) return Error{"not a JSON object"};

  PageCall call;
  const auto id = message.find("id");
  // The parser reads every non-negative whole number as unsigned.
  if (id == message.end() || !id->is_number_unsigned()) return Error{"no call id"};
  call.id = id->get<std::uint64_t>();

  const auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) return Error{"no command name"};
  call.command = cmd->get<std::string>();

  // Taken over whatever its JSON type; when absent, call.args keeps its default.
  if (const auto args = message.find("args"); args != message.end()) call.args = *args;

  if (const auto bytes = message.find("bytes"); bytes != message.end()) {
    if (!bytes->is_string()) return Error{"a bytes body that is not text"};
    auto decoded = base64_decode(bytes->get_ref<const std::string&>());
    if (!decoded) return Error{"a bytes body that is not base64"};
    call.body = std::move(*decoded);
  }
  if (const auto headers = message.find("headers"); headers != message.end()) {
    if (!headers->is_object()) return Error{"headers that are not an object"};
    for (const auto& [name, value] : headers->items()) {
      if (!value.is_string()) return Error{"header " + name + " is not text"};
      call.headers.emplace(name, value.get<std::string>());
    }
  }
  return call;
}

std::string script_json(const nlohmann::json& value) {
  return value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

std::string settle_script(std::uint64_t id, const Answer& answer) {
  std::string script = "window.__KIV_IPC__.__settle(" + std::to_string(id);
  switch (answer.kind) {
    case Answer::Kind::Value: script += ",true," + script_json(answer.value); break;
    // The extra true tells bytes from a value that is itself a string: the bytes of "hi" under id
    // 7 give __settle(7,true,"aGk=",true).
    case Answer::Kind::Bytes: script += ",true," + script_json(base64_encode(answer.bytes)) + ",true"; break;
    case Answer::Kind::Failure: script += ",false," + script_json(answer.failure); break;
  }
  return script + ");";
}

std::string event_script(std::uint64_t handlerId, std::string_view event, std::uint32_t eventId,
                         const nlohmann::json& payload) {
  const nlohmann::json record = {{"event", event}, {"id", eventId}, {"payload", payload}};
  return "window.__KIV_IPC__.__event(" + std::to_string(handlerId) + "," + script_json(record) + ");";
}

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return {};
  gchar* text = g_base64_encode(bytes.data(), bytes.size());
  std::string out(text);
  g_free(text);
  return out;
}

// Checks the text strictly before decoding, because g_base64_decode skips characters it does not
// know instead of failing. Empty text is valid and gives empty bytes, not nullopt.
std::optional<Bytes> base64_decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '=') {
      // Only the last two positions may hold "=": in "QQ==" the first is at 2, and 2 + 2 is not
      // below 4, while "Q===" fails at 1. The next branch refuses anything but "=" after padding
      // has begun, as in "QQ=A".
      if (i + 2 < text.size()) return std::nullopt;  // padding only at the very end
      ++padding;
    } else if (padding > 0 || !is_base64_char(c)) {
      return std::nullopt;
    }
  }
  if (text.empty()) return Bytes{};
  // A string_view need not end in a zero, which g_base64_decode relies on, so the text is copied
  // first.
  const std::string owned(text);
  gsize length = 0;
  guchar* data = g_base64_decode(owned.c_str(), &length);
  Bytes out(data, data + length);
  g_free(data);
  return out;
}

}  // namespace kiv::platform::ipc
