// The localisation store, the language service, the text components, case
// mapping and the language tables the game ships.
#include "framework/localization/localization.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/text/text_locale.h"
#include "framework/localization/case_mapping.h"
#include "framework/localization/csv_table.h"
#include "framework/localization/languages.h"
#include "framework/localization/localization_store.h"
#include "framework/localization/localize_service.h"
#include "framework/localization/table_merge.h"
#include "framework/localization/ui_localize.h"
#include "tests/support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;
namespace tables = framework::localization_tables;
using framework::LocalizationStore;
using framework::LocalizeService;

// Reads in binary so that line ends and a byte order mark reach the parser unchanged. A file that
// cannot be opened gives an empty string, which callers catch by checking the parsed rows.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
 public:
  // The old value is copied into a string before the variable is changed, because the pointer from
  // getenv may not stay valid after setenv or unsetenv. A null value clears the variable.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // Puts back the saved value, or removes the variable if it was not set before.
  ~ScopedEnv() {
    if (had_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
  }
  // Not copyable, since a second object would restore the same variable again, at a different
  // time.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  // Kept apart from old_ because a variable set to an empty text and one that is not set must be
  // restored differently.
  bool had_ = false;
  std::string old_;
};

// The device locale for a test: LC_ALL and LC_MESSAGES cleared, LANG set.
struct DeviceLocale {
  explicit DeviceLocale(const char* lang)
      : all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang_("LANG", lang) {}
  // These restore the environment when the struct is destroyed, so a DeviceLocale has to be a
  // named local that lives for as long as the code depending on it.
  ScopedEnv all, messages, lang_;
};

// ---------------------------------------------------------------- CSV

TEST(LocalizationCsv, FieldsWithCommasQuotesAndLineBreaksReadBackWhole) {
  // Each text goes through the parser and then through the writer and the parser again. The last
  // case fixes two rules: a trailing comma yields one more empty cell, so "k,," has three, while a
  // line with nothing on it yields no row at all.
  struct Case {
    const char* name;
    std::string text;
    std::vector<framework::csv::Row> rows;
  } cases[] = {
      {"plain", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
      {"comma in quotes", "k,\"one, two\"\n", {{"k", "one, two"}}},
      {"doubled quotes", "k,\"say \"\"hi\"\"\"\n", {{"k", "say \"hi\""}}},
      {"line break in quotes", "k,\"line 1\nline 2\"\nz,y", {{"k", "line 1\nline 2"}, {"z", "y"}}},
      {"CRLF and a BOM", "\xEF\xBB\xBFk,v\r\nk2,v2\r\n", {{"k", "v"}, {"k2", "v2"}}},
      {"empty cells and lines", "k,,\n\n,x\n", {{"k", "", ""}, {"", "x"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<framework::csv::Row> rows;
    std::string error;
    ASSERT_TRUE(framework::csv::parse(c.text, rows, error)) << error;
    EXPECT_EQ(rows, c.rows);
    // What the writer makes of the rows reads back the same.
    std::string written;
    // The rows are joined without a separator because write_row ends its own line.
    for (const auto& r : rows) written += framework::csv::write_row(r);
    std::vector<framework::csv::Row> again;
    ASSERT_TRUE(framework::csv::parse(written, again, error));
    EXPECT_EQ(again, c.rows);
  }
  std::vector<framework::csv::Row> rows;
  std::string error;
  EXPECT_FALSE(framework::csv::parse("a,b\nc,\"open\nd\n", rows, error));
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

// ---------------------------------------------------------------- merging

std::string source_row(const std::string& key, const std::string& english) {
  // The key and the English come first, followed by one cell per other language made from the
  // English and the language code: "Two" becomes "Two-de" in the German cell. A test can then tell
  // from the text alone which column it came from.
  framework::csv::Row row{key, english};
  // Starts at 1 because the first entry of kLanguages is English, whose cell is already in the
  // row.
  for (size_t i = 1; i < framework::kLanguages.size(); ++i)
    row.push_back(english + "-" + std::string(framework::kLanguages[i].code));
  return framework::csv::write_row(row);
}

// Covers a merge that succeeds and then four that must fail, with one fault in each.
TEST(LocalizationTables, MergeKeepsEveryLanguageAndRefusesDuplicatesAndBadRows) {
  const std::string header = std::string(tables::kSourceHeader) + "\n";
  // The first English text holds a comma, so its row is written with quotes and the merge must not
  // split it into two cells.
  const tables::Merged ok = tables::merge(
      {{"a.csv", header + source_row("A_One", "One, first")}, {"b.csv", header + source_row("B_Two", "Two")}});
  EXPECT_TRUE(ok.errors.empty());
  ASSERT_EQ(ok.languages.size(), 15u);
  ASSERT_EQ(ok.by_language.at("German").size(), 2u);
  EXPECT_EQ(ok.by_language.at("German")[0].text, "One, first-de");
  // Entries follow the order of the files given: A_One from a.csv is at 0 and B_Two from b.csv at
  // 1.
  EXPECT_EQ(ok.by_language.at("English")[1].key, "B_Two");
  // A language's table reads back as key,text rows under a header.
  std::vector<framework::csv::Row> rows;
  std::string error;
  ASSERT_TRUE(framework::csv::parse(tables::write_language_table(ok.by_language.at("Arabic")), rows, error));
  // One header and two keys.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], (framework::csv::Row{"A_One", "One, first-ar"}));

  struct Bad {
    const char* name;
    std::vector<tables::SourceFile> files;
    const char* message;
  } bad[] = {
      {"duplicate across files",
       {{"a.csv", header + source_row("Same", "x")}, {"b.csv", header + source_row("Same", "y")}},
       "b.csv: key Same is already in a.csv"},
      {"duplicate in one file",
       {{"a.csv", header + source_row("Same", "x") + source_row("Same", "y")}},
       "a.csv: key Same is already in a.csv"},
      {"other header", {{"c.csv", "Key,English,German\nK,a,b\n"}}, "c.csv: the first line must be exactly"},
      {"short row", {{"d.csv", header + "K,only english\n"}}, "d.csv: row 2 (K) has 2 cells, not 16"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    const tables::Merged m = tables::merge(b.files);
    // Exactly one error is expected, so a bad row must not set off further messages. For a
    // duplicate, the message names the file being read first and then the file that already holds
    // the key, which may be the same one. Row numbers count the header as row 1.
    ASSERT_EQ(m.errors.size(), 1u);
    EXPECT_NE(m.errors[0].find(b.message), std::string::npos) << m.errors[0];
  }
  // English is the table without a suffix; the others carry the language name after a hyphen.
  EXPECT_EQ(tables::resource_name("English"), "Localization");
  EXPECT_EQ(tables::resource_name("Thai"), "Localization-Thai");
}

// ---------------------------------------------------------------- the shipped tables

std::vector<fs::path> source_tables() {
  std::vector<fs::path> out;
  // Looks at the folder itself, not at folders below it, and takes files ending in .csv.
  for (const auto& e : fs::directory_iterator(fs::path(INKRIDE_SOURCE_DIR) / "assets/localization"))
    if (e.path().extension() == ".csv") out.push_back(e.path());
  // The order of a directory iterator is unspecified. Sorting gives the merge, and its messages
  // about duplicates, the same file order on every machine.
  std::sort(out.begin(), out.end());
  return out;
}

// A cell that may read the same in other languages: a number, a symbol or
// a placeholder alone, or one of this short list of units and names.
// The "{name}" placeholders of a text, in order; `rest` gets the text without them.
std::vector<std::string> placeholders(const std::string& text, std::string* rest = nullptr) {
  // For "{n} KM" the result is "{n}" and the rest is " KM".
  std::vector<std::string> out;
  std::string left;
  for (size_t i = 0; i < text.size(); ++i) {
    // Searches for a closing brace just when the character opens one; for others npos stands for
    // "no placeholder here".
    const size_t close = text[i] == '{' ? text.find('}', i) : std::string::npos;
    // A name needs at least one character between the braces, made of lower-case letters and
    // underscores. Thus "{}" and "{N}" are treated as ordinary text.
    const bool name = close != std::string::npos && close > i + 1 &&
                      std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                  text.begin() + static_cast<std::ptrdiff_t>(close),
                                  [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; });
    if (name) {
      out.push_back(text.substr(i, close - i + 1));
      // Jumps to the closing brace, and the loop's own increment then steps past it.
      i = close;
    } else {
      // A brace that opens no name is kept as text and the scan goes on with the next character,
      // so "{{n}" still yields "{n}", with "{" left over.
      left.push_back(text[i]);
    }
  }
  if (rest) *rest = left;
  return out;
}

// Tells whether a translation equal to the English is acceptable. The list is compared with the
// whole text, so "KM" passes but "{n} KM" does not: without its placeholder it still holds
// letters. "{n}/3" passes, as "/3" has none.
bool may_equal_english(const std::string& text) {
  static const std::set<std::string> kSame = {"OK", "KM", "KM/H"};
  if (kSame.count(text)) return true;
  std::string bare;
  placeholders(text, &bare);
  // The cast is needed because isalpha is undefined for negative values, which the bytes of UTF-8
  // text can be where char is signed.
  return std::none_of(bare.begin(), bare.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

// Checks the source tables cell by cell, then merges them as a set, and last compares the built
// tables with the result of that merge.
TEST(LocalizationTables, EveryShippedTableHasEveryCellTranslated) {
  const std::vector<fs::path> files = source_tables();
  ASSERT_FALSE(files.empty());
  std::vector<tables::SourceFile> sources;
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.filename().string());
    const std::string text = read_file(f);
    // Kept for the merge below, under the bare file name that its error messages show.
    sources.push_back({f.filename().string(), text});
    std::vector<framework::csv::Row> rows;
    std::string error;
    ASSERT_TRUE(framework::csv::parse(text, rows, error)) << error;
    ASSERT_FALSE(rows.empty());
    // Row 0 is the header. Its cells supply the language names for the messages.
    for (size_t r = 1; r < rows.size(); ++r) {
      const auto& row = rows[r];
      // One key and 15 languages. This is an ASSERT because the code below indexes the cells of
      // the row and of the header side by side.
      ASSERT_EQ(row.size(), 16u) << "row " << r + 1;
      for (size_t c = 1; c < row.size(); ++c) {
        const std::string& lang = rows[0][c];
        EXPECT_FALSE(row[c].empty()) << row[0] << " has no " << lang;
        // Column 1 is the English itself, so the comparison starts at column 2.
        if (c > 1 && !may_equal_english(row[1])) {
          EXPECT_NE(row[c], row[1]) << row[0] << ": " << lang << " is the English";
        }
        // A placeholder in the English must be in every translation.
        for (const std::string& p : placeholders(row[1]))
          EXPECT_NE(row[c].find(p), std::string::npos) << row[0] << ": " << lang << " lacks " << p;
      }
    }
  }
  // Finds what the checks on single files cannot, such as one key used in two of them.
  const tables::Merged merged = tables::merge(sources);
  // The streamed message is evaluated when the check fails and not otherwise, so front() is not
  // called on an empty list.
  EXPECT_TRUE(merged.errors.empty()) << merged.errors.front();
  // The build wrote one table per language holding every key.
  for (const auto& lang : merged.languages) {
    SCOPED_TRACE(lang);
    const fs::path built = fs::path(INKRIDE_LOCALIZATION_DIR) / (tables::resource_name(lang) + ".csv");
    std::vector<framework::csv::Row> rows;
    std::string error;
    ASSERT_TRUE(framework::csv::parse(read_file(built), rows, error)) << built;
    // Compares the number of rows, not their content. A built table that was not regenerated after
    // a key was added shows up here.
    EXPECT_EQ(rows.size(), merged.by_language.at(lang).size() + 1) << "a header and every key";
  }
}

// The keys the code asks for by literal: tr("Key"), tr_format("Key", ...),
// and the box templates' titles and bodies.
std::set<std::string> keys_in(const std::string& text, bool json) {
  // Finds keys by plain text search, without parsing the language. The json flag chooses between
  // the names used in templates and the two function calls used in code. The result is a set, so a
  // key that appears twice in one text is returned once.
  std::set<std::string> out;
  auto skip_spaces = [&](size_t i) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    return i;
  };
  // The quoted text at `i` (after spaces), or nothing.
  auto quoted_at = [&](size_t i) -> std::string {
    // Spaces and line breaks before the quote are skipped, so a call wrapped after its bracket is
    // still found.
    i = skip_spaces(i);
    if (i >= text.size() || text[i] != '"') return {};
    const size_t end = text.find('"', i + 1);
    // The text between the two quotes, or nothing when the closing one is absent.
    return end == std::string::npos ? std::string() : text.substr(i + 1, end - i - 1);
  };
  const std::vector<std::string> openers =
      json ? std::vector<std::string>{"\"title\"", "\"text\""} : std::vector<std::string>{"tr(", "tr_format("};
  for (const std::string& opener : openers) {
    // Goes on one character after the last match, whether or not that match gave a key, so a
    // rejected match never ends the scan.
    for (size_t at = text.find(opener); at != std::string::npos; at = text.find(opener, at + 1)) {
      const char before = at > 0 ? text[at - 1] : ' ';
      // The name must not be the tail of a longer one: "str(" contains "tr(", but the "s" before
      // it rules the match out. At the very start of the text a space stands in for the missing
      // character.
      if (!json && (std::isalnum(static_cast<unsigned char>(before)) || before == '_')) continue;
      size_t i = at + opener.size();
      if (json) {
        i = skip_spaces(i);
        // A colon has to follow, so "text" counts as a property name and not when it is itself a
        // value.
        if (i >= text.size() || text[i] != ':') continue;
        ++i;
      }
      const std::string key = quoted_at(i);
      // A call with something other than a literal, such as tr(key), gives an empty result and is
      // left out. Keys built at run time are therefore not covered by this scan.
      if (!key.empty()) out.insert(key);
    }
  }
  return out;
}

// First tries the scan on a small sample, in which a key follows a space and a call to str must be
// ignored, then collects the known keys and compares them with what the sources and templates ask
// for.
TEST(LocalizationTables, EveryKeyTheCodeAsksForIsInATable) {
  // The scan itself finds keys where code asks for them.
  EXPECT_EQ(keys_in("a(tr(\"One\") + tr_format( \"Two\", {{\"n\", x}})); str(\"No\")", false),
            (std::set<std::string>{"One", "Two"}));
  std::set<std::string> known;
  for (const fs::path& f : source_tables()) {
    std::vector<framework::csv::Row> rows;
    std::string error;
    framework::csv::parse(read_file(f), rows, error);
    // Column 0 of each row after the header is the key.
    for (size_t r = 1; r < rows.size(); ++r) known.insert(rows[r][0]);
  }
  size_t asked = 0;
  const fs::path root(INKRIDE_SOURCE_DIR);
  for (const char* dir :
       {"engine", "framework", "services", "progress", "puzzle", "city", "ride", "game", "tools", "assets/UI"}) {
    // A folder that does not exist is passed over, since the recursive iterator would throw on it.
    if (!fs::exists(root / dir)) continue;
    for (const auto& e : fs::recursive_directory_iterator(root / dir)) {
      const std::string ext = e.path().extension().string();
      const bool json = ext == ".json";
      // C++ sources and headers are scanned for calls and JSON files for titles and texts; other
      // files are skipped.
      if (ext != ".cpp" && ext != ".h" && !json) continue;
      for (const std::string& key : keys_in(read_file(e.path()), json)) {
        ++asked;
        EXPECT_TRUE(known.count(key)) << fs::relative(e.path(), root).string() << " asks for '" << key
                                      << "', which no table in assets/localization holds";
      }
    }
  }
  // Guards against a scan that passes because it found nothing. The count is per file, so a key
  // used in two files adds two.
  EXPECT_GT(asked, 40u) << "the scan found the code's keys";
}

// ---------------------------------------------------------------- the store

// An engine whose tables are small files of the test's own.
class LocalizationTest : public testsupport::EngineTest {
 protected:
  // The base must run first because data_dir() belongs to the engine fixture. The tables are
  // deliberately uneven: OnlyEnglish is missing from German and Turkish, which exercises the
  // fallback, and no table exists for the other languages.
  void SetUp() override {
    EngineTest::SetUp();
    tables_ = data_dir() / "tables";
    fs::create_directories(tables_);
    write("Localization", "Key,Text\nGreeting,Hello\nOnlyEnglish,Only here\nShout,HELLO WORLD\nCity,istanbul\n");
    write("Localization-German", "Key,Text\nGreeting,Hallo\nShout,HALLO WELT\nCity,straße\n");
    write("Localization-Turkish", "Key,Text\nGreeting,Merhaba\nShout,İYİ GÜNLER\nCity,istanbul\n");
    // Tests call Init() themselves after this, so they can first prepare the environment or the
    // preferences.
    LocalizeService::SetTableDir(tables_);
  }
  // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
  // closed before anything reads it.
  void write(const std::string& name, const std::string& text) { std::ofstream(tables_ / (name + ".csv")) << text; }
  // Fetched anew on each call, so no test holds a reference to the store across restart().
  LocalizationStore& store() { return LocalizationStore::Instance(); }

  fs::path tables_;
};

TEST_F(LocalizationTest, LookupFallsBackToEnglishThenToTheKeyWhichIsLoggedOnce) {
  LocalizeService::Init();
  store().SetCurrentLanguage("German");
  EXPECT_EQ(framework::tr("Greeting"), "Hallo");
  EXPECT_EQ(framework::tr("OnlyEnglish"), "Only here") << "a key the language lacks reads in English";
  // Drops earlier messages so that the count below covers just these two lookups. Both return the
  // key, but the log gets one entry.
  clear_logs();
  EXPECT_EQ(framework::tr("Nowhere_Key"), "Nowhere_Key");
  EXPECT_EQ(framework::tr("Nowhere_Key"), "Nowhere_Key");
  EXPECT_EQ(count_logged("Nowhere_Key"), 1);
  // An unknown key falls back to its own text before the placeholders are filled in, so {n} inside
  // the key is replaced too.
  EXPECT_EQ(framework::tr_format("Nowhere_{n}", {{"n", "7"}}), "Nowhere_7");
}

// Follows the two listeners through a real change, a repeated one, two refused ones and a restart.
TEST_F(LocalizationTest, ALanguageChangeIsStoredAndHeardOnceByEveryListener) {
  LocalizeService::Init();
  int heard_a = 0, heard_b = 0;
  store().Subscribe([&] { ++heard_a; });
  const int b = store().Subscribe([&] { ++heard_b; });
  // Taken before the change and later compared for inequality alone, so the test does not depend
  // on how far the number moves.
  const uint64_t revision = store().Revision();

  store().SetCurrentLanguage("Turkish");
  EXPECT_EQ(store().CurrentLanguage(), "Turkish");
  // The choice reaches three places in the same call: the store, the "Language" preference and the
  // engine's text locale, which uses the code "tr" and not the name.
  EXPECT_EQ(eng().prefs().get_string("Language"), "Turkish");
  EXPECT_EQ(engine::text_locale().language, "tr");
  EXPECT_EQ(heard_a, 1);
  EXPECT_EQ(heard_b, 1);
  EXPECT_NE(store().Revision(), revision);

  store().SetCurrentLanguage("Turkish");
  EXPECT_EQ(heard_a, 1) << "the same language again is no change";

  store().Unsubscribe(b);
  // Two kinds of refusal: a name that is not in the list of languages, and one that is but whose
  // table cannot be read. Both must leave the current language and the preference as they were.
  store().SetCurrentLanguage("Klingon");
  store().SetCurrentLanguage("Korean");  // offered, but this test has no table for it
  EXPECT_EQ(store().CurrentLanguage(), "Turkish");
  EXPECT_EQ(eng().prefs().get_string("Language"), "Turkish");
  EXPECT_TRUE(logged("Klingon is not offered"));
  EXPECT_TRUE(logged("the table of Korean cannot be read"));
  store().SetCurrentLanguage("German");
  // One call for Turkish and one for German. The repeated Turkish and the two refused languages
  // added none.
  EXPECT_EQ(heard_a, 2);
  EXPECT_EQ(heard_b, 1) << "unsubscribed";

  // The choice outlives the run: a restart reads it back from "Language".
  restart();
  // Init() reads its tables from this folder, so it is set again before the restarted game calls
  // Init().
  LocalizeService::SetTableDir(tables_);
  LocalizeService::Init();
  EXPECT_EQ(store().CurrentLanguage(), "German");
  EXPECT_EQ(framework::tr("Greeting"), "Hallo");
}

// A mode that is a language name picks that language's table. The mode "Localization" follows the
// stored preference and gives English when there is none.
TEST_F(LocalizationTest, LoadFunctionNamesTheTableOfEachMode) {
  struct Case {
    const char* mode;
    const char* stored;  // the "Language" preference, or null
    const char* first_line_after_header;
  } cases[] = {
      {"English", nullptr, "Greeting,Hello"},
      {"German", nullptr, "Greeting,Hallo"},
      {"Localization", nullptr, "Greeting,Hello"},
      {"Localization", "Turkish", "Greeting,Merhaba"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + (c.stored ? std::string(" / ") + c.stored : ""));
    // The preference is set or deleted for each case, so a value stored by one case cannot leak
    // into the next.
    if (c.stored)
      eng().prefs().set_string("Language", c.stored);
    else
      eng().prefs().delete_key("Language");
    const auto bytes = LocalizeService::LoadFunction(c.mode);
    ASSERT_TRUE(bytes);
    // The line breaks on both sides make this match a whole line directly after another, not part
    // of a longer one.
    EXPECT_NE(bytes->find(std::string("\n") + c.first_line_after_header + "\n"), std::string::npos) << *bytes;
  }
  EXPECT_FALSE(LocalizeService::LoadFunction("Korean")) << "no such file here";
  EXPECT_EQ(LocalizeService::SupportedLanguage().front(), "English");
  EXPECT_EQ(LocalizeService::SupportedLanguage().size(), 15u);
  // Pins a position as well as the size, so reordering the list fails here even when no language
  // is lost.
  EXPECT_EQ(LocalizeService::SupportedLanguage()[12], "Thai");
}

// LC_ALL wins over LC_MESSAGES, which wins over LANG: with tr, ja and de set in that order the
// answer is Turkish, and without the first it is Japanese. The region and encoding do not matter,
// so "pt_BR" gives Portuguese.
TEST_F(LocalizationTest, TheDeviceLanguageComesFromTheLocaleEnvironmentInItsOrder) {
  struct Case {
    const char* all;
    const char* messages;
    const char* lang;
    const char* language;
  } cases[] = {
      {nullptr, nullptr, "de_DE.UTF-8", "German"},
      {nullptr, nullptr, "pl_PL.UTF-8", ""},
      {nullptr, nullptr, "pt_BR", "Portuguese"},
      {nullptr, nullptr, "zh_CN.UTF-8", "Chinese"},
      {nullptr, nullptr, "C.UTF-8", ""},
      {nullptr, nullptr, nullptr, ""},
      {nullptr, "ja_JP.UTF-8", "de_DE.UTF-8", "Japanese"},
      {"tr_TR.UTF-8", "ja_JP.UTF-8", "de_DE.UTF-8", "Turkish"},
      {"", "", "ko_KR.UTF-8", "Korean"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.all ? c.all : "-") + " " + (c.messages ? c.messages : "-") + " " +
                 (c.lang ? c.lang : "-"));
    // Declared inside the loop so that the variables are restored before the next case sets its
    // own.
    ScopedEnv all("LC_ALL", c.all), messages("LC_MESSAGES", c.messages), lang("LANG", c.lang);
    EXPECT_EQ(LocalizeService::DeviceLanguage(), c.language);
  }
}

// Three starts in sequence that share stored preferences: a first start on a German device, a
// later start on a Turkish one, and a first start again on a device whose language is not offered.
TEST_F(LocalizationTest, FirstStartTakesAnOfferedDeviceLanguageElseEnglishAndLaterStartsKeepTheChoice) {
  {
    // The block limits how long the device locale lasts, so it is undone before the next one is
    // set.
    DeviceLocale device("de_DE.UTF-8");
    LocalizeService::Init();
    EXPECT_EQ(store().CurrentLanguage(), "German");
    EXPECT_EQ(eng().prefs().get_string("Language"), "German");
    EXPECT_EQ(framework::tr("Greeting"), "Hallo");
  }
  {
    // The stored choice wins over the device from then on.
    DeviceLocale device("tr_TR.UTF-8");
    // The restart keeps the stored "Language", which is what makes this a later start: Init()
    // finds German there and does not take the device's Turkish, although a Turkish table exists.
    restart();
    LocalizeService::SetTableDir(tables_);
    LocalizeService::Init();
    EXPECT_EQ(store().CurrentLanguage(), "German");
  }
  {
    DeviceLocale device("pl_PL.UTF-8");
    // Removing the preference before the restart turns the next Init() into a first start again.
    eng().prefs().delete_key("Language");
    restart();
    LocalizeService::SetTableDir(tables_);
    LocalizeService::Init();
    EXPECT_EQ(store().CurrentLanguage(), "English");
    // The English fallback is stored like a real choice, so later starts will find it in the
    // preferences.
    EXPECT_EQ(eng().prefs().get_string("Language"), "English");
    EXPECT_EQ(framework::tr("Greeting"), "Hello");
  }
}

// ---------------------------------------------------------------- case mapping and components

TEST(LocalizationCase, CaseFollowsTheLanguagesRules) {
  // The same letters map differently by language. In Turkish, i pairs with İ and ı with I, so
  // IRMAK becomes ırmak; in English, i becomes I. The German ß turns into SS, so the result can
  // have more letters than the input. Arabic has no case and comes back unchanged.
  struct Case {
    const char* language;
    const char* text;
    const char* upper;
    const char* lower;
    const char* first_upper;
  } cases[] = {
      {"tr", "istanbul ılık", "İSTANBUL ILIK", "istanbul ılık", "İstanbul ılık"},
      {"tr", "IRMAK İZMİR", "IRMAK İZMİR", "ırmak izmir", "Irmak izmir"},
      {"en", "istanbul", "ISTANBUL", "istanbul", "Istanbul"},
      {"de", "Straße", "STRASSE", "straße", "Straße"},
      {"en", "HELLO WORLD", "HELLO WORLD", "hello world", "Hello world"},
      {"ru", "ПРИВЕТ МИР", "ПРИВЕТ МИР", "привет мир", "Привет мир"},
      {"ar", "مرحبا", "مرحبا", "مرحبا", "مرحبا"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.text);
    EXPECT_EQ(framework::ToUpperCase(c.text, c.language), c.upper);
    EXPECT_EQ(framework::ToLowerCase(c.text, c.language), c.lower);
    // Changes the whole text, not just its first letter: the rest is lowered, so "HELLO WORLD"
    // becomes "Hello world".
    EXPECT_EQ(framework::FirstUpperCase(c.text, c.language), c.first_upper);
  }
  EXPECT_EQ(framework::FirstUpperCase("", "en"), "");
}

// Four kinds of text component share the store. The test changes language several times, then
// covers a copied, a hidden and a destroyed component.
TEST_F(LocalizationTest, TextComponentsShowTheirTransformAndFollowALanguageChange) {
  LocalizeService::Init();
  auto make = [](const char* name) {
    engine::GameObject* g = engine::create_object(name);
    g->add_component<engine::UIText>();
    return g;
  };
  engine::GameObject* upper = make("upper");
  // The key is set after the component is added but before the first step(), which is when the
  // components are expected to have filled in their texts.
  upper->add_component<framework::UILocalizeToUpper>()->key = "City";
  engine::GameObject* first = make("first");
  first->add_component<framework::UILocalizeFirstUpper>()->key = "Shout";
  engine::GameObject* plain = make("plain");
  plain->get_component<engine::UIText>()->text = "Greeting";  // no key: the element's text is the key
  plain->add_component<framework::UILocalize>();
  engine::GameObject* numbered = make("numbered");
  auto* with_number = numbered->add_component<framework::UILocalizeWithNumber>();
  // This component writes to the text element it is given, so the reference is set by hand here.
  with_number->txtText = numbered->get_component<engine::UIText>();
  with_number->key = "Greeting";
  with_number->number = 12;
  step();
  auto text = [](engine::GameObject* g) { return g->get_component<engine::UIText>()->text; };
  EXPECT_EQ(text(upper), "ISTANBUL");
  EXPECT_EQ(text(first), "Hello world") << "two words, the first all capitals";
  EXPECT_EQ(text(plain), "Hello");
  EXPECT_EQ(text(numbered), "Hello 12");

  // No step() follows: the listeners run inside this call, so the texts have changed by the time
  // it returns.
  store().SetCurrentLanguage("Turkish");
  EXPECT_EQ(text(upper), "İSTANBUL") << "Turkish capital of i";
  // The table holds capitals, "İYİ GÜNLER". Lowering them by Turkish rules keeps the dotted i,
  // which English rules would not guarantee.
  EXPECT_EQ(text(first), "İyi günler");
  EXPECT_EQ(text(plain), "Merhaba") << "the key stays the one first read";
  EXPECT_EQ(text(numbered), "Merhaba 12");

  store().SetCurrentLanguage("German");
  EXPECT_EQ(text(upper), "STRASSE");

  // A copy keeps its key and hears the next change; a hidden one waits until shown.
  engine::GameObject* copy = engine::instantiate(*plain);
  plain->set_active(false);
  // Gives the new copy a frame to start listening before the language changes.
  step();
  store().SetCurrentLanguage("English");
  EXPECT_EQ(text(copy), "Hello");
  EXPECT_EQ(text(plain), "Hallo") << "hidden while the language changed";
  // Showing the element again brings its text up to date at once, without a further frame or
  // another language change.
  plain->set_active(true);
  EXPECT_EQ(text(plain), "Hello");
  engine::destroy(copy);
  // The frame completes the destruction, so the change below tests that the copy's listener is
  // gone.
  step();
  store().SetCurrentLanguage("Turkish");  // the destroyed copy is no longer called
  EXPECT_EQ(text(plain), "Merhaba");
}

}  // namespace
