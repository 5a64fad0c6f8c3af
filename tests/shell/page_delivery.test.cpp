/*
 * The tests queue messages and events, take them as one script that calls the page with a JSON
 * array, and parse that array back to check order and content. Taking the script empties the
 * queue.
 */
#include "shell/page_delivery.h"

#include <gtest/gtest.h>

namespace tarnwick::shell {
namespace {

Json batch_of(const std::string& script) {
  const std::string prefix = "window.__TARNWICK__.__deliver(";
  EXPECT_TRUE(script.starts_with(prefix)) << script;
  EXPECT_TRUE(script.ends_with(");")) << script;
  // The final 2 is the length of ");", so only the array is left to parse.
  return Json::parse(script.substr(prefix.size(), script.size() - prefix.size() - 2));
}

TEST(PageDelivery, KeepsMessagesAndEventsInOrderInOneBatch) {
  PageDelivery delivery;
  EXPECT_TRUE(delivery.empty());
  delivery.add_message(3, Json{{"bytesProcessed", 10}, {"totalBytes", 100}, {"percentage", 10.0}});
  delivery.add_event("enter", Json{{"type", "enter"}, {"paths", {"/tmp/a b"}}});
  delivery.add_message(3, Json{{"bytesProcessed", 100}, {"totalBytes", 100}, {"percentage", 100.0}});
  EXPECT_FALSE(delivery.empty());

  const Json batch = batch_of(delivery.take_script());
  ASSERT_EQ(batch.size(), 3u);
  EXPECT_EQ(batch[0].at("channel"), 3);
  EXPECT_EQ(batch[0].at("message").at("bytesProcessed"), 10);
  EXPECT_EQ(batch[1].at("event"), "enter");
  EXPECT_EQ(batch[1].at("payload").at("paths")[0], "/tmp/a b");
  EXPECT_EQ(batch[2].at("message").at("bytesProcessed"), 100);
  EXPECT_TRUE(delivery.empty());
  // Taking from an empty queue still gives a complete call, with [] as its argument.
  EXPECT_EQ(batch_of(delivery.take_script()), Json::array());
}

TEST(PageDelivery, ScriptSurvivesQuotesAndInvalidUtf8InFileNames) {
  PageDelivery delivery;
  delivery.add_event("drop", Json{{"paths", {"/tmp/\");alert(1);//", std::string("/tmp/bad\xff name")}}});
  const Json batch = batch_of(delivery.take_script());
  EXPECT_EQ(batch[0].at("payload").at("paths")[0], "/tmp/\");alert(1);//");
  // The byte FF never occurs in UTF-8, so it arrives as U+FFFD, the bytes EF BF BD.
  EXPECT_EQ(batch[0].at("payload").at("paths")[1], "/tmp/bad\xEF\xBF\xBD name");
}

}  // namespace
}  // namespace tarnwick::shell
