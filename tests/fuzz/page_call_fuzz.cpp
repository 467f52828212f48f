// A message a page posts, read as the shell reads it, and its arguments
// gathered as the commands gather them.
//  - An accepted call nests no deeper than the bound, and a well-formed
//    text nested deeper is refused.
//  - The call id that a refused call is answered with is the accepted
//    call's id whenever the text names one "id".
//  - Written again as a message (arguments, bytes body in Base64, headers),
//    an accepted call reads back equal.
//  - Each gatherer succeeds exactly when the argument has its type, gives
//    the value itself, and fails with the shell's text for the key and the
//    command.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "check.hpp"
#include "json_shape.hpp"
#include "platform_core/ipc/args.hpp"
#include "platform_core/ipc/message_codec.hpp"

namespace {

using namespace kiv::platform::ipc;
using nlohmann::json;

std::string prefix_for(std::string_view key, const std::string& command) {
  return "invalid args `" + std::string(key) + "` for command `" + command + "`: ";
}

template <class T>
void check_outcome(const kiv::Result<T>& got, bool expectOk, std::string_view key, const std::string& command) {
  FUZZ_CHECK(got.is_ok() == expectOk);
  if (!got) FUZZ_CHECK(got.error().starts_with(prefix_for(key, command)));
}

void check_gatherers(const PageCall& call) {
  Invocation invocation;
  invocation.command = call.command;
  invocation.args = call.args;
  invocation.body = call.body;
  invocation.headers = call.headers;
  const ArgReader reader(invocation, call.command);

  std::vector<std::string> keys = {"path", "no such key"};
  if (call.args.is_object()) {
    for (const auto& [key, value] : call.args.items()) {
      if (keys.size() == 10) break;
      keys.push_back(key);
    }
  }
  const bool map = !call.body && call.args.is_object();
  for (const std::string& key : keys) {
    const json* v = map && call.args.contains(key) ? &call.args.at(key) : nullptr;
    const bool present = v != nullptr;
    const bool absentOrNull = !present || v->is_null();

    const auto number = reader.number(key);
    check_outcome(number, present && v->is_number(), key, call.command);
    if (number) FUZZ_CHECK(number.value() == v->get<double>());

    const auto text = reader.text(key);
    check_outcome(text, present && v->is_string(), key, call.command);
    if (text) FUZZ_CHECK(text.value() == v->get<std::string>());

    const auto maybeText = reader.text_or_none(key);
    check_outcome(maybeText, map && (absentOrNull || v->is_string()), key, call.command);
    if (maybeText) FUZZ_CHECK(maybeText.value().has_value() == !absentOrNull);

    const auto whole = reader.unsigned_integer(key);
    check_outcome(whole, present && v->is_number_unsigned(), key, call.command);
    if (whole) FUZZ_CHECK(whole.value() == v->get<std::uint64_t>());

    const auto value = reader.value(key);
    check_outcome(value, present, key, call.command);
    if (value) FUZZ_CHECK(value.value() == *v);

    const auto maybeValue = reader.optional_value(key);
    check_outcome(maybeValue, map, key, call.command);
    if (maybeValue) FUZZ_CHECK(maybeValue.value().has_value() == !absentOrNull);

    if (present) FUZZ_CHECK(describe_json_value(*v) != "unknown value");
  }
}

void check_written_again(const PageCall& call) {
  json message = {{"id", call.id}, {"cmd", call.command}, {"args", call.args}};
  if (call.body) message["bytes"] = base64_encode(*call.body);
  if (!call.headers.empty()) message["headers"] = call.headers;
  const auto again = parse_page_call(script_json(message));
  FUZZ_CHECK(again);
  FUZZ_CHECK(again.value().id == call.id && again.value().command == call.command);
  FUZZ_CHECK(again.value().args == call.args);
  FUZZ_CHECK(again.value().body == call.body && again.value().headers == call.headers);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  kiv::fuzz::JsonShape shape;
  const bool wellFormed = json::sax_parse(text, &shape);

  const auto call = parse_page_call(text);
  if (!call) {
    FUZZ_CHECK(!call.error().empty());
    return 0;
  }
  FUZZ_CHECK(shape.deepest <= kMaxCallNesting);
  if (wellFormed && shape.idKeys == 1) FUZZ_CHECK(readable_call_id(text) == call.value().id);
  check_written_again(call.value());
  check_gatherers(call.value());
  return 0;
}
