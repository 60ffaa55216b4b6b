// Merging the per-feature source tables (one column per language) into one
// key/text table per language, as the build writes them. Plain functions of
// their input; any thread, also used by the build-time merger.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace framework::localization_tables {

// The header every source table starts with; the columns after Key are the
// languages in the order the game offers them.
inline constexpr const char* kSourceHeader =
    "Key,English,Arabic,Chinese,French,German,Indonesian,Italian,Japanese,Korean,Portuguese,Russian,Spanish,Thai,"
    "Turkish,Vietnamese";

struct SourceFile {
  std::string name;  // for messages
  std::string text;
};

struct Entry {
  std::string key;
  std::string text;
};

struct Merged {
  std::vector<std::string> languages;                     // header order
  std::map<std::string, std::vector<Entry>> by_language;  // rows in file order
  std::vector<std::string> errors;                        // empty when sound
};

// Every row of every file, by language. A file with another header, a row
// with the wrong number of cells, an empty key or a key that an earlier row
// (of any file) already holds is an error naming the file and the key.
Merged merge(const std::vector<SourceFile>& files);

// The resource name of a language's table: "Localization" for English,
// "Localization-<Language>" for the others.
std::string resource_name(const std::string& language);

// One language's table as written: a "Key,Text" header, then key,text rows.
std::string write_language_table(const std::vector<Entry>& entries);

}  // namespace framework::localization_tables
