/*
 * Feeds JSON text to decode_hash_options, either as an object of named options or as an array of
 * booleans by position, then checks the labels of the hashers built from it or the message of the
 * InvalidOptions it throws.
 */
#include "wire/hash_options_json.h"

#include <gtest/gtest.h>

#include "hasher/algorithm_hasher.h"

namespace tarnwick::hasher {
namespace {

std::vector<std::string> labels_for(const char* json_text) {
  std::vector<std::string> labels;
  for (auto& hasher : build_hashers(decode_hash_options(Json::parse(json_text)))) {
    labels.push_back(std::string(info(hasher.algorithm()).label));
  }
  return labels;
}

TEST(HashOptions, AcceptedForms) {
  struct Case {
    const char* json;
    std::vector<std::string> labels;
  };
  // Unknown keys are ignored even when their value is not a boolean, and a short array leaves the
  // remaining algorithms off. Array index 0 selects MD4, 2 selects SHA-1 and 18 selects XXH3-64.
  const Case cases[] = {
      {R"({})", {}},
      {R"({"sha256": true, "notAnAlgorithm": 5})", {"SHA-256"}},
      {R"({"md5": false, "crc32": true, "md4": true})", {"MD4", "CRC32"}},
      {R"([])", {}},
      {R"([true, false, true])", {"MD4", "SHA-1"}},
      {R"([false, false, false, false, false, false, false, false, false, false, false, false, false,
           false, false, false, false, false, true])", {"XXH3-64"}},
  };
  for (const Case& c : cases) EXPECT_EQ(labels_for(c.json), c.labels) << c.json;
}

TEST(HashOptions, AllNineteenKeysGiveNineteenHashersInResultOrder) {
  Json all = Json::object();
  for (const AlgorithmInfo& row : catalogue) all[std::string(row.key)] = true;
  const auto labels = labels_for(all.dump().c_str());
  // A wrong count ends the test here, so front() and back() are not called on an empty vector.
  ASSERT_EQ(labels.size(), algorithm_count);
  // Result order differs from array order: SHA-224 leads here, although MD4 holds array index 0.
  EXPECT_EQ(labels.front(), "SHA-224");
  EXPECT_EQ(labels.back(), "XXH3-64");
}

TEST(HashOptions, RejectedFormsNameWhatIsWrong) {
  struct Case {
    const char* json;
    const char* reason_part;
  };
  // Strings, numbers and null are not converted to booleans, and the length limit applies even
  // when every element is false.
  const Case cases[] = {
      {R"({"md5": "true"})", "option 'md5' must be a boolean, but is string"},
      {R"({"sha1": 1})", "option 'sha1' must be a boolean, but is number"},
      {R"({"crc8": null})", "option 'crc8' must be a boolean, but is null"},
      {R"([true, "x"])", "options element 1 must be a boolean, but is string"},
      {R"([false, false, false, false, false, false, false, false, false, false, false, false, false,
           false, false, false, false, false, false, false])", "options array has 20 elements, at most 19"},
      {R"("md5")", "options must be an object or an array, but is string"},
      {R"(null)", "options must be an object or an array, but is null"},
  };
  for (const Case& c : cases) {
    try {
      decode_hash_options(Json::parse(c.json));
      // Records a failure without throwing, so the remaining cases still run.
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const InvalidOptions& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason_part), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace tarnwick::hasher
