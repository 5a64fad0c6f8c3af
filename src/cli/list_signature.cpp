/*
 * Decides whether a checksum list has a signature to check, checks it, and hands back the stream
 * whose lines are to be verified next, with a report of what to say and whether to go on.
 * check_signature_first asks the options first, then looks beside the list, and only then reads
 * the list's opening lines through carries_signature_ahead. On a yes, read_whole takes in the
 * rest. Both helpers read through the same ListStream and leave the bytes in held(), so nothing
 * read ahead is lost. A read error or a cancellation returns at once as its own alternative of the
 * variant.
 */
#include "cli/list_signature.h"

#include <string_view>
#include <utility>

#include "checksums/list_lines.h"
#include "checksums/list_reader.h"
#include "cli/shell_quoting.h"
#include "cli/signature_verdicts.h"
#include "signatures/finder.h"

namespace tarnwick::cli {
namespace {

namespace sig = signatures;

constexpr std::string_view signify_first_line = "untrusted comment:";

// What the list's lines are read as: its name, which may tell their algorithm.
std::string_view list_file_name(const std::string& path) { return path == "-" ? std::string_view{} : path; }

// Reads the list as far as needed to tell whether a line before its first entry begins a
// signature the list carries: its first entry, its end, or more than max_list_bytes.
std::variant<bool, checksums::ListReadError, hasher::JobCancelled> carries_signature_ahead(
    checksums::ListStream& list, const std::string& path, const hasher::CancelToken& token) {
  checksums::ListLines lines(list_file_name(path));
  std::size_t scanned = 0;  // the lines before this are read, none an entry
  for (;;) {
    const std::string_view held = list.held();
    if (scanned == 0 && held.starts_with(signify_first_line)) return true;
    // Held bytes such as "untru", or none at all, could still grow into signify's first line, so
    // no line is read until more bytes decide it. Once the list has ended they cannot grow, and
    // are read as ordinary lines.
    const bool may_be_signify = scanned == 0 && signify_first_line.starts_with(held) && !list.ended();
    while (!may_be_signify && scanned < held.size()) {
      std::size_t end = held.find('\n', scanned);
      if (end == std::string_view::npos) {
        // A partial line waits for the next round, which starts again at its first byte: judged
        // now, half an entry could be taken for something else.
        if (!list.ended()) break;
        end = held.size();  // the last line, without a line feed
      }
      const std::optional<checksums::ListLine> line = lines.read(held.substr(scanned, end - scanned));
      // After a last line without a line feed this is held.size() + 1, past the end: the loop
      // stops, and the ended() test below returns before scanned is used again.
      scanned = end + 1;
      if (line && std::holds_alternative<checksums::SignedMessageStart>(*line)) return true;
      if (line && std::holds_alternative<checksums::ListEntry>(*line)) return false;
    }
    if (list.ended() || held.size() > checksums::max_list_bytes) return false;
    auto read = list.read_more(token);
    if (auto* error = std::get_if<checksums::ListReadError>(&read)) return std::move(*error);
    if (std::holds_alternative<hasher::JobCancelled>(read)) return hasher::JobCancelled{};
  }
}

// Reads the rest of the list, up to a byte more than max_list_bytes.
std::variant<std::monostate, checksums::ListReadError, hasher::JobCancelled> read_whole(
    checksums::ListStream& list, const hasher::CancelToken& token) {
  // The bound is <= so that a list of exactly max_list_bytes gets one more read, which can find
  // its end. The caller takes ended() still being false afterwards to mean that the list is too
  // long.
  while (!list.ended() && list.held().size() <= checksums::max_list_bytes) {
    auto read = list.read_more(token);
    if (auto* error = std::get_if<checksums::ListReadError>(&read)) return std::move(*error);
    if (std::holds_alternative<hasher::JobCancelled>(read)) return hasher::JobCancelled{};
  }
  return std::monostate{};
}

// `shown` goes in as it is, so the caller must have quoted it already.
std::string line(const std::string& shown, const std::string& words) { return "tarnwick-cli: " + shown + ": " + words + "\n"; }

}  // namespace

ListSignatureOutcome check_signature_first(checksums::ListStream list, const std::string& path, const std::string& shown,
                                           const SignatureOptions& options, const hasher::CancelToken& token) {
  ListSignatureReport report;
  // Moves both away, so it is called only in a return. It captures by reference, and so hands over
  // whatever the report holds by then.
  const auto as_read = [&] { return ListSignatureStep{std::move(list), std::move(report)}; };
  if (options.none) return as_read();
  platform::Os& os = platform::system_os();  // for the signatures and keys, regular files

  // The tests stop at the first yes, so the search for signature files runs only when the options
  // do not settle it. Standard input has no path to search beside.
  bool to_check = options.signature || options.good_required() ||
                  (path != "-" && !sig::find_signature_files(os, path, sig::SignedKind::list).empty());
  if (!to_check) {
    auto ahead = carries_signature_ahead(list, path, token);
    if (auto* error = std::get_if<checksums::ListReadError>(&ahead)) return std::move(*error);
    if (std::holds_alternative<hasher::JobCancelled>(ahead)) return hasher::JobCancelled{};
    to_check = std::get<bool>(ahead);
  }
  if (!to_check) return as_read();

  auto whole = read_whole(list, token);
  if (auto* error = std::get_if<checksums::ListReadError>(&whole)) return std::move(*error);
  if (std::holds_alternative<hasher::JobCancelled>(whole)) return hasher::JobCancelled{};
  report.checked = true;
  const bool required = options.good_required();
  if (!list.ended()) {
    // The rest is verified as it is read, unless a good signature was required.
    report.message = line(shown, "signature not checked: the list is larger than 64 MiB, the most that is read "
                                 "whole to check its signature");
    // With a good signature required, the list fails and none of its files is checked; without,
    // the message is only a warning and the list goes on to be verified.
    report.fails = report.stop = required;
    return as_read();
  }

  const checksums::ListSignatureRequest request{options.signature, options.key, options.pins,
                                                sig::OpenPgpSetup{os, "", "", ""}};
  std::optional<checksums::CheckedListSignature> checked =
      checksums::check_list_signature(os, path, list.held(), request);
  if (!checked) {
    if (required) {
      report.message = line(shown, path == "-" ? "no signature: standard input carries none; give one with --signature"
                                               : "no signature: the list carries none and none lies beside it; give "
                                                 "one with --signature");
      report.fails = report.stop = true;
    }
    return as_read();
  }

  const sig::SignatureCheck& check = checked->signature.check;
  const bool good = check.verdict == sig::Verdict::good;
  const bool detached = check.form == sig::Form::detached;
  report.message = line(shown, (detached ? quoted_name(checked->signature.signature_path) + ": " : std::string()) +
                                   signature_verdict_text(check, "list", options.key.has_value()));
  // An expired key shows the difference: where a good signature is required it sets both fails and
  // stop; elsewhere both stay false and only the message tells of it. A bad signature without that
  // requirement sets fails but not stop, so the files are still checked.
  report.fails = required ? !good : fails_a_list(check.verdict);
  report.stop = required && !good;
  if (checked->signature.unsigned_lines) report.unsigned_lines = std::move(*checked->signature.unsigned_lines);
  report.unsigned_line_count = checked->signature.unsigned_line_count;
  if (!checked->signed_text || report.stop) return as_read();
  // What is verified is the text the signature covers, numbered as in the list.
  sig::SignedText& covered = *checked->signed_text;
  // The new stream takes the place of the whole list, so lines outside the signature are not
  // verified; they survive only in the report's unsigned_lines and their count.
  return ListSignatureStep{checksums::ListStream::of_text(os, std::move(covered.text), list_file_name(path),
                                                          covered.first_line),
                           std::move(report)};
}

}  // namespace tarnwick::cli
