// OpenPGP checks against gpg itself: signatures made by gpg with keys made for each test, and
// each verdict compared with what gpg's own --verify says of the same files (its status lines).

#include "signatures/openpgp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "signatures/check.h"
#include "signatures/signing_keys.h"
#include "signing_tools.h"

namespace tarnwick::signatures {
namespace {

using testing::GpgHome;
using testing::GpgKey;
using testing::quoted;
using testing::Ran;
using testing::read_file;
using testing::ShortDir;
using testing::write_file;

// What gpg --verify says of each signature, in order, by its status lines.
std::vector<SignatureState> gpg_says(const GpgHome& home, const std::string& signature, const std::string& data) {
  // "--status-fd 1" puts the status lines into the captured output. The exit status is not looked
  // at, as gpg fails for a bad signature too and the keywords tell more. An empty `data` leaves
  // out the second file, which is right for a clear-signed file that carries its own text.
  const Ran verified =
      home.gpg("--status-fd 1 --verify " + quoted(signature) + (data.empty() ? "" : " " + quoted(data)));
  // gpg writes several status lines for one signature. The keywords listed here are those of which
  // a signature gets one, so the result has one state for each; for a missing key ERRSIG comes as
  // well and is passed over.
  static const std::map<std::string, SignatureState> states{
      {"GOODSIG", SignatureState::good},          {"BADSIG", SignatureState::bad},
      {"EXPKEYSIG", SignatureState::expired_key}, {"REVKEYSIG", SignatureState::revoked_key},
      {"EXPSIG", SignatureState::expired_signature}, {"NO_PUBKEY", SignatureState::unknown_key},
  };
  std::vector<SignatureState> said;
  std::size_t start = 0;
  const std::string& out = verified.output;
  while (start < out.size()) {
    const std::size_t end = out.find('\n', start);
    const std::string line = out.substr(start, end - start);
    // A last line without a line end makes `end` npos: the substr above then takes the rest, and
    // `start` is set to the size so that the loop stops.
    start = end == std::string::npos ? out.size() : end + 1;
    if (!line.starts_with("[GNUPG:] ")) continue;
    // The prefix "[GNUPG:] " is nine characters long. In "[GNUPG:] GOODSIG 89AB..." the keyword
    // runs from position 9 to the next blank, or to the end of the line if it has no arguments.
    const std::string keyword = line.substr(9, line.find(' ', 9) - 9);
    if (auto found = states.find(keyword); found != states.end()) said.push_back(found->second);
  }
  return said;
}

// Keeps the order of the reports, which the tests compare with the order of gpg's own lines.
std::vector<SignatureState> states_of(const SignatureCheck& check) {
  std::vector<SignatureState> states;
  for (const SignatureReport& report : check.signatures) states.push_back(report.state);
  return states;
}

// Every file of a folder with its bytes: what must not change.
std::map<std::string, std::string> contents(const std::string& folder) {
  // The full path is the key, so a file added, removed or changed makes two maps differ, while the
  // order in which the folder is walked does not matter. Empty folders and things that are not
  // regular files are left out.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files[entry.path().string()] = read_file(entry.path());
  }
  return files;
}

bool is_empty_folder(const std::string& folder) { return std::filesystem::is_empty(folder); }

// Each test gets its own object of this class, and so new homes and new keys. `signer` holds the
// secret keys and makes the signatures; `user` is the home the checks run against and knows what a
// test has imported into it. `work` holds the list, the signatures and the folder the checks put
// their temporary homes in.
class OpenPgpChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    // Alice is generated with a signing subkey, so tests can sign by the subkey or by the primary
    // key and tell the two fingerprints apart.
    alice = signer.generate("alice", true);
    bob = signer.generate("bob");
    // The user has Alice's public key, not certified; Bob's key is unknown to the user.
    user.import_key(signer.export_key(alice.primary, false));
    // Made here so that TearDown can look into it after any test, including one that runs no
    // check.
    std::filesystem::create_directory(temporary_root());
    write_file(list_path(), list);
  }

  // Runs after each test and so holds every check to the rule that it cleans up after itself, also
  // where it ended in a refusal.
  void TearDown() override {
    // Every home a check made is gone, and with it any agent: none was started in them.
    EXPECT_TRUE(is_empty_folder(temporary_root()));
    // "[g]" keeps the pattern from matching the shell that runs pgrep.
    const Ran agents = testing::run("pgrep -f " + quoted("[g]pg-agent --homedir " + temporary_root()));
    // pgrep exits with 0 when a process matched, so any other status is the result wanted.
    EXPECT_NE(agents.status, 0) << "a gpg-agent runs in a check's home: " << agents.output;
  }

  std::string temporary_root() const { return work.file("tmp"); }
  std::string list_path() const { return work.file("SHA256SUMS"); }

  // Points a check at `home` for its keyring and at temporary_root() for its own files; without
  // the latter TearDown would be looking in the wrong place.
  OpenPgpSetup setup(const std::string& home) const {
    return OpenPgpSetup{platform::system_os(), "", home, temporary_root()};
  }
  // No pins and no key file: the plain check against a keyring. Tests that need either set it on
  // the copy they get.
  CheckOptions options(const std::string& home) const { return CheckOptions{{}, std::nullopt, setup(home)}; }

  // A detached signature of the list, written beside it as `name`; its bytes.
  std::string sign(const std::string& name, const std::string& gpg_options) const {
    // Signs the list as it is on the disk at the time of the call, which need not be the `list`
    // member: a test that altered the file has to write it back first.
    const std::string file = work.file(name);
    const Ran signed_ = signer.gpg(gpg_options + " --output " + quoted(file) + " --detach-sign " + quoted(list_path()));
    // Throws because the function returns a value and gtest's ASSERT macros work only in functions
    // that return void. Going on with a missing signature would make later failures misleading.
    if (signed_.status != 0) throw std::runtime_error("gpg could not sign: " + signed_.output);
    return read_file(file);
  }

  // The "!" makes gpg use exactly this key. Without it gpg may choose a subkey to sign with, and
  // tests about the primary key would pass or fail for the wrong reason.
  static std::string as_user(const GpgKey& key) { return "--local-user " + key.primary + "!"; }

  const std::string list =
      "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad  a.iso\n"
      "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad  b.iso\n";
  ShortDir work;
  GpgHome signer;
  GpgHome user;
  GpgKey alice;
  GpgKey bob;
};

TEST_F(OpenPgpChecks, DetachedSignaturesGetTheVerdictsGpgGives) {
  struct Row {
    const char* name;
    std::string gpg_options;
    bool altered;  // the list changed by one byte after signing
    Verdict verdict;
    std::vector<SignatureState> states;
  };
  const std::string alice_subkey = "--local-user " + alice.subkey + "!";
  // Armoured and binary forms, the subkey and the primary key, and one or two signers each get a
  // row. Rows with `altered` false show that the same options give a good signature when the list
  // is untouched.
  const Row cases[] = {
      {"SHA256SUMS.gpg", alice_subkey, false, Verdict::good, {SignatureState::good}},
      {"SHA256SUMS.asc", alice_subkey + " --armor", false, Verdict::good, {SignatureState::good}},
      {"SHA256SUMS.sig", as_user(alice), false, Verdict::good, {SignatureState::good}},
      {"altered.gpg", alice_subkey, true, Verdict::bad, {SignatureState::bad}},
      {"altered.asc", alice_subkey + " --armor", true, Verdict::bad, {SignatureState::bad}},
      {"bob.gpg", as_user(bob), false, Verdict::unknown_key, {SignatureState::unknown_key}},
      // One good signature and one by a key the user does not have: good, each reported.
      {"both.gpg", alice_subkey + " " + as_user(bob), false, Verdict::good,
       {SignatureState::good, SignatureState::unknown_key}},
      // gpg stops at the first bad signature.
      {"both-altered.gpg", alice_subkey + " " + as_user(bob), true, Verdict::bad, {SignatureState::bad}},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous row may have left an altered list on the disk, and sign() reads that file.
    write_file(list_path(), list);
    const std::string signature = sign(c.name, c.gpg_options);
    std::string data = list;
    // Swaps one hexadecimal digit for another, here the '0' at index 10 of the first hash for '1'.
    // The list stays well formed, so the signature alone can notice.
    if (c.altered) data[10] = data[10] == '0' ? '1' : '0';
    // Written after signing, so that gpg and the check from the file see the same altered bytes as
    // the check from memory.
    write_file(list_path(), data);

    const SignatureCheck check = check_detached(signature, std::string_view(data), options(user.path()));
    EXPECT_EQ(check.scheme, Scheme::openpgp);
    EXPECT_EQ(check.form, Form::detached);
    EXPECT_EQ(check.verdict, c.verdict) << check.problem.message;
    EXPECT_EQ(states_of(check), c.states);
    // The expected states are compared with the check and the check with gpg, so a wrong
    // expectation in the table cannot pass unseen.
    EXPECT_EQ(states_of(check), gpg_says(user, work.file(c.name), list_path()));
    // The same check with the list read from its file, as a large file is.
    const SignatureCheck from_file =
        check_detached(signature, SignedFile{platform::system_os(), list_path()}, options(user.path()));
    EXPECT_EQ(states_of(from_file), c.states);
  }
}

TEST_F(OpenPgpChecks, AGoodSignatureNamesItsSignerAndWhetherTheKeyIsCertified) {
  const std::string signature = sign("SHA256SUMS.gpg", "--local-user " + alice.subkey + "!");
  // Taken after the signing, so the signature's time lies a little before it.
  const auto before = std::chrono::system_clock::now();

  // The user has the key but never certified it: the fingerprint is for the user to compare.
  const SignatureCheck present = check_detached(signature, std::string_view(list), options(user.path()));
  // The verdict and the number of signatures are asserted before front() is used, which must not
  // be called on an empty list.
  ASSERT_EQ(present.verdict, Verdict::good) << present.problem.message;
  ASSERT_EQ(present.signatures.size(), 1U);
  const SignatureReport& report = present.signatures.front();
  EXPECT_EQ(report.primary_fingerprint, alice.primary);
  EXPECT_EQ(report.signing_fingerprint, alice.subkey);
  // Guards the two checks above: if the keys were the same, they could not show that the
  // fingerprints are told apart.
  EXPECT_NE(report.signing_fingerprint, report.primary_fingerprint);
  EXPECT_EQ(report.user_ids, std::vector<std::string>{"alice <alice@example.invalid>"});
  EXPECT_FALSE(report.key_certified);
  const auto signed_at = std::chrono::system_clock::from_time_t(report.created);
  // The creation time has whole seconds and comes from gpg's process, so a wide margin is allowed
  // in both directions. It still catches a time that was never filled in.
  EXPECT_LT(std::chrono::abs(signed_at - before), std::chrono::minutes(10));
  // Zero stands for a signature without an expiry date.
  EXPECT_EQ(report.expires, 0);

  // In the signer's own keyring the key is ultimately trusted: certified.
  const SignatureCheck own = check_detached(signature, std::string_view(list), options(signer.path()));
  ASSERT_EQ(own.verdict, Verdict::good) << own.problem.message;
  // The same signature and list as before; the keyring alone makes the difference.
  EXPECT_TRUE(own.signatures.front().key_certified);

  // Signed by the primary key itself: both fingerprints are the primary key's.
  const std::string by_primary = sign("primary.gpg", as_user(alice));
  // The user imported Alice's primary key and subkey together, so a signature by either can be
  // checked without another import.
  const SignatureCheck primary = check_detached(by_primary, std::string_view(list), options(user.path()));
  ASSERT_EQ(primary.verdict, Verdict::good);
  EXPECT_EQ(primary.signatures.front().signing_fingerprint, alice.primary);
}

TEST_F(OpenPgpChecks, ExpiredAndRevokedKeysAndExpiredSignaturesAreNotGood) {
  // A key made and used in 2020 that expired a day later; a signature made then that expired a
  // day later; a key its owner revoked with the certificate gpg wrote for it.
  const std::string past = " --faked-system-time 20200101T000000!";
  // The arguments after the name are whether to add a subkey, how long the key lasts, and the time
  // at which it is made. Carol's key lasts a day; Dave's has "0" and does not expire, so that in
  // his row the signature is what has expired.
  const GpgKey expiring = signer.generate("carol", false, "1d", "20200101T000000");
  const GpgKey dated = signer.generate("dave", false, "0", "20200101T000000");
  const GpgKey revoked = signer.generate("erin");
  for (const GpgKey* key : {&expiring, &dated, &revoked}) user.import_key(signer.export_key(key->primary, false));
  // Comes after the import of the key, since a revocation certificate needs its key in the
  // keyring. It goes to the user alone: the signer must still be able to sign with Erin's key
  // below.
  user.import_key(signer.revocation(revoked.primary));

  struct Row {
    const char* name;
    std::string gpg_options;
    Verdict verdict;
    SignatureState state;
  };
  // gpg will not sign with an expired key, so the first two rows sign at the faked time in 2020
  // while the check runs at the present one. The signatures themselves are right; what differs is
  // the state of the key or the signature today.
  const Row cases[] = {
      {"expired-key.gpg", as_user(expiring) + past, Verdict::expired_key, SignatureState::expired_key},
      {"expired-signature.gpg", as_user(dated) + past + " --default-sig-expire 1d", Verdict::expired_signature,
       SignatureState::expired_signature},
      {"revoked.gpg", as_user(revoked), Verdict::revoked_key, SignatureState::revoked_key},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string signature = sign(c.name, c.gpg_options);
    const SignatureCheck check = check_detached(signature, std::string_view(list), options(user.path()));
    EXPECT_EQ(check.verdict, c.verdict) << check.problem.message;
    // One report with exactly this state, so an expired or revoked signature is neither dropped
    // nor reported twice.
    EXPECT_EQ(states_of(check), std::vector<SignatureState>{c.state});
    EXPECT_EQ(states_of(check), gpg_says(user, work.file(c.name), list_path()));
  }
  // A good signature beside a revoked key's makes the whole good, none being bad; the revoked one
  // is reported.
  const std::string both = sign("good-and-revoked.gpg", as_user(alice) + " " + as_user(revoked));
  const SignatureCheck mixed = check_detached(both, std::string_view(list), options(user.path()));
  EXPECT_EQ(mixed.verdict, Verdict::good);
  // The order is that of the "--local-user" options the signatures were made with.
  EXPECT_EQ(states_of(mixed), (std::vector<SignatureState>{SignatureState::good, SignatureState::revoked_key}));
}

TEST_F(OpenPgpChecks, OnlyAGoodSignatureByAPinnedKeyCounts) {
  const std::string both = sign("both.gpg", as_user(alice) + " " + as_user(bob));
  // With Bob's key imported, both signatures are good by themselves, so the verdicts below depend
  // on the pins alone.
  user.import_key(signer.export_key(bob.primary, false));
  const std::string by_subkey = sign("subkey.gpg", "--local-user " + alice.subkey + "!");
  // `signature` points to one of the two strings above, which outlive the table. `pinned` holds
  // the expected mark of each signature, in order.
  struct Row {
    const char* what;
    const std::string* signature;
    std::vector<std::string> pins;
    Verdict verdict;
    std::vector<bool> pinned;
  };
  // A pin may name the signing subkey or the primary key it belongs to. With two signatures, one
  // pinned is enough and the other keeps its false mark. A good signature whose key is not among
  // the pins gives not_pinned and not bad, as nothing is wrong with the signature itself.
  const Row cases[] = {
      {"Alice pinned", &both, {alice.primary}, Verdict::good, {true, false}},
      {"Bob pinned", &both, {bob.primary}, Verdict::good, {false, true}},
      {"a third key pinned", &both, {"0123456789ABCDEF0123456789ABCDEF01234567"}, Verdict::not_pinned, {false, false}},
      {"the signing subkey pinned", &by_subkey, {alice.subkey}, Verdict::good, {true}},
      {"the primary key of the subkey pinned", &by_subkey, {alice.primary}, Verdict::good, {true}},
      {"Bob pinned, Alice signed", &by_subkey, {bob.primary}, Verdict::not_pinned, {false}},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.what);
    CheckOptions pinned = options(user.path());
    pinned.pins = c.pins;
    const SignatureCheck check = check_detached(*c.signature, std::string_view(list), pinned);
    EXPECT_EQ(check.verdict, c.verdict) << check.problem.message;
    // The marks are compared one by one because the verdict alone would not show which signature
    // met the pin.
    std::vector<bool> marks;
    for (const SignatureReport& report : check.signatures) marks.push_back(report.pinned);
    EXPECT_EQ(marks, c.pinned);
  }
}

TEST_F(OpenPgpChecks, AKeyFileServesOneCheckAndLeavesTheKeyringAsItWas) {
  const std::string signature = sign("SHA256SUMS.gpg", as_user(bob));
  // A home that has never held a key, to show that a check with a key file does not need a
  // keyring.
  const GpgHome empty_user;
  // Both snapshots are taken before the first check, so that whatever any check below leaves
  // behind will show.
  const auto user_before = contents(user.path());
  const auto empty_before = contents(empty_user.path());

  for (const bool armour : {false, true}) {
    SCOPED_TRACE(armour ? "armoured key" : "binary key");
    const std::string key = signer.export_key(bob.primary, armour);
    // "bob.gpg", the binary form, is used once more after the loop, as the keyring of gpgv.
    const std::string key_file = work.file(armour ? "bob.asc" : "bob.gpg");
    write_file(key_file, key);
    for (const std::string& home : {user.path(), empty_user.path()}) {
      CheckOptions with_key = options(home);
      // key_file takes the bytes of the key, not the path they were written to.
      with_key.key_file = key;
      const SignatureCheck check = check_detached(signature, std::string_view(list), with_key);
      EXPECT_EQ(check.verdict, Verdict::good) << check.problem.message;
      ASSERT_EQ(check.signatures.size(), 1U);
      EXPECT_EQ(check.signatures.front().primary_fingerprint, bob.primary);
      // Handing over a key says which key to use, not that its owner has been verified, so the key
      // must not be shown as certified.
      EXPECT_FALSE(check.signatures.front().key_certified);
    }
  }
  // gpgv, given the same key as its keyring, agrees.
  EXPECT_EQ(testing::run("gpgv --keyring " + quoted(work.file("bob.gpg")) + " " + quoted(work.file("SHA256SUMS.gpg")) +
                         " " + quoted(list_path()))
                .status,
            0);
  // Without the key file the user's keyring does not know Bob: nothing was imported into it.
  EXPECT_EQ(check_detached(signature, std::string_view(list), options(user.path())).verdict, Verdict::unknown_key);
  // The key file's keys stand in for the keyring: Alice's signature is unknown beside Bob's key.
  CheckOptions bob_only = options(user.path());
  // The user's keyring does hold Alice's key, so the unknown_key below can come only from the
  // keyring not being consulted.
  bob_only.key_file = signer.export_key(bob.primary, false);
  const std::string by_alice = sign("alice.gpg", as_user(alice));
  EXPECT_EQ(check_detached(by_alice, std::string_view(list), bob_only).verdict, Verdict::unknown_key);

  // Compared last, after the checks with and without a key file, so one comparison for each home
  // covers them all.
  EXPECT_EQ(contents(user.path()), user_before);
  EXPECT_EQ(contents(empty_user.path()), empty_before);
}

TEST_F(OpenPgpChecks, TheUsersGpgConfCannotMakeACheckFetchOrImportAKey) {
  // A signature that carries its signer's key, and a gpg.conf that imports such keys and would
  // fetch missing ones: gpg itself imports the key; a check must not.
  const std::string signature = sign("SHA256SUMS.gpg", as_user(bob) + " --include-key-block");
  // Written before the snapshot, so that the file itself does not count as a change. The keyserver
  // named is the machine's own loopback address, so a retrieval tried by gpg does not go out to
  // the network.
  write_file(user.path() + "/gpg.conf", "auto-key-import\nauto-key-retrieve\nkeyserver hkp://127.0.0.1:9\n");
  const auto before = contents(user.path());

  // Has to run before gpg_says below: that call imports Bob's key, and after it the verdict would
  // be good whatever the check did with gpg.conf.
  const SignatureCheck check = check_detached(signature, std::string_view(list), options(user.path()));
  EXPECT_EQ(check.verdict, Verdict::unknown_key) << check.problem.message;
  EXPECT_EQ(contents(user.path()), before);

  // The premise: the same home makes gpg's own --verify import Bob's key.
  gpg_says(user, work.file("SHA256SUMS.gpg"), list_path());
  // Shows that the settings and the embedded key do work. Without this the test would pass just as
  // well if gpg ignored both. The states gpg_says returned are not needed; the import it caused
  // is.
  EXPECT_EQ(user.gpg("--list-keys " + bob.primary).status, 0);
}

TEST_F(OpenPgpChecks, ClearSignedListsGiveBackExactlyTheTextTheirSignatureCovers) {
  struct Row {
    const char* what;
    std::string list;
    std::vector<std::string> lines;  // of the signed text, as the parser gets them
  };
  // The first row has a line that looks like the start of the signature; gpg escapes it with "- ",
  // and it must come back unescaped and not end the text. In the second row the trailing blank and
  // tab are not covered by the signature, so they must not appear in the text given back.
  const Row cases[] = {
      {"lines beginning with dashes", "- a.iso\n-----BEGIN PGP SIGNATURE-----\n--x  b.iso\nabc  c.iso\n",
       {"- a.iso", "-----BEGIN PGP SIGNATURE-----", "--x  b.iso", "abc  c.iso"}},
      {"CRLF line ends and trailing blanks", "abc  a.iso\r\ndef  b.iso \t\r\n\r\nghi  c.iso\r\n",
       {"abc  a.iso", "def  b.iso", "", "ghi  c.iso"}},
      {"no line end at the end", "abc  a.iso\ndef  b.iso", {"abc  a.iso", "def  b.iso"}},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(list_path(), c.list);
    const std::string signed_file = work.file("signed.asc");
    // The file is written in the signer's home with Alice's primary key, which the user's keyring
    // has, so good is the verdict to expect.
    ASSERT_EQ(signer.gpg(as_user(alice) + " --output " + quoted(signed_file) + " --clearsign " + quoted(list_path())).status, 0);
    const std::string content = read_file(signed_file);
    // Asserted first, as a caller would ask this before it treats a list as one that carries its
    // own signature.
    ASSERT_TRUE(carries_signature(content));

    const CarriedCheck check = check_carried(content, options(user.path()));
    EXPECT_EQ(check.check.form, Form::clear_signed);
    EXPECT_EQ(check.check.verdict, Verdict::good) << check.check.problem.message;
    EXPECT_EQ(states_of(check.check), gpg_says(user, signed_file, ""));
    ASSERT_TRUE(check.signed_text);
    std::string expected;
    // CRLF goes between the lines and not after the last one, so {"a", "b"} gives "a\r\nb". That
    // is the form the signature is computed over, whatever line ends the file has.
    for (std::size_t i = 0; i < c.lines.size(); ++i) expected += (i == 0 ? "" : "\r\n") + c.lines[i];
    EXPECT_EQ(check.signed_text->text, expected);
    EXPECT_EQ(check.signed_text->first_line, 4U);  // after BEGIN, "Hash: ..." and the blank line
    EXPECT_EQ(check.signed_text->unsigned_line_count, 0U);

    // One byte of the signed text changed: bad, as gpg says.
    std::string forged = content;
    // The first ".iso" lies in the signed text, not in the headers or the armour. Changing its 'i'
    // to 'j' leaves the framing readable, so the result is bad and not a refusal.
    const std::size_t at = forged.find(".iso");
    forged[at + 1] = 'j';
    write_file(work.file("forged.asc"), forged);
    const CarriedCheck bad = check_carried(forged, options(user.path()));
    EXPECT_EQ(bad.check.verdict, Verdict::bad);
    EXPECT_EQ(states_of(bad.check), gpg_says(user, work.file("forged.asc"), ""));
  }
}

TEST_F(OpenPgpChecks, LinesOutsideAClearSignedMessageAreNamedUnsigned) {
  write_file(list_path(), list);
  const std::string signed_file = work.file("signed.asc");
  ASSERT_EQ(signer.gpg(as_user(alice) + " --output " + quoted(signed_file) + " --clearsign " + quoted(list_path())).status, 0);
  const std::string before = "0000000000000000000000000000000000000000000000000000000000000000  evil.iso\n\n";
  // The leading line end puts a blank line between the signature and the extra entry, and the
  // final one completes the line.
  const std::string after = "\n1111111111111111111111111111111111111111111111111111111111111111  worse.iso\n";
  const std::string content = before + read_file(signed_file) + after;
  // Written back over the signed file so that gpg and the check judge the same bytes.
  write_file(signed_file, content);

  // gpg says the signature is good, and says nothing of the lines around it.
  EXPECT_EQ(gpg_says(user, signed_file, ""), std::vector<SignatureState>{SignatureState::good});
  const CarriedCheck check = check_carried(content, options(user.path()));
  EXPECT_EQ(check.check.verdict, Verdict::good);
  ASSERT_TRUE(check.signed_text);
  EXPECT_EQ(check.signed_text->first_line, 6U);
  ASSERT_EQ(check.signed_text->unsigned_lines.size(), 2U);
  const UnsignedLine& first = check.signed_text->unsigned_lines[0];
  const UnsignedLine& last = check.signed_text->unsigned_lines[1];
  EXPECT_EQ(first.line, 1U);
  EXPECT_FALSE(first.after);
  // The entry without its line end; the blank line after it is not counted among the unsigned
  // lines.
  EXPECT_EQ(content.substr(first.offset, first.length), before.substr(0, before.find('\n')));
  EXPECT_TRUE(last.after);
  // substr(1, size - 2) strips the first and the last character of `after`, both of them line
  // ends, and leaves the bare entry.
  EXPECT_EQ(content.substr(last.offset, last.length), after.substr(1, after.size() - 2));
  // The number of lines gpg's armour takes is not fixed here, so the expected line is worked out:
  // the line ends before the offset, plus one. This also ties offset and line number to each
  // other.
  EXPECT_EQ(std::count(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(last.offset), '\n') + 1,
            static_cast<std::ptrdiff_t>(last.line));
  // The entries around the message must be reported as unsigned and must not reach the text a
  // caller would read hashes from.
  EXPECT_EQ(check.signed_text->text.find("evil"), std::string::npos);
  EXPECT_EQ(check.signed_text->text.find("worse"), std::string::npos);
}

TEST_F(OpenPgpChecks, WhatIsNoDetachedSignatureIsRefusedWithItsReason) {
  const std::string armoured = sign("SHA256SUMS.asc", as_user(alice) + " --armor");
  const std::string binary = sign("SHA256SUMS.gpg", as_user(alice));
  const Ran inline_signed =
      signer.gpg(as_user(alice) + " --output " + quoted(work.file("signed.gpg")) + " --sign " + quoted(list_path()));
  ASSERT_EQ(inline_signed.status, 0);
  // The armour's checksum is its last line that begins with '='. The five characters are that '='
  // and four of base64.
  const std::string crc_line = armoured.substr(armoured.rfind("\n=") + 1, 5);
  std::string damaged_crc = armoured;
  // The second choice is for the case that the true checksum happens to be the first, as the
  // replacement must differ. Both are valid base64, so the error is a mismatch and not a damaged
  // line.
  damaged_crc.replace(damaged_crc.find(crc_line), 5, crc_line == "=AAAA" ? "=BBBB" : "=AAAA");
  struct Row {
    const char* what;
    std::string signature;
    Verdict verdict;
    std::string problem_part;
  };
  // The binary signature cut by three bytes no longer fills its packet, so it is not taken for
  // OpenPGP data at all. The signed message and the public key are whole packets, but not
  // signatures. The reasons differ because each tells the user what to look for.
  const Row cases[] = {
      {"armour cut in its middle", armoured.substr(0, armoured.size() / 2), Verdict::invalid, "ends before its"},
      {"armour with a damaged checksum", damaged_crc, Verdict::invalid, "checksum does not match"},
      {"binary signature cut short", binary.substr(0, binary.size() - 3), Verdict::invalid, "neither OpenPGP data"},
      {"a signed message, not a detached signature", read_file(work.file("signed.gpg")), Verdict::invalid,
       "other OpenPGP data than signatures"},
      {"a public key", signer.export_key(alice.primary, false), Verdict::invalid, "other OpenPGP data than signatures"},
      {"an armoured public key", signer.export_key(alice.primary, true), Verdict::invalid, "PGP PUBLIC KEY BLOCK"},
      {"a text", "hello\n", Verdict::invalid, "This is no signature"},
      {"nothing", "", Verdict::invalid, "This is no detached OpenPGP signature"},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.what);
    const SignatureCheck check = check_detached(c.signature, std::string_view(list), options(user.path()));
    EXPECT_EQ(check.verdict, c.verdict);
    EXPECT_NE(check.problem.message.find(c.problem_part), std::string::npos) << check.problem.message;
    // Each of these is refused before any signature is judged, so there must be no report that
    // could be mistaken for a result.
    EXPECT_TRUE(check.signatures.empty());
  }
  // A signature over other data is bad, not refused.
  EXPECT_EQ(check_detached(binary, std::string_view("other data\n"), options(user.path())).verdict, Verdict::bad);

  // Key files that are no public keys.
  const Ran secret = signer.gpg("--armor --output " + quoted(work.file("secret.asc")) + " --export-secret-keys " +
                                alice.primary);
  ASSERT_EQ(secret.status, 0);
  // A secret key, a plain text, and a signature in both forms. The secret key is refused as well,
  // although it contains the public one.
  const std::string not_keys[] = {read_file(work.file("secret.asc")), "hello\n", armoured, binary};
  for (const std::string& key : not_keys) {
    CheckOptions with_key = options(user.path());
    with_key.key_file = key;
    // The signature and the list are right, so the key file is the one thing to complain of. The
    // prefix checked below makes clear which of the inputs is meant.
    const SignatureCheck check = check_detached(binary, std::string_view(list), with_key);
    EXPECT_EQ(check.verdict, Verdict::invalid);
    EXPECT_TRUE(check.problem.message.starts_with("The key file given: ")) << check.problem.message;
    EXPECT_TRUE(std::holds_alternative<Problem>(describe_key_file(key, setup(user.path()))));
  }
}

TEST_F(OpenPgpChecks, WithoutGpgNothingCanBeCheckedAndTheUserIsToldWhy) {
  const std::string signature = sign("SHA256SUMS.gpg", as_user(alice));
  OpenPgpSetup missing = setup(user.path());
  // A path inside the test's own folder at which nothing was written, so the test gives the same
  // result on a machine that has gpg installed.
  missing.engine = work.file("no-such-gpg");
  CheckOptions without = options(user.path());
  // The options hold a setup of their own, so the missing engine has to be set there too;
  // `missing` serves the calls that take a setup directly.
  without.openpgp.engine = missing.engine;
  const std::string message = "OpenPGP signatures cannot be checked: gpg is not installed";

  const SignatureCheck check = check_detached(signature, std::string_view(list), without);
  // unavailable is kept apart from invalid: nothing has been found wrong with the signature, it
  // just could not be looked at.
  EXPECT_EQ(check.verdict, Verdict::unavailable);
  EXPECT_EQ(check.problem.message, message);
  const std::string key = signer.export_key(alice.primary, false);
  const auto described = describe_key_file(key, missing);
  ASSERT_TRUE(std::holds_alternative<Problem>(described));
  EXPECT_EQ(std::get<Problem>(described).kind, ProblemKind::unavailable);
  EXPECT_EQ(std::get<Problem>(described).failure.message, message);
  const auto imported = import_openpgp_keys(key, {alice.primary}, missing);
  ASSERT_TRUE(std::holds_alternative<Problem>(imported));
  // Checking, describing and importing share one message, so the user is told the same thing
  // whichever is tried first.
  EXPECT_EQ(std::get<Problem>(imported).failure.message, message);
}

TEST_F(OpenPgpChecks, AKeyIsDescribedFirstAndImportedOnlyAsAgreed) {
  const GpgHome fresh_user;
  const std::string key = signer.export_key(bob.primary, true);
  // The snapshot before describing lets the test show that looking at a key leaves the keyring as
  // it was, and so can be done before the user has agreed to anything.
  const auto before = contents(fresh_user.path());

  const auto described = describe_key_file(key, setup(fresh_user.path()));
  ASSERT_TRUE(std::holds_alternative<std::vector<KeyDescription>>(described)) << std::get<Problem>(described).failure.message;
  const auto& keys = std::get<std::vector<KeyDescription>>(described);
  ASSERT_EQ(keys.size(), 1U);
  EXPECT_EQ(keys[0].scheme, Scheme::openpgp);
  EXPECT_EQ(keys[0].fingerprint, bob.primary);
  EXPECT_EQ(keys[0].user_ids, std::vector<std::string>{"bob <bob@example.invalid>"});
  // Describing compares the key with the keyring in `home`, which is still empty here; the same
  // field is expected to be true after the import below.
  EXPECT_FALSE(keys[0].in_keyring);
  EXPECT_FALSE(keys[0].revoked);
  EXPECT_GT(keys[0].created, 0);
  EXPECT_EQ(contents(fresh_user.path()), before);

  // Fingerprints other than the file's: nothing imported.
  const auto refused = import_openpgp_keys(key, {alice.primary}, setup(fresh_user.path()));
  ASSERT_TRUE(std::holds_alternative<Problem>(refused));
  // The caller passes the fingerprints the user agreed to. The file holds Bob's key and the
  // agreement names Alice's, so the import stops as a whole.
  EXPECT_EQ(std::get<Problem>(refused).kind, ProblemKind::invalid);
  // "--list-keys" fails for a key that is not in the keyring, which shows that the refusal came
  // before anything was imported.
  EXPECT_NE(fresh_user.gpg("--list-keys " + bob.primary).status, 0);

  const auto imported = import_openpgp_keys(key, {bob.primary}, setup(fresh_user.path()));
  ASSERT_TRUE(std::holds_alternative<ImportSummary>(imported)) << std::get<Problem>(imported).failure.message;
  EXPECT_EQ(std::get<ImportSummary>(imported).fingerprints, std::vector<std::string>{bob.primary});
  // Counts new keys, so a key that was already there is not included; that one appears in
  // `unchanged` when the import is repeated below.
  EXPECT_EQ(std::get<ImportSummary>(imported).imported, 1U);
  EXPECT_EQ(fresh_user.gpg("--list-keys " + bob.primary).status, 0);

  // Now the keyring has it: described as present, imported again as unchanged, and used.
  const auto again = describe_key_file(key, setup(fresh_user.path()));
  ASSERT_TRUE(std::holds_alternative<std::vector<KeyDescription>>(again));
  EXPECT_TRUE(std::get<std::vector<KeyDescription>>(again)[0].in_keyring);
  const auto twice = import_openpgp_keys(key, {bob.primary}, setup(fresh_user.path()));
  ASSERT_TRUE(std::holds_alternative<ImportSummary>(twice));
  // Importing twice is no error, and a caller can tell from the count that nothing was new.
  EXPECT_EQ(std::get<ImportSummary>(twice).unchanged, 1U);
  const std::string signature = sign("SHA256SUMS.gpg", as_user(bob));
  EXPECT_EQ(check_detached(signature, std::string_view(list), options(fresh_user.path())).verdict, Verdict::good);
}

}  // namespace
}  // namespace tarnwick::signatures
