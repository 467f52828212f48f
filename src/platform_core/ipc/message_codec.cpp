#include "platform_core/ipc/message_codec.hpp"

#include <glib.h>

#include <nlohmann/json.hpp>

#include "config/base64.hpp"
#include "config/bounded_json.hpp"
#include "platform_core/ipc/answer_budget.hpp"

namespace kiv::platform::ipc {
namespace {

// Appends the base64 text of `bytes` to `out`, encoded in place.
void append_base64(std::string& out, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  const std::size_t start = out.size();
  out.resize(start + (bytes.size() / 3 + 1) * 4 + 4);
  gint state = 0;
  gint save = 0;
  gsize written = g_base64_encode_step(bytes.data(), bytes.size(), FALSE, out.data() + start, &state, &save);
  written += g_base64_encode_close(FALSE, out.data() + start + written, &state, &save);
  out.resize(start + written);
}

// The text with every escaped half of a surrogate pair that lacks its other
// half (a lone backslash-u-D800) escaped as U+FFFD instead: page script strings
// may hold such halves, and the JSON reader refuses them. Nothing when there
// is none (the usual case, kept without a copy).
std::optional<std::string> without_lone_surrogates(std::string_view text) {
  const auto code_unit = [&](std::size_t at) -> int {
    if (at + 6 > text.size() || text[at] != '\\' || (text[at + 1] != 'u')) return -1;
    int value = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
      const int digit = g_ascii_xdigit_value(text[i]);
      if (digit < 0) return -1;
      value = value * 16 + digit;
    }
    return value;
  };
  const auto is_high = [](int unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
  const auto is_low = [](int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };

  std::optional<std::string> out;
  std::size_t copied = 0;  // text before this is in `out` already
  std::size_t at = text.find('\\');
  while (at != std::string_view::npos) {
    const int unit = code_unit(at);
    std::size_t next = at + 2;  // past an escape of one character ("\\", "\"", ...)
    if (unit >= 0) {
      next = at + 6;
      const bool paired = is_high(unit) && is_low(code_unit(at + 6));
      if (paired) {
        next = at + 12;
      } else if (is_high(unit) || is_low(unit)) {
        if (!out) out.emplace();
        out->append(text.substr(copied, at - copied)).append("\\ufffd");
        copied = next;
      }
    }
    at = next < text.size() ? text.find('\\', next) : std::string_view::npos;
  }
  if (out) out->append(text.substr(copied));
  return out;
}

// Reads only as far as the top-level "id", building nothing, so that it
// stands any nesting and stops at the first fault after it.
class CallIdReader {
 public:
  using json = nlohmann::json;
  std::optional<std::uint64_t> id;

  bool null() { return scalar(); }
  bool boolean(bool) { return scalar(); }
  bool number_integer(json::number_integer_t) { return scalar(); }
  bool number_unsigned(json::number_unsigned_t value) {
    if (depth_ == 1 && idNext_ && !id) id = value;
    return scalar();
  }
  bool number_float(json::number_float_t, const json::string_t&) { return scalar(); }
  bool string(json::string_t&) { return scalar(); }
  bool binary(json::binary_t&) { return scalar(); }
  bool start_object(std::size_t) { return open(); }
  bool key(json::string_t& name) {
    idNext_ = depth_ == 1 && name == "id";
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  bool scalar() {
    idNext_ = false;
    return true;
  }
  bool open() {
    idNext_ = false;
    ++depth_;
    return true;
  }
  bool close() {
    --depth_;
    return true;
  }
  std::size_t depth_ = 0;
  bool idNext_ = false;
};

}  // namespace

std::optional<std::uint64_t> readable_call_id(std::string_view text) {
  const auto wellFormed = without_lone_surrogates(text);
  CallIdReader reader;
  (void)nlohmann::json::sax_parse(wellFormed ? std::string_view(*wellFormed) : text, &reader,
                                  nlohmann::json::input_format_t::json, true, false);
  return reader.id;
}

Result<PageCall> parse_page_call(std::string_view text) {
  const auto wellFormed = without_lone_surrogates(text);
  auto read = config::read_bounded_json(wellFormed ? std::string_view(*wellFormed) : text);
  if (!read) return Error{read.error()};
  nlohmann::json& message = read.value();
  if (!message.is_object()) return Error{"not a JSON object"};

  PageCall call;
  const auto id = message.find("id");
  // The parser reads every non-negative whole number as unsigned.
  if (id == message.end() || !id->is_number_unsigned()) return Error{"no call id"};
  call.id = id->get<std::uint64_t>();

  const auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) return Error{"no command name"};
  call.command = cmd->get<std::string>();

  if (const auto args = message.find("args"); args != message.end()) call.args = std::move(*args);

  if (const auto bytes = message.find("bytes"); bytes != message.end()) {
    if (!bytes->is_string()) return Error{"a bytes body that is not text"};
    auto decoded = config::decode_base64(bytes->get_ref<const std::string&>());
    if (!decoded) return Error{"a bytes body that is not base64"};
    call.body = std::move(decoded.value());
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

std::string settle_arguments(const Answer& answer) {
  switch (answer.kind) {
    case Answer::Kind::Value: return "true," + script_json(answer.value);
    case Answer::Kind::Bytes: {
      // Base64 needs no escaping: the text is quoted as it is, in one buffer
      // of its final size, since a read's answer may be tens of MiB.
      std::string arguments;
      arguments.reserve(bytes_answer_size(answer.bytes.size()) + 8);
      arguments.append("true,\"");
      append_base64(arguments, answer.bytes);
      return arguments.append("\",true");
    }
    case Answer::Kind::Failure: return "false," + script_json(answer.failure);
  }
  return "false,null";
}

std::string settle_script(std::uint64_t id, std::string_view arguments) {
  std::string script = "window.__KIV_IPC__.__settle(" + std::to_string(id) + ",";
  script.reserve(script.size() + arguments.size() + 2);
  return script.append(arguments).append(");");
}

std::string settle_script(std::uint64_t id, const Answer& answer) {
  return settle_script(id, settle_arguments(answer));
}

std::string event_script(std::uint64_t handlerId, std::string_view event, std::uint32_t eventId,
                         const nlohmann::json& payload) {
  const nlohmann::json record = {{"event", event}, {"id", eventId}, {"payload", payload}};
  return "window.__KIV_IPC__.__event(" + std::to_string(handlerId) + "," + script_json(record) + ");";
}

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  append_base64(out, bytes);
  return out;
}

}  // namespace kiv::platform::ipc
