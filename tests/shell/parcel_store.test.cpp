#include "shell/parcel_store.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tarnwick::shell {
namespace {

Json reference(std::uint64_t parcel, std::uint64_t pieces) { return Json{{parcel_key, parcel}, {"pieces", pieces}}; }

TEST(ParcelStore, JoinsThePiecesIntoTheArgumentByteForByte) {
  ParcelStore store;
  // Each piece is the UTF-8 of whole code points; the bytes of every piece, NULs included, are
  // joined unchanged and in order.
  const std::string pieces[] = {std::string("caf\xC3\xA9 \0x", 8), "\xF0\x9F\x98\x80", "", "tail\n"};
  for (std::uint64_t i = 0; i < 4; ++i) EXPECT_EQ(store.add_piece(7, i, pieces[i]), std::nullopt);
  ASSERT_EQ(store.add_piece(8, 0, "other"), std::nullopt);

  Json args = {{"text", reference(7, 4)}, {"options", {{"md5", true}}}, {"calcId", 3}, {"second", reference(8, 1)}};
  EXPECT_EQ(store.claim(args), std::nullopt);
  EXPECT_EQ(args.at("text").get_ref<const std::string&>(), pieces[0] + pieces[1] + pieces[2] + pieces[3]);
  EXPECT_EQ(args.at("second"), "other");
  EXPECT_EQ(args.at("options"), Json({{"md5", true}}));
  EXPECT_EQ(args.at("calcId"), 3);
}

TEST(ParcelStore, AClaimedParcelIsGoneAndAReloadDropsTheUnclaimedOnes) {
  ParcelStore store;
  ASSERT_EQ(store.add_piece(1, 0, "a"), std::nullopt);
  ASSERT_EQ(store.add_piece(2, 0, "b"), std::nullopt);
  Json first = {{"text", reference(1, 1)}};
  ASSERT_EQ(store.claim(first), std::nullopt);
  Json again = {{"text", reference(1, 1)}};
  EXPECT_EQ(store.claim(again), "parcel 1 was never received");

  store.forget_all();
  Json after_reload = {{"text", reference(2, 1)}};
  EXPECT_EQ(store.claim(after_reload), "parcel 2 was never received");
  // The new page numbers its parcels from 1 again and starts from piece 0.
  EXPECT_EQ(store.add_piece(1, 0, "new"), std::nullopt);
  Json reused = {{"text", reference(1, 1)}};
  ASSERT_EQ(store.claim(reused), std::nullopt);
  EXPECT_EQ(reused.at("text"), "new");
}

TEST(ParcelStore, RefusesAParcelThatIsIncompleteOrOutOfOrder) {
  struct Case {
    const char* name;
    std::vector<std::uint64_t> indexes;  // pieces sent, in this order
    std::uint64_t stated_pieces;
    std::optional<std::string> piece_error;  // of the last piece
    std::string claim_error;
  };
  const Case cases[] = {
      {"a piece missing at the end", {0, 1}, 3, std::nullopt, "parcel 5 holds 2 pieces, not 3"},
      {"more pieces than stated", {0, 1, 2}, 2, std::nullopt, "parcel 5 holds 3 pieces, not 2"},
      {"a piece skipped", {0, 2}, 3, "piece 2 of parcel 5 arrived out of order (expected piece 1)",
       "parcel 5 was never received"},
      {"a piece repeated", {0, 0}, 2, "piece 0 of parcel 5 arrived out of order (expected piece 1)",
       "parcel 5 was never received"},
      {"not starting at 0", {1}, 1, "piece 1 of parcel 5 arrived out of order (expected piece 0)",
       "parcel 5 was never received"},
  };
  for (const Case& c : cases) {
    ParcelStore store;
    std::optional<std::string> last_error;
    for (std::uint64_t index : c.indexes) last_error = store.add_piece(5, index, "x");
    EXPECT_EQ(last_error, c.piece_error) << c.name;
    Json args = {{"text", reference(5, c.stated_pieces)}};
    EXPECT_EQ(store.claim(args), c.claim_error) << c.name;
    // Refused or not, the parcel is used up.
    Json again = {{"text", reference(5, c.stated_pieces)}};
    EXPECT_EQ(store.claim(again), "parcel 5 was never received") << c.name;
  }
}

TEST(ParcelStore, LeavesAnythingThatIsNotAParcelReferenceAlone) {
  ParcelStore store;
  ASSERT_EQ(store.add_piece(1, 0, "never used"), std::nullopt);
  const char* texts[] = {
      R"({"text": "plain"})",
      R"({"text": {"__parcel": 1}})",
      R"({"text": {"__parcel": 1, "pieces": 1, "extra": true}})",
      R"({"text": {"__parcel": -1, "pieces": 1}})",
      R"({"text": {"__parcel": "1", "pieces": 1}})",
      R"({"text": {"__parcel": 1, "pieces": 1.5}})",
      R"({"nested": {"inner": {"__parcel": 1, "pieces": 1}}})",
      R"({"list": [{"__parcel": 1, "pieces": 1}]})",
      R"([{"__parcel": 1, "pieces": 1}])",
      R"(null)",
  };
  for (const char* text : texts) {
    Json args = Json::parse(text);
    EXPECT_EQ(store.claim(args), std::nullopt) << text;
    EXPECT_EQ(args, Json::parse(text)) << text;
  }
}

// Pieces whose call never comes are held within limits, in bytes of buffers and in parcels:
// the oldest other parcels make room for a new piece, and what comes for a dropped parcel later
// is refused saying why. A parcel that alone would pass the limit is refused itself. A growing
// parcel's buffer doubles (never beyond the limit), and that is what counts.
TEST(ParcelStore, HoldsUnclaimedPiecesWithinItsLimitsDroppingTheOldest) {
  ParcelStore store(ParcelLimits{.max_bytes = 10, .max_parcels = 3});
  const std::string dropped =
      " was dropped unclaimed to make room: pieces wait for their call within 10 bytes and 3 parcels";
  const std::string too_long = " would hold more than 10 bytes, the most a text sent in pieces may hold";
  struct Step {
    std::uint64_t parcel;
    std::uint64_t index;
    std::string text;
    std::optional<std::string> refusal;
    std::vector<std::uint64_t> held;  // the parcels held afterwards
    std::size_t bytes;                // their buffers
  };
  const Step steps[] = {
      {1, 0, "aaaa", std::nullopt, {1}, 4},
      {2, 0, "bbbb", std::nullopt, {1, 2}, 8},
      {3, 0, "cccc", std::nullopt, {2, 3}, 8},  // 12 bytes: parcel 1 makes room
      {3, 1, "cc", std::nullopt, {3}, 8},       // the buffer doubles to 8: parcel 2 goes
      {3, 2, "c", std::nullopt, {3}, 8},        // fits the buffer
      {3, 3, "cc", std::nullopt, {3}, 10},      // 9 bytes: the buffer grows to the limit, not 16
      {2, 1, "bb", "parcel 2" + dropped, {3}, 10},
      {4, 0, "", std::nullopt, {3, 4}, 10},
      {5, 0, "", std::nullopt, {3, 4, 5}, 10},
      {6, 0, "", std::nullopt, {4, 5, 6}, 0},  // a fourth parcel: the oldest goes
      {7, 0, "12345678901", "parcel 7" + too_long, {4, 5, 6}, 0},
      {4, 1, "123456789", std::nullopt, {4, 5, 6}, 9},
      {4, 2, "12", "parcel 4" + too_long, {5, 6}, 0},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(store.add_piece(step.parcel, step.index, step.text), step.refusal) << "parcel " << step.parcel;
    EXPECT_EQ(store.unclaimed_buffer_bytes(), step.bytes) << "parcel " << step.parcel;
    EXPECT_EQ(store.unclaimed_parcels(), step.held.size()) << "parcel " << step.parcel;
    for (const std::uint64_t held : step.held) {
      // Claiming from a copy of the store tells whether the parcel is there without using it up.
      ParcelStore probe = store;
      Json args = {{"text", reference(held, 1000)}};
      const std::string there = "parcel " + std::to_string(held) + " holds ";
      EXPECT_EQ(probe.claim(args).value_or("").substr(0, there.size()), there) << held;
    }
  }
  Json first = {{"text", reference(1, 1)}};
  EXPECT_EQ(store.claim(first), "parcel 1" + dropped);
  Json seventh = {{"text", reference(7, 1)}};
  EXPECT_EQ(store.claim(seventh), "parcel 7 was never received");
  Json fifth = {{"text", reference(5, 1)}};
  EXPECT_EQ(store.claim(fifth), std::nullopt);
  EXPECT_EQ(store.unclaimed_parcels(), 1u);

  store.forget_all();
  EXPECT_EQ(store.unclaimed_buffer_bytes(), 0u);
  Json after_reload = {{"text", reference(2, 1)}};
  EXPECT_EQ(store.claim(after_reload), "parcel 2 was never received");
}

// A text of many pieces joins byte for byte through its buffer's growth, and its call takes
// the buffer off the count.
TEST(ParcelStore, AGrowingParcelIsCountedByItsBufferAndFreedByItsClaim) {
  ParcelStore store;
  std::string sent;
  for (std::uint64_t index = 0; index < 100; ++index) {
    const std::string piece = std::to_string(index) + std::string(index % 7, 'x') + "\xC3\xA9";
    ASSERT_EQ(store.add_piece(9, index, piece), std::nullopt);
    sent += piece;
    EXPECT_EQ(store.unclaimed_bytes(), sent.size());
    EXPECT_GE(store.unclaimed_buffer_bytes(), sent.size());
    EXPECT_LE(store.unclaimed_buffer_bytes(), 2 * sent.size());
  }
  Json args = {{"text", reference(9, 100)}};
  ASSERT_EQ(store.claim(args), std::nullopt);
  EXPECT_EQ(args.at("text").get_ref<const std::string&>(), sent);
  EXPECT_EQ(store.unclaimed_buffer_bytes(), 0u);
  EXPECT_EQ(store.unclaimed_bytes(), 0u);
}

TEST(ParcelStore, ByDefaultHoldsAThousandAndTwentyFourParcels) {
  ParcelStore store;
  for (std::uint64_t parcel = 1; parcel <= 3000; ++parcel) ASSERT_EQ(store.add_piece(parcel, 0, "x"), std::nullopt);
  EXPECT_EQ(store.unclaimed_parcels(), 1024u);
  EXPECT_EQ(store.unclaimed_bytes(), 1024u);
  EXPECT_EQ(store.unclaimed_buffer_bytes(), 1024u);
  Json newest = {{"text", reference(3000, 1)}};
  EXPECT_EQ(store.claim(newest), std::nullopt);
  Json oldest = {{"text", reference(1, 1)}};
  EXPECT_NE(store.claim(oldest), std::nullopt);
}

}  // namespace
}  // namespace tarnwick::shell
