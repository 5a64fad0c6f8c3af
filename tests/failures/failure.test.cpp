/*
 * Tests how coded failures are built: a code picks an English form, values fill its placeholders,
 * and the result keeps message, code and parameters together. The builders go from the plain one
 * to those that take a system error or another failure as the reason. Names of errno values are
 * compared with glibc's where it is the C library. The last test holds the documentation and the
 * page's English messages against the core's table, so a changed text has to be changed in all
 * three.
 */
#include "failures/failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/os.h"

namespace tarnwick::failures {
namespace {

// A file that cannot be opened gives an empty string; the callers notice at the heading search or
// the JSON parse that follows.
std::string read_text(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The placeholders of a text, in order: {reason}, {name}...
std::vector<std::string> placeholders(std::string_view text) {
  static const std::regex placeholder(R"(\{(\w+)\})");
  std::vector<std::string> names;
  // The regex iterators point into the searched string, so this copy has to outlive the loop.
  const std::string whole(text);
  for (auto it = std::sregex_iterator(whole.begin(), whole.end(), placeholder); it != std::sregex_iterator(); ++it) {
    names.push_back((*it)[1]);
  }
  return names;
}

TEST(Failures, EveryCodeHasItsOwnNameAndAnEnglishForm) {
  std::set<std::string_view> names;
  for (const Code code : all_codes()) {
    const std::string_view name = code_name(code);
    // Lower-case words joined by single underscores: path_is_directory passes, a digit or a
    // doubled or trailing underscore fails.
    EXPECT_TRUE(std::regex_match(std::string(name), std::regex("[a-z]+(_[a-z]+)*"))) << name;
    EXPECT_TRUE(names.insert(name).second) << name << " twice";
    EXPECT_FALSE(english_form(code).empty()) << name;
  }
  // A fixed count, so adding or dropping a code means changing this number too.
  EXPECT_EQ(names.size(), 48u);
}

TEST(Failures, TheTextIsTheEnglishFormWithItsValuesInPlace) {
  const Failure signature = failure(Code::list_is_signature, {{"name", "SHA256SUMS"}});
  EXPECT_EQ(signature.message, "This is a signature of SHA256SUMS; open the list itself");
  EXPECT_EQ(signature.code, Code::list_is_signature);
  EXPECT_EQ(signature.parameters, (std::vector<Parameter>{{"name", "SHA256SUMS"}}));

  // A value is put in as it is, never read for placeholders itself.
  EXPECT_EQ(failure(Code::list_is_signature, {{"name", "{name} $1 {reason}"}}).message,
            "This is a signature of {name} $1 {reason}; open the list itself");
  EXPECT_EQ(failure(Code::path_is_directory).message, "Selected path is a directory, not a file");
  EXPECT_EQ(failure(Code::list_too_large, {{"megabytes", "64"}}).message, "Checksum list is larger than 64 MB");
  EXPECT_EQ(failure_with_reason(Code::file_read_failed, "std::bad_alloc").parameters,
            (std::vector<Parameter>{{"reason", "std::bad_alloc"}}));
}

TEST(Failures, AnErrorWhoseReasonIsAnotherKeepsItAsItsCause) {
  // The inner failure's whole message becomes the outer reason, so the prefixes chain: "The key
  // file cannot be read: Failed to open file: " and then the system's text.
  const Failure unreadable = failure_caused_by(Code::key_file_unreadable, system_failure(Code::file_open_failed, EACCES));
  const std::string inner = "Failed to open file: " + platform::error_text(EACCES);
  EXPECT_EQ(unreadable.message, "The key file cannot be read: " + inner);
  EXPECT_EQ(unreadable.code, Code::key_file_unreadable);
  EXPECT_EQ(unreadable.parameters, (std::vector<Parameter>{{"reason", inner}}));
  ASSERT_NE(unreadable.cause, nullptr);
  EXPECT_EQ(unreadable.cause->code, Code::file_open_failed);
  // The errno entry stays with the inner failure; the outer one carries only the reason.
  EXPECT_EQ(unreadable.cause->parameters,
            (std::vector<Parameter>{{"reason", platform::error_text(EACCES)}, {"errno", "EACCES"}}));

  // A reason outside the table is the text alone.
  const Failure given = failure_caused_by(Code::key_file_given, Failure("gpg could not read the key file: EOF"));
  EXPECT_EQ(given.message, "The key file given: gpg could not read the key file: EOF");
  EXPECT_EQ(given.parameters, (std::vector<Parameter>{{"reason", "gpg could not read the key file: EOF"}}));
  EXPECT_EQ(given.cause, nullptr);
}

TEST(Failures, ASystemErrorGivesItsTextAndItsName) {
  struct Case {
    int error;
    const char* name;
  };
  for (const Case c : {Case{ENOENT, "ENOENT"}, Case{EACCES, "EACCES"}, Case{EISDIR, "EISDIR"}, Case{EIO, "EIO"},
                       Case{ENOSPC, "ENOSPC"}, Case{EROFS, "EROFS"}, Case{ELOOP, "ELOOP"},
                       Case{ENAMETOOLONG, "ENAMETOOLONG"}}) {
    const Failure made = system_failure(Code::file_open_failed, c.error);
    // The system's wording is asked for, not written out, so the test does not depend on how a
    // platform phrases it.
    const std::string reason = platform::error_text(c.error);
    EXPECT_EQ(made.message, "Failed to open file: " + reason);
    EXPECT_EQ(made.parameters, (std::vector<Parameter>{{"reason", reason}, {"errno", c.name}}));
  }
  // An error without a name has its text alone.
  const Failure unnamed = system_failure(Code::file_read_failed, 4095);
  EXPECT_EQ(unnamed.message, "Failed to read file: " + platform::error_text(4095));
  EXPECT_EQ(unnamed.parameters, (std::vector<Parameter>{{"reason", platform::error_text(4095)}}));
}

#ifdef __GLIBC__
// glibc's own names (strerrorname_np, glibc 2.32) as the oracle for every value it knows.
TEST(Failures, ErrnoNamesAreTheSystemsOwn) {
  // Counted because the loop skips values without a name and would otherwise pass with no names at
  // all.
  int named = 0;
  for (int error = 1; error < 256; ++error) {
    const auto name = errno_name(error);
    if (!name) continue;
    ++named;
    const char* system_name = ::strerrorname_np(error);
    ASSERT_NE(system_name, nullptr) << *name;
    // Where two macros share a value, as EAGAIN and EWOULDBLOCK do on Linux, a name given by the
    // core has to be the one glibc picks.
    EXPECT_EQ(*name, system_name) << error;
  }
  EXPECT_GE(named, 30);
  EXPECT_EQ(errno_name(0), std::nullopt);
  EXPECT_EQ(errno_name(-1), std::nullopt);
}
#endif

// The table is written out twice more, for people (docs/commands.md) and for the page (the
// message tables, whose English one must say what the core says): all three must agree.
TEST(Failures, TheDocumentedTableAndThePagesEnglishTableAgreeWithTheCore) {
  const std::string whole = read_text(TARNWICK_COMMANDS_DOCUMENT);
  const std::size_t section = whole.find("\n## Errors\n");
  ASSERT_NE(section, std::string::npos);
  // Searching from section + 1 steps over this heading's own newline, which would match at once.
  // If no section follows, npos minus section still reaches past the end, and substr stops at the
  // end of the text.
  const std::string document = whole.substr(section, whole.find("\n## ", section + 1) - section);
  // A match ends at the bar that closes the third column and leaves the line's newline unread,
  // because the next row's match has to begin with it. The values column may be empty.
  static const std::regex row(R"(\n\| `([a-z_]+)` \| ([^|\n]+?) \| ([^|\n]*?) \|)");
  std::map<std::string, std::string> documented;
  std::map<std::string, std::string> documented_values;
  for (auto it = std::sregex_iterator(document.begin(), document.end(), row); it != std::sregex_iterator(); ++it) {
    documented[(*it)[1]] = (*it)[2];
    documented_values[(*it)[1]] = (*it)[3];
  }

  const nlohmann::json english = nlohmann::json::parse(read_text(TARNWICK_ENGLISH_MESSAGES));
  std::set<std::string> page_codes;
  for (const auto& [key, text] : english.items()) {
    // rfind at position 0 is a prefix test, and the prefix has six characters:
    // error.path_is_directory gives path_is_directory.
    if (key.rfind("error.", 0) == 0) page_codes.insert(key.substr(6));
  }

  std::set<std::string> core_codes;
  for (const Code code : all_codes()) {
    const std::string name(code_name(code));
    core_codes.insert(name);
    // For an undocumented code operator[] adds an empty entry, which fails this comparison.
    EXPECT_EQ(documented[name], english_form(code)) << name;
    for (const std::string& value : placeholders(english_form(code))) {
      // Checked one way only: the document may list values that the text does not show, such as
      // errno.
      EXPECT_NE(documented_values[name].find("`" + value + "`"), std::string::npos) << name << " " << value;
    }
    // On a const json, operator[] with an absent key is undefined behaviour, so the key's presence
    // is settled first.
    ASSERT_TRUE(english.contains("error." + name)) << name;
    EXPECT_EQ(english["error." + name].get<std::string>(), english_form(code)) << name;
  }
  EXPECT_EQ(page_codes, core_codes);
  // By now each core code has an entry in documented, so a larger size means a row for a code the
  // core does not have.
  EXPECT_EQ(documented.size(), core_codes.size());

  // The page's texts of the system errors it translates: the system's own English words.
  int errno_texts = 0;
  for (const auto& [key, text] : english.items()) {
    if (key.rfind("errno.", 0) != 0) continue;
    ++errno_texts;
    bool known = false;
    for (int error = 1; error < 256 && !known; ++error) {
      if (errno_name(error) == key.substr(6)) {
        known = true;
        EXPECT_EQ(text.get<std::string>(), platform::error_text(error)) << key;
      }
    }
    EXPECT_TRUE(known) << key << " names no errno value the core gives";
  }
  // Without this count the loop would also pass on a page that has no errno texts.
  EXPECT_EQ(errno_texts, 8);
}

}  // namespace
}  // namespace tarnwick::failures
