// Every shipped level names the key of its task text, and the level table
// holds that key with a real text in each of the fifteen languages.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

// Holds the localization table of level texts against the shipped level files. The table is read
// whole, split by ReadCsv into rows of fields, its header compared with this constant, and its
// rows gathered in a map by key. Each level's Description is then looked up in that map, so the
// table has to be checked and loaded before the levels are walked. Two further tests feed IsKey
// and ReadCsv small hand-written input, since the main test relies on both.
const char* const kHeader =
    "Key,English,Arabic,Chinese,French,German,Indonesian,Italian,Japanese,Korean,Portuguese,Russian,Spanish,Thai,"
    "Turkish,Vietnamese";

// Rows of a comma-separated table: fields in double quotes may hold commas,
// quotes (doubled) and line breaks.
std::vector<std::vector<std::string>> ReadCsv(const std::string& text) {
  // Starting with one empty row keeps rows.back() valid from the first character on.
  std::vector<std::vector<std::string>> rows(1);
  std::string field;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // The doubled quote must be tried before the closing one, or the first quote of a pair would
      // end the field. The extra step of i skips the second quote.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().push_back(field);
      field.clear();
    } else if (c == '\n') {
      rows.back().push_back(field);
      field.clear();
      // A text that ends in a line break leaves an empty row behind here, which is dropped after
      // the loop.
      rows.emplace_back();
    } else if (c != '\r') {
      // A carriage return outside quotes is dropped, so both styles of line ending give the same
      // rows; inside quotes it is kept.
      field += c;
    }
  }
  // Closes a last line that has no line break: for "C,d" the row already holds C and d is still
  // pending. For "C," the field is empty but the row is not, so the empty second field is still
  // added.
  if (!field.empty() || !rows.back().empty()) rows.back().push_back(field);
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

// PascalCase words joined by underscores: "Task_Cup_Handle".
bool IsKey(const std::string& k) {
  // True while a word still needs its first character. In "Task__Cup" the second underscore finds
  // it true and fails; "Task_" ends with it true and fails at the return.
  bool word_start = true;
  for (char c : k) {
    if (c == '_') {
      if (word_start) return false;  // an empty word
      word_start = true;
    } else if (word_start) {
      if (!std::isupper(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c))) return false;
      word_start = false;
    } else if (!std::isalnum(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return !k.empty() && !word_start;
}

TEST(LevelTexts, EveryLevelsKeyHasAllFifteenLanguages) {
  const fs::path assets = INKRIDE_ASSET_DIR;
  std::ifstream in(assets / "localization" / "levels.csv", std::ios::binary);
  ASSERT_TRUE(in) << "no level table";
  std::stringstream text;
  text << in.rdbuf();
  const auto rows = ReadCsv(text.str());
  ASSERT_FALSE(rows.empty());
  std::string header;
  for (size_t i = 0; i < rows[0].size(); ++i) header += (i ? "," : "") + rows[0][i];
  EXPECT_EQ(header, kHeader);
  std::map<std::string, std::vector<std::string>> table;
  for (size_t r = 1; r < rows.size(); ++r) {
    const auto& row = rows[r];
    // Asserted because the loop below uses the same column index in this row and in the header.
    ASSERT_EQ(row.size(), rows[0].size()) << "row " << r;
    EXPECT_TRUE(IsKey(row[0])) << row[0];
    EXPECT_TRUE(table.emplace(row[0], row).second) << "twice: " << row[0];
    for (size_t c = 1; c < row.size(); ++c) {
      EXPECT_FALSE(row[c].empty()) << row[0] << " has no " << rows[0][c];
      if (c > 1) {
        EXPECT_NE(row[c], row[1]) << row[0] << ": the " << rows[0][c] << " text is the English one";
      }
    }
  }
  int levels = 0;
  for (int n = 1; fs::exists(assets / "GPlayLevel" / ("Level" + std::to_string(n) + ".json")); ++n, ++levels) {
    std::ifstream level(assets / "GPlayLevel" / ("Level" + std::to_string(n) + ".json"));
    // A level without a Description yields an empty key, which then fails the lookup like any
    // unknown key.
    const std::string key = nlohmann::json::parse(level).value("Description", "");
    EXPECT_TRUE(table.count(key)) << "Level" << n << "'s task key '" << key << "' is not in levels.csv";
  }
  EXPECT_GE(levels, 60);
}

TEST(LevelTexts, KeysArePascalCaseWordsWithUnderscores) {
  for (const char* good : {"Task_Cup_Handle", "Shop_Pens_Title", "Level_2"}) EXPECT_TRUE(IsKey(good)) << good;
  for (const char* bad : {"", "task_cup", "Task__Cup", "Task_", "_Task", "Task Cup", "Task-Cup"})
    EXPECT_FALSE(IsKey(bad)) << bad;
}

TEST(LevelTexts, QuotedFieldsKeepTheirCommasQuotesAndLineBreaks) {
  const auto rows = ReadCsv("Key,English\nA_B,\"one, \"\"two\"\"\nthree\"\r\nC,d\n");
  // The break inside the quotes starts no row and the final one adds none, which leaves the header
  // and two rows.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][1], "one, \"two\"\nthree");
  EXPECT_EQ(rows[2][0], "C");
  EXPECT_EQ(rows[2][1], "d");
}

}  // namespace
