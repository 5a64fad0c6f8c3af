// The readers of the formats signatures come in: base64, OpenPGP's armour and packet framing,
// clear-signed messages, minisign's and signify's files; and the verdict rule. The files the
// tools wrote are the fixtures of the checksum-list tests (made by gpg, minisign and
// signify-openbsd, tests/data/checksums/signatures/make_signatures.sh).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "signatures/armour.h"
#include "signatures/base64.h"
#include "signatures/check.h"
#include "signatures/clear_signed.h"
#include "signatures/ed25519_files.h"
#include "signatures/minisign.h"
#include "signatures/openpgp_packets.h"
#include "signatures/signify.h"
#include "signatures/verdict.h"
#include "support/scratch_dir.h"

namespace tarnwick::signatures {
namespace {

// Gives the bytes of one of the tools' signature files by its bare name. The folder comes from
// TARNWICK_TEST_DATA_DIR, a macro set at build time, so the tests do not depend on the directory
// they are started in.
std::string fixture(const std::string& name) {
  return testing::read_file(std::string(TARNWICK_TEST_DATA_DIR) + "/checksums/signatures/" + name);
}

// RFC 4648, section 10.
TEST(Base64, DecodesTheStandardVectorsAndRefusesWhatIsNotCanonical) {
  // The padding follows from the length modulo three: "f" leaves one byte and takes "==", "fo"
  // leaves two and takes "=", "foo" takes none. "+/+/" covers the last two letters of the
  // alphabet, 62 and 63, whose bits 111110 111111 111110 111111 regroup to FB FF BF.
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},         {"Zg==", "f"},        {"Zm8=", "fo"},        {"Zm9v", "foo"},
      {"Zm9vYg==", "foob"}, {"Zm9vYmE=", "fooba"}, {"Zm9vYmFy", "foobar"}, {"+/+/", "\xFB\xFF\xBF"},
  };
  for (const auto& [text, bytes] : vectors) {
    SCOPED_TRACE(text);
    // Empty text must decode to an empty string, which is a success and not the same as a refusal.
    // Building the expected value from a C string is enough here because none of the vectors holds
    // a zero byte.
    EXPECT_EQ(decode_base64(text), std::string(bytes));
  }
  // "Zh==" and "Zm9=" are well padded but have bits set that no byte uses: 'h' is 100001, of which
  // "f" takes the first two bits and leaves 0001. A lenient decoder would read them as "f" and
  // "fo", so two texts would stand for the same bytes. The others have wrong padding, padding in
  // the middle, or a character outside the alphabet, blanks and line ends included.
  for (const char* refused : {"Zg=", "Zg", "Zh==", "Zm9=", "Zm9v!", "Z===", "Zg==Zg==", "Zm 9v", "Zm9v\n", "===="}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(decode_base64(refused));
  }
}

// "123456789" and its CRC-24, the catalogue's check value 0x21CF02 (RFC 4880, section 6.1).
constexpr std::string_view check_armour =
    "-----BEGIN PGP SIGNATURE-----\nComment: the CRC-24 check value\n\nMTIzNDU2\nNzg5\n=Ic8C\n-----END PGP SIGNATURE-----\n";

// Changes the first occurrence and no other, on a copy of the text. A `from` that is not there
// throws, so that a damaged-input case can never quietly run on undamaged text after the sample
// has been edited.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) throw std::logic_error("nothing to replace");
  return text.replace(at, from.size(), to);
}

TEST(Armour, ReadsTheBlocksGpgWritesAndChecksTheirChecksum) {
  const std::string armour(check_armour);
  std::string crlf;
  // Each line end becomes a blank, CR and LF. The empty line that closes the armour header thus
  // becomes a line holding one blank, and it must still count as empty or the data would be taken
  // for headers.
  for (const char c : armour) crlf += c == '\n' ? std::string(" \r\n") : std::string(1, c);
  // Each variant carries the same nine bytes, so one set of expectations serves the whole table.
  const std::string readable[] = {
      armour,
      crlf,                                             // CRLF line ends, blanks at the ends of lines
      replaced(armour, "=Ic8C\n", ""),                  // no checksum: RFC 9580 writes none
      replaced(armour, "Comment: the CRC-24 check value\n\n", ""),  // no header, no blank line
      "\xEF\xBB\xBF\n\n" + armour + "\n\n",            // a byte-order mark, blank lines around
  };
  for (const std::string& text : readable) {
    SCOPED_TRACE(text);
    auto blocks = dearmour(text);
    // The message is streamed only when the assertion fails, and then the variant does hold the
    // error. Evaluated on success, this std::get would throw. ASSERT is needed because the lines
    // below take the other alternative.
    ASSERT_TRUE(std::holds_alternative<std::vector<ArmouredBlock>>(blocks)) << std::get<ArmourError>(blocks).message;
    ASSERT_EQ(std::get<std::vector<ArmouredBlock>>(blocks).size(), 1U);
    EXPECT_EQ(std::get<std::vector<ArmouredBlock>>(blocks)[0].label, "SIGNATURE");
    EXPECT_EQ(std::get<std::vector<ArmouredBlock>>(blocks)[0].packets, "123456789");
    EXPECT_TRUE(looks_armoured(text));
  }
  // The inner call renames the BEGIN line and the outer one the END line, which is by then the
  // first "SIGNATURE" left; renaming one alone would make the labels disagree. The checksum stays
  // right because it covers the decoded data and not the label.
  auto two = dearmour(armour + replaced(replaced(armour, "SIGNATURE", "PUBLIC KEY BLOCK"), "SIGNATURE", "PUBLIC KEY BLOCK"));
  ASSERT_TRUE(std::holds_alternative<std::vector<ArmouredBlock>>(two));
  EXPECT_EQ(std::get<std::vector<ArmouredBlock>>(two)[1].label, "PUBLIC KEY BLOCK");

  // gpg's own armour reads as it wrote it.
  auto gpg_armour = dearmour(fixture("SHA256SUMS.asc"));
  ASSERT_TRUE(std::holds_alternative<std::vector<ArmouredBlock>>(gpg_armour));
  // Beyond reading the armour, this shows that the decoded bytes divide into whole packets and
  // that these are signatures.
  EXPECT_TRUE(holds_only_signatures(std::get<std::vector<ArmouredBlock>>(gpg_armour)[0].packets));
}

TEST(Armour, RefusesDamagedAndTruncatedArmourWithItsReason) {
  const std::string armour(check_armour);
  // Each row damages one thing, so the reason found is the one meant. Forty characters end inside
  // the "Comment:" header, past the 30 of the BEGIN line. "=Ic8D" is valid base64 for 0x21CF03,
  // one more than the true 0x21CF02, and so a mismatch, while "=Ic8!" cannot be decoded at all and
  // is reported as a damaged line.
  const std::pair<std::string, std::string> cases[] = {
      {armour.substr(0, armour.find("=Ic8C")), "ends before its \"-----END PGP SIGNATURE-----\" line"},
      {armour.substr(0, 40), "ends before"},
      {replaced(armour, "END PGP SIGNATURE", "END PGP MESSAGE"), "not \"-----END PGP SIGNATURE-----\""},
      {replaced(armour, "=Ic8C", "=Ic8D"), "checksum does not match its data"},
      {replaced(armour, "=Ic8C", "=Ic8!"), "checksum line is damaged"},
      {replaced(armour, "MTIzNDU2", "MTIzND!2"), "base64 is damaged"},
      {replaced(armour, "=Ic8C\n", "=Ic8C\nNzg5\n"), "lines after its checksum"},
      {replaced(armour, "MTIzNDU2\nNzg5\n=Ic8C\n", ""), "holds no data"},
      {"hello\n" + armour, "line 1 is neither armour nor blank"},
      {armour + "trailing text\n", "neither armour nor blank"},
      {"", "holds no armour"},
  };
  for (const auto& [text, reason] : cases) {
    SCOPED_TRACE(text);
    auto blocks = dearmour(text);
    ASSERT_TRUE(std::holds_alternative<ArmourError>(blocks));
    // The reason is looked for as a part of the message, so the wording around it may change
    // without breaking the test.
    EXPECT_NE(std::get<ArmourError>(blocks).message.find(reason), std::string::npos)
        << std::get<ArmourError>(blocks).message;
  }
}

// Takes ints so that octets above 0x7F and character literals can stand in one list without casts.
// Zero octets are kept, which a string built from a C literal would cut off.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (const int value : values) out.push_back(static_cast<char>(value));
  return out;
}

// RFC 4880, section 4.2: old and new headers, each length form.
TEST(OpenPgpPackets, TellsThePacketsThatFillTheData) {
  // 0x88 is 10 0010 00 in bits: the old format, tag 2, and length type 0 for a single length
  // octet. The next octet, 3, covers "abc".
  const std::string old_signature = bytes({0x88, 0x03, 'a', 'b', 'c'});       // tag 2, one-octet length
  // The low bits 01 of 0x89 announce two length octets, the high one first: 0x00 0x01 is 1.
  const std::string old_two_octets = bytes({0x89, 0x00, 0x01, 'a'});           // tag 2, two-octet length
  // 0xC2 is 11 000010: with the second bit set the format is the new one, and the six bits after
  // it are the tag.
  const std::string new_signature = bytes({0xC2, 0x02, 'a', 'b'});            // tag 2
  // 192 is the smallest length of the two-octet form: (0xC0 - 192) * 256 + 0x00 + 192 = 192. A
  // reader that forgets to add 192 would get 0 here.
  const std::string new_two_octets = bytes({0xC2, 0xC0, 0x00}) + std::string(192, 'x');  // 192 bytes
  // 0xFF announces four more length octets, high octet first, here 1. The form is allowed for a
  // length that one octet could hold.
  const std::string new_five_octets = bytes({0xC2, 0xFF, 0x00, 0x00, 0x00, 0x01, 'x'});
  // 0xE1 is a partial length: its low five bits are 1, so 2 to the power of 1, two bytes, follow.
  // Then comes another length, 0x01, which is not partial and so ends the packet.
  const std::string partial_data = bytes({0xCB, 0xE1, 'a', 'b', 0x01, 'c'});  // tag 11: 2 bytes, then 1
  // 0xA3 is 10 1000 11: length type 3 gives no length, and the packet takes everything up to the
  // end of the data. It therefore has to stand last wherever the packets are joined below.
  const std::string indeterminate = bytes({0xA3, 0x01, 'x', 'y'});            // tag 8, to the end
  const std::string public_key = bytes({0x99, 0x00, 0x01, 0x04});             // tag 6
  const std::string secret_key = bytes({0x95, 0x00, 0x01, 0x04});             // tag 5
  const std::string user_id = bytes({0xB4, 0x01, 'u'});                        // tag 13

  EXPECT_EQ(packet_tags(old_signature + old_two_octets + new_signature + new_two_octets + new_five_octets),
            (std::vector<int>{2, 2, 2, 2, 2}));
  EXPECT_EQ(packet_tags(partial_data + indeterminate), (std::vector<int>{11, 8}));
  // No data is a valid sequence of no packets, so the result is an empty list and not a refusal.
  EXPECT_EQ(packet_tags(""), std::vector<int>{});
  // The body of each packet whose header gives its length once; none for the other two.
  const std::string mixed = old_signature + new_two_octets + new_five_octets + partial_data + indeterminate;
  const auto found = packets(mixed);
  ASSERT_TRUE(found);
  std::vector<std::optional<std::string>> bodies;
  // The bodies are gathered as optional strings so that one comparison covers their order, their
  // bytes and which of them have none.
  for (const Packet& packet : *found) bodies.emplace_back(packet.body);
  EXPECT_EQ(bodies, (std::vector<std::optional<std::string>>{"abc", std::string(192, 'x'), "x", std::nullopt,
                                                             std::nullopt}));
  // In order: a body one byte short of its length 3, a header without a length, a first octet
  // whose top bit is clear, 97 of 192 body bytes, a partial chunk with no length after it, and
  // three of the four octets that follow 0xFF. One broken packet must refuse the data as a whole,
  // with no tags given for the part that was readable.
  for (const std::string& broken : {old_signature.substr(0, 4), bytes({0x88}), bytes({0x41, 0x01, 'x'}),
                                    new_two_octets.substr(0, 100), bytes({0xCB, 0xE1, 'a', 'b'}),
                                    new_five_octets.substr(0, 5)}) {
    EXPECT_FALSE(packet_tags(broken));
    EXPECT_FALSE(packets(broken));
  }

  EXPECT_TRUE(holds_only_signatures(old_signature + new_signature));
  // Although no data is a valid packet list, it holds no signature, and "only signatures" must not
  // be true of it for want of a counterexample.
  EXPECT_FALSE(holds_only_signatures(""));
  // One packet with another tag is enough to spoil the answer.
  EXPECT_FALSE(holds_only_signatures(old_signature + partial_data));
  EXPECT_TRUE(holds_only_signatures(fixture("SHA256SUMS.gpg")));
  EXPECT_TRUE(holds_only_signatures(fixture("SHA256SUMS.sign")));

  // The data has to begin with a key packet. After that, user ids and signatures leave the answer
  // as it is, but a secret key found later turns it into secret_keys. "hello" fails earlier: 'h'
  // is 0x68, its top bit is clear, and so it is no packet header.
  EXPECT_EQ(key_packets(public_key + user_id + old_signature), KeyPackets::public_keys);
  EXPECT_EQ(key_packets(public_key + secret_key), KeyPackets::secret_keys);
  EXPECT_EQ(key_packets(secret_key + user_id), KeyPackets::secret_keys);
  EXPECT_EQ(key_packets(user_id + public_key), KeyPackets::not_keys);
  EXPECT_EQ(key_packets("hello"), KeyPackets::not_keys);
}

std::string clear_signed(const std::string& text) {
  return "-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n" + text + std::string(check_armour);
}

TEST(ClearSigned, TheTextIsRebuiltAsItWasSigned) {
  struct Row {
    const char* what;
    std::string content;
    std::string text;
    std::size_t first_line;
  };
  // The signed form joins lines with CRLF, drops blanks at line ends and removes a leading "- ".
  // The line end just before the signature is not part of the text, so "abc\n" gives "abc". "-not
  // escaped" has no blank after its dash and stays whole. first_line moves with the number of
  // headers: 3 with none, 4 with one, 5 with two.
  const Row cases[] = {
      {"plain lines", clear_signed("abc  a.iso\ndef  b.iso\n"), "abc  a.iso\r\ndef  b.iso", 4},
      {"dash-escaped lines", clear_signed("- -x\n- abc\n-not escaped\n"), "-x\r\nabc\r\n-not escaped", 4},
      {"trailing blanks and CRLF", clear_signed("abc \t\r\n\r\ndef\r\n"), "abc\r\n\r\ndef", 4},
      {"no header", replaced(clear_signed("abc\n"), "Hash: SHA256\n", ""), "abc", 3},
      {"two hash headers", replaced(clear_signed("abc\n"), "Hash: SHA256\n", "Hash: SHA256\nHash: SHA512\n"), "abc", 5},
      {"an empty text", clear_signed(""), "", 4},
      {"a byte-order mark first", "\xEF\xBB\xBF" + clear_signed("abc\n"), "abc", 4},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(is_clear_signed(c.content));
    auto split = split_clear_signed(c.content);
    ASSERT_TRUE(std::holds_alternative<ClearSignedMessage>(split)) << std::get<ClearSignedError>(split).message;
    const ClearSignedMessage& message = std::get<ClearSignedMessage>(split);
    EXPECT_EQ(message.signed_text.text, c.text);
    EXPECT_EQ(message.signed_text.first_line, c.first_line);
    EXPECT_EQ(message.signature, "123456789");
    EXPECT_TRUE(message.signed_text.unsigned_lines.empty());
  }
  EXPECT_FALSE(is_clear_signed("abc  a.iso\n"));
  // A bare armoured signature begins with a BEGIN line too, but it carries no text.
  EXPECT_FALSE(is_clear_signed(std::string(check_armour)));
}

TEST(ClearSigned, LinesOutsideTheMessageAreUnsignedAndKeptUpToALimit) {
  const std::string content = "first  a.iso\n\n  \n" + clear_signed("abc\n") + "\nlast  b.iso\r\n";
  auto split = split_clear_signed(content);
  ASSERT_TRUE(std::holds_alternative<ClearSignedMessage>(split));
  const SignedText& text = std::get<ClearSignedMessage>(split).signed_text;
  EXPECT_EQ(text.first_line, 7U);
  ASSERT_EQ(text.unsigned_line_count, 2U);
  ASSERT_EQ(text.unsigned_lines.size(), 2U);
  EXPECT_EQ(text.unsigned_lines[0].line, 1U);
  EXPECT_FALSE(text.unsigned_lines[0].after);
  // The offset and length index the content as it was passed in and leave out the line end; for
  // the last line that means both CR and LF.
  EXPECT_EQ(content.substr(text.unsigned_lines[0].offset, text.unsigned_lines[0].length), "first  a.iso");
  EXPECT_EQ(text.unsigned_lines[1].line, 16U);
  EXPECT_TRUE(text.unsigned_lines[1].after);
  EXPECT_EQ(content.substr(text.unsigned_lines[1].offset, text.unsigned_lines[1].length), "last  b.iso");

  std::string many = clear_signed("abc\n");
  // 500 lines beyond the limit: the count must go on while the list stops growing, so that a file
  // of endless junk costs bounded memory and its true number of lines can still be told.
  for (std::size_t i = 0; i < max_kept_unsigned_lines + 500; ++i) many += "junk\n";
  auto split_many = split_clear_signed(many);
  ASSERT_TRUE(std::holds_alternative<ClearSignedMessage>(split_many));
  EXPECT_EQ(std::get<ClearSignedMessage>(split_many).signed_text.unsigned_line_count, max_kept_unsigned_lines + 500);
  EXPECT_EQ(std::get<ClearSignedMessage>(split_many).signed_text.unsigned_lines.size(), max_kept_unsigned_lines);
}

TEST(ClearSigned, AMessageThatCannotBeReadAsSignedIsRefused) {
  const std::pair<std::string, std::string> cases[] = {
      {"abc  a.iso\n", "there is no \"-----BEGIN PGP SIGNED MESSAGE-----\" line"},
      {replaced(clear_signed("abc\n"), "Hash: SHA256", "Charset: UTF-8"), "line 2 is not a \"Hash:\" header"},
      {replaced(clear_signed("abc\n"), "Hash: SHA256", "NotDashEscaped: You need GnuPG"), "line 2 is not a \"Hash:\""},
      {"-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n", "ends in its header"},
      {"-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\nabc\n", "ends before its signature"},
      {clear_signed("abc\n-----BEGIN PGP SIGNED MESSAGE-----\n"), "line 5 is armour inside the signed text"},
      {replaced(clear_signed("abc\n"), "-----END PGP SIGNATURE-----\n", ""), "its signature: the armour ends before"},
      {replaced(clear_signed("abc\n"), "=Ic8C", "=Ic8D"), "its signature: the armour's checksum does not match"},
  };
  for (const auto& [content, reason] : cases) {
    SCOPED_TRACE(content);
    auto split = split_clear_signed(content);
    ASSERT_TRUE(std::holds_alternative<ClearSignedError>(split));
    EXPECT_NE(std::get<ClearSignedError>(split).message.find(reason), std::string::npos)
        << std::get<ClearSignedError>(split).message;
  }
}

// The line at `index` (0-based) of a text, replaced.
std::string with_line(const std::string& text, std::size_t index, const std::string& line) {
  std::size_t start = 0;
  // Steps over `index` line ends. The caller must name a line that exists and that ends in '\n'.
  for (std::size_t i = 0; i < index; ++i) start = text.find('\n', start) + 1;
  const std::size_t end = text.find('\n', start);
  // The rest starts at the old line's own '\n', so `line` is passed without one.
  return text.substr(0, start) + line + text.substr(end);
}

TEST(ClearSigned, ContentLargerThanTheLargestListIsRefusedUnread) {
  std::string huge = clear_signed("abc  a.iso\n");
  // The padding is blank lines after a readable message, which alone would do no harm, so the one
  // byte above the limit is the reason for the refusal. The check answers invalid and gives back
  // no signed text.
  huge.resize(max_whole_message_bytes + 1, '\n');
  const CarriedCheck check = check_carried(huge, CheckOptions{});
  EXPECT_EQ(check.check.verdict, Verdict::invalid);
  EXPECT_EQ(check.check.problem.message, "The file is larger than 64 MiB, the most a list may be");
  EXPECT_FALSE(check.signed_text);
}

TEST(MinisignAndSignifyFiles, TheFilesTheToolsWriteAreRead) {
  const std::string minisig = fixture("SHA256SUMS.minisig");
  const std::string signify = fixture("SHA256SUMS.sig");
  const std::string embedded = fixture("SHA256.sig");
  EXPECT_TRUE(looks_like_minisign(minisig));
  // Both formats open with an "untrusted comment:" line, so that line cannot tell them apart.
  EXPECT_FALSE(looks_like_minisign(signify));
  EXPECT_FALSE(looks_like_minisign(embedded));

  auto read = read_minisign_signature(minisig);
  // The string alternative is the reason for a refusal; it is read here only if the assertion
  // fails.
  ASSERT_TRUE(std::holds_alternative<MinisignSignature>(read)) << std::get<std::string>(read);
  EXPECT_TRUE(std::get<MinisignSignature>(read).prehashed);
  EXPECT_TRUE(std::get<MinisignSignature>(read).trusted_comment.starts_with("timestamp:"));

  auto detached = read_signify_signature(signify);
  ASSERT_TRUE(std::holds_alternative<SignifySignature>(detached));
  EXPECT_FALSE(std::get<SignifySignature>(detached).embedded);
  EXPECT_FALSE(is_signify_embedded(signify));
  auto carried = read_signify_signature(embedded);
  ASSERT_TRUE(std::holds_alternative<SignifySignature>(carried));
  EXPECT_TRUE(std::get<SignifySignature>(carried).embedded);
  EXPECT_TRUE(is_signify_embedded(embedded));
  // message_offset counts from the start of the whole file, so substr gives the signed list
  // without the lines of the signature before it.
  EXPECT_TRUE(embedded.substr(std::get<SignifySignature>(carried).message_offset).starts_with("SHA256 (a.iso) = "));
}

TEST(MinisignAndSignifyFiles, DamagedFilesAreRefusedWithTheirReason) {
  const std::string minisig = fixture("SHA256SUMS.minisig");
  const std::string signify = fixture("SHA256SUMS.sig");
  // The text between the first and the second line end, without either of them.
  const std::string signature_line = minisig.substr(minisig.find('\n') + 1, minisig.find('\n', minisig.find('\n') + 1) - minisig.find('\n') - 1);
  // Starting rfind at size - 2 skips the final line end, so the cut falls after the third line and
  // leaves three whole lines. A fifth line is refused just as a missing fourth is. "RXQ" is base64
  // for the two letters "Et"; it replaces three characters by three, so the length stays right and
  // the algorithm is the reason given. Forty characters decode cleanly, but to 30 bytes where 74
  // are needed.
  const std::pair<std::string, std::string> minisign_cases[] = {
      {minisig.substr(0, minisig.rfind('\n', minisig.size() - 2) + 1), "four lines"},
      {with_line(minisig, 0, "comment: x"), "first line is not \"untrusted comment: ...\""},
      {with_line(minisig, 1, signature_line.substr(0, 40)), "second line is not the base64"},
      {with_line(minisig, 1, "RXQ" + signature_line.substr(3)), "for the algorithm \"Et\""},
      {with_line(minisig, 2, "comment: x"), "third line is not \"trusted comment: ...\""},
      {with_line(minisig, 3, "AAAA"), "fourth line is not the base64"},
      {minisig + "more\n", "four lines"},
  };
  for (const auto& [text, reason] : minisign_cases) {
    SCOPED_TRACE(text);
    auto read = read_minisign_signature(text);
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    EXPECT_NE(std::get<std::string>(read).find(reason), std::string::npos) << std::get<std::string>(read);
  }
  // Here the comment and the base64 line are the whole of the signature. "AAAA" decodes without
  // error to three bytes, so it is refused for its length.
  const std::pair<std::string, std::string> signify_cases[] = {
      {with_line(signify, 0, "comment: x"), "first line is not \"untrusted comment: ...\""},
      {signify.substr(0, signify.find('\n') + 1), "ends after its comment"},
      {with_line(signify, 1, "AAAA"), "second line is not the base64"},
  };
  for (const auto& [text, reason] : signify_cases) {
    SCOPED_TRACE(text);
    auto read = read_signify_signature(text);
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    EXPECT_NE(std::get<std::string>(read).find(reason), std::string::npos) << std::get<std::string>(read);
  }
}

TEST(MinisignAndSignifyFiles, WhatIsNoPublicKeyIsRefused) {
  // The key line of a signature is 74 bytes, a public key's 42: a signature is no key.
  const std::string minisig = fixture("SHA256SUMS.minisig");
  // "Zm9vYmFy" is valid base64 without a comment line, but its six bytes are too few for a key.
  // The two signature files have the comment line and are told from keys by the length of what
  // follows.
  for (const std::string& refused : {std::string(""), std::string("untrusted comment: x\n"), minisig,
                                     fixture("SHA256SUMS.sig"), std::string(check_armour), std::string("Zm9vYmFy")}) {
    SCOPED_TRACE(refused);
    EXPECT_TRUE(std::holds_alternative<std::string>(read_ed25519_public_key(refused)));
  }
}

TEST(Verdicts, OneGoodSignatureByAnAcceptableKeyAndNoneBadMakeTheWholeGood) {
  using S = SignatureState;
  // Sets just the two fields the verdict rule is tested on; the rest of the report keeps its
  // defaults.
  const auto report = [](S state, bool pinned = false) {
    SignatureReport r;
    r.state = state;
    r.pinned = pinned;
    return r;
  };
  struct Row {
    std::vector<SignatureReport> signatures;
    bool pins_given;
    Verdict verdict;
  };
  // A bad signature outweighs a good one, pinned or not. Otherwise one good signature is enough,
  // whatever its place in the list, but once pins are given it must be by a pinned key: a revoked
  // pinned key beside an unpinned good one still gives not_pinned. With none good or bad, the
  // order is revoked key, expired key, expired signature, unknown key, unusable. No signatures at
  // all is invalid.
  const Row cases[] = {
      {{report(S::good)}, false, Verdict::good},
      {{report(S::good), report(S::unknown_key)}, false, Verdict::good},
      {{report(S::unknown_key), report(S::good)}, false, Verdict::good},
      {{report(S::good), report(S::bad)}, false, Verdict::bad},
      {{report(S::good), report(S::revoked_key)}, false, Verdict::good},
      {{report(S::good)}, true, Verdict::not_pinned},
      {{report(S::good), report(S::good, true)}, true, Verdict::good},
      {{report(S::bad, true)}, true, Verdict::bad},
      {{report(S::unknown_key), report(S::revoked_key), report(S::expired_key)}, false, Verdict::revoked_key},
      {{report(S::unknown_key), report(S::expired_signature), report(S::expired_key)}, false, Verdict::expired_key},
      {{report(S::unknown_key), report(S::expired_signature)}, false, Verdict::expired_signature},
      {{report(S::unusable), report(S::unknown_key)}, false, Verdict::unknown_key},
      {{report(S::unusable)}, false, Verdict::unusable},
      {{report(S::good), report(S::revoked_key, true)}, true, Verdict::not_pinned},
      {{}, false, Verdict::invalid},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // The rows have no names, so the index tells which one failed.
    SCOPED_TRACE(i);
    EXPECT_EQ(overall_verdict(cases[i].signatures, cases[i].pins_given), cases[i].verdict);
  }
}

TEST(Verdicts, PinsAreWholeFingerprintsOrKeyIds) {
  // Blanks are dropped wherever they stand, doubled ones too, and the letters are raised. What is
  // left must be 40 or 64 hexadecimal digits, or the 16 of a key id.
  EXPECT_EQ(normalised_fingerprint("0123 4567 89ab CDEF 0123  4567 89AB cdef 0123 4567"),
            "0123456789ABCDEF0123456789ABCDEF01234567");
  EXPECT_EQ(normalised_fingerprint("56e5a3e1e5e66b3e"), "56E5A3E1E5E66B3E");
  EXPECT_EQ(normalised_fingerprint(std::string(64, 'a')), std::string(64, 'A'));
  // Eight digits are too short to name a key, the long one has 39 digits and so lacks one, and a
  // "0x" prefix, a 'G' and hyphens are not skipped as blanks are.
  for (const char* refused : {"", "01234567", "0x0123456789ABCDEF", "0123456789ABCDEF0123456789ABCDEF0123456",
                              "0123456789ABCDEG", "0123-4567-89AB-CDEF"}) {
    EXPECT_FALSE(normalised_fingerprint(refused)) << refused;
  }

  SignatureReport openpgp;
  // This key id is the last 16 digits of the primary fingerprint, so a comparison by ending would
  // take it for a match.
  openpgp.key_id = "89ABCDEF01234567";
  openpgp.primary_fingerprint = "0123456789ABCDEF0123456789ABCDEF01234567";
  openpgp.signing_fingerprint = "FEDCBA9876543210FEDCBA9876543210FEDCBA98";
  std::vector<SignatureReport> reports{openpgp};
  // The same report goes through all three rounds. The last one must come out false after two that
  // were true, so mark_pinned has to clear an old mark as well as set a new one.
  for (const auto& [pin, pinned] : std::vector<std::pair<std::string, bool>>{{openpgp.primary_fingerprint, true},
                                                                             {openpgp.signing_fingerprint, true},
                                                                             {openpgp.key_id, false}}) {
    mark_pinned(Scheme::openpgp, reports, {pin});
    EXPECT_EQ(reports[0].pinned, pinned) << pin;
  }
  std::vector<SignatureReport> minisign{SignatureReport{}};
  minisign[0].key_id = "56E5A3E1E5E66B3E";
  // A minisign key is named by its key id and has no longer fingerprint, so here the 16 digits do
  // pin it, as they do not for OpenPGP.
  mark_pinned(Scheme::minisign, minisign, {"56E5A3E1E5E66B3E"});
  EXPECT_TRUE(minisign[0].pinned);
}

}  // namespace
}  // namespace tarnwick::signatures
