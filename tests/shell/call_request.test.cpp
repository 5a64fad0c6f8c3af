#include "shell/call_request.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

namespace tarnwick::shell {
namespace {

constexpr const char* malformed = "malformed call: expected {\"command\": string, \"args\": object} as JSON text";

// The call, failing the test when it was refused.
CallRequest accepted(const std::string& text) {
  auto read = read_call(text);
  if (const auto* refusal = std::get_if<std::string>(&read)) {
    ADD_FAILURE() << "refused: " << *refusal;
    return {};
  }
  return std::move(std::get<CallRequest>(read));
}

// The refusal, or "(accepted)".
std::string refusal(const std::string& text) {
  auto read = read_call(text);
  if (const auto* refused = std::get_if<std::string>(&read)) return *refused;
  return "(accepted)";
}

std::string nested_arrays(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

std::string nested_objects(std::size_t levels) {
  std::string text;
  for (std::size_t i = 0; i < levels; ++i) text += "{\"a\":";
  text += "1";
  text += std::string(levels, '}');
  return text;
}

TEST(CallRequest, ReadsTheCommandAndMovesTheArgumentsOut) {
  const CallRequest call = accepted(R"({"command": "calculate_text_hash",
      "args": {"text": "abc", "options": {"sha256": true, "md5": true}, "calcId": 7}})");
  EXPECT_EQ(call.command, "calculate_text_hash");
  // Members keep the order they came in.
  EXPECT_EQ(call.args.dump(), R"({"text":"abc","options":{"sha256":true,"md5":true},"calcId":7})");
  EXPECT_EQ(call.fault, std::nullopt);

  EXPECT_EQ(accepted(R"({"command": "is_flatpak"})").args, Json::object());
  // Any argument value passes as it is; the dispatcher treats one that is not an object as empty.
  EXPECT_EQ(accepted(R"({"args": [1, "x"], "command": "is_flatpak"})").args, Json::parse(R"([1, "x"])"));
  EXPECT_EQ(accepted(R"({"command": "is_flatpak", "args": null, "extra": {"ignored": true}})").args, nullptr);
}

TEST(CallRequest, RefusesAnythingButACallObject) {
  for (const char* text : {"", "not json", "[]", "\"is_flatpak\"", "null", "{}", R"({"command": 5})",
                           R"({"command": null, "args": {}})", R"({"command": "x", "args": {})",
                           R"({"command": "x"} trailing)", "{\"command\": \"x\", \"args\": {\"t\": \"\\ud800\"}}"}) {
    EXPECT_EQ(refusal(text), malformed) << text;
  }
}

// Copying, printing and destroying a value recurse once per level: a call 100,000 levels deep
// overflowed the main thread's stack. The limit holds for arrays and objects alike, wherever
// they are in the call, and a call at the limit is whole.
TEST(CallRequest, RefusesACallNestedTooDeeplyAndKeepsOneAtTheLimit) {
  const std::string too_deep = "malformed call: arrays and objects nested more than 128 deep";
  struct Case {
    std::string name;
    std::string text;
    std::string answer;  // "(accepted)" or the refusal
  };
  // The call's own object and "args" are two levels.
  const Case cases[] = {
      {"arrays at the limit", R"({"command":"c","args":{"x":)" + nested_arrays(126) + "}}", "(accepted)"},
      {"arrays one level more", R"({"command":"c","args":{"x":)" + nested_arrays(127) + "}}", too_deep},
      {"objects at the limit", R"({"command":"c","args":)" + nested_objects(127) + "}", "(accepted)"},
      {"objects one level more", R"({"command":"c","args":)" + nested_objects(128) + "}", too_deep},
      {"100,000 arrays", R"({"command":"c","args":{"x":)" + nested_arrays(100000) + "}}", too_deep},
      {"100,000 objects", R"({"command":"c","args":{"x":)" + nested_objects(100000) + "}}", too_deep},
      {"100,000 arrays, never closed", R"({"command":"c","args":{"x":)" + std::string(100000, '['), too_deep},
      {"100,000 arrays as the call", nested_arrays(100000), too_deep},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refusal(c.text), c.answer) << c.name;
  }
  // At the limit the value can be copied and printed like any other.
  const CallRequest deepest = accepted(R"({"command":"c","args":{"x":)" + nested_arrays(126) + "}}");
  const Json copy = deepest.args;
  EXPECT_EQ(copy.dump(), "{\"x\":" + nested_arrays(126) + "}");
}

// The JSON library would keep the second of two members with one name; a call with one is
// refused, and when the member is inside an argument the answer names that argument and where
// in it the member is, as the argument decoders name the element of a bad list.
TEST(CallRequest, RefusesAMemberNamedTwiceNamingWhereItIs) {
  struct Case {
    const char* text;
    std::string answer;                        // "(accepted)" or the refusal
    std::optional<app::ArgumentFault> fault;  // when accepted
  };
  const Case cases[] = {
      {R"({"command": "export_hashes", "args": {"format": "csv", "defaultFileName": "a.csv",
          "hashes": [{"type": "a", "type": "b", "hash": "00"}]}})",
       "(accepted)", app::ArgumentFault{"hashes", "element 0: duplicate field `type`"}},
      {R"({"command": "export_hashes", "args": {"hashes": [["MD5", "00"], {"type": "a", "hash": "00"},
          {"hash": "00", "type": "a", "hash": "01"}]}})",
       "(accepted)", app::ArgumentFault{"hashes", "element 2: duplicate field `hash`"}},
      {R"({"command": "export_hashes", "args": {"format": "csv", "format": "txt"}})", "(accepted)",
       app::ArgumentFault{"format", "duplicate field `format`"}},
      {R"({"command": "calculate_text_hash", "args": {"options": {"md5": true, "md5": false}}})", "(accepted)",
       app::ArgumentFault{"options", "duplicate field `md5`"}},
      {R"({"command": "c", "args": {"x": {"y": [1, {"z": 1, "z": 2}]}}})", "(accepted)",
       app::ArgumentFault{"x", "field `y`, element 1: duplicate field `z`"}},
      // The command may come last, and only the first duplicate is told.
      {R"({"args": {"a": {"b": 1, "b": 2}, "c": {"d": 1, "d": 2}}, "command": "c"})", "(accepted)",
       app::ArgumentFault{"a", "duplicate field `b`"}},
      // Outside any argument the call itself is malformed.
      {R"({"command": "a", "command": "b", "args": {}})", "malformed call: duplicate field `command`", std::nullopt},
      {R"({"command": "c", "args": {}, "args": {}})", "malformed call: duplicate field `args`", std::nullopt},
      {R"({"command": "c", "other": {"k": 1, "k": 2}})", "malformed call: duplicate field `k`", std::nullopt},
      {R"({"command": "c", "args": [{"k": 1, "k": 2}]})", "malformed call: duplicate field `k`", std::nullopt},
      {R"([{"k": 1, "k": 2}])", "malformed call: duplicate field `k`", std::nullopt},
      // A text that is not JSON after all is malformed whatever came before.
      {R"({"command": "c", "args": {"a": 1, "a": 2})", malformed, std::nullopt},
      // The same name in different objects, or in another case, is no duplicate.
      {R"({"command": "export_hashes", "args": {"hashes": [{"type": "a", "hash": "1"}, {"type": "b", "hash": "2"}],
          "Hashes": [], "x": {"hashes": 1}}})",
       "(accepted)", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refusal(c.text), c.answer) << c.text;
    if (c.answer == "(accepted)") {
      const CallRequest call = accepted(c.text);
      ASSERT_EQ(call.fault.has_value(), c.fault.has_value()) << c.text;
      if (c.fault) {
        EXPECT_EQ(call.fault->key, c.fault->key) << c.text;
        EXPECT_EQ(call.fault->reason, c.fault->reason) << c.text;
      }
    }
  }
}

// Json's own insert looks through every member before adding one, which made an object of
// 40,000 members cost 800 million comparisons on the main thread. Large objects are read whole,
// in order, and a duplicate among many members is still found.
TEST(CallRequest, ReadsAnObjectOfManyMembersWholeAndFindsADuplicateAmongThem) {
  constexpr std::size_t members = 40000;
  std::string object = "{";
  for (std::size_t i = 0; i < members; ++i) object += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  const std::string call = R"({"command": "c", "args": {"options": )";

  const CallRequest whole = accepted(call + object.substr(0, object.size() - 1) + "}}}");
  ASSERT_EQ(whole.fault, std::nullopt);
  const Json& options = whole.args.at("options");
  ASSERT_EQ(options.size(), members);
  std::size_t expected = 0;
  for (const auto& [name, value] : options.items()) {
    ASSERT_EQ(name, "k" + std::to_string(expected));
    ASSERT_EQ(value, expected);
    ++expected;
  }
  EXPECT_EQ(options.find("k39999")->get<std::size_t>(), 39999u);

  for (const std::size_t repeated : {0, 3, 17, 20000, 39999}) {
    const std::string name = "k" + std::to_string(repeated);
    const CallRequest twice = accepted(call + object + "\"" + name + "\":-1}}}");
    ASSERT_TRUE(twice.fault.has_value()) << name;
    EXPECT_EQ(twice.fault->key, "options");
    EXPECT_EQ(twice.fault->reason, "duplicate field `" + name + "`");
  }
}

}  // namespace
}  // namespace tarnwick::shell
