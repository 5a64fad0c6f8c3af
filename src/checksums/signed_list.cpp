/*
 * Loads a checksum list together with a check of its signature, which is either carried in the
 * list's own file or lies in a separate one. load_signed_checksum_list reads the file, has
 * check_list_signature settle which signature applies and check it, and only then parses. When a
 * carried signature yields its covered text, that text alone supplies the entries, and the lines
 * outside it are reported as bad lines. A digest of the inputs lets a caller who has parsed the
 * same content before skip the parsing but still get a fresh signature check.
 */
#include "checksums/signed_list.h"

#include <algorithm>
#include <utility>

#include "hasher/algorithm_hasher.h"
#include "signatures/check.h"
#include "signatures/data_reading.h"
#include "signatures/finder.h"

namespace tarnwick::checksums {
namespace {

namespace sig = signatures;

// `made` with the verdict that a file it needs cannot be read: the error `code` ("The key file
// cannot be read: ..."), whose reason is the file's error.
sig::SignatureCheck unreadable(const sig::SignatureCheck& made, failures::Code code, failures::Failure error) {
  // Only the scheme and form of `made` survive; its verdict is replaced.
  return sig::problem_check(made.scheme, made.form, sig::Verdict::invalid,
                            failures::failure_caused_by(code, std::move(error)));
}

std::vector<UnsignedListLine> unsigned_lines_of(const sig::SignedText& signed_text, std::string_view content) {
  std::vector<UnsignedListLine> lines;
  lines.reserve(signed_text.unsigned_lines.size());
  for (const sig::UnsignedLine& line : signed_text.unsigned_lines) {
    // Offsets count from the start of the whole file, so `content` must be the full bytes and not
    // the covered text.
    lines.push_back({line.line, bad_line_text(content.substr(line.offset, line.length)), line.after});
  }
  return lines;
}

// The list in the text a carried signature covers, its lines numbered as in the file, with the
// lines outside that text among its bad lines, in file order.
std::optional<ChecksumList> parse_covered(const sig::SignedText& signed_text, std::string_view content,
                                          const std::string& path, const hasher::CancelToken& token) {
  std::optional<ChecksumList> covered = parse_checksum_list(signed_text.text, path, token);
  if (!covered) return std::nullopt;
  const std::size_t shift = signed_text.first_line - 1;
  covered->entries.shift_line_numbers(shift);
  for (BadLine& bad : covered->bad_lines) bad.line_number += shift;

  ChecksumList list;
  list.entries = std::move(covered->entries);
  // The count takes in every bad line, while the kept lines stop at max_kept_bad_lines, so it can
  // exceed the size of `bad_lines`.
  list.bad_line_count = covered->bad_line_count + signed_text.unsigned_line_count;
  const auto keep = [&](BadLine line) {
    if (list.bad_lines.size() < max_kept_bad_lines) list.bad_lines.push_back(std::move(line));
  };
  const auto keep_unsigned = [&](bool after) {
    for (const sig::UnsignedLine& line : signed_text.unsigned_lines) {
      if (line.after != after) continue;
      keep({line.line, bad_line_text(content.substr(line.offset, line.length)), std::string(not_covered_reason)});
    }
  };
  // Lines before the covered text, then those within it, then those after it: this gives file
  // order, and since `keep` drops what comes once the limit is reached, the earliest lines are the
  // ones kept.
  keep_unsigned(false);
  for (BadLine& bad : covered->bad_lines) keep(std::move(bad));
  keep_unsigned(true);
  return list;
}

// BLAKE3 of the three, each after its length.
std::string source_digest(std::string_view path, std::string_view signature_path, std::string_view content) {
  hasher::AlgorithmHasher hasher(hasher::Algorithm::blake3);
  for (const std::string_view part : {path, signature_path, content}) {
    // The length in front of each part keeps the borders distinct: without it, "ab" then "c" would
    // hash like "a" then "bc". Its bytes are in the machine's own order, so digests are comparable
    // only between machines that share it.
    const std::uint64_t size = part.size();
    hasher.update({reinterpret_cast<const std::uint8_t*>(&size), sizeof size});
    hasher.update({reinterpret_cast<const std::uint8_t*>(part.data()), part.size()});
  }
  return std::move(hasher).finalise().hash;
}

}  // namespace

std::optional<CheckedListSignature> check_list_signature(platform::Os& os, const std::string& path,
                                                         std::string_view content, const ListSignatureRequest& request) {
  // Compared as text: another spelling of the list's path counts as a separate signature file.
  const bool names_itself = request.signature_path && *request.signature_path == path;
  // A request that names another file as the signature takes precedence over one carried in the
  // content.
  const bool carried = (!request.signature_path || names_itself) && sig::carries_signature(content);
  ListSignature signature;
  if (carried) {
    signature.signature_path = path;
  } else if (request.signature_path) {
    signature.signature_path = *request.signature_path;
  } else {
    if (path == "-") return std::nullopt;  // standard input has nothing beside it
    std::vector<std::string> found = sig::find_signature_files(os, path, sig::SignedKind::list);
    if (found.empty()) return std::nullopt;
    // The finder's first file is the one checked; the others are only named in the result.
    signature.signature_path = std::move(found.front());
    signature.other_signatures.assign(std::make_move_iterator(found.begin() + 1), std::make_move_iterator(found.end()));
  }

  // A key file that cannot be read leaves the check to be made without it, for the form and the
  // text it covers, and its verdict says why it is none.
  sig::CheckOptions options{request.pins, std::nullopt, request.openpgp};
  std::optional<failures::Failure> key_error;
  if (request.key_path) {
    auto key = sig::read_small_file(os, *request.key_path, sig::max_key_file_bytes, failures::Code::key_file_too_large);
    if (auto* error = std::get_if<sig::SmallFileError>(&key)) {
      key_error = std::move(*error);
    } else {
      options.key_file = std::move(std::get<sig::SmallFile>(key).bytes);
    }
  }

  CheckedListSignature checked;
  if (carried) {
    sig::CarriedCheck made = sig::check_carried(content, options);
    signature.check = std::move(made.check);
    if (made.signed_text) {
      // Must come before `signed_text` is moved into the result below.
      signature.unsigned_lines = unsigned_lines_of(*made.signed_text, content);
      signature.unsigned_line_count = made.signed_text->unsigned_line_count;
    }
    checked.signed_text = std::move(made.signed_text);
  } else {
    auto file = sig::read_small_file(os, signature.signature_path, sig::max_signature_file_bytes,
                                     failures::Code::signature_file_too_large);
    if (auto* error = std::get_if<sig::SmallFileError>(&file)) {
      // Returns before the key error is looked at, so when both files are unreadable the signature
      // file's error is the one reported.
      signature.check = unreadable(sig::SignatureCheck{}, failures::Code::signature_file_unreadable, std::move(*error));
      checked.signature = std::move(signature);
      return checked;
    }
    signature.check = sig::check_detached(std::get<sig::SmallFile>(file).bytes, sig::SignedData(content), options);
  }
  if (key_error) {
    // Comes after the check, so that the scheme and form it found are kept while its verdict gives
    // way to the key file's error.
    signature.check = unreadable(signature.check, failures::Code::key_file_unreadable, std::move(*key_error));
  }
  checked.signature = std::move(signature);
  return checked;
}

SignedListLoad load_signed_checksum_list(platform::Os& os, const std::string& path, const ListReadLimits& limits,
                                         const ListSignatureRequest& request, const hasher::CancelToken& token,
                                         const std::string& parsed_before) {
  ListRead read = read_list_file(os, path, limits, token);
  if (auto* error = std::get_if<ListReadError>(&read)) return std::move(*error);
  if (std::holds_alternative<hasher::JobCancelled>(read) || token.is_set()) return hasher::JobCancelled{};
  const std::string& content = std::get<std::string>(read);

  std::optional<CheckedListSignature> checked = check_list_signature(os, path, content, request);
  // The signature check is not given the token, so a cancellation during it is noticed here.
  if (token.is_set()) return hasher::JobCancelled{};

  SignedList signed_list;
  // Takes the signature path as requested, not one found beside the list. A signature file that
  // appears or changes therefore leaves the digest as it was, which is why the signature is
  // checked before the comparison.
  signed_list.source_digest = source_digest(path, request.signature_path.value_or(""), content);
  if (!parsed_before.empty() && signed_list.source_digest == parsed_before) {
    // The list stays empty in this case; the caller is expected to hold the one parsed before.
    signed_list.unchanged = true;
    if (checked) signed_list.signature = std::move(checked->signature);
    return signed_list;
  }
  // Points into `checked`, which must stay in place until parsing is done. The verdict is not
  // consulted: the list is returned with the check's result beside it.
  const sig::SignedText* covered = checked && checked->signed_text ? &*checked->signed_text : nullptr;
  std::optional<ChecksumList> list =
      covered ? parse_covered(*covered, content, path, token) : parse_checksum_list(content, path, token);
  if (!list) return hasher::JobCancelled{};
  signed_list.list = std::move(*list);
  // Reads the form before the signature is moved out on the next line.
  if (covered) signed_list.list.pgp_signed = checked->signature.check.form == sig::Form::clear_signed;
  if (checked) signed_list.signature = std::move(checked->signature);
  return signed_list;
}

}  // namespace tarnwick::checksums
