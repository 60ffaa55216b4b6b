/*
 * Parses a table in one pass over its bytes, switching between a quoted and an unquoted state, and
 * writes rows in the same format. UTF-8 text passes through intact, since no byte of a multi-byte
 * character equals a comma, quote or line break.
 */
#include "framework/localization/csv_table.h"

namespace framework::csv {

bool parse(std::string_view text, std::vector<Row>& rows, std::string& error) {
  rows.clear();
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Row row;
  std::string field;
  bool quoted = false;        // inside a quoted field
  // Tells an empty line, which is dropped, from a line holding only "", which gives a row with one
  // empty field.
  bool row_has_data = false;  // anything seen since the row began
  int line = 1;
  int quote_line = 0;
  auto end_row = [&] {
    if (row_has_data) {
      row.push_back(std::move(field));
      rows.push_back(std::move(row));
    }
    row.clear();
    field.clear();
    row_has_data = false;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        // A doubled quote stands for one: "a ""b""" reads as a "b".
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field.push_back('"');
          ++i;
        } else {
          quoted = false;
        }
      } else {
        if (c == '\n') ++line;
        field.push_back(c);
      }
      continue;
    }
    switch (c) {
      // A quote may also open in mid-field: ab"c,d" reads as the single field abc,d.
      case '"':
        quoted = true;
        quote_line = line;
        row_has_data = true;
        break;
      case ',':
        row.push_back(std::move(field));
        field.clear();
        row_has_data = true;
        break;
      case '\r':
        // The LF that follows ends the row; a lone CR ends it by itself.
        if (i + 1 < text.size() && text[i + 1] == '\n') break;
        end_row();
        ++line;
        break;
      case '\n':
        end_row();
        ++line;
        break;
      default:
        field.push_back(c);
        row_has_data = true;
    }
  }
  if (quoted) {
    error = "a quote opened on line " + std::to_string(quote_line) + " is never closed";
    rows.clear();
    return false;
  }
  // Adds a last row that has no line break; after a final line break this does nothing.
  end_row();
  return true;
}

std::string quote(std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(field);
  std::string out = "\"";
  for (char c : field) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

std::string write_row(const Row& row) {
  std::string out;
  for (size_t i = 0; i < row.size(); ++i) {
    if (i) out.push_back(',');
    out += quote(row[i]);
  }
  out.push_back('\n');
  return out;
}

}  // namespace framework::csv
