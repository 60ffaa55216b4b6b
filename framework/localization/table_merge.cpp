/*
 * Checks source tables against one fixed header and regroups their rows by language, so that each
 * language ends up with the same keys in the same order. merge does not stop at an error: it
 * records it, leaves out that file or row and goes on, so its caller has to look at errors before
 * using the tables. The other two functions name and write one language's result.
 */
#include "framework/localization/table_merge.h"

#include "framework/localization/csv_table.h"

namespace framework::localization_tables {

Merged merge(const std::vector<SourceFile>& files) {
  Merged out;
  std::vector<csv::Row> header_rows;
  std::string ignored;
  csv::parse(kSourceHeader, header_rows, ignored);
  const csv::Row header = header_rows.front();
  out.languages.assign(header.begin() + 1, header.end());
  // Indexing creates an empty list, so each language can be looked up with at() even when no file
  // adds a row.
  for (const auto& lang : out.languages) out.by_language[lang];
  std::map<std::string, std::string> owner;  // key -> file that holds it
  for (const SourceFile& f : files) {
    std::vector<csv::Row> rows;
    std::string error;
    if (!csv::parse(f.text, rows, error)) {
      out.errors.push_back(f.name + ": " + error);
      continue;
    }
    if (rows.empty() || rows.front() != header) {
      out.errors.push_back(f.name + ": the first line must be exactly " + kSourceHeader);
      continue;
    }
    // Row 0 is the header and messages count from 1, so r = 1 is reported as row 2.
    for (size_t r = 1; r < rows.size(); ++r) {
      const csv::Row& row = rows[r];
      const std::string key = row.empty() ? std::string() : row.front();
      if (row.size() != header.size()) {
        out.errors.push_back(f.name + ": row " + std::to_string(r + 1) + " (" + key + ") has " +
                             std::to_string(row.size()) + " cells, not " + std::to_string(header.size()));
        continue;
      }
      if (key.empty()) {
        out.errors.push_back(f.name + ": row " + std::to_string(r + 1) + " has no key");
        continue;
      }
      // emplace leaves an existing entry alone, so the message names the file that had the key
      // first, which may be this same file.
      auto [it, fresh] = owner.emplace(key, f.name);
      if (!fresh) {
        out.errors.push_back(f.name + ": key " + key + " is already in " + it->second);
        continue;
      }
      // languages has no Key column, hence the shift by one: cell 1 belongs to languages[0],
      // English.
      for (size_t c = 1; c < row.size(); ++c) out.by_language[out.languages[c - 1]].push_back({key, row[c]});
    }
  }
  return out;
}

std::string resource_name(const std::string& language) {
  return language == "English" ? std::string("Localization") : "Localization-" + language;
}

std::string write_language_table(const std::vector<Entry>& entries) {
  std::string out = csv::write_row({"Key", "Text"});
  for (const Entry& e : entries) out += csv::write_row({e.key, e.text});
  return out;
}

}  // namespace framework::localization_tables
