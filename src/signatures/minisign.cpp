/*
 * Takes a minisign signature file apart and checks it with one Ed25519 key. four_lines() splits
 * the text, read_minisign_signature() decodes the lines into fields, and check_minisign() compares
 * the key numbers, prepares the message and verifies two signatures: the one over the data and the
 * one over the trusted comment. A file that cannot be read as a signature ends in an early
 * verdict; otherwise one report is made, and the verdict is drawn from it and the pins.
 */
#include "signatures/minisign.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "hasher/algorithm_hasher.h"
#include "signatures/text_lines.h"

namespace tarnwick::signatures {
namespace {

constexpr std::string_view trusted_comment_prefix = "trusted comment: ";

template <std::size_t N>
void copy_bytes(std::string_view from, std::size_t offset, std::array<std::uint8_t, N>& to) {
  // No length is checked here: the caller must know that offset + N bytes are there.
  std::copy_n(reinterpret_cast<const std::uint8_t*>(from.data()) + offset, N, to.begin());
}

// The four lines, or fewer when the text ends early; anything after them but blank lines
// makes it no minisign signature.
struct FourLines {
  std::array<std::string_view, 4> lines;
  bool complete = false;
};

FourLines four_lines(std::string_view text) {
  // The lines are views into the text given, so they hold only as long as it does. A byte order
  // mark would otherwise hide the prefix of the first line.
  if (text.starts_with(utf8_byte_order_mark)) text.remove_prefix(utf8_byte_order_mark.size());
  FourLines four;
  LineReader reader(text);
  TextLine line;
  std::size_t count = 0;
  while (count < 4 && reader.next(line)) four.lines[count++] = line.text;
  if (count < 4) return four;
  while (reader.next(line)) {
    // Four lines and a blank fifth are complete; with a word on the fifth, complete stays false
    // although all four lines are filled in.
    if (!without_trailing_blanks(line.text).empty()) return four;
  }
  four.complete = true;
  return four;
}

std::string hex_to_bytes(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    // Digits above 9 must be lower case: "4f" gives 4 and 102 - 97 + 10 = 15, so the byte is 4 *
    // 16 + 15 = 79.
    const auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    bytes.push_back(static_cast<char>(nibble(hex[i]) << 4 | nibble(hex[i + 1])));
  }
  return bytes;
}

}  // namespace

bool looks_like_minisign(std::string_view text) {
  const FourLines four = four_lines(text);
  return four.complete && four.lines[0].starts_with(untrusted_comment_prefix) &&
         four.lines[2].starts_with(trusted_comment_prefix);
}

std::variant<MinisignSignature, std::string> read_minisign_signature(std::string_view text) {
  const FourLines four = four_lines(text);
  if (!four.complete) return std::string("a minisign signature has four lines");
  if (!four.lines[0].starts_with(untrusted_comment_prefix)) {
    return std::string("its first line is not \"untrusted comment: ...\"");
  }
  const std::optional<std::string> signature = read_base64_line(four.lines[1], signature_line_bytes);
  if (!signature) return std::string("its second line is not the base64 of an Ed25519 signature");
  MinisignSignature read;
  // The case of the second letter alone tells the two algorithms apart, so the comparison must
  // stay exact.
  if (signature->starts_with("ED")) {
    read.prehashed = true;
  } else if (signature->starts_with("Ed")) {
    read.prehashed = false;
  } else {
    return "its signature is for the algorithm \"" + signature->substr(0, 2) + "\", not \"ED\" or \"Ed\"";
  }
  // The decoded line is laid out as 2 bytes of algorithm, 8 of key number and 64 of signature,
  // hence the offsets 2 and 10.
  copy_bytes(*signature, 2, read.key_number);
  copy_bytes(*signature, 10, read.signature);
  if (!four.lines[2].starts_with(trusted_comment_prefix)) {
    return std::string("its third line is not \"trusted comment: ...\"");
  }
  // minisign signs the comment as it stands on its line, without the line end.
  read.trusted_comment = std::string(four.lines[2].substr(trusted_comment_prefix.size()));
  const std::optional<std::string> global = read_base64_line(four.lines[3], 64);
  if (!global) return std::string("its fourth line is not the base64 of an Ed25519 signature");
  copy_bytes(*global, 0, read.global_signature);
  return read;
}

SignatureCheck check_minisign(std::string_view signature_file, const SignedData& data, const Ed25519PublicKey* key,
                              const std::vector<std::string>& pins) {
  if (!ed25519_available()) {
    return problem_check(Scheme::minisign, Form::detached, Verdict::unavailable,
                         failures::failure(failures::Code::signatures_not_built, {{"scheme", "minisign"}}));
  }
  auto read = read_minisign_signature(signature_file);
  if (auto* error = std::get_if<std::string>(&read)) {
    return problem_check(Scheme::minisign, Form::detached, Verdict::invalid,
                         failures::failure_with_reason(failures::Code::minisign_signature_invalid, *error));
  }
  const MinisignSignature& signature = std::get<MinisignSignature>(read);
  SignatureCheck check;
  check.scheme = Scheme::minisign;
  SignatureReport report;
  report.key_id = key_id_text(signature.key_number);
  // Set before anything is verified, so the report carries the comment in the unknown and bad
  // states too; only the good state says that it was signed.
  report.trusted_comment = signature.trusted_comment;

  if (key == nullptr) {
    report.state = SignatureState::unknown_key;
    report.detail = "no public key was given to check it with";
  } else if (key->key_number != signature.key_number) {
    report.state = SignatureState::unknown_key;
    report.detail = "made by the key " + report.key_id + ", not by the key given (" + key_id_text(key->key_number) + ")";
  } else {
    std::string digest;
    // message is only a view, into digest or perhaps into storage, so both are declared outside
    // the branches to live until the verification.
    std::string storage;
    std::string_view message;
    if (signature.prehashed) {
      hasher::AlgorithmHasher blake2b(hasher::Algorithm::blake2b_512);
      // Hashing piece by piece keeps large data out of memory. A read error ends as failed, since
      // a digest of part of the data would make a good signature look bad.
      if (auto error = read_pieces(data, [&](std::string_view piece) {
            blake2b.update(std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()));
          })) {
        return problem_check(Scheme::minisign, Form::detached, Verdict::failed, std::move(*error));
      }
      digest = hex_to_bytes(std::move(blake2b).finalise().hash);
      message = digest;
    } else {
      // Here Ed25519 needs the message itself in one run of bytes, so the size is limited.
      auto whole = whole_data(data, max_whole_message_bytes, storage);
      if (auto* error = std::get_if<failures::Failure>(&whole)) {
        return problem_check(Scheme::minisign, Form::detached, Verdict::failed, std::move(*error));
      }
      message = std::get<std::string_view>(whole);
    }
    std::string signed_comment(reinterpret_cast<const char*>(signature.signature.data()), signature.signature.size());
    // The global signature covers the 64 raw signature bytes followed by the comment: a comment of
    // 6 characters makes a message of 70 bytes.
    signed_comment += signature.trusted_comment;
    // Both signatures must hold for the good state. The data come first, so the detail about the
    // comment appears only when the data themselves verified.
    if (verify_ed25519(signature.signature, message, key->key) != Ed25519Outcome::valid) {
      report.state = SignatureState::bad;
    } else if (verify_ed25519(signature.global_signature, signed_comment, key->key) != Ed25519Outcome::valid) {
      report.state = SignatureState::bad;
      report.detail = "the trusted comment is not the one signed";
    } else {
      report.state = SignatureState::good;
    }
  }
  check.signatures.push_back(std::move(report));
  mark_pinned(Scheme::minisign, check.signatures, pins);
  check.verdict = overall_verdict(check.signatures, !pins.empty());
  return check;
}

}  // namespace tarnwick::signatures
