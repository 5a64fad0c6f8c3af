/*
 * The tests parse a call's arguments and pass them to adopt, which swaps the page's own channel
 * number for a shell-wide id in place. page_id maps that id back to the page's number, or gives
 * nullopt once end_call or forget_all has dropped it. Each test builds its own registry, so no ids
 * carry over between tests.
 */
#include "shell/channel_registry.h"

#include <gtest/gtest.h>

namespace tarnwick::shell {
namespace {

// at throws when the key or the channel marker is missing, so an argument that lost its reference
// form fails the test instead of yielding a default id.
app::ChannelId shell_id(const Json& args, const char* key) { return args.at(key).at(app::channel_key).get<app::ChannelId>(); }

TEST(ChannelRegistry, GivesEachChannelOfACallItsOwnShellWideId) {
  ChannelRegistry registry;
  Json first = Json::parse(R"({"filePath": "/tmp/a", "onProgress": {"__channel": 1}, "calcId": 7})");
  Json second = Json::parse(R"({"onProgress": {"__channel": 1}, "other": {"__channel": 2}})");
  registry.adopt(10, first);
  registry.adopt(11, second);

  const auto a = shell_id(first, "onProgress");
  const auto b = shell_id(second, "onProgress");
  const auto c = shell_id(second, "other");
  // Both calls number their channel 1, so ids taken straight from the page would make a and b
  // equal here.
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_EQ(registry.page_id(a), 1u);
  EXPECT_EQ(registry.page_id(b), 1u);
  EXPECT_EQ(registry.page_id(c), 2u);
  // Other values pass unchanged.
  EXPECT_EQ(first.at("filePath"), "/tmp/a");
  EXPECT_EQ(first.at("calcId"), 7);
}

TEST(ChannelRegistry, ForgetsTheChannelsOfAnAnsweredCallOnly) {
  ChannelRegistry registry;
  Json first = Json::parse(R"({"onProgress": {"__channel": 1}})");
  Json second = Json::parse(R"({"onProgress": {"__channel": 2}})");
  registry.adopt(1, first);
  registry.adopt(2, second);
  registry.end_call(1);
  EXPECT_EQ(registry.page_id(shell_id(first, "onProgress")), std::nullopt);
  EXPECT_EQ(registry.page_id(shell_id(second, "onProgress")), 2u);
  registry.end_call(1);  // a second answer for the same call changes nothing
  EXPECT_EQ(registry.page_id(shell_id(second, "onProgress")), 2u);
}

TEST(ChannelRegistry, AReloadedPageReachesNoOldChannelAndReusesNoId) {
  ChannelRegistry registry;
  Json old_page = Json::parse(R"({"onProgress": {"__channel": 1}})");
  registry.adopt(1, old_page);
  registry.forget_all();
  Json new_page = Json::parse(R"({"onProgress": {"__channel": 1}})");
  registry.adopt(2, new_page);
  EXPECT_EQ(registry.page_id(shell_id(old_page, "onProgress")), std::nullopt);
  // The old arguments still hold the id given before forget_all. If numbering began again, that id
  // would now lead to the new page's channel 1.
  EXPECT_NE(shell_id(old_page, "onProgress"), shell_id(new_page, "onProgress"));
  EXPECT_EQ(registry.page_id(shell_id(new_page, "onProgress")), 1u);
}

TEST(ChannelRegistry, LeavesAnythingThatIsNotAChannelReferenceAlone) {
  ChannelRegistry registry;
  // These are near misses: a reference must be the whole value of a top-level argument, with a
  // non-negative integer and no second key.
  const char* texts[] = {
      R"({"onProgress": {"__channel": -1}})",
      R"({"onProgress": {"__channel": "1"}})",
      R"({"onProgress": {"__channel": 1.5}})",
      R"({"onProgress": {"__channel": 1, "extra": true}})",
      R"({"nested": {"inner": {"__channel": 1}}})",
      R"({"list": [{"__channel": 1}]})",
      R"([{"__channel": 1}])",
      R"(null)",
  };
  for (const char* text : texts) {
    Json args = Json::parse(text);
    registry.adopt(1, args);
    EXPECT_EQ(args, Json::parse(text)) << text;
  }
}

}  // namespace
}  // namespace tarnwick::shell
