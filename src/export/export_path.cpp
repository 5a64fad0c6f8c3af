/*
 * Works out which local file an export goes to from what a save dialog returned. local_path takes
 * an absolute path as it is and sends a file URI through path_of_file_uri and percent_decode. What
 * they cannot accept is thrown as a Refusal, which export_path_from_dialog catches and turns into
 * its error text. Both public functions that handle a whole path add a missing extension with
 * export_file_name, so the file choose_export_file asks about is named by the same rule as the one
 * written.
 */
#include "export/export_path.h"

#include <cctype>
#include <stdexcept>

#include "platform/ascii.h"
#include "platform/utf8_path.h"

namespace tarnwick::exporting {
namespace {

// The reason why an answer is refused, carried out of the decoding helpers.
struct Refusal {
  std::string reason;
};

// The scheme of an answer that starts like a URI (RFC 3986: a letter, then letters, digits,
// '+', '-' or '.', then ':'), or nothing.
std::optional<std::string_view> uri_scheme(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  if (!std::isalpha(static_cast<unsigned char>(text[0]))) return std::nullopt;
  for (std::size_t i = 1; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
  }
  return text.substr(0, colon);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must lie inside the text: for a final "%4", i + 2 equals the size and the escape
    // is refused.
    if (i + 2 >= text.size()) throw Refusal{"bad percent escape in file URI"};
    const int high = hex_value(text[i + 1]);
    const int low = hex_value(text[i + 2]);
    if (high < 0 || low < 0) throw Refusal{"bad percent escape in file URI"};
    // For %20 this is 2 * 16 + 0 = 32, a space.
    const char byte = static_cast<char>(high * 16 + low);
    // A file name can hold neither; an escaped one would change which file is meant.
    if (byte == '/' || byte == '\0') throw Refusal{"file URI escapes a '/' or a NUL byte"};
    out += byte;
    // With the loop's own step this passes the percent sign and both digits.
    i += 2;
  }
  return out;
}

// `rest` is what follows "file:".
std::string path_of_file_uri(std::string_view rest) {
  // Tested before decoding, so a file name may still hold these characters when they are escaped
  // as %3F and %23.
  if (rest.find_first_of("?#") != std::string_view::npos) throw Refusal{"file URI with a query or fragment"};
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !platform::equals_ignoring_case(host, "localhost")) {
      throw Refusal{"file URI on another host '" + std::string(host) + "'"};
    }
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
  }
  if (rest.empty() || rest.front() != '/') throw Refusal{"file URI without an absolute path"};
  return percent_decode(rest);
}

// The name is empty when the path ends in a slash, as in /tmp/; "." and ".." are folders.
bool names_a_file(std::string_view name) { return !name.empty() && name != "." && name != ".."; }

std::string local_path(std::string_view answer) {
  if (answer.empty()) throw Refusal{"empty path"};
  if (answer.find('\0') != std::string_view::npos) throw Refusal{"path contains a NUL byte"};
  // A path with a leading slash is taken literally: percent signs in it are not decoded.
  if (answer.front() == '/') return std::string(answer);
  if (const auto scheme = uri_scheme(answer)) {
    if (!platform::equals_ignoring_case(*scheme, "file")) {
      throw Refusal{"'" + std::string(*scheme) + "' URIs do not name local files"};
    }
    return path_of_file_uri(answer.substr(scheme->size() + 1));
  }
  throw Refusal{"'" + std::string(answer) + "' is not an absolute path"};
}

}  // namespace

std::string export_file_name(std::string_view name, std::string_view extension) {
  std::string result(name);
  // The search starts at the second byte, so a leading dot does not count: with csv, report
  // becomes report.csv and .report becomes .report.csv, while report.txt stays as it is.
  if (result.find('.', 1) == std::string::npos) {
    result += '.';
    result += extension;
  }
  return result;
}

SaveDialogChoice choose_export_file(std::string_view accepted, std::string_view extension,
                                    const std::function<bool(const std::string& path)>& exists) {
  const std::size_t name_start = accepted.rfind('/') + 1;  // 0 when there is no '/'
  const std::string_view name = accepted.substr(name_start);
  if (!names_a_file(name)) return {std::string(accepted), false};
  std::string path(accepted.substr(0, name_start));
  path += export_file_name(name, extension);
  if (path == accepted) return {std::move(path), false};
  // Asked in a statement of its own because the return below moves path away before its second
  // value is read.
  const bool taken = exists(path);
  return {std::move(path), taken};
}

ExportPath export_path_from_dialog(std::string_view answer, ExportFormat format) {
  try {
    std::string path = local_path(answer);
    const std::size_t name_start = path.rfind('/') + 1;
    const std::string name = path.substr(name_start);
    if (!names_a_file(name)) throw Refusal{"'" + path + "' names a folder, not a file"};
    path.replace(name_start, std::string::npos, export_file_name(name, filter_extension(format)));
    return ExportPath{platform::path_from_utf8(path), {}};
  } catch (const Refusal& refusal) {
    return ExportPath{std::nullopt, "Invalid export path: " + refusal.reason};
  } catch (const std::invalid_argument& unusable) {  // a name Windows cannot hold
    return ExportPath{std::nullopt, std::string("Invalid export path: ") + unusable.what()};
  }
}

}  // namespace tarnwick::exporting
