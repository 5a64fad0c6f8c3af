/*
 * Checks how a detached signature is told apart from the checksum list it belongs to. Fixture
 * bytes take three routes: read from a path through read_list_file, passed with a path to
 * signature_refusal, or passed alone to is_detached_signature. A refusal needs both a signature's
 * name and a signature's content, so the tests vary one while holding the other. Tests that need
 * another name write the bytes into a scratch folder first, and the last one asks whether such
 * files are recognised as lists.
 */
#include "checksums/signature_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "checksums/list_reader.h"
#include "checksums/list_recognition.h"
#include "support/scratch_dir.h"

namespace tarnwick::checksums {
namespace {

using testing::ScratchDir;

// Made by gpg, minisign and signify-openbsd with throw-away keys
// (tests/data/checksums/signatures/make_signatures.sh).
std::string fixture(const std::string& name) {
  return std::string(TARNWICK_TEST_DATA_DIR) + "/checksums/signatures/" + name;
}

std::string fixture_bytes(const std::string& name) { return testing::read_file(fixture(name)); }

// Turns the result into an optional, so a table row can state its expected error and compare it
// directly. Nullopt means only that the file was read, not that it holds a list.
std::optional<std::string> read_error(const std::string& path) {
  auto content = read_list_file(platform::system_os(), path);
  if (const auto* error = std::get_if<ListReadError>(&content)) return error->message;
  return std::nullopt;
}

TEST(SignatureFiles, TheSignaturesTheToolsWriteAreRefusedAndSignedListsRead) {
  struct Row {
    const char* file;
    bool refused;
    std::size_t entries;  // of a list that is read
  };
  const Row cases[] = {
      {"SHA256SUMS.gpg", true, 0},    // gpg --detach-sign, Ed25519: old packet header, one-octet length
      {"SHA256SUMS.sign", true, 0},   // gpg --detach-sign, RSA: old packet header, two-octet length
      {"SHA256SUMS.asc", true, 0},    // gpg --detach-sign --armor
      {"SHA256SUMS.minisig", true, 0},
      {"SHA256SUMS.sig", true, 0},    // signify -S
      {"SHA256.sig", false, 1},       // signify -S -e: the list follows its signature
      {"CLEARSIGNED.asc", false, 2},  // gpg --clearsign
      {"SHA256SUMS", false, 2},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.file);
    // The result holds either the text or an error. Each branch asserts which one it is before
    // std::get, which throws on the wrong alternative.
    auto content = read_list_file(platform::system_os(), fixture(c.file));
    if (c.refused) {
      ASSERT_TRUE(std::holds_alternative<ListReadError>(content));
      EXPECT_EQ(std::get<ListReadError>(content).message, "This is a signature of SHA256SUMS; open the list itself");
    } else {
      // The streamed std::get runs only when the assertion fails, so it does not throw for a list
      // that was read.
      ASSERT_TRUE(std::holds_alternative<std::string>(content)) << std::get<ListReadError>(content).message;
      EXPECT_EQ(parse_checksum_list(std::get<std::string>(content), c.file).entries.size(), c.entries);
    }
  }
}

TEST(SignatureFiles, BothTheNameAndTheContentMustSaySignature) {
  ScratchDir dir;
  const std::string gpg = fixture_bytes("SHA256SUMS.gpg");
  const std::string list = fixture_bytes("SHA256SUMS");
  // Without bytes in this fixture the rows below would fail for a reason that has nothing to do
  // with names.
  ASSERT_FALSE(gpg.empty());
  struct Row {
    const char* name;
    std::string content;
    // Nullopt stands for two expectations: the file is read without an error, and
    // signature_refusal returns nothing.
    std::optional<std::string> error;
  };
  // The message names the file without its last suffix, so CHECKSUMS.txt.asc gives CHECKSUMS.txt,
  // and .GPG counts like .gpg. The name .sig has nothing before its suffix, so even real signature
  // bytes are not refused under it.
  const Row cases[] = {
      {"release.iso.sig", gpg, "This is a signature of release.iso; open the list itself"},
      {"SHA256SUMS.GPG", gpg, "This is a signature of SHA256SUMS; open the list itself"},
      {"CHECKSUMS.txt.asc", fixture_bytes("SHA256SUMS.asc"), "This is a signature of CHECKSUMS.txt; open the list itself"},
      {"B3SUMS.minisig", fixture_bytes("SHA256SUMS.minisig"), "This is a signature of B3SUMS; open the list itself"},
      // A signature under another name is no list either, but not refused as a signature.
      {"SHA256SUMS-signature", gpg, std::nullopt},
      // A list under a signature's name stays a list.
      {"SHA256SUMS.sig", list, std::nullopt},
      {".sig", gpg, std::nullopt},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir.path() / c.name).string();
    testing::write_file(path, c.content);
    EXPECT_EQ(read_error(path), c.error);
    // The same bytes again, this time handed over directly: both routes must agree on whether to
    // refuse and on the message.
    const std::optional<failures::Failure> refusal = signature_refusal(path, c.content);
    // This must end the test on a mismatch, because the block below dereferences c.error whenever
    // there is a refusal.
    ASSERT_EQ(refusal.has_value(), c.error.has_value());
    if (refusal) {
      EXPECT_EQ(refusal->message, *c.error);
      EXPECT_EQ(refusal->code, failures::Code::list_is_signature);
      // The refusal was given the full path, yet its parameter equals the result for the bare
      // name: the folder is not part of it.
      EXPECT_EQ(refusal->parameters, (std::vector<failures::Parameter>{{"name", *signed_file_name(c.name)}}));
    }
  }
  // The folder is dropped from the result, a suffix on a folder does not count, and .signature is
  // not among the suffixes.
  EXPECT_EQ(signed_file_name("/srv/SHA256SUMS.gpg"), "SHA256SUMS");
  EXPECT_EQ(signed_file_name("dir.sig/SHA256SUMS"), std::nullopt);
  EXPECT_EQ(signed_file_name("x.signature"), std::nullopt);
}

// The packet gpg wrote, in the other header format, cut short, or changed where it counts.
TEST(SignatureFiles, OpenPgpPacketsAreReadByTheirHeader) {
  const std::string packet = fixture_bytes("SHA256SUMS.gpg");
  // Two header bytes and the version byte after them are indexed below.
  ASSERT_GE(packet.size(), 3u);
  // The cast matters where char is signed: 0x88 would otherwise be negative and never equal 0x88u.
  ASSERT_EQ(static_cast<unsigned char>(packet[0]), 0x88u);  // old format, tag 2, one-octet length
  const std::string body = packet.substr(2);
  // The length byte must count exactly the rest of the file. This also proves that the body is
  // shorter than 256 bytes, so its size fits the single low byte in each rebuilt header.
  ASSERT_EQ(static_cast<unsigned char>(packet[1]), body.size());
  const auto with_header = [&](std::string header) { return header + body; };
  // Replaces one byte and leaves the length true. Position 0 is the packet header and position 2
  // the first byte of the body, its version.
  const auto changed = [&](std::size_t at, char to) {
    std::string copy = packet;
    copy[at] = to;
    return copy;
  };
  struct Row {
    const char* what;
    std::string content;
    bool signature;
  };
  // The first byte decides the reading: 0x88 is binary 10 0010 00, the old format with tag 2 and
  // length type 0, so 0x89, 0x8A and 0x8B differ only in length type. 0xC2 is 11 000010, the new
  // format with tag 2. Braced char lists keep the zero length bytes, which would end a plain C
  // string. Packets must fill the content exactly: a second signature may follow, but other text
  // or a missing byte makes the answer false.
  const Row cases[] = {
      {"as gpg wrote it", packet, true},
      {"new format, one-octet length", with_header(std::string{'\xC2', static_cast<char>(body.size())}), true},
      {"new format, five-octet length", with_header(std::string{'\xC2', '\xFF', 0, 0, 0, static_cast<char>(body.size())}),
       true},
      {"old format, two-octet length", with_header(std::string{'\x89', 0, static_cast<char>(body.size())}), true},
      {"old format, four-octet length", with_header(std::string{'\x8A', 0, 0, 0, static_cast<char>(body.size())}), true},
      {"followed by a second signature", packet + packet, true},
      {"followed by anything else", packet + "SHA256 (a) = 00\n", false},
      {"cut short", packet.substr(0, packet.size() - 1), false},
      {"a public-key packet (tag 6)", changed(0, '\x98'), false},
      {"new format, a literal-data packet (tag 11)", with_header(std::string{'\xCB', static_cast<char>(body.size())}),
       false},
      {"new format, a partial length", with_header(std::string{'\xC2', '\xE1'}), false},
      {"old format, indeterminate length", changed(0, '\x8B'), false},
      {"version 2", changed(2, 2), false},
      {"version 7", changed(2, 7), false},
      {"no packet header bit", changed(0, '\x08'), false},
      {"the header alone", packet.substr(0, 2), false},
      {"nothing", "", false},
  };
  for (const Row& c : cases) EXPECT_EQ(is_detached_signature(c.content), c.signature) << c.what;
}

TEST(SignatureFiles, TextSignaturesAreTheirLinesAndNothingElse) {
  const std::string minisig = fixture_bytes("SHA256SUMS.minisig");
  const std::string signify = fixture_bytes("SHA256SUMS.sig");
  const std::string armoured = fixture_bytes("SHA256SUMS.asc");
  const std::string crlf = [&] {
    std::string out;
    // Both branches are std::string, since the two results of ?: need a common type.
    for (const char c : minisig) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
  }();
  struct Row {
    const char* what;
    std::string content;
    bool signature;
  };
  // The row without its end relies on the fixture having an END line: if find gave npos, substr
  // would return the whole text. Blank lines around a signature are allowed, while any other extra
  // line makes the content something else.
  const Row cases[] = {
      {"minisign", minisig, true},
      {"minisign with CRLF line ends and a byte-order mark", "\xEF\xBB\xBF" + crlf, true},
      {"signify", signify, true},
      {"signify with blank lines after it", signify + "\n\n", true},
      {"armoured", armoured, true},
      {"armoured after blank lines", "\n\r\n" + armoured, true},
      {"armoured and followed by a list", armoured + fixture_bytes("SHA256SUMS"), false},
      {"armoured without its end", armoured.substr(0, armoured.find("-----END")), false},
      {"signify with the list embedded", fixture_bytes("SHA256.sig"), false},
      {"minisign with a line after it", minisig + "extra\n", false},
      {"an untrusted comment and no signature line", "untrusted comment: x\n", false},
      {"an untrusted comment and a line that is not base64", "untrusted comment: x\nnot base64!\n", false},
      {"a clear-signed list", fixture_bytes("CLEARSIGNED.asc"), false},
      {"a list", fixture_bytes("SHA256SUMS"), false},
      {"a public key block", "-----BEGIN PGP PUBLIC KEY BLOCK-----\n\nmQ\n-----END PGP PUBLIC KEY BLOCK-----\n", false},
  };
  for (const Row& c : cases) EXPECT_EQ(is_detached_signature(c.content), c.signature) << c.what;
}

// Opened from the desktop, a detached signature goes to the File page even when its name is one
// of a list's ("SHA256SUMS.asc"); a clear-signed list of that name is a list.
TEST(SignatureFiles, ASignatureIsNeverRecognisedAsAList) {
  ScratchDir dir;
  // The name written and the fixture read are separate, so that the same clear-signed bytes can be
  // tried under a list's name and under one that says nothing.
  struct Row {
    const char* name;
    const char* fixture;
    bool list;
  };
  const Row cases[] = {
      {"SHA256SUMS.asc", "SHA256SUMS.asc", false},  // a list's name, a detached signature inside
      {"SHA256SUMS.gpg", "SHA256SUMS.gpg", false},
      {"SHA256SUMS.minisig", "SHA256SUMS.minisig", false},
      {"SHA256SUMS.sig", "SHA256SUMS.sig", false},
      {"SHA512SUMS.asc", "CLEARSIGNED.asc", true},  // a list's name, clear-signed
      {"release.asc", "CLEARSIGNED.asc", true},     // a list by what it holds
      {"SHA256SUMS", "SHA256SUMS", true},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir.path() / c.name).string();
    const std::string content = fixture_bytes(c.fixture);
    testing::write_file(path, content);
    // Asked once by path, where the file has to be read, and once with the content supplied; the
    // answers must be the same.
    EXPECT_EQ(is_checksum_list(platform::system_os(), path), c.list);
    EXPECT_EQ(looks_like_checksum_list(path, content, true), c.list);
  }
}

}  // namespace
}  // namespace tarnwick::checksums
