// The compact form of a list the page shows: its entries (ListEntries), their results
// (ListTable) and the rows a page asks of them (list_rows, names_matching), each checked against
// plain vectors of what was put in and an order worked out here the simple way.

#include "checksums/list_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "checksums/checksum_list.h"
#include "checksums/list_entries.h"
#include "checksums/list_reader.h"
#include "checksums/list_scope.h"
#include "checksums/list_table.h"

namespace tarnwick::checksums {
namespace {

using hasher::Algorithm;

// `count` lower-case hexadecimal digits, different for each seed.
std::string hex_digits(std::size_t count, std::uint32_t seed) {
  static constexpr char digits[] = "0123456789abcdef";
  std::minstd_rand generator(seed + 1);
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += digits[generator() % 16];
  return out;
}

// The algorithms whose digests have `digits` hexadecimal digits, in result order.
std::vector<Algorithm> of_length(std::size_t digits) {
  std::vector<Algorithm> out;
  for (Algorithm algorithm : hasher::result_order) {
    if (hasher::info(algorithm).text_length == digits) out.push_back(algorithm);
  }
  return out;
}

ListEntry entry(std::size_t line, std::string name, std::string expected,
                std::vector<Algorithm> candidates = {Algorithm::sha256}) {
  return ListEntry{line, LineForm::gnu, std::move(name), std::move(candidates), std::move(expected), false};
}

ListEntries entries_of(const std::vector<ListEntry>& list) {
  ListEntries entries;
  for (const ListEntry& one : list) entries.push_back(one);
  return entries;
}

ListTable table_of(ListEntries entries) {
  ChecksumList list;
  list.entries = std::move(entries);
  return ListTable(std::move(list), "");
}

// --- ListEntries ---------------------------------------------------------------------------

// Every entry comes back whole, whatever its name, its digest's length or its algorithms, in
// each of the ways it can be read: made whole, by part, by iterator.
TEST(ListEntries, EveryEntryComesBackAsItWasKept) {
  const std::vector<std::string> names = {
      "a.iso", "sub dir/with  two spaces", "new\nline and\rreturn", "back\\slash", "*star", "./dot", "/abs/path",
      "../up", "\xFF\xFE not UTF-8", "cut \xE2\x82", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
      std::string(70000, 'n'),  // longer than 64 KiB
      "x"};
  const LineForm forms[] = {LineForm::gnu, LineForm::bsd_tag, LineForm::openssl, LineForm::sfv, LineForm::digest_only};
  std::vector<ListEntry> kept;
  std::size_t line = 1;
  const auto add = [&](std::string expected, std::vector<Algorithm> candidates) {
    const std::size_t at = kept.size();
    kept.push_back(ListEntry{line, forms[at % 5], names[at % names.size()], std::move(candidates), std::move(expected),
                             at % 3 == 0});
    line += 1 + at * 977;
  };
  // Every digest length of the catalogue, with all the algorithms of that length (several for
  // 32, 40, 64 and 128 digits).
  std::set<unsigned> lengths;
  for (const hasher::AlgorithmInfo& row : hasher::catalogue) lengths.insert(row.text_length);
  for (const unsigned digits : lengths) add(hex_digits(digits, digits), of_length(digits));
  // Any other length a record holds as bytes, up to 255 bytes, and odd lengths as text.
  for (std::size_t digits = 0; digits <= 300; ++digits) {
    if (digits % 2 == 0 || digits <= 255) add(hex_digits(digits, static_cast<std::uint32_t>(1000 + digits)), {Algorithm::crc32});
  }
  add(hex_digits(510, 7), {Algorithm::sha512});
  // Digests that are not lower-case hexadecimal are kept as written.
  for (const std::string& written : {std::string("ABCDEF0123456789"), std::string("AbCd"), std::string("q83v+w=="),
                                     std::string("a-b"), std::string(" 00"), std::string(255, 'Z')}) {
    add(written, {Algorithm::md5});
  }
  // Every algorithm at once, and a line number no 32-bit count holds.
  add(hex_digits(64, 3), std::vector<Algorithm>(hasher::result_order.begin(), hasher::result_order.end()));
  line = std::size_t{1} << 40;
  add(hex_digits(8, 4), {Algorithm::crc32});

  const ListEntries entries = entries_of(kept);
  ASSERT_EQ(entries.size(), kept.size());
  EXPECT_FALSE(entries.empty());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "entry " << i << ", digest '" << kept[i].expected << "'");
    EXPECT_EQ(entries[i], kept[i]);
    EXPECT_EQ(entries.name(i), kept[i].name);
    EXPECT_EQ(entries.line_number(i), kept[i].line_number);
    EXPECT_EQ(entries.form(i), kept[i].form);
    EXPECT_EQ(entries.expected_digits(i), kept[i].expected.size());
    AlgorithmSet candidates;
    for (const Algorithm algorithm : kept[i].candidates) candidates.set(hasher::index_of(algorithm));
    EXPECT_EQ(entries.candidates(i), candidates);
  }
  EXPECT_EQ(std::vector<ListEntry>(entries.begin(), entries.end()), kept);
  EXPECT_EQ(entries.end() - entries.begin(), static_cast<std::ptrdiff_t>(kept.size()));
  EXPECT_EQ(entries.begin()[5], kept[5]);
  EXPECT_EQ(entries.front(), kept.front());
  EXPECT_EQ(entries.back(), kept.back());
  EXPECT_EQ((ListEntries{kept[0], kept[1]}), entries_of({kept[0], kept[1]}));
}

// The reader gives an entry's candidates in result order; they come back in that order, the
// 64-digit ones as SHA-256, SHA3-256, BLAKE2s-256, BLAKE3.
TEST(ListEntries, CandidatesComeBackInResultOrder) {
  const std::vector<Algorithm> sixty_four = of_length(64);
  ASSERT_EQ(sixty_four, (std::vector<Algorithm>{Algorithm::sha256, Algorithm::sha3_256, Algorithm::blake2s_256,
                                                Algorithm::blake3}));
  const ListEntries entries{entry(1, "a", hex_digits(64, 1), sixty_four),
                            entry(2, "b", hex_digits(128, 2), of_length(128))};
  EXPECT_EQ(entries[0].candidates, sixty_four);
  EXPECT_EQ(entries[1].candidates,
            (std::vector<Algorithm>{Algorithm::sha512, Algorithm::sha3_512, Algorithm::blake2b_512}));
}

// A digest too long for a record is refused, not cut, and the entries kept before stay as they
// were.
TEST(ListEntries, ADigestTooLongForARecordIsRefusedAndNothingIsKeptOfIt) {
  for (const std::string& digest : {hex_digits(512, 1), std::string(256, 'Z'), hex_digits(511, 2)}) {
    SCOPED_TRACE(digest.size());
    ListEntries entries{entry(1, "kept", hex_digits(64, 3))};
    const ListEntries before = entries;
    EXPECT_THROW(entries.push_back(entry(2, "too long", digest)), std::length_error);
    EXPECT_EQ(entries, before);
    EXPECT_EQ(entries.size(), 1u);
  }
}

TEST(ListEntries, AreEqualWhenTheirEntriesAreTheSame) {
  const ListEntry first = entry(3, "a.iso", hex_digits(64, 1));
  const ListEntry second = entry(4, "b.iso", hex_digits(32, 2), of_length(32));
  const ListEntries both{first, second};
  EXPECT_EQ(both, (ListEntries{first, second}));

  struct Case {
    const char* what;
    std::function<void(ListEntry&)> change;
  };
  const Case cases[] = {
      {"line", [](ListEntry& e) { e.line_number += 1; }},
      {"form", [](ListEntry& e) { e.form = LineForm::bsd_tag; }},
      {"name", [](ListEntry& e) { e.name += "x"; }},
      {"candidates", [](ListEntry& e) { e.candidates.push_back(Algorithm::blake3); }},
      {"one digit", [](ListEntry& e) { e.expected[10] = e.expected[10] == '0' ? '1' : '0'; }},
      {"digest's case",
       [](ListEntry& e) {
         for (char& c : e.expected) c = c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
       }},
      {"binary mark", [](ListEntry& e) { e.binary_mark = !e.binary_mark; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListEntry changed = second;
    c.change(changed);
    ASSERT_NE(changed, second);
    EXPECT_NE(both, (ListEntries{first, changed}));
  }
  EXPECT_NE(both, ListEntries{first});
  // The same bytes held, split otherwise between names and digests.
  EXPECT_NE((ListEntries{entry(1, "ab", ""), entry(2, "c", "")}), (ListEntries{entry(1, "a", ""), entry(2, "bc", "")}));
  EXPECT_NE((ListEntries{entry(1, "name\xAB", "")}), (ListEntries{entry(1, "name", "ab")}));
}

TEST(ListEntries, LineNumbersShiftTogetherAndNothingElseChanges) {
  const std::vector<ListEntry> kept = {entry(1, "a", hex_digits(64, 1)), entry(5, "b", "XY"),
                                       entry(9, "c", hex_digits(8, 2), {Algorithm::crc32})};
  ListEntries entries = entries_of(kept);
  entries.shift_line_numbers(100);
  entries.shift_line_numbers(0);
  ASSERT_EQ(entries.size(), kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    ListEntry expected = kept[i];
    expected.line_number += 100;
    EXPECT_EQ(entries[i], expected);
  }
}

// A list of a hundred thousand entries, as the reader reads it, costs its names and well under
// 100 bytes an entry more (a record of 32 bytes and a SHA-256 digest of 32 as bytes); held_bytes
// counts no less than that, and the entries are those of the lines.
TEST(ListEntries, AHundredThousandEntriesHoldWellUnderAHundredBytesEachBesideTheirNames) {
  constexpr std::size_t count = 100'000;
  std::string content;
  std::size_t name_bytes = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string name = "releases/image-" + std::to_string(i) + ".iso";
    name_bytes += name.size();
    content += hex_digits(64, static_cast<std::uint32_t>(i)) + "  " + name + "\n";
  }
  const ChecksumList list = parse_checksum_list(content, "SHA256SUMS");
  ASSERT_EQ(list.entries.size(), count);
  EXPECT_EQ(list.entries[count - 1].name, "releases/image-99999.iso");
  EXPECT_EQ(list.entries[count - 1].expected, hex_digits(64, count - 1));
  const std::size_t held = list.entries.held_bytes();
  EXPECT_GE(held, name_bytes + count * (32 + 32));
  EXPECT_LT(held - name_bytes, count * 80) << (held - name_bytes) / count << " bytes an entry beside its name";
}

// --- ListTable -----------------------------------------------------------------------------

std::string about(const std::optional<EntryResult>& result) {
  if (!result) return "none";
  return std::string(status_code(result->status)) + " " +
         (result->algorithm ? std::string(hasher::info(*result->algorithm).label) : std::string("-")) +
         (result->outside ? " outside" : "") + " actual '" + result->actual + "' error '" + result->error.message +
         "' path '" + result->path + "'";
}

// What a table keeps of `given` for an entry: no path, a computed digest only for a failed entry
// inside the list's folder, an error text only for a missing or unreadable file.
EntryResult as_kept(const EntryResult& given, bool outside) {
  EntryResult kept;
  kept.status = given.status;
  kept.algorithm = given.algorithm;
  kept.outside = outside;
  if (given.status == EntryStatus::failed && !outside) kept.actual = given.actual;
  if (given.status == EntryStatus::missing || given.status == EntryStatus::error) kept.error = given.error;
  return kept;
}

// Every observable of `table` against the results a plain vector holds.
void expect_table_holds(const ListTable& table, const std::vector<std::optional<EntryResult>>& model) {
  ASSERT_EQ(table.size(), model.size());
  StatusCounts counts{};
  for (std::size_t i = 0; i < model.size(); ++i) {
    const bool outside = leaves_list_folder(table.entries().name(i));
    EXPECT_EQ(table.outside(i), outside) << i;
    const std::optional<EntryResult> expected =
        model[i] ? std::optional<EntryResult>(as_kept(*model[i], outside)) : std::nullopt;
    EXPECT_EQ(about(table.result(i)), about(expected)) << "entry " << i;
    EXPECT_EQ(table.status(i).has_value(), model[i].has_value()) << i;
    for (std::size_t s = 0; s < status_count; ++s) {
      const auto status = static_cast<EntryStatus>(s);
      EXPECT_EQ(table.with_status(status).contains(i), model[i] && model[i]->status == status) << i;
    }
    if (model[i]) ++counts[static_cast<std::size_t>(model[i]->status)];
  }
  EXPECT_EQ(table.counts(), counts);
}

// Random results recorded again and again over a few hundred entries, some outside the list's
// folder, the table cleared now and then: after every step the table says what a plain vector
// of the latest results says.
TEST(ListTable, KeepsTheLatestResultOfEachEntryAsAVectorOfResultsWould) {
  constexpr std::size_t count = 300;
  std::vector<ListEntry> kept;
  for (std::size_t i = 0; i < count; ++i) {
    std::string name = i % 7 == 0 ? "../outside-" + std::to_string(i)
                       : i % 11 == 0 ? "/abs/" + std::to_string(i)
                                     : "sub/../in-" + std::to_string(i);
    kept.push_back(entry(i + 1, std::move(name), hex_digits(i % 3 == 0 ? 128 : 64, static_cast<std::uint32_t>(i))));
  }
  ListTable table = table_of(entries_of(kept));
  std::vector<std::optional<EntryResult>> model(count);
  expect_table_holds(table, model);

  const std::string texts[] = {"Failed to open file: No such file or directory", "Selected path is a directory, not a file",
                               "Failed to read file: Input/output error", ""};
  const Algorithm algorithms[] = {Algorithm::sha256, Algorithm::sha3_256, Algorithm::blake3};
  std::mt19937 generator(20270103);
  for (int step = 0; step < 3000; ++step) {
    if (step == 1000 || step == 2500) {
      table.clear_results();
      std::fill(model.begin(), model.end(), std::nullopt);
    } else {
      const std::size_t index = generator() % count;
      EntryResult result;
      result.status = static_cast<EntryStatus>(generator() % status_count);
      if (generator() % 4 != 0) result.algorithm = algorithms[generator() % 3];
      // Given whatever status, as a careless caller might: the table keeps what the status has.
      if (generator() % 3 != 0) result.actual = hex_digits(64, static_cast<std::uint32_t>(generator()));
      result.error = texts[generator() % 4];
      result.outside = generator() % 2 == 0;  // the name alone decides, not this flag
      result.path = "/somewhere/" + std::to_string(index);
      table.record(index, result);
      model[index] = result;
    }
    if (step % 97 == 0 || step == 1000 || step == 2500 || step == 2999) {
      SCOPED_TRACE(step);
      expect_table_holds(table, model);
    }
  }
}

// The counts and the longest digest of each status follow the results recorded.
TEST(ListTable, CountsTheResultsAndTheLongestDigestOfEachStatus) {
  ListTable table = table_of(ListEntries{entry(1, "a", hex_digits(8, 1), {Algorithm::crc32}), entry(2, "b", hex_digits(64, 2)),
                              entry(3, "c", hex_digits(128, 3), of_length(128)),
                              entry(4, "d", hex_digits(32, 4), of_length(32)), entry(5, "e", hex_digits(64, 5))});
  EXPECT_EQ(table.longest_digits(), 128u);
  for (std::size_t s = 0; s < status_count; ++s) EXPECT_EQ(table.longest_digits(static_cast<EntryStatus>(s)), 0u);
  const auto with = [](EntryStatus status) {
    EntryResult result;
    result.status = status;
    return result;
  };
  table.record(0, with(EntryStatus::ok));
  table.record(1, with(EntryStatus::ok));
  table.record(2, with(EntryStatus::failed));
  table.record(3, with(EntryStatus::missing));
  EXPECT_EQ(table.counts(), (StatusCounts{2, 1, 1, 0}));
  EXPECT_EQ(table.longest_digits(EntryStatus::ok), 64u);
  EXPECT_EQ(table.longest_digits(EntryStatus::failed), 128u);
  EXPECT_EQ(table.longest_digits(EntryStatus::missing), 32u);
  EXPECT_EQ(table.longest_digits(EntryStatus::error), 0u);
  // Replaced: the entry counts under its new status only.
  table.record(2, with(EntryStatus::ok));
  EXPECT_EQ(table.counts(), (StatusCounts{3, 0, 1, 0}));
  EXPECT_EQ(table.longest_digits(EntryStatus::ok), 128u);
  EXPECT_FALSE(table.with_status(EntryStatus::failed).contains(2));
}

// A list chooses the files it names: the digest computed for one outside its folder is never
// kept, whatever the result says, and so cannot be shown, copied or exported.
TEST(ListTable, AnEntryOutsideTheListsFolderNeverKeepsAComputedDigest) {
  const std::vector<std::string> names = {"../secret", "/etc/shadow", "sub/../../x", "..", "inside", "a/../b", "./c"};
  std::vector<ListEntry> kept;
  for (std::size_t i = 0; i < names.size(); ++i) kept.push_back(entry(i + 1, names[i], hex_digits(64, 9)));
  ListTable table = table_of(entries_of(kept));
  const std::string computed = hex_digits(64, 10);
  for (std::size_t i = 0; i < names.size(); ++i) {
    EntryResult result;
    result.status = EntryStatus::failed;
    result.algorithm = Algorithm::sha256;
    result.actual = computed;
    result.outside = false;  // even when the result forgets to say
    table.record(i, result);
  }
  ListTable taken = table_of(entries_of(kept));
  taken.take_results_from(table);
  for (const ListTable* holder : {&table, &taken}) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      SCOPED_TRACE(names[i]);
      const bool outside = i < 4;
      EXPECT_EQ(holder->outside(i), outside);
      const std::optional<EntryResult> result = holder->result(i);
      ASSERT_TRUE(result.has_value());
      EXPECT_EQ(result->outside, outside);
      EXPECT_EQ(result->actual, outside ? "" : computed);
      EXPECT_EQ(result->status, EntryStatus::failed);
    }
  }
}

// A table of the same entries takes over another's results, as a copy: what either records
// afterwards is its own.
TEST(ListTable, TakesTheResultsOfATableOfTheSameEntriesAsACopy) {
  std::vector<ListEntry> kept;
  for (std::size_t i = 0; i < 70; ++i) kept.push_back(entry(i + 1, "f" + std::to_string(i), hex_digits(64, 1)));
  ListTable first = table_of(entries_of(kept));
  std::vector<std::optional<EntryResult>> model(kept.size());
  for (std::size_t i = 0; i < kept.size(); i += 3) {
    EntryResult result;
    result.status = static_cast<EntryStatus>(i % status_count);
    result.algorithm = Algorithm::sha256;
    result.actual = hex_digits(64, static_cast<std::uint32_t>(i));
    result.error = "error " + std::to_string(i % 2);
    first.record(i, result);
    model[i] = result;
  }
  ListTable second = table_of(entries_of(kept));
  second.take_results_from(first);
  expect_table_holds(second, model);
  EXPECT_EQ(second.longest_digits(EntryStatus::ok), first.longest_digits(EntryStatus::ok));

  EntryResult later;
  later.status = EntryStatus::error;
  later.error = "a text only the second knows";
  second.record(1, later);
  first.clear_results();
  expect_table_holds(first, std::vector<std::optional<EntryResult>>(kept.size()));
  model[1] = later;
  expect_table_holds(second, model);
}

// Cleared, a table has no results, no counts, no longest digest of any status, and takes new
// results as a fresh one would.
TEST(ListTable, ClearedItHoldsNoResultAndTakesNewOnes) {
  ListTable table = table_of(ListEntries{entry(1, "a", hex_digits(128, 1), of_length(128)), entry(2, "b", hex_digits(64, 2))});
  EntryResult failed;
  failed.status = EntryStatus::failed;
  failed.algorithm = Algorithm::sha512;
  failed.actual = hex_digits(128, 3);
  table.record(0, failed);
  table.clear_results();
  expect_table_holds(table, {std::nullopt, std::nullopt});
  for (std::size_t s = 0; s < status_count; ++s) EXPECT_EQ(table.longest_digits(static_cast<EntryStatus>(s)), 0u);
  EXPECT_EQ(table.longest_digits(), 128u);  // of the entries, which stay

  EntryResult ok;
  ok.status = EntryStatus::ok;
  ok.algorithm = Algorithm::sha256;
  table.record(1, ok);
  expect_table_holds(table, {std::nullopt, ok});
  EXPECT_EQ(table.longest_digits(EntryStatus::ok), 64u);
  EXPECT_EQ(table.longest_digits(EntryStatus::failed), 0u);
}

// A text shared by many results (every missing file's) is held once.
TEST(ListTable, AnErrorTextSharedByManyResultsIsHeldOnce) {
  std::vector<ListEntry> kept;
  for (std::size_t i = 0; i < 1000; ++i) kept.push_back(entry(i + 1, "gone" + std::to_string(i), hex_digits(64, 1)));
  ListTable table = table_of(entries_of(kept));
  EntryResult missing;
  missing.status = EntryStatus::missing;
  missing.error = "Failed to open file: No such file or directory";
  table.record(0, missing);
  const std::size_t with_one = table.held_bytes();
  for (std::size_t i = 1; i < kept.size(); ++i) table.record(i, missing);
  EXPECT_EQ(table.held_bytes(), with_one);
  missing.error = "Failed to open file: Permission denied";
  table.record(5, missing);
  EXPECT_GT(table.held_bytes(), with_one);
  EXPECT_EQ(table.result(4)->error.message, "Failed to open file: No such file or directory");
  EXPECT_EQ(table.result(5)->error.message, "Failed to open file: Permission denied");
}

// --- list_rows -----------------------------------------------------------------------------

// The order shown, worked out the simple way: each kind in turn, its entries in list order.
struct ReferenceRows {
  std::vector<RowGroup> groups;                  // the kinds that have rows, in order
  std::vector<std::size_t> counts;               // their rows
  std::vector<std::vector<std::size_t>> rows;    // their entries
  std::vector<std::size_t> order;                // all of them, kinds one after the other
};

ReferenceRows reference_rows(const std::vector<std::optional<EntryStatus>>& statuses, const std::vector<bool>* names,
                             bool only_problems, bool ignore_missing) {
  const auto group_of = [&](const std::optional<EntryStatus>& status) {
    if (status == EntryStatus::failed) return RowGroup::failed;
    if (status == EntryStatus::error) return RowGroup::error;
    if (status == EntryStatus::missing && !ignore_missing) return RowGroup::missing;
    return RowGroup::other;
  };
  ReferenceRows reference;
  for (const RowGroup group : {RowGroup::failed, RowGroup::error, RowGroup::missing, RowGroup::other}) {
    if (group == RowGroup::other && only_problems) continue;
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < statuses.size(); ++i) {
      if (group_of(statuses[i]) == group && (names == nullptr || (*names)[i])) rows.push_back(i);
    }
    if (rows.empty()) continue;
    reference.groups.push_back(group);
    reference.counts.push_back(rows.size());
    reference.order.insert(reference.order.end(), rows.begin(), rows.end());
    reference.rows.push_back(std::move(rows));
  }
  return reference;
}

// Lists of many sizes and mixes of results, with and without a name filter, each way of
// filtering, and windows that start at either side of every border between kinds and at the
// ends: every window holds the rows of the whole order at its place, and every segment tells
// the count of its kind and a digest length no row of it exceeds.
TEST(ListRows, EveryWindowHoldsTheRowsOfTheWholeOrderAtItsPlace) {
  struct Mix {
    const char* what;
    std::function<std::optional<EntryStatus>(std::mt19937&, std::size_t)> status;
  };
  const Mix mixes[] = {
      {"not verified", [](std::mt19937&, std::size_t) { return std::optional<EntryStatus>(); }},
      {"all ok", [](std::mt19937&, std::size_t) { return std::optional<EntryStatus>(EntryStatus::ok); }},
      {"random", [](std::mt19937& g, std::size_t) {
         const std::size_t pick = g() % 5;
         return pick == 4 ? std::optional<EntryStatus>() : std::optional<EntryStatus>(static_cast<EntryStatus>(pick));
       }},
      {"a few problems", [](std::mt19937& g, std::size_t) {
         const std::size_t pick = g() % 40;
         return std::optional<EntryStatus>(pick < 3 ? static_cast<EntryStatus>(pick + 1) : EntryStatus::ok);
       }},
      {"all missing", [](std::mt19937&, std::size_t) { return std::optional<EntryStatus>(EntryStatus::missing); }},
      {"half verified", [](std::mt19937& g, std::size_t i) {
         return i % 128 < 64 ? std::optional<EntryStatus>(static_cast<EntryStatus>(g() % 4)) : std::nullopt;
       }},
  };
  const std::size_t sizes[] = {0, 1, 63, 64, 65, 129, 300, 777};
  const std::size_t counts[] = {0, 1, 3, 64, 65, 1000};
  std::mt19937 generator(7);
  for (const std::size_t size : sizes) {
    std::vector<ListEntry> kept;
    std::vector<std::size_t> digits(size);
    for (std::size_t i = 0; i < size; ++i) {
      digits[i] = i % 5 == 0 ? 128 : i % 3 == 0 ? 8 : 64;
      kept.push_back(entry(i + 1, "f" + std::to_string(i), hex_digits(digits[i], 1)));
    }
    const std::size_t longest_of_all = size == 0 ? 0 : *std::max_element(digits.begin(), digits.end());
    for (const Mix& mix : mixes) {
      ListTable table = table_of(entries_of(kept));
      std::vector<std::optional<EntryStatus>> statuses(size);
      for (std::size_t i = 0; i < size; ++i) {
        statuses[i] = mix.status(generator, i);
        if (!statuses[i]) continue;
        EntryResult result;
        result.status = *statuses[i];
        table.record(i, result);
      }
      std::vector<bool> names(size);
      EntrySet name_set(size);
      for (std::size_t i = 0; i < size; ++i) {
        names[i] = generator() % 3 != 0;
        if (names[i]) name_set.insert(i);
      }
      for (const bool filtered : {false, true}) {
        for (const bool only_problems : {false, true}) {
          for (const bool ignore_missing : {false, true}) {
            SCOPED_TRACE(::testing::Message() << size << " entries, " << mix.what << (filtered ? ", filtered" : "")
                                              << (only_problems ? ", only problems" : "")
                                              << (ignore_missing ? ", missing ignored" : ""));
            const ReferenceRows reference =
                reference_rows(statuses, filtered ? &names : nullptr, only_problems, ignore_missing);
            std::set<std::size_t> firsts = {0, 1, reference.order.size(), reference.order.size() + 5};
            std::size_t border = 0;
            for (const std::size_t kind : reference.counts) {
              border += kind;
              for (const std::size_t near : {border - 1, border, border + 1}) firsts.insert(near);
            }
            if (!reference.order.empty()) firsts.insert(reference.order.size() - 1);
            for (const std::size_t first : firsts) {
              for (const std::size_t count : counts) {
                const RowPage page = list_rows(table, filtered ? &name_set : nullptr, {only_problems, ignore_missing, first, count});
                const std::size_t from = std::min(first, reference.order.size());
                const std::size_t to = std::min(reference.order.size(), from + count);
                ASSERT_EQ(page.entries, std::vector<std::size_t>(reference.order.begin() + static_cast<std::ptrdiff_t>(from),
                                                                 reference.order.begin() + static_cast<std::ptrdiff_t>(to)))
                    << "rows from " << first << ", " << count << " at most";
                ASSERT_EQ(page.segments.size(), reference.groups.size());
                for (std::size_t k = 0; k < page.segments.size(); ++k) {
                  EXPECT_EQ(page.segments[k].group, reference.groups[k]);
                  EXPECT_EQ(page.segments[k].count, reference.counts[k]);
                  std::size_t longest = 0;
                  for (const std::size_t i : reference.rows[k]) longest = std::max(longest, digits[i]);
                  EXPECT_GE(page.segments[k].longest_digits, longest) << "a row longer than its kind says";
                  EXPECT_LE(page.segments[k].longest_digits, longest_of_all);
                  // Unfiltered, a kind of problems says its own longest digest exactly.
                  if (!filtered && reference.groups[k] != RowGroup::other) {
                    EXPECT_EQ(page.segments[k].longest_digits, longest);
                  }
                }
              }
            }
          }
        }
      }
    }
  }
}

// The order a page shows of a small verified list, written out.
TEST(ListRows, ProblemsComeFirstFailedUnreadableMissingThenTheOthersInListOrder) {
  // 0 ok, 1 missing, 2 failed, 3 none, 4 error, 5 failed, 6 missing, 7 ok
  const std::optional<EntryStatus> statuses[] = {EntryStatus::ok,      EntryStatus::missing, EntryStatus::failed,
                                                 std::nullopt,         EntryStatus::error,   EntryStatus::failed,
                                                 EntryStatus::missing, EntryStatus::ok};
  std::vector<ListEntry> kept;
  for (std::size_t i = 0; i < std::size(statuses); ++i) kept.push_back(entry(i + 1, "f" + std::to_string(i), hex_digits(64, 1)));
  ListTable table = table_of(entries_of(kept));
  for (std::size_t i = 0; i < std::size(statuses); ++i) {
    if (!statuses[i]) continue;
    EntryResult result;
    result.status = *statuses[i];
    table.record(i, result);
  }
  struct Case {
    bool only_problems;
    bool ignore_missing;
    std::vector<std::size_t> order;
    std::vector<std::pair<RowGroup, std::size_t>> segments;
  };
  const Case cases[] = {
      {false, false, {2, 5, 4, 1, 6, 0, 3, 7},
       {{RowGroup::failed, 2}, {RowGroup::error, 1}, {RowGroup::missing, 2}, {RowGroup::other, 3}}},
      {false, true, {2, 5, 4, 0, 1, 3, 6, 7}, {{RowGroup::failed, 2}, {RowGroup::error, 1}, {RowGroup::other, 5}}},
      {true, false, {2, 5, 4, 1, 6}, {{RowGroup::failed, 2}, {RowGroup::error, 1}, {RowGroup::missing, 2}}},
      {true, true, {2, 5, 4}, {{RowGroup::failed, 2}, {RowGroup::error, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.only_problems << c.ignore_missing);
    const RowPage page = list_rows(table, nullptr, {c.only_problems, c.ignore_missing, 0, 100});
    EXPECT_EQ(page.entries, c.order);
    std::vector<std::pair<RowGroup, std::size_t>> segments;
    for (const RowSegment& segment : page.segments) segments.emplace_back(segment.group, segment.count);
    EXPECT_EQ(segments, c.segments);
  }
}

// A name filter ignores case as Unicode's simple lower case does, in any script; a byte that is
// no UTF-8 is U+FFFD, as the page shows it, so what the page shows finds the name.
TEST(ListRows, NamesMatchAFilterWhateverTheirCase) {
  const std::vector<std::string> names = {
      "README.TXT",                                        // 0
      "readme.md",                                         // 1
      "\xC3\x84pfel.iso",                                  // 2 "Äpfel.iso"
      "\xC3\xA4pfel-2.iso",                                // 3 "äpfel-2.iso"
      "\xD0\x94\xD0\x9E\xD0\x9A.pdf",                      // 4 "ДОК.pdf"
      "\xD0\xB4\xD0\xBE\xD0\xBA-2.pdf",                    // 5 "док-2.pdf"
      "\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91.txt",      // 6 "ΣΟΦΙΑ.txt"
      "\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1-2.txt",    // 7 "σοφια-2.txt"
      "a\xFF" "b",                                         // 8 not UTF-8
      "a\xEF\xBF\xBD" "b",                                 // 9 "a�b", as 8 is shown
      "x\xC3(",                                            // 10 a character cut short
      "\xE2\x84\xAA" "elvin",                              // 11 "Kelvin" with the Kelvin sign
      "\xC8\xBA-wide",                                     // 12 "Ⱥ", whose lower case takes three bytes
      "\xF0\x90\x90\x80-deseret",                          // 13 "𐐀", four bytes
  };
  std::vector<ListEntry> kept;
  for (std::size_t i = 0; i < names.size(); ++i) kept.push_back(entry(i + 1, names[i], hex_digits(64, 1)));
  const ListEntries entries = entries_of(kept);
  struct Case {
    const char* filter;
    std::vector<std::size_t> matches;
  };
  const Case cases[] = {
      {"readme", {0, 1}},
      {"ReadMe.T", {0}},
      {"\xC3\xA4pfel", {2, 3}},                            // "äpfel"
      {"\xC3\x84PFEL", {2, 3}},                            // "ÄPFEL"
      {"\xD0\xB4\xD0\xBE\xD0\xBA", {4, 5}},                // "док"
      {"\xD0\x94", {4, 5}},                                // "Д"
      {"\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1", {6, 7}},  // "σοφια"
      {"\xCE\xA3\xCE\x9F\xCE\xA6", {6, 7}},                // "ΣΟΦ"
      {"a\xEF\xBF\xBD" "b", {8, 9}},                       // "a�b"
      {"\xEF\xBF\xBD", {8, 9, 10}},
      {"x\xEF\xBF\xBD(", {10}},
      {"\x84", {8, 9, 10}},  // a lone byte of "Ä" is U+FFFD, not a part of "Ä"
      {"KELVIN", {11}},
      {"\xE2\xB1\xA5", {12}},                              // "ⱥ"
      {"\xF0\x90\x90\xA8", {13}},                          // "𐐨"
      {"zzz", {}},
      {"README.TXT and more", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    const EntrySet matches = names_matching(entries, c.filter);
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (matches.contains(i)) found.push_back(i);
    }
    EXPECT_EQ(found, c.matches);
  }
  const EntrySet every = names_matching(entries, "");
  for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_TRUE(every.contains(i)) << i;

  EXPECT_EQ(lower_cased("\xC3\x84\xC3\x96\xC3\x9C \xD0\x94\xD0\x96 \xCE\xA3\xCE\xA9 ABC"),
            "\xC3\xA4\xC3\xB6\xC3\xBC \xD0\xB4\xD0\xB6 \xCF\x83\xCF\x89 abc");
  // Each byte that starts no well-formed sequence is one U+FFFD: an overlong form, a surrogate,
  // a code point above U+10FFFF, a sequence cut by the end.
  EXPECT_EQ(lower_cased("\xC0\xAF|\xED\xA0\x80|\xF4\x90\x80\x80|\xE2\x82"),
            "\xEF\xBF\xBD\xEF\xBF\xBD|\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD|"
            "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD|\xEF\xBF\xBD\xEF\xBF\xBD");
}

// The filter and the kinds together: rows of the matching names only, in the same order.
TEST(ListRows, AFilterKeepsTheMatchingRowsInTheirOrder) {
  std::vector<ListEntry> kept;
  const char* names[] = {"Disc-1.iso", "notes.txt", "DISC-2.iso", "disc-3.iso", "other.iso"};
  for (std::size_t i = 0; i < std::size(names); ++i) kept.push_back(entry(i + 1, names[i], hex_digits(64, 1)));
  ListTable table = table_of(entries_of(kept));
  EntryResult failed;
  failed.status = EntryStatus::failed;
  table.record(3, failed);
  table.record(1, failed);
  const EntrySet matches = names_matching(table.entries(), "disc");
  const RowPage page = list_rows(table, &matches, {false, false, 0, 10});
  EXPECT_EQ(page.entries, (std::vector<std::size_t>{3, 0, 2}));
  ASSERT_EQ(page.segments.size(), 2u);
  EXPECT_EQ(page.segments[0].group, RowGroup::failed);
  EXPECT_EQ(page.segments[0].count, 1u);
  EXPECT_EQ(page.segments[1].group, RowGroup::other);
  EXPECT_EQ(page.segments[1].count, 2u);
}

}  // namespace
}  // namespace tarnwick::checksums
