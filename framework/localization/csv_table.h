// Reading and writing the comma-separated text tables: quoted fields, commas,
// doubled quotes and line breaks inside quotes. Plain functions of their
// input (no engine state); any thread, also used by the build-time merger.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace framework::csv {

using Row = std::vector<std::string>;

// The rows of `text`. A leading byte-order mark is skipped, CRLF ends a row
// like LF, and a final row without a line break counts. Empty lines are
// dropped. On a quote left open, false with `error` naming the line.
bool parse(std::string_view text, std::vector<Row>& rows, std::string& error);

// `field` as it must be written: quoted when it holds a comma, a quote or a
// line break, with quotes doubled.
std::string quote(std::string_view field);

// One row written with quote(), ended by a line break.
std::string write_row(const Row& row);

}  // namespace framework::csv
