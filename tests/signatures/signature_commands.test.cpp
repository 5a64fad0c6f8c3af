// The signature commands as the page calls them: check_signature, read_signing_key and
// import_signing_key through the dispatcher, against signatures and keys made by gpg and
// minisign for each test. The user's keyring is a GnuPG home of the test's own, named by
// GNUPGHOME as a user names theirs.

#include <stdlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/dispatcher.h"
#include "app/fake_host.h"
#include "signing_tools.h"
#include "wire/failure_json.h"
#include "support/system_texts.h"

namespace tarnwick::app {
namespace {

using testing::GpgHome;
using testing::GpgKey;
using testing::quoted;
using testing::read_file;
using testing::run;
using testing::ShortDir;
using testing::write_file;

// Names the test's home as the user's before anything reads it.
struct UserHome {
  // The home member is built before the constructor body runs, although it is declared below it,
  // so its path is there to be named. The last argument of setenv replaces a value already set,
  // such as one left by an earlier test in the same process.
  UserHome() { ::setenv("GNUPGHOME", home.path().c_str(), 1); }
  GpgHome home;
};

// gtest builds a new fixture for each test, so a test starts with its own work folder, its own two
// GnuPG homes and its own dispatcher. Members are built in the order declared: GNUPGHOME is set by
// user before dispatcher_ exists, and SetUp fills the keyring before a test makes its first call.
class SignatureCommandsTest : public ::testing::Test {
 protected:
  // Two homes play two roles. The signer's home makes the signatures, while the user's home is
  // given nothing but Alice's exported key, so a check there knows her signatures and no others.
  void SetUp() override {
    key = signer.generate("alice", true);
    user.home.import_key(signer.export_key(key.primary, false));
    write_file(list_path(), list);
  }

  // Each call takes a fresh id and waits for the answer that carries it, so a test reads as a
  // plain sequence of calls and an answer cannot be mistaken for that of an earlier call.
  Answer call(const std::string& command, Json args) {
    const CallId id = ++next_call_;
    dispatcher_.dispatch(id, command, std::move(args));
    return host_.wait_for(id);
  }
  // The rows of the list shown with this id, in the order shown.
  Json rows(const Json& list_id) {
    // The lists in these tests hold one entry, so a first page of 1000 rows is the whole list.
    const Answer shown = call("checksum_list_rows", Json{{"listId", list_id}, {"first", 0}, {"count", 1000}});
    // The checks in this helper are EXPECT ones because ASSERT returns without a value, which a
    // function returning Json cannot do.
    EXPECT_TRUE(shown.ok) << shown.error;
    EXPECT_EQ(shown.value["listId"], list_id);
    return shown.value["rows"];
  }
  // The result of a verification's only entry.
  Json only_result(const Answer& verified) {
    const Json shown = rows(verified.value["listId"]);
    EXPECT_EQ(shown.size(), 1U) << shown.dump();
    // With no rows the count above has already failed the test, and a null Json is returned so
    // that row 0 is not read from an empty array.
    return shown.empty() ? Json() : shown[0]["result"];
  }

  // Gives the path and nothing more; SetUp writes the file, and tests write it again to change or
  // restore the list.
  std::string list_path() const { return work.file("SHA256SUMS"); }
  // Signs as Alice with whatever gpg options the caller puts before the file. ASSERT_EQ leaves
  // this helper and not the test that called it: when gpg fails, the test is marked failed but its
  // next lines still run.
  void gpg_sign(const std::string& options, const std::string& file) const {
    // The exclamation mark makes gpg sign with exactly the key named instead of picking a subkey,
    // which is why a test can expect the signing fingerprint to equal the primary one.
    const testing::Ran made = signer.gpg("--local-user " + key.primary + "! " + options + " " + quoted(file));
    ASSERT_EQ(made.status, 0) << made.output;
  }

  // The digest is the SHA-256 of the three bytes "abc", which tests write to a.iso when they want
  // the entry to verify. It begins with b, so "0" + list.substr(1) gives a list of the same length
  // and layout with one digit wrong. The first 64 characters are the digest alone.
  const std::string list = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad  a.iso\n";
  ShortDir work;
  GpgHome signer;
  UserHome user;
  GpgKey key;
  // Declared before dispatcher_, which takes a reference to it when built, and so destroyed after
  // it.
  FakeHost host_;
  CallId next_call_ = 0;
  // Numbers the verifications of a test. It is raised before use, so the first has calcId 1, and
  // the same number serves as its progress channel.
  int next_calc_ = 0;
  Dispatcher dispatcher_{host_};
};

// Follows one detached signature through three outcomes: good with the list as signed, notPinned
// when another key is demanded, and bad once the list is altered.
TEST_F(SignatureCommandsTest, ADetachedSignatureBesideTheListIsFoundAndChecked) {
  gpg_sign("--output " + quoted(list_path() + ".gpg") + " --detach-sign", list_path());
  // The text is no minisign signature at all. A good verdict with this path listed under
  // otherSignatures shows that the .gpg file was the one checked and that this one was just
  // reported.
  write_file(list_path() + ".minisig", "not checked: the first signature found is\n");

  const Answer answer = call("check_signature", Json{{"path", list_path()}});
  ASSERT_TRUE(answer.ok) << answer.error;
  const Json& value = answer.value;
  EXPECT_EQ(value["scheme"], "openpgp");
  EXPECT_EQ(value["form"], "detached");
  EXPECT_EQ(value["verdict"], "good");
  EXPECT_EQ(value["signaturePath"], list_path() + ".gpg");
  EXPECT_EQ(value["otherSignatures"], Json::array({list_path() + ".minisig"}));
  EXPECT_FALSE(value.contains("problem"));
  ASSERT_EQ(value["signatures"].size(), 1U);
  const Json& signature = value["signatures"][0];
  EXPECT_EQ(signature["state"], "good");
  EXPECT_EQ(signature["primaryFingerprint"], key.primary);
  EXPECT_EQ(signature["signingFingerprint"], key.primary);
  EXPECT_EQ(signature["userIds"], Json::array({"alice <alice@example.invalid>"}));
  // Alice's key was imported into the user's home but not certified there, and the verdict is good
  // all the same: certification is reported beside the verdict and does not lower it.
  EXPECT_EQ(signature["keyCertified"], false);
  EXPECT_EQ(signature["pinned"], false);
  EXPECT_TRUE(signature["created"].is_number_integer());
  // A signature made without an expiry date answers with null, while its creation time is a whole
  // number.
  EXPECT_TRUE(signature["expires"].is_null());

  // Pinned to another key: the verdict says so, the signature stays good.
  const Answer pinned = call("check_signature", Json{{"path", list_path()}, {"pinned", {std::string(40, 'A')}}});
  ASSERT_TRUE(pinned.ok) << pinned.error;
  // Forty times A has the shape of a fingerprint, so the argument is accepted, but it is not
  // Alice's key. A pin that is not a fingerprint at all would fail the call instead.
  EXPECT_EQ(pinned.value["verdict"], "notPinned");
  const Answer own = call("check_signature", Json{{"path", list_path()}, {"pinned", {key.primary}}});
  EXPECT_EQ(own.value["verdict"], "good");
  EXPECT_EQ(own.value["signatures"][0]["pinned"], true);

  // The list changed since it was signed.
  write_file(list_path(), "0" + list.substr(1));
  // The digest's first digit went from b to 0 while the signature file stayed as it was. The call
  // still succeeds: a signature that does not match is a verdict, not a failure.
  const Answer changed = call("check_signature", Json{{"path", list_path()}});
  ASSERT_TRUE(changed.ok) << changed.error;
  EXPECT_EQ(changed.value["verdict"], "bad");
  EXPECT_EQ(changed.value["signatures"][0]["state"], "bad");
}

// A clear-signed file carries text and signature in one, so text can be added around the signed
// part without breaking the signature. The verdict stays good, and the answer has to name the
// lines it does not speak for.
TEST_F(SignatureCommandsTest, AClearSignedListNamesTheLinesItsSignatureDoesNotCover) {
  const std::string signed_list = work.file("CHECKSUM");
  gpg_sign("--output " + quoted(signed_list) + " --clearsign", list_path());
  const std::string signed_content = read_file(signed_list);
  write_file(signed_list, signed_content + "ffff  added.iso\n");
  const auto added_line = std::count(signed_content.begin(), signed_content.end(), '\n') + 1;

  const Answer answer = call("check_signature", Json{{"path", signed_list}});
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(answer.value["form"], "clearSigned");
  EXPECT_EQ(answer.value["verdict"], "good");
  // The list holds its own signature, so the signature's path is the list's path.
  EXPECT_EQ(answer.value["signaturePath"], signed_list);
  // Inside the call, the first brace opens the array, the second its one object and the third that
  // object's first pair. The text is expected without its newline, and "after" tells that the line
  // follows the signed part.
  EXPECT_EQ(answer.value["unsignedLines"], Json::array({{{"line", added_line}, {"text", "ffff  added.iso"}, {"after", true}}}));
  EXPECT_EQ(answer.value["unsignedLineCount"], 1);
}

TEST_F(SignatureCommandsTest, AnImageIsReadAsTheCheckGoesWithItsSignatureBesideIt) {
  // Larger than any list: streamed, and its signature looked for as an image's (F.sig).
  const std::string image = work.file("image.iso");
  write_file(image, "");
  // Growing the empty file fills it with zero bytes: 64 << 20 is 67108864, and 4096 more makes
  // 67112960 bytes, without the test having to write them.
  std::filesystem::resize_file(image, (std::uint64_t{64} << 20) + 4096);
  gpg_sign("--output " + quoted(image + ".sig") + " --detach-sign", image);
  const Answer answer = call("check_signature", Json{{"path", image}});
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(answer.value["verdict"], "good");
  // No signaturePath was passed, so this shows that the .sig file was found from the image's name.
  EXPECT_EQ(answer.value["signaturePath"], image + ".sig");
}

TEST_F(SignatureCommandsTest, AMinisignSignatureIsCheckedWithTheKeyGiven) {
  // The -W option makes a key without a password, so that neither this command nor the signing
  // below stops to ask for one.
  ASSERT_EQ(run("minisign -G -W -p " + quoted(work.file("m.pub")) + " -s " + quoted(work.file("m.key"))).status, 0);
  // Without an output name minisign writes the signature beside the file as SHA256SUMS.minisig,
  // the path the check is given below. The -t text becomes the trusted comment, which minisign's
  // signature covers too.
  ASSERT_EQ(run("minisign -S -s " + quoted(work.file("m.key")) + " -m " + quoted(list_path()) + " -t 'release 1'").status, 0);
  const Answer answer = call("check_signature", Json{{"path", list_path()},
                                                     {"signaturePath", list_path() + ".minisig"},
                                                     {"keyPath", work.file("m.pub")}});
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(answer.value["scheme"], "minisign");
  EXPECT_EQ(answer.value["verdict"], "good");
  EXPECT_EQ(answer.value["signatures"][0]["trustedComment"], "release 1");
  // Minisign keys have a key id and no OpenPGP fingerprint, so the field is null here and keyId
  // identifies the key.
  EXPECT_TRUE(answer.value["signatures"][0]["primaryFingerprint"].is_null());

  // Neither path is given this time: the .minisig file is found beside the list, but no key can
  // be. That is the verdict unknownKey with a detail, and the call itself is ok.
  const Answer without_key = call("check_signature", Json{{"path", list_path()}});
  ASSERT_TRUE(without_key.ok) << without_key.error;
  EXPECT_EQ(without_key.value["verdict"], "unknownKey");
  EXPECT_EQ(without_key.value["signatures"][0]["detail"], "no public key was given to check it with");

  const Answer described = call("read_signing_key", Json{{"keyPath", work.file("m.pub")}});
  ASSERT_TRUE(described.ok) << described.error;
  EXPECT_EQ(described.value["keys"][0]["scheme"], "minisign");
  EXPECT_EQ(described.value["keys"][0]["importable"], false);
  // For a minisign key the fingerprint field holds the key id. Comparing it with the id in the
  // signature ties the key file to the signature it checked, without the test knowing the id.
  EXPECT_EQ(described.value["keys"][0]["fingerprint"], answer.value["signatures"][0]["keyId"]);
  // The fingerprint passed is well formed, so the refusal comes from the kind of key and not from
  // a faulty argument.
  const Answer refused = call("import_signing_key", Json{{"keyPath", work.file("m.pub")},
                                                         {"fingerprints", {std::string(40, 'A')}}});
  ASSERT_FALSE(refused.ok);
  EXPECT_EQ(refused.error, "minisign and signify keys are not imported: a check takes the key file itself");
}

// Each problem of a check, and each failure of the commands, with its code and values beside its
// English text; a problem whose reason is another error carries that error too.
TEST_F(SignatureCommandsTest, ProblemsAndFailuresComeWithTheirCodesBesideTheirText) {
  // The case below with a text as its key file names no signature, so it relies on this one being
  // found: an OpenPGP signature makes the key file be read as an OpenPGP key. The minisign case
  // names its .minisig file outright, because the search would settle on this .asc.
  gpg_sign("--output " + quoted(list_path() + ".asc") + " --armor --detach-sign", list_path());
  write_file(work.file("hello.txt"), "hello\n");
  ASSERT_EQ(run("minisign -G -W -p " + quoted(work.file("m.pub")) + " -s " + quoted(work.file("m.key"))).status, 0);
  // A minisign public key file is a comment line followed by a key line; this one has just the
  // comment.
  write_file(work.file("short.pub"), "untrusted comment: cut short\n");
  ASSERT_EQ(run("minisign -S -s " + quoted(work.file("m.key")) + " -m " + quoted(list_path())).status, 0);
  // Errors nest. The system's words are the reason inside this sentence, and this whole sentence
  // is in turn the reason inside "The signature file cannot be read: ". The expected params
  // therefore hold the short text at the inner level and the full sentence at the outer one.
  const std::string gone = "Failed to open file: " + testing::text_of(testing::file_not_found);
  const Json gone_params{{"reason", testing::text_of(testing::file_not_found)}, {"errno", "ENOENT"}};
  const Json no_packets_cause{{"message", "This is no OpenPGP public key: it holds no OpenPGP key packets"},
                              {"code", "openpgp_key_no_packets"},
                              {"params", Json::object()}};

  // One row is one call and the exact problem or failure it must give. The rows share the files
  // made above and write none, so their order does not matter.
  struct Case {
    const char* what;
    const char* command;
    Json args;
    const char* field;  // in the answer, where the problem is; nullptr for a failure of the call
    Json expected;      // the text with its code, values and cause, as the page reads them
  };
  const Case cases[] = {
      {"a signature named that is not there", "read_checksum_list",
       Json{{"listPath", list_path()}, {"signaturePath", work.file("gone.asc")}}, "signature",
       Json{{"problem", "The signature file cannot be read: " + gone},
            {"problemCode", "signature_file_unreadable"},
            {"problemParams", {{"reason", gone}}},
            {"problemCause", {{"message", gone}, {"code", "file_open_failed"}, {"params", gone_params}}}}},
      {"a text as the signature", "check_signature",
       Json{{"path", list_path()}, {"signaturePath", work.file("hello.txt")}}, "",
       Json{{"problem", "This is no signature: it is neither OpenPGP data nor a minisign or signify signature"},
            {"problemCode", "not_a_signature"},
            {"problemParams", Json::object()}}},
      {"a text as the key file", "check_signature", Json{{"path", list_path()}, {"keyPath", work.file("hello.txt")}},
       "",
       Json{{"problem", "The key file given: This is no OpenPGP public key: it holds no OpenPGP key packets"},
            {"problemCode", "key_file_given"},
            {"problemParams", {{"reason", "This is no OpenPGP public key: it holds no OpenPGP key packets"}}},
            {"problemCause", no_packets_cause}}},
      {"a minisign key file cut short", "check_signature",
       Json{{"path", list_path()}, {"signaturePath", list_path() + ".minisig"}, {"keyPath", work.file("short.pub")}},
       "",
       // The reader's own words for what is wrong, as the reason.
       Json{{"problem", "The key given is no minisign or signify public key: the key file ends after its comment"},
            {"problemCode", "given_key_not_minisign_or_signify"},
            {"problemParams", {{"reason", "the key file ends after its comment"}}}}},
      {"a file that is not there", "check_signature", Json{{"path", work.file("gone")}}, nullptr,
       Json{{"message", gone}, {"code", "file_open_failed"}, {"params", gone_params}}},
      {"a folder to check", "check_signature", Json{{"path", work.path()}}, nullptr,
       Json{{"message", "Selected path is a directory, not a file"}, {"code", "path_is_directory"}, {"params", Json::object()}}},
      {"a text as a key to read", "read_signing_key", Json{{"keyPath", work.file("hello.txt")}}, nullptr,
       Json{{"message", "This is no OpenPGP public key: it holds no OpenPGP key packets"},
            {"code", "openpgp_key_no_packets"},
            {"params", Json::object()}}},
      {"a minisign key file cut short to read", "read_signing_key", Json{{"keyPath", work.file("short.pub")}}, nullptr,
       Json{{"message", "This is no minisign or signify public key: the key file ends after its comment"},
            {"code", "key_not_minisign_or_signify"},
            {"params", {{"reason", "the key file ends after its comment"}}}}},
      {"a minisign key to import", "import_signing_key",
       Json{{"keyPath", work.file("m.pub")}, {"fingerprints", {std::string(40, 'A')}}}, nullptr,
       Json{{"message", "minisign and signify keys are not imported: a check takes the key file itself"},
            {"code", "keys_not_importable"},
            {"params", Json::object()}}},
  };
  for (const Case& c : cases) {
    // Names the row in the output of a failed check, which would otherwise show the same line for
    // every row.
    SCOPED_TRACE(c.what);
    const Answer answer = call(c.command, c.args);
    // This test has to come first, since building a string_view from a null pointer further down
    // would be undefined.
    if (c.field == nullptr) {
      ASSERT_FALSE(answer.ok);
      // The whole object is compared, so a missing code, a stray parameter or an unexpected cause
      // fails the row as surely as a changed message.
      EXPECT_EQ(failures::to_json(answer.failure), c.expected);
      continue;
    }
    ASSERT_TRUE(answer.ok) << answer.error;
    // An empty field name means the answer itself is the signature record, as check_signature
    // gives it. "signature" picks the record out of the answer of read_checksum_list.
    const Json& check = std::string_view(c.field).empty() ? answer.value : answer.value[c.field];
    // The rest of the record is left aside and the problem's own members are copied when present.
    // An expected value without problemCause thus also demands that the answer has none.
    Json problem = Json::object();
    for (const char* field : {"problem", "problemCode", "problemParams", "problemCause"}) {
      if (check.contains(field)) problem[field] = check[field];
    }
    EXPECT_EQ(problem, c.expected);
  }
}

// Takes Bob's key from unknown to imported. The user's keyring is asked through gpg itself after
// each step, so the test does not rely on what the commands say about it.
TEST_F(SignatureCommandsTest, AKeyIsReadWithoutImportAndImportedAsAgreed) {
  // Bob's key is made in the signer's home; the user's home gets it by the import below and not
  // before.
  const GpgKey bob = signer.generate("bob");
  write_file(work.file("bob.asc"), signer.export_key(bob.primary, true));
  // gpg_sign has already named Alice, and gpg makes one signature for each --local-user, so the
  // file holds two.
  gpg_sign("--output " + quoted(list_path() + ".asc") + " --armor --detach-sign --local-user " + bob.primary + "!",
           list_path());
  // Signed by Alice and Bob: Bob is unknown yet.
  const Answer before = call("check_signature", Json{{"path", list_path()}});
  ASSERT_TRUE(before.ok) << before.error;
  // One good signature from a known key is enough: Bob's, which cannot be checked yet, does not
  // pull the verdict down.
  EXPECT_EQ(before.value["verdict"], "good");
  ASSERT_EQ(before.value["signatures"].size(), 2U);

  const Answer read = call("read_signing_key", Json{{"keyPath", work.file("bob.asc")}});
  ASSERT_TRUE(read.ok) << read.error;
  ASSERT_EQ(read.value["keys"].size(), 1U);
  const Json& described = read.value["keys"][0];
  EXPECT_EQ(described["scheme"], "openpgp");
  EXPECT_EQ(described["fingerprint"], bob.primary);
  EXPECT_EQ(described["userIds"], Json::array({"bob <bob@example.invalid>"}));
  EXPECT_EQ(described["inKeyring"], false);
  EXPECT_EQ(described["importable"], true);
  // Listing a key that the keyring lacks makes gpg exit with an error, so a status other than 0
  // means that reading the file imported nothing.
  EXPECT_NE(user.home.gpg("--list-keys " + bob.primary).status, 0);

  // The fingerprints are what the user agreed to import. Alice's is a real fingerprint, and her
  // key is even in the keyring, but bob.asc does not hold it, so the import is refused and the
  // check below finds the keyring unchanged.
  const Answer wrong = call("import_signing_key", Json{{"keyPath", work.file("bob.asc")}, {"fingerprints", {key.primary}}});
  ASSERT_FALSE(wrong.ok);
  EXPECT_TRUE(wrong.error.starts_with("The key file does not hold the keys agreed to")) << wrong.error;
  EXPECT_NE(user.home.gpg("--list-keys " + bob.primary).status, 0);

  const Answer imported = call("import_signing_key", Json{{"keyPath", work.file("bob.asc")}, {"fingerprints", {bob.primary}}});
  ASSERT_TRUE(imported.ok) << imported.error;
  // Bob's key was new to the keyring, so it counts as imported and not as updated or unchanged.
  EXPECT_EQ(imported.value.dump(),
            Json({{"fingerprints", {bob.primary}}, {"imported", 1}, {"updated", 0}, {"unchanged", 0}}).dump());
  EXPECT_EQ(user.home.gpg("--list-keys " + bob.primary).status, 0);
  // The same file gives a different answer now, because inKeyring is looked up in the keyring at
  // each read.
  const Answer after = call("read_signing_key", Json{{"keyPath", work.file("bob.asc")}});
  EXPECT_EQ(after.value["keys"][0]["inKeyring"], true);
}

// read_checksum_list and verify_checksum_list check the list's signature over the bytes they
// read: each answers its own verdict, and a list changed since it was signed is still verified.
TEST_F(SignatureCommandsTest, AListsReadAndItsVerificationEachCarryTheVerdictOnTheBytesTheyRead) {
  write_file(work.file("a.iso"), "abc");
  gpg_sign("--output " + quoted(list_path() + ".gpg") + " --detach-sign", list_path());
  // Adds the arguments that each verification needs to those a test passes, such as pinned. The
  // counter is raised for calcId first, and the channel then takes the same number.
  const auto verify = [&](Json args) {
    args["listPath"] = list_path();
    args["calcId"] = ++next_calc_;
    args["onProgress"] = {{"__channel", next_calc_}};
    return call("verify_checksum_list", std::move(args));
  };

  const Answer read = call("read_checksum_list", Json{{"listPath", list_path()}});
  ASSERT_TRUE(read.ok) << read.error;
  // A reference into read, which is kept until the test ends: it goes on holding the verdict of
  // the first read after the list file has been rewritten.
  const Json& signature = read.value["signature"];
  EXPECT_EQ(signature["verdict"], "good");
  EXPECT_EQ(signature["scheme"], "openpgp");
  EXPECT_EQ(signature["form"], "detached");
  EXPECT_EQ(signature["signaturePath"], list_path() + ".gpg");
  EXPECT_EQ(signature["otherSignatures"], Json::array());
  EXPECT_EQ(signature["signatures"][0]["primaryFingerprint"], key.primary);
  EXPECT_EQ(signature["signatures"][0]["userIds"], Json::array({"alice <alice@example.invalid>"}));
  // A detached signature covers the whole file, so there are no lines outside it to name.
  EXPECT_FALSE(signature.contains("unsignedLines"));
  // The flag tells whether the list itself is clear-signed, so it is false here in spite of the
  // good detached signature. It is true for the clear-signed list further down.
  EXPECT_EQ(read.value["pgpSigned"], false);
  // The same record check_signature gives, but for the list's own file.
  const Answer checked = call("check_signature", Json{{"path", list_path()}});
  ASSERT_TRUE(checked.ok) << checked.error;
  EXPECT_EQ(signature, checked.value);

  // The list changed between the read and the verification: the verification's verdict is on
  // what it verified, and the file is still hashed against the changed entry.
  write_file(list_path(), "0" + list.substr(1));
  const Answer verified = verify(Json::object());
  ASSERT_TRUE(verified.ok) << verified.error;
  EXPECT_EQ(verified.value["signature"]["verdict"], "bad");
  EXPECT_EQ(verified.value["signature"]["signatures"][0]["state"], "bad");
  const Json changed = only_result(verified);
  EXPECT_EQ(changed["status"], "failed");
  // The entry now expects a digest beginning with 0, while a.iso still hashes to the original one:
  // the file fails against the changed list, and a bad signature does not keep it from being
  // hashed.
  EXPECT_EQ(changed["actual"], list.substr(0, 64));

  // With the original bytes back the signature matches again, so the pin alone decides the next
  // verdict. It is notPinned while the file is ok: the two results do not affect each other.
  write_file(list_path(), list);
  const Answer pinned = verify(Json{{"pinned", {std::string(40, 'B')}}});
  ASSERT_TRUE(pinned.ok) << pinned.error;
  EXPECT_EQ(pinned.value["signature"]["verdict"], "notPinned");
  EXPECT_EQ(only_result(pinned)["status"], "ok");
  const Answer own_key = call("read_checksum_list", Json{{"listPath", list_path()}, {"pinned", {key.primary}}});
  EXPECT_EQ(own_key.value["signature"]["verdict"], "good");
  EXPECT_EQ(own_key.value["signature"]["signatures"][0]["pinned"], true);

  // Named instead of found: another signature, the list's own folder having none of it.
  const Answer named =
      call("read_checksum_list", Json{{"listPath", list_path()}, {"signaturePath", work.file("gone.asc")}});
  // The call succeeds although the named signature file does not exist, since the list can be read
  // without it; the problem goes into the signature record. check_signature fails the call for the
  // same mistake, having nothing else to answer.
  ASSERT_TRUE(named.ok) << named.error;
  EXPECT_EQ(named.value["signature"]["verdict"], "invalid");
  EXPECT_EQ(named.value["signature"]["signaturePath"], work.file("gone.asc"));
  EXPECT_EQ(named.value["signature"]["problem"],
            "The signature file cannot be read: Failed to open file: " + testing::text_of(testing::file_not_found));
  EXPECT_EQ(named.value["entryCount"], 1U);

  // A malformed pin is a faulty argument, so the whole call fails and no list comes back.
  const Answer bad_pin = call("read_checksum_list", Json{{"listPath", list_path()}, {"pinned", {"ABCD"}}});
  ASSERT_FALSE(bad_pin.ok);
  EXPECT_TRUE(bad_pin.error.starts_with("invalid args `pinned` for command `read_checksum_list`")) << bad_pin.error;

  std::filesystem::remove(list_path() + ".gpg");
  const Answer unsigned_read = call("read_checksum_list", Json{{"listPath", list_path()}});
  ASSERT_TRUE(unsigned_read.ok) << unsigned_read.error;
  // Both checks are needed to tell a member that is null from one left out: an unsigned list still
  // answers with a signature member.
  EXPECT_TRUE(unsigned_read.value.contains("signature"));
  EXPECT_TRUE(unsigned_read.value["signature"].is_null());
  const Answer unsigned_verify = verify(Json::object());
  ASSERT_TRUE(unsigned_verify.ok) << unsigned_verify.error;
  EXPECT_TRUE(unsigned_verify.value.contains("signature"));
  EXPECT_TRUE(unsigned_verify.value["signature"].is_null());
}

// Lines appended after a clear-signed list's signature are bad lines that say so, never entries,
// and are not verified.
TEST_F(SignatureCommandsTest, LinesOutsideAClearSignedListAreNeitherShownAsEntriesNorVerified) {
  write_file(work.file("a.iso"), "abc");
  // The added file exists and its content matches the added line. If that line were taken for an
  // entry it would verify as ok, so the summary below would count two.
  write_file(work.file("added.iso"), "abc");
  const std::string signed_list = work.file("CHECKSUM");
  gpg_sign("--output " + quoted(signed_list) + " --clearsign", list_path());
  const std::string message = read_file(signed_list);
  // 64 digits, two spaces and a name: a valid list line in itself, which leaves its place after
  // the signature as the reason to reject it.
  const std::string added = list.substr(0, 64) + "  added.iso";
  write_file(signed_list, message + added + "\n");
  const auto added_line = std::count(message.begin(), message.end(), '\n') + 1;

  const Answer read = call("read_checksum_list", Json{{"listPath", signed_list}});
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.value["pgpSigned"], true);
  EXPECT_EQ(read.value["signature"]["verdict"], "good");
  EXPECT_EQ(read.value["signature"]["form"], "clearSigned");
  EXPECT_EQ(read.value["signature"]["unsignedLines"],
            Json::array({{{"line", added_line}, {"text", added}, {"after", true}}}));
  EXPECT_EQ(read.value["signature"]["unsignedLineCount"], 1);
  EXPECT_EQ(read.value["entryCount"], 1U);
  const Json shown = rows(read.value["listId"]);
  ASSERT_EQ(shown.size(), 1U);
  EXPECT_EQ(shown[0]["name"], "a.iso");
  // The line is reported twice, for two uses: under the signature as unsigned text, and here among
  // the list's bad lines with the reason it is no entry.
  EXPECT_EQ(read.value["badLines"],
            Json::array({{{"line", added_line}, {"text", added}, {"reason", "not covered by the signature"}}}));
  EXPECT_EQ(read.value["badLineCount"], 1);

  const Answer verified =
      call("verify_checksum_list", Json{{"listPath", signed_list}, {"calcId", 1}, {"onProgress", {{"__channel", 1}}}});
  ASSERT_TRUE(verified.ok) << verified.error;
  // One file ok and none missing or failed: the added line does not turn up under another heading
  // either.
  EXPECT_EQ(verified.value["summary"].dump(), R"({"ok":1,"failed":0,"missing":0,"error":0})");
  EXPECT_EQ(verified.value["signature"]["verdict"], "good");
  const Json verified_rows = rows(verified.value["listId"]);
  ASSERT_EQ(verified_rows.size(), 1U);
  EXPECT_EQ(verified_rows[0]["name"], "a.iso");
  EXPECT_EQ(verified_rows[0]["result"]["status"], "ok");
}

// The page passes the verification's signature record on to the report as it came, the core
// filling in the entries of the list it verified: the report says, in English, what the verdict
// was and whose key made the signature.
TEST_F(SignatureCommandsTest, TheReportOfAVerificationSaysWhatItsSignatureVerdictWas) {
  write_file(work.file("a.iso"), "abc");
  gpg_sign("--output " + quoted(list_path() + ".gpg") + " --detach-sign", list_path());
  const std::string good_line = "good, by alice <alice@example.invalid>, key " + key.primary;
  // The line for a bad signature names no signer, unlike the good one, which gives the user id and
  // the primary fingerprint.
  const std::string bad_line = "BAD: the list was changed after it was signed";
  // The unchanged round has to run first, because the second round alters the list and nothing
  // restores it.
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "changed" : "as signed");
    if (changed) write_file(list_path(), "0" + list.substr(1));
    // Braced values are evaluated from left to right, so next_calc_ is raised for calcId before
    // the channel reads it and both hold the same number.
    const Answer verified =
        call("verify_checksum_list",
             Json{{"listPath", list_path()}, {"calcId", ++next_calc_}, {"onProgress", {{"__channel", next_calc_}}}});
    ASSERT_TRUE(verified.ok) << verified.error;
    EXPECT_EQ(only_result(verified)["status"], changed ? "failed" : "ok");
    // Carries no entries of its own: listId refers to the verification just made, and the checks
    // on the written files show that its rows reached the report.
    const Json report{{"list", list_path()},
                      {"algorithms", {"SHA-256"}},
                      {"date", "2025-03-01T14:05:09Z"},
                      {"ignoreMissing", false},
                      {"signature", verified.value["signature"]},
                      {"listId", verified.value["listId"]}};
    const std::string line = changed ? bad_line : good_line;
    for (const char* format : {"txt", "json", "html"}) {
      SCOPED_TRACE(format);
      // Each round and format gets its own file, such as report-good.txt and report-bad.json, so a
      // report that was not written cannot be hidden by an earlier one.
      const std::string target = work.file(std::string("report-") + (changed ? "bad." : "good.") + format);
      // Has to be queued before the call, which waits for its answer: the export takes its target
      // from the dialog.
      host_.queue_dialog_answer(target);
      const Answer exported = call("export_verification_report",
                                   Json{{"format", format}, {"defaultFileName", "report"}, {"report", report}});
      ASSERT_TRUE(exported.ok) << exported.error;
      const std::string written = read_file(target);
      if (std::string(format) == "txt") {
        EXPECT_TRUE(written.starts_with(changed ? "a.iso: FAILED\n" : "a.iso: OK\n")) << written;
        EXPECT_TRUE(written.ends_with("\nSignature: " + line + "\n")) << written;
      } else if (std::string(format) == "json") {
        const Json value = Json::parse(written);
        EXPECT_EQ(value["signature"], line);
        // The report gives the digest the list asked for, not the one computed. In the changed
        // round that is 0 followed by the other 63 digits, again 64 in all.
        EXPECT_EQ(value["entries"][0]["expected"], changed ? "0" + list.substr(1, 63) : list.substr(0, 64));
      } else {
        std::string escaped;
        for (const char c : line) escaped += c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
        EXPECT_NE(written.find("<dt>Signature</dt><dd>" + escaped + "</dd>"), std::string::npos) << written;
      }
    }
  }
}

TEST_F(SignatureCommandsTest, BadCallsAndMissingFilesAreAnsweredWithTheirReason) {
  const Answer unsigned_list = call("check_signature", Json{{"path", list_path()}});
  ASSERT_TRUE(unsigned_list.ok) << unsigned_list.error;
  // A list with no signature beside it is an ordinary case: the call succeeds with null instead of
  // a record.
  EXPECT_TRUE(unsigned_list.value.is_null());

  const Answer missing = call("check_signature", Json{{"path", work.file("gone")}});
  ASSERT_FALSE(missing.ok);
  EXPECT_EQ(missing.error, "Failed to open file: " + testing::text_of(testing::file_not_found));
  const Answer folder = call("check_signature", Json{{"path", work.path()}});
  EXPECT_EQ(folder.error, "Selected path is a directory, not a file");
  const Answer no_signature_file =
      call("check_signature", Json{{"path", list_path()}, {"signaturePath", work.file("gone.sig")}});
  // A signature file that cannot be opened fails the call, while the one below, which opens but
  // holds no signature, is answered with the verdict invalid.
  EXPECT_EQ(no_signature_file.error, "Failed to open file: " + testing::text_of(testing::file_not_found));

  write_file(work.file("not-a-signature.sig"), "hello\n");
  const Answer invalid = call("check_signature", Json{{"path", list_path()}, {"signaturePath", work.file("not-a-signature.sig")}});
  ASSERT_TRUE(invalid.ok) << invalid.error;
  EXPECT_EQ(invalid.value["verdict"], "invalid");
  EXPECT_EQ(invalid.value["problem"], "This is no signature: it is neither OpenPGP data nor a minisign or signify signature");

  // ABCD is hexadecimal but has four digits, and the length is what rules it out.
  const Answer bad_pin = call("check_signature", Json{{"path", list_path()}, {"pinned", {"ABCD"}}});
  ASSERT_FALSE(bad_pin.ok);
  EXPECT_EQ(bad_pin.error,
            "invalid args `pinned` for command `check_signature`: invalid value: `ABCD` is no fingerprint (40 or 64 "
            "hexadecimal digits, 16 for a minisign or signify key id)");
  const Answer no_path = call("check_signature", Json::object());
  EXPECT_FALSE(no_path.ok);
  // An empty list would agree to nothing. The key path names a checksum list, yet the answer is
  // about the fingerprints, so the arguments are judged before the key file's content.
  const Answer no_fingerprints = call("import_signing_key", Json{{"keyPath", list_path()}, {"fingerprints", Json::array()}});
  EXPECT_EQ(no_fingerprints.error,
            "invalid args `fingerprints` for command `import_signing_key`: invalid value: expected a list of fingerprints");
  // The checksum list exists and can be read, so the failure comes from its content and not from
  // opening it.
  const Answer not_a_key = call("read_signing_key", Json{{"keyPath", list_path()}});
  ASSERT_FALSE(not_a_key.ok);
  EXPECT_TRUE(not_a_key.error.starts_with("This is no OpenPGP public key")) << not_a_key.error;
}

}  // namespace
}  // namespace tarnwick::app
