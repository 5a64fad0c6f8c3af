/*
 * Checks the way of a verification report from the page's JSON through decode_verification_report
 * into a VerificationReport, and from there through render_verification_report into an export
 * format. Most tests start from one sample and change a detail of it, in the JSON to test the
 * decoder or in the decoded struct to test the renderer. The decoder compares the summary with the
 * entries, so a change to an entry's status or to the number of entries must be matched in the
 * counts. Error messages are compared whole, since they lead the reader to the field at fault.
 */
#include "export/verification_report.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "export/render.h"
#include "support/abc_digests.h"
#include "wire/report_json.h"

namespace tarnwick::exporting {
namespace {

using checksums::EntryStatus;

using testing::abc_sha256;
using testing::abd_sha256;

// A report as the page sends it: names with a comma and quotes, a line feed, a backslash, a
// byte that was not UTF-8 (shown as U+FFFD), HTML's special characters and a leading "=".
Json sample_report() {
  return Json::parse(R"({
    "list": "/srv/isos/SHA256SUMS",
    "algorithms": ["SHA-256"],
    "date": "2025-03-01T14:05:09.120Z",
    "summary": {"ok": 3, "failed": 1, "missing": 1, "error": 1},
    "ignoreMissing": false,
    "entries": [
      {"name": "plain.iso", "status": "ok", "algorithm": "SHA-256", "expected": ")" +
                     std::string(abc_sha256) + R"(", "actual": null, "error": null},
      {"name": "with, comma \"quoted\"", "status": "failed", "algorithm": "SHA-256", "expected": ")" +
                     abc_sha256 + R"(", "actual": ")" + abd_sha256 + R"(", "error": null},
      {"name": "line\nfeed", "status": "ok", "algorithm": "SHA-256", "expected": ")" + abc_sha256 +
                     R"(", "actual": null, "error": null},
      {"name": "back\\slash\r", "status": "ok", "algorithm": "SHA-256", "expected": ")" + abc_sha256 +
                     R"(", "actual": null, "error": null},
      {"name": "\ufffd-odd", "status": "missing", "algorithm": null, "expected": ")" + abc_sha256 +
                     R"(", "actual": null, "error": "Failed to open file: No such file or directory"},
      {"name": "<b>&amp;'x'</b>", "status": "error", "algorithm": null, "expected": ")" + abc_sha256 +
                     R"(", "actual": null, "error": "Selected path is a directory, not a file"}
    ]
  })");
}

// Goes through the decoder instead of filling the struct by hand, so the renderer tests work on
// what an export really receives.
VerificationReport sample_verification() { return decode_verification_report(sample_report()); }

TEST(VerificationReportArgument, ASampleReadsBackFieldByField) {
  const VerificationReport report = sample_verification();
  EXPECT_EQ(report.list, "/srv/isos/SHA256SUMS");
  EXPECT_EQ(report.algorithms, std::vector<std::string>{"SHA-256"});
  EXPECT_EQ(report.date, "2025-03-01T14:05:09.120Z");
  // The members stand in the order ok, failed, missing, error.
  EXPECT_EQ(report.summary, (ReportSummary{3, 1, 1, 1}));
  EXPECT_FALSE(report.ignore_missing);
  EXPECT_FALSE(report.signature.has_value());
  // Stops the test here if the number is wrong, since entries 1 and 4 are read by index next.
  ASSERT_EQ(report.entries.size(), 6u);
  EXPECT_EQ(report.entries[1].name, "with, comma \"quoted\"");
  EXPECT_EQ(report.entries[1].status, EntryStatus::failed);
  EXPECT_EQ(report.entries[1].algorithm, "SHA-256");
  EXPECT_EQ(report.entries[1].actual, abd_sha256);
  EXPECT_EQ(report.entries[4].name, "\xEF\xBF\xBD-odd");
  EXPECT_EQ(report.entries[4].algorithm, std::nullopt);
  EXPECT_EQ(report.entries[4].error, "Failed to open file: No such file or directory");

  Json signed_report = sample_report();
  signed_report["signature"] = "Good signature from Release Key";
  EXPECT_EQ(decode_verification_report(signed_report).signature, "Good signature from Release Key");
  // A null signature means the same as a missing one; it must not become an empty text, which the
  // report would then print.
  signed_report["signature"] = nullptr;
  EXPECT_FALSE(decode_verification_report(signed_report).signature.has_value());
}

// The signature record read_checksum_list and verify_checksum_list answer, passed on as it came,
// gives the report's line: the one its verdict calls for, naming the signature that decided it.
TEST(VerificationReportArgument, ASignatureRecordGivesTheLineOfItsVerdict) {
  const std::string alice = "AB8E3AAA49D2C18E49E8FF870E34115639087B07";
  const std::string bob = "6F1C0E5E4A0F2E0D9B2C1A3E5D7F9B1C3E5A7C9D";
  // An empty fingerprint stands for a signer who could not be identified: both fingerprints become
  // null and a fixed key id is used. Otherwise the key id is the last 16 of the 40 hexadecimal
  // digits, from position 24, which for alice gives 0E34115639087B07.
  const auto signer = [](const char* state, const std::string& fingerprint, Json user_ids, bool pinned) {
    return Json{{"state", state},
                {"keyId", fingerprint.empty() ? "0E34115639087B07" : fingerprint.substr(24)},
                {"primaryFingerprint", fingerprint.empty() ? Json() : Json(fingerprint)},
                {"signingFingerprint", fingerprint.empty() ? Json() : Json(fingerprint)},
                {"userIds", std::move(user_ids)},
                {"created", 1735689600},
                {"expires", nullptr},
                {"keyCertified", false},
                {"pinned", pinned}};
  };
  const Json alice_good = signer("good", alice, Json::array({"alice <alice@example.org>", "Alice Work"}), false);
  const Json bob_good_pinned = signer("good", bob, Json::array({"bob <bob@example.org>"}), true);
  // Signed by a key that is not at hand, so there is neither a fingerprint nor a user id, and the
  // line can name the key id alone. The detail set here does not appear in the expected line,
  // unlike that of the unusable signature.
  Json minisign = signer("unknownKey", "", Json::array(), false);
  minisign["keyId"] = "E6A8D3F0B2C41957";
  minisign["detail"] = "no public key was given to check it with";
  // The signer's fingerprint is known here, yet the line gives the detail as the reason and leaves
  // the key out.
  Json unusable = signer("unusable", alice, Json::array(), false);
  unusable["detail"] = "Unsupported algorithm";
  struct Case {
    Json record;
    std::string line;
  };
  const auto record = [](const char* verdict, Json signatures) {
    return Json{{"scheme", "openpgp"},
                {"form", "detached"},
                {"signaturePath", "/srv/isos/SHA256SUMS.gpg"},
                {"verdict", verdict},
                {"signatures", std::move(signatures)},
                {"otherSignatures", Json::array()}};
  };
  // For verdicts reached without judging a signature: the list is empty, and the problem text has
  // to explain the line instead.
  const auto with_problem = [&](const char* verdict, const char* problem) {
    Json out = record(verdict, Json::array());
    out["problem"] = problem;
    return out;
  };
  // The line names a signature whose state fits the verdict, by its first user id; "Alice Work",
  // the second one, does not appear. Without a user id the "by" part is dropped, as in "expired
  // key, key ...". A bad verdict names nobody, even with a good signature beside it, so that a
  // changed list is not presented with a trusted-looking name.
  const Case cases[] = {
      {record("good", Json::array({alice_good})), "good, by alice <alice@example.org>, key " + alice},
      // With pins, the pinned key's signature is named, wherever it comes.
      {record("good", Json::array({alice_good, bob_good_pinned})), "good, by bob <bob@example.org>, key " + bob},
      {record("notPinned", Json::array({alice_good})),
       "good, by alice <alice@example.org>, key " + alice + ", but by no pinned key"},
      {record("bad", Json::array({signer("bad", "", Json::array(), false), alice_good})),
       "BAD: the list was changed after it was signed"},
      {record("revokedKey", Json::array({signer("revokedKey", alice, Json::array({"alice"}), false)})),
       "revoked key, by alice, key " + alice},
      {record("expiredKey", Json::array({signer("expiredKey", alice, Json::array(), false)})),
       "expired key, key " + alice},
      {record("expiredSignature", Json::array({signer("expiredSignature", alice, Json::array({"alice"}), false)})),
       "expired signature, by alice, key " + alice},
      {record("unknownKey", Json::array({minisign})), "not checked: unknown key E6A8D3F0B2C41957"},
      {record("unusable", Json::array({unusable})), "not checked: unusable signature: Unsupported algorithm"},
      {with_problem("unavailable", "OpenPGP signatures cannot be checked: gpg is not installed"),
       "not checked: OpenPGP signatures cannot be checked: gpg is not installed"},
      {with_problem("invalid", "The signature file cannot be read: Failed to open file: Permission denied"),
       "not checked: The signature file cannot be read: Failed to open file: Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Json report = sample_report();
    // The object goes into the same field that holds a ready-made text elsewhere; the decoder
    // tells the two apart by their JSON type.
    report["signature"] = c.record;
    EXPECT_EQ(decode_verification_report(report).signature, c.line);
  }
}

TEST(VerificationReportArgument, EveryFieldIsCheckedAndTheReasonNamesIt) {
  using Change = std::function<void(Json&)>;
  struct Case {
    Change change;
    std::string reason;
  };
  // Assigning through a JSON pointer replaces the value or, as with /signature, adds the field the
  // sample does not have. Keeping only the pointer to the text is fine because the callers pass
  // string literals.
  const auto set = [](const char* pointer, Json value) {
    return Change([pointer, value](Json& report) { report[Json::json_pointer(pointer)] = value; });
  };
  // An empty parent pointer means the whole document, so drop("", "list") removes a top-level
  // field.
  const auto drop = [](const char* parent, const char* key) {
    return Change([parent, key](Json& report) { report[Json::json_pointer(parent)].erase(key); });
  };
  // A nested message is built from the outside in: the field, then the element counted from 0,
  // then the inner field and what is wrong with it. In the MD5 case the label is known and the
  // entry is refused for its digest, 64 digits where MD5 has 32. A short wrong value is quoted,
  // while the text of 65 letters is described by its length. The counts have their own wording for
  // one entry and for several.
  const Case cases[] = {
      {[](Json& report) { report = Json::array(); }, "expected an object, but is array"},
      {drop("", "list"), "missing field `list`"},
      {set("/list", 5), "field `list` must be a string, but is number"},
      {set("/list", ""), "field `list` must not be empty"},
      {set("/list", "\xFF"), "field `list` is not valid UTF-8 (byte 0)"},
      {drop("", "algorithms"), "missing field `algorithms`"},
      {set("/algorithms", "SHA-256"), "field `algorithms`: expected an array, but is string"},
      {set("/algorithms/1", "SHA256"), "field `algorithms`: element 1: unknown algorithm label `SHA256`"},
      {set("/algorithms/0", nullptr), "field `algorithms`: element 0: expected a string, but is null"},
      {drop("", "date"), "missing field `date`"},
      {set("/date", "yesterday"),
       "field `date` must be an ISO 8601 date and time (2025-03-01T14:05:09Z), but is `yesterday`"},
      {drop("", "summary"), "missing field `summary`"},
      {set("/summary", Json::array()), "field `summary`: expected an object, but is array"},
      {drop("/summary", "error"), "field `summary`: missing field `error`"},
      {set("/summary/ok", -1), "field `summary`: field `ok` must be a count (an unsigned integer), but is -1"},
      {set("/summary/ok", 2.5), "field `summary`: field `ok` must be a count (an unsigned integer), but is 2.5"},
      {set("/summary/ok", "3"), "field `summary`: field `ok` must be a count (an unsigned integer), but is \"3\""},
      {set("/summary/failed", 0), "field `summary`: field `failed` is 0, but 1 entry has that status"},
      {set("/summary/ok", 4), "field `summary`: field `ok` is 4, but 3 entries have that status"},
      {drop("", "ignoreMissing"), "missing field `ignoreMissing`"},
      {set("/ignoreMissing", "no"), "field `ignoreMissing` must be a boolean, but is string"},
      {set("/signature", 1), "field `signature` must be a string or an object, but is number"},
      {set("/signature", Json{{"verdict", "fine"}, {"signatures", Json::array()}}),
       "field `signature`: field `verdict` must be one of `good`, `bad`, `notPinned`, `revokedKey`, `expiredKey`, "
       "`expiredSignature`, `unknownKey`, `unusable`, `invalid`, `unavailable`, `failed`, but is `fine`"},
      {set("/signature", Json{{"verdict", "bad"}}), "field `signature`: missing field `signatures`"},
      {set("/signature", Json{{"verdict", "bad"}, {"signatures", Json::array({Json{{"state", "bad"}}})}}),
       "field `signature`: field `signatures`: element 0: missing field `keyId`"},
      {set("/signature", Json{{"verdict", "good"},
                              {"signatures", Json::array({Json{{"state", "good"},
                                                               {"keyId", "AB"},
                                                               {"primaryFingerprint", nullptr},
                                                               {"userIds", Json::array({7})},
                                                               {"pinned", false}}})}}),
       "field `signature`: field `signatures`: element 0: field `userIds`: element 0: field `userIds` must be a "
       "string, but is number"},
      {set("/signature", Json{{"verdict", "good"}, {"signatures", Json::array()}}),
       "field `signature`: the verdict is `good`, but no signature is `good`"},
      {set("/signature", Json{{"verdict", "unavailable"}, {"signatures", Json::array()}}),
       "field `signature`: the verdict is `unavailable`, but no problem says why"},
      {drop("", "entries"), "missing field `entries`"},
      {set("/entries", Json::object()), "field `entries`: expected an array, but is object"},
      {set("/entries/2", "plain.iso"), "field `entries`: element 2: expected an object, but is string"},
      {drop("/entries/0", "name"), "field `entries`: element 0: missing field `name`"},
      {set("/entries/0/name", ""), "field `entries`: element 0: field `name` must not be empty"},
      {set("/entries/0/name", "\xC3"), "field `entries`: element 0: field `name` is not valid UTF-8 (byte 0)"},
      {set("/entries/3/status", "OK"),
       "field `entries`: element 3: field `status` must be one of `ok`, `failed`, `missing`, `error`, but is `OK`"},
      {drop("/entries/0", "algorithm"), "field `entries`: element 0: missing field `algorithm`"},
      {set("/entries/0/algorithm", "sha256"),
       "field `entries`: element 0: field `algorithm`: unknown algorithm label `sha256`"},
      {set("/entries/0/algorithm", "MD5"),
       "field `entries`: element 0: field `expected` has 64 digits, but a MD5 digest has 32"},
      {set("/entries/0/expected", "zz"), "field `entries`: element 0: field `expected` must be hexadecimal, but is `zz`"},
      {set("/entries/0/expected", ""), "field `entries`: element 0: field `expected` must be hexadecimal, but is ``"},
      {set("/entries/0/expected", nullptr), "field `entries`: element 0: field `expected` must be a string, but is null"},
      {set("/entries/1/actual", std::string(65, 'g')),
       "field `entries`: element 1: field `actual` must be hexadecimal, but is a text of 65 bytes"},
      {set("/entries/1/actual", std::string(63, 'a')),
       "field `entries`: element 1: field `actual` has 63 digits, but a SHA-256 digest has 64"},
      {set("/entries/1/name", "../secret.txt"),
       "field `entries`: element 1: field `actual` must be null for a name outside the list's folder"},
      {set("/entries/1/name", "/home/u/.ssh/id_ed25519"),
       "field `entries`: element 1: field `actual` must be null for a name outside the list's folder"},
      {drop("/entries/5", "actual"), "field `entries`: element 5: missing field `actual`"},
      {drop("/entries/5", "error"), "field `entries`: element 5: missing field `error`"},
      {set("/entries/5/error", false), "field `entries`: element 5: field `error` must be a string, but is boolean"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // A fresh copy for each case, so that changes do not add up and a message can come from one
    // change only.
    Json report = sample_report();
    report["algorithms"].push_back("MD5");  // so that element 1 exists
    c.change(report);
    try {
      (void)decode_verification_report(report);
      // Reached when the decoder throws nothing, which would otherwise let the case pass
      // unnoticed.
      ADD_FAILURE() << "accepted";
    } catch (const InvalidReport& error) {
      // The reason is a std::string, so this compares the characters and not the pointers.
      EXPECT_EQ(error.what(), c.reason);
    }
  }
}

// As the page sends them: an entry outside the list's folder with no digest; one that only
// passes through a sub-folder is inside and keeps its own.
TEST(VerificationReportArgument, AnEntryOutsideTheListsFolderIsWrittenWithoutADigest) {
  // Entry 0 keeps the status ok under its new name, so that count stays at 3.
  Json given = sample_report();
  given["entries"][0] = {{"name", "../secret.txt"}, {"status", "ok"},     {"algorithm", "SHA-256"},
                         {"expected", abc_sha256},  {"actual", nullptr}, {"error", nullptr}};
  // The .. cancels sub, which leaves inside.iso in the list's own folder. The entry therefore
  // keeps the actual digest it has from the sample.
  given["entries"][1]["name"] = "sub/../inside.iso";
  given["entries"].push_back({{"name", "../../secret.txt"}, {"status", "failed"}, {"algorithm", "SHA-256"},
                              {"expected", abc_sha256}, {"actual", nullptr}, {"error", nullptr}});
  // The entry added above is the second failed one. With the old count of 1 the decoder would
  // refuse the report before anything is written.
  given["summary"]["failed"] = 2;
  const Json written = Json::parse(render_verification_report(ExportFormat::json, decode_verification_report(given)));
  EXPECT_EQ(written["entries"][0]["actual"], nullptr);
  EXPECT_EQ(written["entries"][1]["actual"], abd_sha256);
  EXPECT_EQ(written["entries"][6]["name"], "../../secret.txt");
  EXPECT_EQ(written["entries"][6]["actual"], nullptr);
}

TEST(VerificationReportArgument, DatesAreIso8601WithATimeOfDay) {
  // Seconds and zone may be left out, a fraction may follow a point or a comma, and an offset may
  // be written as +01:00, -0500 or +05. Second 60 is allowed for leap seconds. February 29 is good
  // in 2024 and also in 2000, a century year divisible by 400.
  const char* accepted[] = {
      "2025-03-01T14:05:09.120Z", "2025-03-01T14:05:09Z", "2025-03-01T14:05", "2025-03-01T15:05:09+01:00",
      "2025-03-01T09:05:09-0500", "2025-03-01T14:05:09,5+05", "2024-02-29T00:00:00Z", "2016-12-31T23:59:60Z",
      "2000-02-29T12:00:00.123456789Z",
  };
  // Near misses of the accepted forms: 1900 is divisible by 100 but not by 400 and so has no
  // February 29, hour 24 and second 61 are out of range, and a point must be followed by a digit.
  // An offset needs two digits for its hours and has limits of its own, at most 23 hours and 59
  // minutes. The last date begins with full-width digits, which are not ASCII.
  const char* refused[] = {
      "",         "2025-03-01", "2025-03-01 14:05:09Z", "2025-13-01T14:05:09Z", "2025-02-29T14:05:09Z",
      "1900-02-29T00:00Z", "2025-04-31T00:00Z", "2025-03-01T24:00:00Z", "2025-03-01T14:60Z", "2025-03-01T14:05:61Z",
      "2025-03-01T14:05:09.Z", "2025-03-01T14:05:09+1", "2025-03-01T14:05:09+24:00", "2025-03-01T14:05:09+01:60",
      "2025-03-01T14:05:09Zjunk", "25-03-01T14:05", "2025-3-01T14:05", "2025-03-01t14:05", "２０２５-03-01T14:05",
  };
  for (const char* date : accepted) EXPECT_TRUE(is_iso8601_date_time(date)) << date;
  for (const char* date : refused) EXPECT_FALSE(is_iso8601_date_time(date)) << date;
}

TEST(VerificationReport, TextIsTheVerdictsOfSha256sumThenTheSummary) {
  VerificationReport report = sample_verification();
  // A name holding a line feed gets a backslash at the start of its line and \n in place of the
  // line feed, so that a verdict stays on one line. The name with a backslash and a carriage
  // return but no line feed is written as it is. Missing and unreadable files share the wording
  // "FAILED open or read"; the summary tells them apart.
  const std::string verdicts =
      "plain.iso: OK\n"
      "with, comma \"quoted\": FAILED\n"
      "\\line\\nfeed: OK\n"
      "back\\slash\r: OK\n"
      "\xEF\xBF\xBD-odd: FAILED open or read\n"
      "<b>&amp;'x'</b>: FAILED open or read\n";
  const std::string summary =
      "List: /srv/isos/SHA256SUMS\n"
      "Algorithms: SHA-256\n"
      "Date: 2025-03-01T14:05:09.120Z\n"
      "OK: 3\n"
      "Failed: 1\n"
      "Missing: 1\n"
      "Unreadable: 1\n";
  // An empty line separates the verdicts from the summary.
  EXPECT_EQ(render_verification_report(ExportFormat::txt, report),
            verdicts + "\n" + summary + "Missing files ignored: no\n");

  // Missing files ignored are left out of the verdicts, as with --ignore-missing; a signature's
  // verdict and a list path holding a line feed stay on their lines.
  report.ignore_missing = true;
  report.signature = "Good signature\nfrom Release Key";
  report.list = "/srv/new\nline/SHA256SUMS";
  // The struct is changed after decoding, so the new values reach the renderer directly, without
  // the decoder's checks.
  const std::string ignored = render_verification_report(ExportFormat::txt, report);
  EXPECT_EQ(ignored.find("-odd"), std::string::npos);
  EXPECT_TRUE(ignored.starts_with("plain.iso: OK\nwith, comma \"quoted\": FAILED\n")) << ignored;
  // The missing entry has lost its verdict but is still counted under Missing. The list path and
  // the signature follow the rule for names: a backslash in front of the text and \n for the line
  // feed, so the summary keeps one line per item.
  EXPECT_TRUE(ignored.ends_with("\n\nList: \\/srv/new\\nline/SHA256SUMS\nAlgorithms: SHA-256\n"
                                "Date: 2025-03-01T14:05:09.120Z\nOK: 3\nFailed: 1\nMissing: 1\nUnreadable: 1\n"
                                "Missing files ignored: yes\nSignature: \\Good signature\\nfrom Release Key\n"))
      << ignored;

  // With several algorithms, an OK says which one matched, as tarnwick-cli -c does for a digest
  // whose length alone told.
  report.algorithms = {"SHA-256", "BLAKE3"};
  // A BLAKE3 digest has 64 hexadecimal digits like a SHA-256 one, so the expected digest alone
  // does not show which of the two matched.
  report.entries[0].algorithm = "BLAKE3";
  const std::string several = render_verification_report(ExportFormat::txt, report);
  // The label follows an OK only; a FAILED matched no algorithm, so there is none to name.
  EXPECT_TRUE(several.starts_with("plain.iso: OK (BLAKE3)\nwith, comma \"quoted\": FAILED\n"
                                  "\\line\\nfeed: OK (SHA-256)\n"))
      << several;
  EXPECT_NE(several.find("\nAlgorithms: SHA-256, BLAKE3\n"), std::string::npos);

  // Nothing to list: the summary alone.
  report.entries.clear();
  report.summary = {};
  // With no verdicts the separating empty line goes too, and the text begins directly with the
  // summary.
  EXPECT_TRUE(render_verification_report(ExportFormat::txt, report).starts_with("List: "));
}

TEST(VerificationReport, JsonParsesBackToTheReport) {
  for (const bool with_signature : {false, true}) {
    SCOPED_TRACE(with_signature ? "signed" : "no signature");
    Json given = sample_report();
    if (with_signature) given["signature"] = "Good signature from \"Release\" <key@example.org>";
    const Json written = Json::parse(render_verification_report(ExportFormat::json, decode_verification_report(given)));
    std::vector<std::string> keys;
    for (const auto& item : written.items()) keys.push_back(item.key());
    // The order is the renderer's own and differs from the sample's, where algorithms come before
    // the date. Without a signature the key is left out altogether, not written as null.
    std::vector<std::string> expected_keys{"list", "date", "algorithms", "ignoreMissing", "summary"};
    if (with_signature) expected_keys.push_back("signature");
    expected_keys.push_back("entries");
    EXPECT_EQ(keys, expected_keys);
    EXPECT_EQ(written["list"], given["list"]);
    EXPECT_EQ(written["date"], given["date"]);
    EXPECT_EQ(written["algorithms"], given["algorithms"]);
    EXPECT_EQ(written["ignoreMissing"], false);
    // Comparing the dumped text instead of the values makes the order of the members count as
    // well.
    EXPECT_EQ(written["summary"].dump(), R"({"ok":3,"failed":1,"missing":1,"error":1})");
    if (with_signature) {
      EXPECT_EQ(written["signature"], given["signature"]);
    }
    // Must hold before the loop, which reads both arrays by the same index.
    ASSERT_EQ(written["entries"].size(), given["entries"].size());
    for (std::size_t i = 0; i < given["entries"].size(); ++i) {
      SCOPED_TRACE(i);
      // Every member, null included, in the order name, status, algorithm, expected, actual, error.
      EXPECT_EQ(written["entries"][i].dump(), given["entries"][i].dump());
    }
  }
  VerificationReport empty = sample_verification();
  empty.entries.clear();
  // No entries must give an empty array, not null or a missing key. The summary still carries the
  // sample's counts here: comparing them with the entries is the decoder's work, not the
  // renderer's.
  EXPECT_EQ(Json::parse(render_verification_report(ExportFormat::json, empty))["entries"], Json::array());
}

TEST(VerificationReport, NoFormatAddsCarriageReturnsOrAByteOrderMark) {
  // The only carriage return is the one in a name, which every format but text quotes or escapes.
  VerificationReport report = sample_verification();
  // Takes the carriage return out of entry 3, since the text format writes it as it stands. Any
  // that is found below was then added by a renderer.
  report.entries[3].name = "back\\slash";
  for (const ExportFormat format : {ExportFormat::txt, ExportFormat::html, ExportFormat::json, ExportFormat::csv}) {
    const std::string content = render_verification_report(format, report);
    EXPECT_EQ(content.find('\r'), std::string::npos) << filter_name(format);
    // These three bytes are the UTF-8 byte order mark.
    EXPECT_FALSE(content.starts_with("\xef\xbb\xbf")) << filter_name(format);
    EXPECT_TRUE(content.ends_with('\n')) << filter_name(format);
  }
}

TEST(VerificationReport, JsonRefusesTextThatIsNotUtf8) {
  // The decoder refuses such text first; the renderer still cannot write it.
  VerificationReport report = sample_verification();
  // The bytes b, a, d and the space take the places 0 to 3, so the invalid one is at index 4. The
  // entry in the message is counted from 0 too.
  report.entries[2].error = "bad \xFF";
  try {
    (void)render_verification_report(ExportFormat::json, report);
    ADD_FAILURE() << "rendered";
  } catch (const RenderError& error) {
    // Both sides are char pointers, so EXPECT_STREQ is needed to compare the texts.
    EXPECT_STREQ(error.what(), "Failed to serialize JSON: invalid UTF-8 byte at index 4 of entry 2's error");
  }
}

}  // namespace
}  // namespace tarnwick::exporting
