// The wire between page and shell, the exactly-once responder and the router.
#include <gtest/gtest.h>

#include "config/base64.hpp"
#include "config/permissions/permission_tables.hpp"
#include "platform_core/ipc/answer_budget.hpp"
#include "platform_core/ipc/args.hpp"
#include "platform_core/ipc/message_codec.hpp"
#include "platform_core/ipc/router.hpp"

namespace kiv::platform::ipc {
namespace {

using nlohmann::json;

// An id of 0 is valid, "AP8=" decodes to the bytes 00 ff, and header values keep spaces, "#" and
// non-ASCII letters as they were sent.
TEST(PageCalls, WellFormedMessagesBecomeCalls) {
  auto plain = parse_page_call(R"({"id":17,"cmd":"open_new_window","args":{"x":130,"y":80}})");
  ASSERT_TRUE(plain) << plain.error();
  EXPECT_EQ(plain.value().id, 17u);
  EXPECT_EQ(plain.value().command, "open_new_window");
  EXPECT_EQ(plain.value().args, json::parse(R"({"x":130,"y":80})"));
  EXPECT_FALSE(plain.value().body);

  auto bytes = parse_page_call(R"({"id":0,"cmd":"plugin:fs|write_text_file","bytes":"AP8=","headers":{"path":"/a b#ä.kiv"}})");
  ASSERT_TRUE(bytes) << bytes.error();
  EXPECT_EQ(bytes.value().body, (Bytes{0x00, 0xff}));
  EXPECT_EQ(bytes.value().headers.at("path"), "/a b#ä.kiv");

  // Arguments that are not an object are kept; gathering then finds no key.
  auto list = parse_page_call(R"({"id":3,"cmd":"x","args":[1]})");
  ASSERT_TRUE(list);
  EXPECT_TRUE(list.value().args.is_array());
}

// Ids must be non-negative integers, the command a string, and bytes strictly padded base64: "AP8"
// lacks its padding, and "S0l=" would decode to the same two bytes as "S0k=" if its spare bits
// were ignored.
TEST(PageCalls, MalformedMessagesAreRefused) {
  for (const char* text : {"", "not json", "[1]", R"({"cmd":"x"})", R"({"id":-1,"cmd":"x"})",
                           R"({"id":1.5,"cmd":"x"})", R"({"id":"1","cmd":"x"})", R"({"id":1})",
                           R"({"id":1,"cmd":5})", R"({"id":1,"cmd":"x","bytes":"@@@@"})",
                           R"({"id":1,"cmd":"x","bytes":"AP8"})", R"({"id":1,"cmd":"x","bytes":7})",
                           R"({"id":1,"cmd":"x","bytes":"S0l="})",  // unused bits set: btoa never writes it
                           R"({"id":1,"cmd":"x","headers":{"path":1}})", R"({"id":1,"cmd":"x","headers":"p"})"}) {
    EXPECT_FALSE(parse_page_call(text)) << text;
  }
}

// Builds arrays inside one another, so nested(3) gives "[[[]]]".
std::string nested(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// The limit is met exactly: the call's object plus kMaxCallNesting - 1 arrays is accepted, and one
// more array is refused. A refused text still yields its id when a valid one stands at the top
// level, before or after the part that caused the refusal.
TEST(PageCalls, NestingIsBoundedAndARefusedCallKeepsItsId) {
  // The call's object counts as one level.
  const std::string deepest = R"({"id":7,"cmd":"x","args":)" + nested(kMaxCallNesting - 1) + "}";
  ASSERT_TRUE(parse_page_call(deepest));
  struct Case {
    std::string text;
    std::optional<std::uint64_t> id;
  };
  const std::vector<Case> refused = {
      {R"({"id":7,"cmd":"x","args":)" + nested(kMaxCallNesting) + "}", 7},
      {R"({"id":8,"cmd":"nope","args":)" + nested(100000) + "}", 8},
      {R"({"cmd":"nope","args":)" + nested(100000) + R"(,"id":9})", 9},  // read past the depth
      {R"({"args":)" + nested(100000) + "}", std::nullopt},
      {nested(100000), std::nullopt},
      {R"({"id":10,"cmd":5})", 10},
      {R"({"id":11,"cmd":"x","args":{"a":)", 11},                     // cut short after the id
      {R"({"cmd":"x","args":{"a":)", std::nullopt},
      {R"({"args":{"id":12},"cmd":5})", std::nullopt},                 // an id below the top is none
      {R"({"id":-1,"cmd":"x"})", std::nullopt},
      {"not json", std::nullopt},
  };
  for (const auto& c : refused) {
    // Shortened because the deepest texts run to some 200000 characters.
    SCOPED_TRACE(c.text.substr(0, 60));
    EXPECT_FALSE(parse_page_call(c.text));
    EXPECT_EQ(readable_call_id(c.text), c.id);
  }
}

TEST(PageCalls, LoneSurrogateEscapesReadAsTheReplacementCharacter) {
  const std::pair<const char*, const char*> cases[] = {
      {R"("a\ud800")", "a\xef\xbf\xbd"},
      {R"("\udc00b")", "\xef\xbf\xbd" "b"},
      {R"("\ud800\ud800")", "\xef\xbf\xbd\xef\xbf\xbd"},
      {R"("\ud800\u0041")", "\xef\xbf\xbd" "A"},
      {R"("\ud83d\ude00")", "\xf0\x9f\x98\x80"},  // a pair stays one character
      {R"("\\ud800")", "\\ud800"},                    // an escaped backslash, then plain text
      {R"("\"\ud800\\")", "\"\xef\xbf\xbd\\"},
  };
  for (const auto& [literal, expected] : cases) {
    SCOPED_TRACE(literal);
    const std::string text = std::string(R"({"id":1,"cmd":"plugin:window|set_title","args":{"label":"main","value":)") +
                             literal + "}}";
    auto call = parse_page_call(text);
    ASSERT_TRUE(call) << call.error();
    EXPECT_EQ(call.value().args.at("value"), expected);
    // The neighbouring argument must come through untouched by the replacement.
    EXPECT_EQ(call.value().args.at("label"), "main");
  }
}

TEST(PageScripts, EveryTextIsAnEscapedJsonLiteral) {
  // Quotes, backslashes, line and paragraph separators, a script end tag and
  // a bad UTF-8 byte: none may end the literal or the line.
  const std::string nasty = std::string("a\"b\\c\u2028d\u2029e</script>\n\x01") + "\xff";
  const std::string failure = settle_script(19, Answer::of_failure(nasty));
  EXPECT_EQ(failure,
            "window.__KIV_IPC__.__settle(19,false,"
            R"("a\"b\\c\u2028d\u2029e</script>\n\u0001\ufffd");)");
  EXPECT_EQ(settle_script(17, Answer::of_value(nullptr)), "window.__KIV_IPC__.__settle(17,true,null);");
  // Bytes travel as base64, with a further true argument that sets them apart from a plain string:
  // 0, 1, 2 becomes "AAEC",true.
  EXPECT_EQ(settle_script(20, Answer::of_bytes({0, 1, 2})), R"(window.__KIV_IPC__.__settle(20,true,"AAEC",true);)");
  EXPECT_EQ(event_script(4, "menu:file-save", 5, ""),
            R"(window.__KIV_IPC__.__event(4,{"event":"menu:file-save","id":5,"payload":""});)");
  EXPECT_EQ(script_json("ä"), R"("\u00e4")");
}

// The short inputs cover each remainder of the length by three, and so each form of padding. The
// large one runs through all byte values, since stepping by the odd number 31 visits all 256
// before repeating.
TEST(Base64, RoundTripsAnyBytes) {
  Bytes big(3 * 1024 * 1024 + 1);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 31 + 7);
  for (const Bytes& bytes : {Bytes{}, Bytes{0}, Bytes{0, 0xff}, Bytes{1, 2, 3}, big}) {
    const auto decoded = config::decode_base64(base64_encode(bytes));
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded.value(), bytes);
  }
  EXPECT_EQ(base64_encode(Bytes{'K', 'I', 'V'}), "S0lW");
}

// The first reply wins and later ones are dropped without an error. The inner block ends the
// responder before the count is taken, which shows that its destructor adds nothing once an answer
// has gone out.
TEST(Responder, AnswersExactlyOnce) {
  std::vector<Answer> answers;
  {
    auto reply = std::make_shared<OnceResponder>([&](Answer a) { answers.push_back(std::move(a)); });
    reply->resolve(1);
    reply->reject("late");
    reply->resolve_bytes({1});
  }
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].value, 1);

  answers.clear();
  { OnceResponder forgotten([&](Answer a) { answers.push_back(std::move(a)); }); }
  ASSERT_EQ(answers.size(), 1u);
  // A responder that ends unanswered sends a failure itself, so the caller is not left waiting.
  EXPECT_EQ(answers[0].failure, kDroppedCallText);
}

// Each budgeted answer reports in held what it was charged, and exactly that amount has to be
// given back, or the total would not return to 0. The first answer is over the limit of 100 by
// itself, and the second is charged on top of it.
TEST(AnswerBudget, HoldsAnswersUpToTheLimitAndRefusesWithAText) {
  AnswerBudget budget(100);
  const Answer big = Answer::of_value(std::string(150, 'x'));
  // Alone, any answer goes out, whatever its size.
  auto first = budgeted_answer(budget, 7, big);
  EXPECT_EQ(first.text, settle_arguments(big));
  EXPECT_FALSE(first.isScript);
  EXPECT_EQ(budget.held(), first.held);
  // Beside it, another answer goes out too: it comes after its command ran,
  // whose effect it reports. Only admission before the work refuses.
  auto second = budgeted_answer(budget, 8, Answer::of_value(1));
  EXPECT_EQ(second.text, settle_arguments(Answer::of_value(1)));
  EXPECT_EQ(budget.held(), first.held + second.held);
  // Unlike budgeted_answer, take is an admission and refuses even one byte while the budget is
  // overfull.
  EXPECT_FALSE(budget.take(1));
  // A long answer is made into its settle script where it is made.
  const Answer longer = Answer::of_value(std::string(kSmallAnswerBytes, 'y'));
  // The quotes around kSmallAnswerBytes letters already push this answer past that size, so it
  // comes back as a finished script and is charged for the script's full length.
  auto third = budgeted_answer(budget, 9, longer);
  EXPECT_TRUE(third.isScript);
  EXPECT_EQ(third.text, settle_script(9, longer));
  EXPECT_EQ(third.held, third.text.size());
  budget.give_back(first.held);
  budget.give_back(second.held);
  budget.give_back(third.held);
  EXPECT_EQ(budget.held(), 0u);

  // The limit itself is still allowed: 60 + 40 fills the 100, one more byte is refused, and it
  // fits once 40 have been given back.
  EXPECT_TRUE(budget.take(60));
  EXPECT_TRUE(budget.take(40));
  EXPECT_FALSE(budget.take(1));
  budget.give_back(40);
  EXPECT_TRUE(budget.take(1));
  EXPECT_EQ(answer_refused_text(), "answer not delivered: the page has not yet taken 64 MiB of earlier answers");
}

// A reservation charges the budget on creation and gives the amount back when it is destroyed.
// With 70 KiB held, 40 more would make 110 of 100 and is refused, while 30 fits exactly.
TEST(AnswerBudget, AReservationAdmitsWorkBeforeItRunsAndGoesBackWithItsOwner) {
  constexpr std::size_t KiB = 1024;
  auto budget = std::make_shared<AnswerBudget>(100 * KiB);
  auto first = AnswerReservation::take(budget, 70 * KiB);
  ASSERT_TRUE(first);
  EXPECT_FALSE(AnswerReservation::take(budget, 40 * KiB));
  {
    auto second = AnswerReservation::take(budget, 30 * KiB);
    ASSERT_TRUE(second);
    EXPECT_EQ(budget->held(), 100 * KiB);
    // A small answer passes whatever is held.
    auto small = AnswerReservation::take(budget, kSmallAnswerBytes);
    ASSERT_TRUE(small);
    EXPECT_EQ(budget->held(), 100 * KiB + kSmallAnswerBytes);
    small.reset();
    // Moving hands over the duty to give back. Resetting the emptied source must therefore change
    // nothing; were it to return its 30 KiB as well, the total would fall below 100 here and be
    // reduced twice by the end of the block.
    auto moved = std::move(*second);
    second.reset();
    EXPECT_EQ(budget->held(), 100 * KiB);
  }
  EXPECT_EQ(budget->held(), 70 * KiB);
  // The exemption for small answers is no bonus on top of the free space: a request above
  // kSmallAnswerBytes has to fit as a whole, and this one exceeds the 30 KiB left.
  EXPECT_FALSE(AnswerReservation::take(budget, kSmallAnswerBytes + 30 * KiB + 1));
  // What turns out larger than admitted is held too, and goes back with it.
  first->add(5 * KiB);
  // add charges without asking, because the work has already been done: 70 + 5 KiB.
  EXPECT_EQ(budget->held(), 75 * KiB);
  first.reset();
  // An empty budget admits one reservation of any size.
  EXPECT_TRUE(AnswerReservation::take(budget, 1000 * KiB));
  // The reservation just tested was a temporary, so it has already given its amount back.
  EXPECT_EQ(budget->held(), 0u);
}

// bytes_answer_size must predict the length from the byte count alone, as the room is reserved
// before the data is read. Three bytes give true,"paWl",true, which is 5 + 6 + 5 = 16 characters.
// The counts from 0 to 6 take in every form of padding, and the large ones show that the sum holds
// at length.
TEST(AnswerBudget, ABytesAnswerHasTheSizeItsReadReserves) {
  for (std::size_t count : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 1000u, 65536u, 1000001u}) {
    const Answer answer = Answer::of_bytes(Bytes(count, 0xa5));
    const std::string arguments = settle_arguments(answer);
    EXPECT_EQ(arguments.size(), bytes_answer_size(count)) << count;
    EXPECT_EQ(arguments, "true," + script_json(base64_encode(answer.bytes)) + ",true") << count;
  }
}

// Numbers are named by how they were written, so 200.0 stays a floating point although it is
// whole, and 1e300 is shown as 1e+300. Strings are quoted with their escapes; arrays and objects
// are named by kind without their content.
TEST(JsonValues, AreNamedAsTheReaderNamesThem) {
  const std::pair<const char*, const char*> cases[] = {
      {"null", "null"},           {"true", "boolean `true`"},   {"false", "boolean `false`"},
      {"5", "integer `5`"},       {"-5", "integer `-5`"},       {"1.5", "floating point `1.5`"},
      {"200.0", "floating point `200.0`"}, {"1e300", "floating point `1e+300`"},
      {R"("100")", R"(string "100")"}, {R"("a\"b")", R"(string "a\"b")"},
      {"[1]", "sequence"},        {"{}", "map"},
  };
  for (const auto& [text, name] : cases) EXPECT_EQ(describe_json_value(json::parse(text)), name) << text;
}

// Sets up a router with one platform service and a dispatcher for one program command. Each
// records what reaches it, so a test can tell a call that was refused on the way from one that was
// served.
class Routing : public ::testing::Test {
 protected:
  Routing() : router(tables.authority) {
    router.add_service("plugin:window|set_title", [this](Invocation&& call, ResponderPtr reply) {
      served.push_back(call.command);
      reply->resolve(nullptr);
    });
    router.set_dispatcher([this](Invocation&& call, ResponderPtr reply) {
      // Returning false leaves the reply unused, and the router then answers that the command was
      // not found.
      if (call.command != "get_pending_file") return false;
      dispatched.push_back(call.windowLabel);
      reply->resolve("/a.kiv");
      return true;
    });
  }

  // Routes one call and returns its answer, by default as local content in the main window. Both
  // handlers above reply before they return, which is why the answer can be read at once.
  Answer route(const std::string& command, const std::string& window = "main",
               config::ExecutionOrigin origin = config::ExecutionOrigin::local()) {
    Invocation call;
    call.command = command;
    call.windowLabel = call.webviewLabel = window;
    call.origin = std::move(origin);
    std::optional<Answer> answer;
    router.route(std::move(call), std::make_shared<OnceResponder>([&](Answer a) { answer = std::move(a); }));
    return answer.value();
  }

  // Declared before the router because the router is constructed from its authority.
  config::PermissionTables tables = config::build_permission_tables();
  CommandRouter router;
  std::vector<std::string> served;
  std::vector<std::string> dispatched;
};

// The permission check comes before the search for a service: plugin:dialog|confirm is refused by
// the ACL although nothing here serves it, whereas the admitted plugin:tray|new gets as far as
// "not found". The window label and the origin count too, so the same command fails for "other"
// and for a remote page.
TEST_F(Routing, PlatformCommandsPassTheAuthorityFirst) {
  EXPECT_EQ(route("plugin:window|set_title").kind, Answer::Kind::Value);
  EXPECT_EQ(route("plugin:window|set_title", "window-w0000000000000003").kind, Answer::Kind::Value);
  EXPECT_EQ(route("plugin:dialog|confirm").failure, "Command plugin:dialog|confirm not allowed by ACL");
  EXPECT_EQ(route("plugin:window|set_title", "other").failure,
            "Command plugin:window|set_title not allowed by ACL");
  EXPECT_EQ(route("plugin:window|set_title", "main", config::ExecutionOrigin::remote("https://example.org/")).failure,
            "Command plugin:window|set_title not allowed by ACL");
  // Admitted, but no service of this shell serves it.
  EXPECT_EQ(route("plugin:tray|new").failure, "Command plugin:tray|new not found");
  // Only the two admitted calls reached the service; the refused ones were stopped before it.
  EXPECT_EQ(served, (std::vector<std::string>{"plugin:window|set_title", "plugin:window|set_title"}));
}

// A command without the plugin prefix is passed on whatever its window label or origin. The
// misspelt name shows that the dispatcher's refusal becomes the "not found" answer, and it leaves
// no entry in dispatched.
TEST_F(Routing, TheProgramsOwnCommandsGoUncheckedToTheDispatcher) {
  EXPECT_EQ(route("get_pending_file", "any-label", config::ExecutionOrigin::remote("https://x.example/")).value,
            "/a.kiv");
  EXPECT_EQ(route("get_pending_filez").failure, "Command get_pending_filez not found");
  EXPECT_EQ(dispatched, (std::vector<std::string>{"any-label"}));
}

}  // namespace
}  // namespace kiv::platform::ipc
