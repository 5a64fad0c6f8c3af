/*
 * Feeds parsed JSON to decode_hash_list and holds what it accepts, as objects or as [type, hash]
 * pairs, and the exact message of InvalidHashList for what it refuses.
 */
#include "wire/hash_list_json.h"

#include <gtest/gtest.h>

namespace tarnwick::hasher {
namespace {

TEST(HashList, AcceptedForms) {
  struct Case {
    const char* json;
    std::vector<HashResult> results;
  };
  // Member order and extra members do not matter, both forms may mix in one list, and empty
  // strings pass. Repeats are kept in their place: B, A, B stays three results.
  const Case cases[] = {
      {R"([])", {}},
      {R"([{"type": "MD5", "hash": "d41d"}])", {{"MD5", "d41d"}}},
      {R"([{"hash": "d41d", "type": "MD5", "extra": [1, 2], "size": 3}])", {{"MD5", "d41d"}}},
      {R"([["SHA-1", "da39"]])", {{"SHA-1", "da39"}}},
      {R"([["B", "2"], {"type": "A", "hash": "1"}, ["B", "2"]])", {{"B", "2"}, {"A", "1"}, {"B", "2"}}},
      {R"([{"type": "", "hash": ""}])", {{"", ""}}},
      {R"([["a, \"b\" <c>", "\u00e9\n"]])", {{"a, \"b\" <c>", "\xc3\xa9\n"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_hash_list(Json::parse(c.json)), c.results) << c.json;
}

TEST(HashList, RejectedFormsNameWhatIsWrong) {
  struct Case {
    const char* json;
    const char* reason;
  };
  // Elements are counted from zero, so a fault in the second is reported as element 1. The first
  // case is a valid element without its array, and "TYPE" shows that member names are matched by
  // case.
  const Case cases[] = {
      {R"({"type": "MD5", "hash": "d41d"})", "expected an array, but is object"},
      {R"(null)", "expected an array, but is null"},
      {R"("MD5")", "expected an array, but is string"},
      {R"([{"hash": "d41d"}])", "element 0: missing field `type`"},
      {R"([{"type": "MD5"}])", "element 0: missing field `hash`"},
      {R"([{"type": "MD5", "hash": "1"}, {"TYPE": "MD5", "hash": "1"}])", "element 1: missing field `type`"},
      {R"([{"type": 5, "hash": "1"}])", "element 0: field `type` must be a string, but is number"},
      {R"([{"type": "MD5", "hash": null}])", "element 0: field `hash` must be a string, but is null"},
      {R"([["MD5", "1", "x"]])", "element 0: invalid length 3, expected an array of two strings [type, hash]"},
      {R"([["MD5"]])", "element 0: invalid length 1, expected an array of two strings [type, hash]"},
      {R"([[], ["a", "b"]])", "element 0: invalid length 0, expected an array of two strings [type, hash]"},
      {R"([["a", "b"], ["MD5", 1]])", "element 1: hash (item 1) must be a string, but is number"},
      {R"([[true, "1"]])", "element 0: type (item 0) must be a string, but is boolean"},
      {R"([["a", "b"], "MD5: 1"])", "element 1: expected an object {type, hash} or an array [type, hash], but is string"},
      {R"([42])", "element 0: expected an object {type, hash} or an array [type, hash], but is number"},
  };
  for (const Case& c : cases) {
    try {
      (void)decode_hash_list(Json::parse(c.json));
      // Reached only when nothing was thrown; without it a wrongly accepted list would pass
      // unnoticed. It records the failure and lets the loop go on to the next case.
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const InvalidHashList& error) {
      // Both sides are C strings, so EXPECT_STREQ compares their text where EXPECT_EQ would
      // compare pointers.
      EXPECT_STREQ(error.what(), c.reason) << c.json;
    }
  }
}

}  // namespace
}  // namespace tarnwick::hasher
