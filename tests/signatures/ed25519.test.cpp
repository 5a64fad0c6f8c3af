// minisign and signify checks against the tools themselves: keys and signatures made by minisign
// and signify-openbsd for each test, each verdict compared with what `minisign -V` and
// `signify-openbsd -V` say of the same files.

#include <gtest/gtest.h>

#include <string>

#include "signatures/check.h"
#include "signatures/signing_keys.h"
#include "signing_tools.h"

namespace tarnwick::signatures {
namespace {

using testing::quoted;
using testing::Ran;
using testing::read_file;
using testing::run;
using testing::ShortDir;
using testing::write_file;

const std::string list = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad  a.iso\n";

// The line at `index` (0-based), one character changed.
std::string with_changed_line(std::string text, std::size_t index, std::size_t column) {
  // Each turn moves start past one more line end. The text must have the line asked for: with too
  // few line ends find gives npos, and adding 1 brings start back to 0.
  std::size_t start = 0;
  for (std::size_t i = 0; i < index; ++i) start = text.find('\n', start) + 1;
  char& c = text[start + column];
  // An 'a' becomes 'b' and anything else becomes 'a', so the character differs from what it was in
  // every case.
  c = c == 'a' ? 'b' : 'a';
  return text;
}

// Key files of both tools have a comment on the first line and the key in base64 on the second.
// Without a line end after it, the rest of the text is taken.
std::string second_line(const std::string& text) {
  const std::size_t start = text.find('\n') + 1;
  return text.substr(start, text.find('\n', start) - start);
}

// Takes the content of a key file, not its path.
CheckOptions with_key(const std::string& key) {
  CheckOptions options;
  options.key_file = key;
  return options;
}

// Gives each test a directory of its own with fresh keys of two signers, "mine" and "other", for
// both tools, and a signed-to-be list in SHA256SUMS. Since the keys are new each time, no key id
// can be written into a test; it has to be read from the files made here.
class Ed25519Checks : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"mine", "other"}) {
      // -W here and -n for signify below make keys without a password; otherwise the tools would
      // stop to ask for one, now and at each signing.
      const Ran made = run("minisign -G -W -f -p " + quoted(work.file(std::string(name) + ".pub")) + " -s " +
                           quoted(work.file(std::string(name) + ".key")));
      // A fatal failure in SetUp keeps the test's body from running, so a tool that is not
      // installed shows up here with its output.
      ASSERT_EQ(made.status, 0) << made.output;
      const Ran signify = run("signify-openbsd -G -n -p " + quoted(work.file(std::string(name) + "-signify.pub")) +
                              " -s " + quoted(work.file(std::string(name) + "-signify.sec")));
      ASSERT_EQ(signify.status, 0) << signify.output;
    }
    write_file(work.file("SHA256SUMS"), list);
  }

  std::string key(const std::string& name) const { return read_file(work.file(name)); }

  ShortDir work;
};

TEST_F(Ed25519Checks, MinisignSignaturesGetTheVerdictsMinisignGives) {
  struct Row {
    const char* what;
    const char* sign_options;  // "" for minisign's prehashed form "ED", "-l" for the legacy "Ed"
    bool alter_data;
    bool alter_trusted_comment;
    const char* key;  // the .pub file given
    Verdict verdict;
    // A part the signature's detail must contain; "" is found in any text and so asks for nothing.
    const char* detail;
  };
  const Row cases[] = {
      {"prehashed", "", false, false, "mine.pub", Verdict::good, ""},
      {"legacy", "-l", false, false, "mine.pub", Verdict::good, ""},
      {"prehashed, data changed", "", true, false, "mine.pub", Verdict::bad, ""},
      {"legacy, data changed", "-l", true, false, "mine.pub", Verdict::bad, ""},
      {"prehashed, trusted comment changed", "", false, true, "mine.pub", Verdict::bad, "trusted comment"},
      {"legacy, trusted comment changed", "-l", false, true, "mine.pub", Verdict::bad, "trusted comment"},
      {"another key given", "", false, false, "other.pub", Verdict::unknown_key, "not by the key given"},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string data_file = work.file("SHA256SUMS");
    const std::string signature_file = work.file("SHA256SUMS.minisig");
    // The row before may have left changed data in this file, and minisign has to sign the
    // original list.
    write_file(data_file, list);
    const Ran signed_ = run(std::string("minisign -S ") + c.sign_options + " -s " + quoted(work.file("mine.key")) +
                            " -t " + quoted("list of 1 file") + " -m " + quoted(data_file) + " -x " +
                            quoted(signature_file));
    ASSERT_EQ(signed_.status, 0) << signed_.output;
    std::string signature = read_file(signature_file);
    std::string data = list;
    // The list begins with "ba78", so the 8 becomes 0: still a well-formed list, with another
    // digest.
    if (c.alter_data) data[3] = data[3] == '0' ? '1' : '0';
    if (c.alter_trusted_comment) signature = with_changed_line(signature, 2, 20);
    // The changed texts go back to disk so that minisign judges the same bytes as check_detached.
    write_file(data_file, data);
    write_file(signature_file, signature);

    const SignatureCheck check = check_detached(signature, std::string_view(data), with_key(key(c.key)));
    EXPECT_EQ(check.scheme, Scheme::minisign);
    EXPECT_EQ(check.verdict, c.verdict) << check.problem.message;
    // Asserted, not expected, because the lines below take the first element.
    ASSERT_EQ(check.signatures.size(), 1U);
    EXPECT_NE(check.signatures[0].detail.find(c.detail), std::string::npos) << check.signatures[0].detail;
    const Ran minisign = run("minisign -V -p " + quoted(work.file(c.key)) + " -m " + quoted(data_file) + " -x " +
                             quoted(signature_file));
    // The tool's exit status only tells good from not good, so bad and unknown_key both have to go
    // with a failure of minisign.
    EXPECT_EQ(minisign.status == 0, c.verdict == Verdict::good) << minisign.output;
    // The same check with the data read from its file, and with the key's base64 line alone.
    const SignatureCheck from_file =
        check_detached(signature, SignedFile{platform::system_os(), data_file}, with_key(second_line(key(c.key))));
    // Neither the way the data comes in nor the form the key is given in may change the verdict.
    EXPECT_EQ(from_file.verdict, c.verdict);
    if (c.verdict == Verdict::good) {
      EXPECT_EQ(check.signatures[0].trusted_comment, "list of 1 file");
    }
  }
}

TEST_F(Ed25519Checks, TheKeyIdIsTheOneMinisignShowsAndWithoutAKeyTheSignerIsUnknown) {
  // Without -x minisign writes the signature beside the data, under the data's name with .minisig
  // added.
  const Ran signed_ = run("minisign -S -s " + quoted(work.file("mine.key")) + " -m " + quoted(work.file("SHA256SUMS")));
  ASSERT_EQ(signed_.status, 0) << signed_.output;
  const std::string signature = read_file(work.file("SHA256SUMS.minisig"));
  // "untrusted comment: minisign public key 3A1D5F...": the number in hexadecimal, without the
  // zeros it may begin with.
  const std::string public_key = key("mine.pub");
  std::string shown = public_key.substr(0, public_key.find('\n')).substr(std::string("untrusted comment: minisign public key ").size());
  // A key id has 64 bits, which makes 16 hexadecimal digits. If minisign shows 15 of them, one
  // zero goes in front, and the text can then be compared with key_id, which keeps its zeros.
  shown.insert(0, 16 - shown.size(), '0');

  const SignatureCheck without = check_detached(signature, std::string_view(list), CheckOptions{});
  // With no key there is nothing to check against, so the verdict is unknown_key and not bad. The
  // key id is still reported, as it stands in the signature itself.
  EXPECT_EQ(without.verdict, Verdict::unknown_key);
  ASSERT_EQ(without.signatures.size(), 1U);
  EXPECT_EQ(without.signatures[0].key_id, shown);

  // The content may be a key of any scheme, so the answer is a variant; the list of descriptions
  // is one of its outcomes and is asserted before it is taken out.
  const auto described = describe_key_file(public_key, OpenPgpSetup{});
  ASSERT_TRUE(std::holds_alternative<std::vector<KeyDescription>>(described));
  const KeyDescription& description = std::get<std::vector<KeyDescription>>(described).front();
  EXPECT_EQ(description.scheme, Scheme::minisign);
  // For a minisign key the fingerprint is its key id, in the same 16 digits as the signature's
  // key_id, so the two can be compared as texts.
  EXPECT_EQ(description.fingerprint, shown);
  const auto signify_key = describe_key_file(key("mine-signify.pub"), OpenPgpSetup{});
  ASSERT_TRUE(std::holds_alternative<std::vector<KeyDescription>>(signify_key));
  // Both kinds of key file go through the same call and have to be told apart from their content.
  EXPECT_EQ(std::get<std::vector<KeyDescription>>(signify_key).front().scheme, Scheme::signify);

  // Pinned by its key id.
  CheckOptions pinned = with_key(public_key);
  // Pins narrow the keys that count: the signature must be right by the key given, and that key's
  // id must also be among the pins.
  pinned.pins = {shown};
  EXPECT_EQ(check_detached(signature, std::string_view(list), pinned).verdict, Verdict::good);
  pinned.pins = {std::string(16, 'A')};
  // The signature itself is still right, so this has a verdict of its own and is not reported as
  // bad.
  EXPECT_EQ(check_detached(signature, std::string_view(list), pinned).verdict, Verdict::not_pinned);

  // A key file that is none.
  const SignatureCheck no_key = check_detached(signature, std::string_view(list), with_key(signature));
  // A minisign signature has the same outer shape as a key, a comment line and then base64, but
  // must not be taken for one. The trouble lies with the key, so the verdict is invalid and says
  // nothing about the data.
  EXPECT_EQ(no_key.verdict, Verdict::invalid);
  EXPECT_TRUE(no_key.problem.message.starts_with("The key given is no minisign or signify public key")) << no_key.problem.message;
}

TEST_F(Ed25519Checks, ALargeFileIsReadInPiecesForThePrehashedForm) {
  std::string large(std::size_t{3} << 20, '\0');
  // The i / 4096 part shifts the values by one from each 4096-byte block to the next, so
  // neighbouring blocks differ and a block left out or read twice would change the hash.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 + i / 4096);
  const std::string file = work.file("image.iso");
  write_file(file, large);
  // The prehashed form signs a hash of the file, which can be built up piece by piece; the legacy
  // form signs the file's bytes themselves. Both must work on a file of 3 MiB.
  for (const char* form : {"", "-l"}) {
    SCOPED_TRACE(form);
    ASSERT_EQ(run(std::string("minisign -S ") + form + " -s " + quoted(work.file("mine.key")) + " -m " + quoted(file)).status, 0);
    // Both forms are written to the same .minisig file, so it is read again after each signing.
    const std::string signature = read_file(file + ".minisig");
    EXPECT_EQ(check_detached(signature, SignedFile{platform::system_os(), file}, with_key(key("mine.pub"))).verdict,
              Verdict::good);
    // Flipping one bit of the very last byte leaves all pieces but the last as they were, so a
    // reader that lost the end of the file would still say good.
    large.back() ^= 1;
    write_file(file, large);
    EXPECT_EQ(check_detached(signature, SignedFile{platform::system_os(), file}, with_key(key("mine.pub"))).verdict,
              Verdict::bad);
    // The same flip again restores the byte. The file is written back as well, since the next form
    // is signed from disk.
    large.back() ^= 1;
    write_file(file, large);
  }
}

TEST_F(Ed25519Checks, SignifySignaturesGetTheVerdictsSignifyGives) {
  const std::string data_file = work.file("SHA256SUMS");
  const std::string signature_file = work.file("SHA256SUMS.sig");
  // Signed once, before the rows: they change the data or the key, while the signature stays the
  // same.
  ASSERT_EQ(run("signify-openbsd -S -s " + quoted(work.file("mine-signify.sec")) + " -m " + quoted(data_file) + " -x " +
                quoted(signature_file))
                .status,
            0);
  const std::string signature = read_file(signature_file);
  struct Row {
    const char* what;
    bool altered;
    const char* key;
    Verdict verdict;
  };
  const Row cases[] = {
      {"good", false, "mine-signify.pub", Verdict::good},
      {"data changed", true, "mine-signify.pub", Verdict::bad},
      {"another key", false, "other-signify.pub", Verdict::unknown_key},
      {"a minisign key of another signer", false, "mine.pub", Verdict::unknown_key},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.what);
    std::string data = list;
    // The list begins with b, so this is a change.
    if (c.altered) data[0] = 'c';
    write_file(data_file, data);
    const SignatureCheck check = check_detached(signature, std::string_view(data), with_key(key(c.key)));
    EXPECT_EQ(check.scheme, Scheme::signify);
    // A minisign key is also an Ed25519 key, but its id is not the one in the signature. That
    // makes it another signer's key, giving unknown_key and not an error about the key file.
    EXPECT_EQ(check.verdict, c.verdict) << check.problem.message;
    const Ran signify = run("signify-openbsd -V -q -p " + quoted(work.file(c.key)) + " -m " + quoted(data_file) +
                            " -x " + quoted(signature_file));
    EXPECT_EQ(signify.status == 0, c.verdict == Verdict::good) << signify.output;
  }
}

TEST_F(Ed25519Checks, ASignifyMessageIsCheckedAndGivenBackAsTheListToRead) {
  // As OpenBSD signs its SHA256 lists: signify -S -e puts the list after the signature.
  const std::string bsd_list = "SHA256 (a.iso) = ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\n"
                               "SHA256 (b.iso) = ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\n";
  write_file(work.file("SHA256"), bsd_list);
  const std::string signed_file = work.file("SHA256.sig");
  ASSERT_EQ(run("signify-openbsd -S -e -s " + quoted(work.file("mine-signify.sec")) + " -m " + quoted(work.file("SHA256")) +
                " -x " + quoted(signed_file))
                .status,
            0);
  const std::string content = read_file(signed_file);
  // check_carried is meant for content that has its signature inside, which this asks first.
  ASSERT_TRUE(carries_signature(content));

  const CarriedCheck check = check_carried(content, with_key(key("mine-signify.pub")));
  EXPECT_EQ(check.check.scheme, Scheme::signify);
  EXPECT_EQ(check.check.form, Form::embedded);
  EXPECT_EQ(check.check.verdict, Verdict::good) << check.check.problem.message;
  ASSERT_TRUE(check.signed_text);
  EXPECT_EQ(check.signed_text->text, bsd_list);
  EXPECT_EQ(check.signed_text->first_line, 3U);
  EXPECT_TRUE(check.signed_text->unsigned_lines.empty());

  // A line forged, and a line added at the end: both bad, as signify says.
  const std::string forged = with_changed_line(content, 3, 20);
  // The signature covers everything after its own two lines to the end of the file, so an added
  // line falls under it and breaks it, even though the lines before are untouched.
  const std::string appended = content + "SHA256 (evil.iso) = " + std::string(64, '0') + "\n";
  for (const std::string& changed : {forged, appended}) {
    write_file(work.file("changed.sig"), changed);
    const CarriedCheck bad = check_carried(changed, with_key(key("mine-signify.pub")));
    EXPECT_EQ(bad.check.verdict, Verdict::bad);
    ASSERT_TRUE(bad.signed_text);
    // The text is handed back even when the verdict is bad, as it stands in the file after the
    // second line end. Having signed_text therefore does not mean that the signature is good; the
    // verdict has to be asked.
    EXPECT_EQ(bad.signed_text->text, changed.substr(changed.find('\n', changed.find('\n') + 1) + 1));
    const Ran signify = run("signify-openbsd -V -e -q -p " + quoted(work.file("mine-signify.pub")) + " -x " +
                            quoted(work.file("changed.sig")) + " -m " + quoted(work.file("out")));
    EXPECT_NE(signify.status, 0);
  }
  EXPECT_EQ(check_carried(content, CheckOptions{}).check.verdict, Verdict::unknown_key);
  // The embedded form given as a detached signature is refused: what it signs is inside it.
  const SignatureCheck detached = check_detached(content, std::string_view(bsd_list), with_key(key("mine-signify.pub")));
  // Refused although the key is right and the list given is the very one inside: a detached check
  // would leave open which of the two texts the verdict is about.
  EXPECT_EQ(detached.verdict, Verdict::invalid);
  EXPECT_NE(detached.problem.message.find("carries the message it signs"), std::string::npos) << detached.problem.message;
}

}  // namespace
}  // namespace tarnwick::signatures
