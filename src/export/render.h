#pragma once
// Rendering of a list of results as the whole content of an export file. Every format is
// UTF-8 without a byte-order mark, every line ends with LF alone, and records keep the order
// of the list.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_format.h"
#include "hasher/hash_result.h"

namespace tarnwick::exporting {

// The content cannot be rendered. what() is the complete error text of the export command,
// e.g. "Failed to serialize JSON: invalid UTF-8 byte at index 3 of record 0's type".
class RenderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file's content in `format`. Only JSON can fail (a text that is not valid UTF-8 cannot be
// a JSON string); it throws RenderError.
std::string render_export(ExportFormat format, const std::vector<hasher::HashResult>& results);

// The fixed lines before and after the table rows of the HTML format.
std::string_view html_head();
std::string_view html_tail();

}  // namespace tarnwick::exporting
