// A list read with its signature, against signatures made by gpg and signify-openbsd with keys
// made for each test: the verdict is the one on the bytes that were parsed, the lines a carried
// signature does not cover are bad lines and never entries, and nothing about the signature
// stops the list from being read.

#include "checksums/signed_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "signatures/signing_tools.h"
#include "support/forwarding_os.h"
#include "support/job_inputs.h"

namespace tarnwick::checksums {
namespace {

using signatures::Form;
using signatures::Scheme;
using signatures::Verdict;
using testing::GpgHome;
using testing::GpgKey;
using testing::quoted;
using testing::read_file;
using testing::run;
using testing::ShortDir;
using testing::write_file;

constexpr const char* abc_sha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

std::vector<std::string> names_of(const ChecksumList& list) {
  std::vector<std::string> names;
  for (const ListEntry& entry : list.entries) names.push_back(entry.name);
  return names;
}

std::vector<std::size_t> lines_of(const ChecksumList& list) {
  std::vector<std::size_t> lines;
  for (const ListEntry& entry : list.entries) lines.push_back(entry.line_number);
  return lines;
}

class SignedListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    key = signer.generate("alice");
    user.import_key(signer.export_key(key.primary, false));
    std::filesystem::create_directory(temporary_root());
    write_file(list_path(), list);
  }

  void TearDown() override {
    // Every home a check made is gone.
    EXPECT_TRUE(std::filesystem::is_empty(temporary_root()));
  }

  std::string temporary_root() const { return work.file("tmp"); }
  std::string list_path() const { return work.file("SHA256SUMS"); }

  // The user's keyring is the test's own; nothing else is asked.
  ListSignatureRequest request() const {
    return {std::nullopt, std::nullopt, {},
            signatures::OpenPgpSetup{platform::system_os(), "", user.path(), temporary_root()}};
  }

  void gpg_sign(const std::string& options, const std::string& file) const {
    const testing::Ran made = signer.gpg("--local-user " + key.primary + "! " + options + " " + quoted(file));
    ASSERT_EQ(made.status, 0) << made.output;
  }

  SignedList load(const std::string& path, const ListSignatureRequest& asked) {
    const testing::TestToken token;
    SignedListLoad loaded = load_signed_checksum_list(platform::system_os(), path, {}, asked, *token);
    if (const auto* error = std::get_if<ListReadError>(&loaded)) ADD_FAILURE() << error->message;
    if (!std::holds_alternative<SignedList>(loaded)) return {};
    return std::get<SignedList>(std::move(loaded));
  }

  const std::string list = std::string(abc_sha256) + "  a.iso\n" + abc_sha256 + "  b.iso\n";
  ShortDir work;
  GpgHome signer;
  GpgHome user;
  GpgKey key;
};

// As Ubuntu publishes a release: SHA256SUMS and SHA256SUMS.gpg beside it.
TEST_F(SignedListTest, ADetachedSignatureBesideTheListIsCheckedOverTheBytesParsed) {
  gpg_sign("--output " + quoted(list_path() + ".gpg") + " --detach-sign", list_path());
  write_file(list_path() + ".sign", "not looked at: the first signature found is checked\n");
  const std::string altered = std::string(list).replace(list.find("b.iso"), 1, "c");

  struct Case {
    const char* what;
    std::string content;
    std::vector<std::string> pins;
    std::string engine;  // gpg's path; empty: the one installed
    Verdict verdict;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases{
      {"as signed", list, {}, "", Verdict::good, {"a.iso", "b.iso"}},
      {"one byte changed", altered, {}, "", Verdict::bad, {"a.iso", "c.iso"}},
      {"pinned to another key", list, {std::string(40, 'A')}, "", Verdict::not_pinned, {"a.iso", "b.iso"}},
      {"pinned to the signer", list, {key.primary}, "", Verdict::good, {"a.iso", "b.iso"}},
      {"without gpg", list, {}, work.file("no-such-gpg"), Verdict::unavailable, {"a.iso", "b.iso"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(list_path(), c.content);
    ListSignatureRequest asked = request();
    asked.pins = c.pins;
    asked.openpgp.engine = c.engine;
    const SignedList read = load(list_path(), asked);
    EXPECT_EQ(names_of(read.list), c.names);
    EXPECT_EQ(read.list.bad_line_count, 0u);
    EXPECT_FALSE(read.list.pgp_signed);
    ASSERT_TRUE(read.signature);
    const ListSignature& signature = *read.signature;
    EXPECT_EQ(signature.check.verdict, c.verdict) << signature.check.problem.message;
    EXPECT_EQ(signature.check.scheme, Scheme::openpgp);
    EXPECT_EQ(signature.check.form, Form::detached);
    EXPECT_EQ(signature.signature_path, list_path() + ".gpg");
    EXPECT_EQ(signature.other_signatures, std::vector<std::string>{list_path() + ".sign"});
    EXPECT_FALSE(signature.unsigned_lines);
    if (c.verdict == Verdict::unavailable) {
      EXPECT_EQ(signature.check.problem.message, "OpenPGP signatures cannot be checked: gpg is not installed");
    } else {
      // A bad signature names its key by the long key id gpg gives, a good one by its fingerprint.
      ASSERT_EQ(signature.check.signatures.size(), 1u);
      EXPECT_TRUE(key.primary.ends_with(signature.check.signatures[0].key_id)) << signature.check.signatures[0].key_id;
      if (c.verdict != Verdict::bad) {
        EXPECT_EQ(signature.check.signatures[0].primary_fingerprint, key.primary);
      }
    }
  }
}

// Files that cannot be read give a verdict that says so; the list is read all the same. A list
// with no signature has none.
TEST_F(SignedListTest, NothingAboutTheSignatureStopsTheListFromBeingRead) {
  gpg_sign("--output " + quoted(list_path() + ".asc") + " --armor --detach-sign", list_path());
  struct Case {
    const char* what;
    std::optional<std::string> signature_path;
    std::optional<std::string> key_path;
    Verdict verdict;
    std::string problem;
    failures::Code code;
    std::optional<failures::Code> cause;  // the error the problem's reason is
  };
  using failures::Code;
  const Case cases[] = {
      {"a signature that is not there", work.file("gone.sig"), std::nullopt, Verdict::invalid,
       "The signature file cannot be read: Failed to open file: No such file or directory",
       Code::signature_file_unreadable, Code::file_open_failed},
      {"a signature that is a folder", work.path(), std::nullopt, Verdict::invalid,
       "The signature file cannot be read: Selected path is a directory, not a file", Code::signature_file_unreadable,
       Code::path_is_directory},
      {"a key file that is not there", std::nullopt, work.file("gone.pub"), Verdict::invalid,
       "The key file cannot be read: Failed to open file: No such file or directory", Code::key_file_unreadable,
       Code::file_open_failed},
      {"the list itself, which is no signature", list_path(), std::nullopt, Verdict::invalid,
       "This is no signature: it is neither OpenPGP data nor a minisign or signify signature", Code::not_a_signature,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListSignatureRequest asked = request();
    asked.signature_path = c.signature_path;
    asked.key_path = c.key_path;
    const SignedList read = load(list_path(), asked);
    EXPECT_EQ(names_of(read.list), (std::vector<std::string>{"a.iso", "b.iso"}));
    ASSERT_TRUE(read.signature);
    EXPECT_EQ(read.signature->check.verdict, c.verdict);
    const failures::Failure& problem = read.signature->check.problem;
    EXPECT_EQ(problem.message, c.problem);
    EXPECT_EQ(problem.code, c.code);
    EXPECT_EQ(problem.cause ? problem.cause->code : std::nullopt, c.cause);
    // The cause's text is the problem's reason.
    if (problem.cause) {
      EXPECT_EQ(problem.parameters, (std::vector<failures::Parameter>{{"reason", problem.cause->message}}));
    }
    EXPECT_TRUE(read.signature->check.signatures.empty());
    EXPECT_EQ(read.signature->signature_path, c.signature_path.value_or(list_path() + ".asc"));
  }

  ShortDir elsewhere;
  write_file(elsewhere.file("SHA256SUMS"), list);
  const SignedList unsigned_list = load(elsewhere.file("SHA256SUMS"), request());
  EXPECT_FALSE(unsigned_list.signature);
  EXPECT_EQ(names_of(unsigned_list.list), (std::vector<std::string>{"a.iso", "b.iso"}));
}

// A clear-signed list with a line put before it and lines appended after its signature: only
// the signed text is read as the list, each line outside it is a bad line, and all keep their
// line numbers in the file, in file order.
TEST_F(SignedListTest, TheLinesAClearSignedListsSignatureDoesNotCoverAreBadLinesNotEntries) {
  write_file(list_path(), list + "not a line\n");
  const std::string signed_path = work.file("CHECKSUM");
  gpg_sign("--output " + quoted(signed_path) + " --clearsign", list_path());
  const std::string message = read_file(signed_path);
  const std::size_t message_lines = static_cast<std::size_t>(std::count(message.begin(), message.end(), '\n'));
  const std::string added = std::string(abc_sha256) + "  added.iso";
  write_file(signed_path, "put before\n" + message + added + "\n\n" + added + "-too\n");

  const SignedList read = load(signed_path, request());
  ASSERT_TRUE(read.signature);
  EXPECT_EQ(read.signature->check.verdict, Verdict::good) << read.signature->check.problem.message;
  EXPECT_EQ(read.signature->check.form, Form::clear_signed);
  EXPECT_EQ(read.signature->signature_path, signed_path);
  EXPECT_TRUE(read.list.pgp_signed);
  // Line 1 is put before, 2 the BEGIN line, 3 the Hash header, 4 the blank line after it.
  EXPECT_EQ(names_of(read.list), (std::vector<std::string>{"a.iso", "b.iso"}));
  EXPECT_EQ(lines_of(read.list), (std::vector<std::size_t>{5, 6}));
  const std::size_t first_added = message_lines + 2;
  const std::vector<std::tuple<std::size_t, std::string, std::string>> expected_bad{
      {1, "put before", std::string(not_covered_reason)},
      {7, "not a line", "not a checksum line"},
      {first_added, added, std::string(not_covered_reason)},
      {first_added + 2, added + "-too", std::string(not_covered_reason)},
  };
  std::vector<std::tuple<std::size_t, std::string, std::string>> bad;
  for (const BadLine& line : read.list.bad_lines) bad.emplace_back(line.line_number, line.text, line.reason);
  EXPECT_EQ(bad, expected_bad);
  EXPECT_EQ(read.list.bad_line_count, 4u);
  ASSERT_TRUE(read.signature->unsigned_lines);
  ASSERT_EQ(read.signature->unsigned_lines->size(), 3u);
  EXPECT_EQ(read.signature->unsigned_line_count, 3u);
  EXPECT_FALSE((*read.signature->unsigned_lines)[0].after);
  EXPECT_EQ((*read.signature->unsigned_lines)[2].line, first_added + 2);
  EXPECT_EQ((*read.signature->unsigned_lines)[2].text, added + "-too");
  EXPECT_TRUE((*read.signature->unsigned_lines)[2].after);

  // The signed text changed: the signature is bad, and the list is still what the text says.
  std::string changed = read_file(signed_path);
  changed.replace(changed.find("b.iso"), 1, "c");
  write_file(signed_path, changed);
  const SignedList bad_read = load(signed_path, request());
  ASSERT_TRUE(bad_read.signature);
  EXPECT_EQ(bad_read.signature->check.verdict, Verdict::bad);
  EXPECT_EQ(names_of(bad_read.list), (std::vector<std::string>{"a.iso", "c.iso"}));

  // A message whose signature is cut off cannot be taken apart: read whole, as before.
  write_file(signed_path, message.substr(0, message.find("-----BEGIN PGP SIGNATURE-----")));
  const SignedList damaged = load(signed_path, request());
  ASSERT_TRUE(damaged.signature);
  EXPECT_EQ(damaged.signature->check.verdict, Verdict::invalid);
  EXPECT_FALSE(damaged.signature->unsigned_lines);
  EXPECT_EQ(names_of(damaged.list), (std::vector<std::string>{"a.iso", "b.iso"}));
  EXPECT_TRUE(damaged.list.pgp_signed);
}

// As OpenBSD signs its lists: signify -S -e puts the list after the signature's two lines.
TEST_F(SignedListTest, ASignifyMessageIsReadFromItsThirdLine) {
  const std::string secret = work.file("s.sec");
  const std::string pub = work.file("s.pub");
  ASSERT_EQ(run("signify-openbsd -G -n -p " + quoted(pub) + " -s " + quoted(secret)).status, 0);
  const std::string signed_path = work.file("SHA256.sig");
  const testing::Ran made =
      run("signify-openbsd -S -e -s " + quoted(secret) + " -m " + quoted(list_path()) + " -x " + quoted(signed_path));
  ASSERT_EQ(made.status, 0) << made.output;

  ListSignatureRequest with_key = request();
  with_key.key_path = pub;
  const SignedList read = load(signed_path, with_key);
  ASSERT_TRUE(read.signature);
  EXPECT_EQ(read.signature->check.verdict, Verdict::good) << read.signature->check.problem.message;
  EXPECT_EQ(read.signature->check.scheme, Scheme::signify);
  EXPECT_EQ(read.signature->check.form, Form::embedded);
  EXPECT_EQ(names_of(read.list), (std::vector<std::string>{"a.iso", "b.iso"}));
  EXPECT_EQ(lines_of(read.list), (std::vector<std::size_t>{3, 4}));
  EXPECT_EQ(read.list.bad_line_count, 0u);  // the signature's own lines are none
  EXPECT_FALSE(read.list.pgp_signed);

  // Without the key nothing says who signed it; the list is read all the same.
  const SignedList without_key = load(signed_path, request());
  ASSERT_TRUE(without_key.signature);
  EXPECT_EQ(without_key.signature->check.verdict, Verdict::unknown_key);
  EXPECT_EQ(names_of(without_key.list), (std::vector<std::string>{"a.iso", "b.iso"}));

  // A line appended to the message is in what the signature covers: the signature is bad.
  write_file(signed_path, read_file(signed_path) + abc_sha256 + "  added.iso\n");
  const SignedList appended = load(signed_path, with_key);
  ASSERT_TRUE(appended.signature);
  EXPECT_EQ(appended.signature->check.verdict, Verdict::bad);
}

// The real system, setting a token when the list is read or a signature file is opened, and
// counting the looks at the list's signature candidates.
class TokenSettingOs final : public testing::ForwardingOs {
 public:
  TokenSettingOs(std::string list, testing::TestToken& token) : list_(std::move(list)), token_(token) {}

  bool set_on_list_read = false;
  bool set_on_signature_open = false;
  int signature_looks = 0;
  int signature_opens = 0;

  SystemError stat_path(const std::string& path, platform::FileStatus& status) override {
    if (path.starts_with(list_ + ".")) ++signature_looks;
    return real().stat_path(path, status);
  }
  SystemError open_read_sequential(const std::string& path, int& fd) override {
    const SystemError error = real().open_read_sequential(path, fd);
    if (error == 0 && path == list_) list_fd_ = fd;
    if (path.starts_with(list_ + ".")) {
      ++signature_opens;
      if (set_on_signature_open) token_.cancel();
    }
    return error;
  }
  SystemError read(int fd, void* buffer, std::size_t length, std::size_t& got) override {
    if (fd == list_fd_ && set_on_list_read) token_.cancel();
    return real().read(fd, buffer, length, got);
  }

 private:
  std::string list_;
  testing::TestToken& token_;
  int list_fd_ = -1;
};

// A list whose read is stopped while its bytes come in never has its signature looked for; one
// stopped during the check (which runs to its end) is stopped right after it.
TEST_F(SignedListTest, ATokenSetBeforeOrDuringTheCheckStopsTheLoad) {
  gpg_sign("--output " + quoted(list_path() + ".gpg") + " --detach-sign", list_path());
  {
    testing::TestToken token;
    TokenSettingOs os(list_path(), token);
    os.set_on_list_read = true;
    const SignedListLoad loaded = load_signed_checksum_list(os, list_path(), {}, request(), *token);
    EXPECT_TRUE(std::holds_alternative<hasher::JobCancelled>(loaded));
    EXPECT_EQ(os.signature_looks, 0);
  }
  {
    testing::TestToken token;
    TokenSettingOs os(list_path(), token);
    os.set_on_signature_open = true;
    const SignedListLoad loaded = load_signed_checksum_list(os, list_path(), {}, request(), *token);
    EXPECT_TRUE(std::holds_alternative<hasher::JobCancelled>(loaded));
    EXPECT_EQ(os.signature_opens, 1);
  }
  // Untouched, the same system reads the list and its signature.
  testing::TestToken token;
  TokenSettingOs os(list_path(), token);
  const SignedListLoad loaded = load_signed_checksum_list(os, list_path(), {}, request(), *token);
  ASSERT_TRUE(std::holds_alternative<SignedList>(loaded));
  ASSERT_TRUE(std::get<SignedList>(loaded).signature);
  EXPECT_EQ(std::get<SignedList>(loaded).signature->check.verdict, Verdict::good);
}

}  // namespace
}  // namespace tarnwick::checksums
