/*
 * Checks how Arguments reads the JSON arguments of a command: the values its readers accept, what
 * the optional ones give for an absent or null key, and the exact wording of the ArgumentError
 * thrown for the rest. Each test sets up a command name and a Json value and calls the readers on
 * an Arguments made from them. Refusals go through error_of, which turns the exception into text
 * that can be compared. The tests for ids and titles run tables of cases in which an empty error
 * marks an accepted value.
 */
#include "app/arguments.h"

#include <gtest/gtest.h>

namespace tarnwick::app {
namespace {

// Returns "(accepted)" when nothing is thrown, so a value taken by mistake shows up as a plain
// mismatch with the expected message. Only ArgumentError is caught; any other exception fails the
// test by itself.
template <typename Read>
std::string error_of(Read&& read) {
  try {
    read();
  } catch (const ArgumentError& error) {
    return error.what();
  }
  return "(accepted)";
}

TEST(Arguments, MissingRequiredKeyNamesKeyAndCommand) {
  const std::string command = "export_hashes";
  const Json args = Json::object();
  Arguments arguments(command, args);
  // The whole message is compared. The command appears in it twice, once in the common prefix and
  // once in the reason for a missing key.
  EXPECT_EQ(error_of([&] { arguments.required_string("format"); }),
            "invalid args `format` for command `export_hashes`: command export_hashes missing required key format");
}

TEST(Arguments, ACallWithoutAnObjectCountsAsEmpty) {
  const std::string command = "cancel_file_hash";
  // Null, an array and a string: the optional reader must find no key in any of them, and must not
  // throw.
  for (const Json& args : {Json(), Json::array(), Json("x")}) {
    Arguments arguments(command, args);
    EXPECT_EQ(arguments.optional_id("calcId"), std::nullopt);
  }
}

TEST(Arguments, Ids) {
  const std::string command = "cancel_file_hash";
  struct Case {
    const char* args;
    std::optional<std::uint64_t> id;
    const char* error;  // empty when accepted
  };
  // Zero has to come back as an id and not as absence, and 18446744073709551615 is the largest
  // 64-bit value. 2.0 is refused although it is whole, because the reader goes by the kind of
  // number and not by its value.
  const Case cases[] = {
      {R"({})", std::nullopt, ""},
      {R"({"calcId": null})", std::nullopt, ""},
      {R"({"calcId": 0})", 0, ""},
      {R"({"calcId": 18446744073709551615})", UINT64_MAX, ""},
      {R"({"calcId": -1})", std::nullopt,
       "invalid args `calcId` for command `cancel_file_hash`: invalid value: integer `-1`, expected an unsigned "
       "64-bit integer"},
      {R"({"calcId": 1.5})", std::nullopt,
       "invalid args `calcId` for command `cancel_file_hash`: invalid value: floating point `1.5`, expected an "
       "unsigned 64-bit integer"},
      {R"({"calcId": 2.0})", std::nullopt,
       "invalid args `calcId` for command `cancel_file_hash`: invalid value: floating point `2.0`, expected an "
       "unsigned 64-bit integer"},
      {R"({"calcId": "7"})", std::nullopt,
       "invalid args `calcId` for command `cancel_file_hash`: invalid type: string, expected an unsigned 64-bit "
       "integer"},
  };
  for (const Case& c : cases) {
    // Parsing from text keeps the kinds of number apart as a real call would: 2.0 arrives as
    // floating point, -1 as a signed integer.
    const Json args = Json::parse(c.args);
    Arguments arguments(command, args);
    if (*c.error == '\0') {
      EXPECT_EQ(arguments.optional_id("calcId"), c.id) << c.args;
    } else {
      // error_of returns a std::string, so this compares characters and not pointers.
      EXPECT_EQ(error_of([&] { arguments.optional_id("calcId"); }), c.error) << c.args;
    }
  }
}

TEST(Arguments, WrongTypesCarryTheReadersDescription) {
  const std::string command = "calculate_text_hash";
  const Json args = Json::parse(R"({"text": 5, "options": {"md5": "true"}, "onProgress": {"id": 3}})");
  Arguments arguments(command, args);
  // The reason here is the JSON library's own text, number included, so a library version that
  // words it differently breaks this expectation.
  EXPECT_EQ(error_of([&] { arguments.required_string("text"); }),
            "invalid args `text` for command `calculate_text_hash`: [json.exception.type_error.302] type must be "
            "string, but is number");
  // The options are an object as required; it is the value inside that has the wrong type, and the
  // message names that option.
  EXPECT_EQ(error_of([&] { arguments.required_options("options"); }),
            "invalid args `options` for command `calculate_text_hash`: option 'md5' must be a boolean, but is string");
  // The value is an object, but without the `__channel` member that marks a channel, so being an
  // object is not enough.
  EXPECT_EQ(error_of([&] { arguments.required_channel("onProgress"); }),
            "invalid args `onProgress` for command `calculate_text_hash`: expected a channel, found object");
}

TEST(Arguments, OptionalStringsAndFlagsAreAbsentOrNullOrTheirOwnType) {
  const std::string command = "shell:open_file_dialog";
  // `directory` is null and is read below both as a string and as a flag: null has no type of its
  // own and counts as absent for either reader, and for present().
  const Json args = Json::parse(R"({"title": "Pick", "multiple": true, "directory": null, "name": 3, "flag": "yes"})");
  Arguments arguments(command, args);
  EXPECT_EQ(arguments.optional_string("title"), "Pick");
  EXPECT_EQ(arguments.optional_string("missing"), std::nullopt);
  EXPECT_EQ(arguments.optional_string("directory"), std::nullopt);
  EXPECT_TRUE(arguments.optional_flag("multiple"));
  EXPECT_FALSE(arguments.optional_flag("directory"));
  EXPECT_FALSE(arguments.optional_flag("missing"));
  EXPECT_TRUE(arguments.present("multiple"));
  EXPECT_FALSE(arguments.present("directory"));
  EXPECT_EQ(error_of([&] { arguments.optional_string("name"); }),
            "invalid args `name` for command `shell:open_file_dialog`: expected a string, found number");
  EXPECT_EQ(error_of([&] { arguments.optional_flag("flag"); }),
            "invalid args `flag` for command `shell:open_file_dialog`: expected a boolean, found string");
}

TEST(Arguments, ATitleIsOneLineOfAtMostTwoHundredCharactersWithoutControls) {
  const std::string command = "export_hashes";
  const std::string prefix = "invalid args `dialogTitle` for command `export_hashes`: ";
  struct Case {
    Json args;
    std::optional<std::string> title;
    std::string error;  // empty when accepted
  };
  const std::string two_hundred = std::string(199, 'a') + "\xc3\xa9";  // 201 bytes, 200 characters
  // The outcomes on both sides of the limit differ by one character: 200 pass although they take
  // 201 bytes, and one more `b` is refused. The accepted title with a dash and CJK characters
  // contains bytes between 0x80 and 0x9f, so a check for control characters that looked at single
  // bytes would wrongly refuse it. \xc2\x85 is U+0085, a real control character in that range.
  const Case cases[] = {
      {Json::object(), std::nullopt, ""},
      {{{"dialogTitle", nullptr}}, std::nullopt, ""},
      {{{"dialogTitle", "Save the Results"}}, "Save the Results", ""},
      {{{"dialogTitle", "Ergebnisse speichern \xe2\x80\x94 \xe7\xb5\x90\xe6\x9e\x9c"}},
       "Ergebnisse speichern \xe2\x80\x94 \xe7\xb5\x90\xe6\x9e\x9c", ""},
      {{{"dialogTitle", two_hundred}}, two_hundred, ""},
      {{{"dialogTitle", two_hundred + "b"}}, std::nullopt, "invalid value: a title of more than 200 characters"},
      {{{"dialogTitle", ""}}, std::nullopt, "invalid value: an empty title"},
      {{{"dialogTitle", "Save\nthe Results"}}, std::nullopt, "invalid value: a title with a control character"},
      {{{"dialogTitle", "Save\tthe Results"}}, std::nullopt, "invalid value: a title with a control character"},
      {{{"dialogTitle", "Save\x7f"}}, std::nullopt, "invalid value: a title with a control character"},
      {{{"dialogTitle", "Save \xc2\x85 NEL"}}, std::nullopt, "invalid value: a title with a control character"},
      {{{"dialogTitle", 7}}, std::nullopt, "expected a string, found number"},
  };
  for (const Case& c : cases) {
    Arguments arguments(command, c.args);
    if (c.error.empty()) {
      EXPECT_EQ(arguments.optional_title("dialogTitle"), c.title) << c.args.dump();
    } else {
      // The table holds only the reason, and the prefix with the key and command is added here.
      EXPECT_EQ(error_of([&] { arguments.optional_title("dialogTitle"); }), prefix + c.error) << c.args.dump();
    }
  }
  // The characters U+00A0 and above that share the C1 controls' lead byte are text.
  const Json nbsp = {{"dialogTitle", "Save\xc2\xa0the Results"}};
  EXPECT_EQ(Arguments(command, nbsp).optional_title("dialogTitle"), "Save\xc2\xa0the Results");
}

TEST(Arguments, ChannelsAndOptionsDecode) {
  const std::string command = "calculate_file_hash";
  // The counterpart of the refused channel above: the id is the number under `__channel`.
  const Json args = Json::parse(R"({"onProgress": {"__channel": 42}, "options": {"crc32": true}})");
  Arguments arguments(command, args);
  EXPECT_EQ(arguments.required_channel("onProgress"), 42u);
  EXPECT_TRUE(arguments.required_options("options").is_enabled(hasher::Algorithm::crc32));
}

}  // namespace
}  // namespace tarnwick::app
