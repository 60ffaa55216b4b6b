/*
 * Connects the localisation store to table files on disk and picks the first language. Init
 * installs the loader, then consults the locale environment only when no language preference
 * exists. The table folder can be overridden per engine, and the loader asks for it on each read,
 * so a new folder affects later loads only.
 */
#include "framework/localization/localize_service.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/engine.h"
#include "framework/localization/languages.h"
#include "framework/localization/localization_store.h"
#include "framework/localization/table_merge.h"

#ifndef INKRIDE_LOCALIZATION_DIR
#define INKRIDE_LOCALIZATION_DIR ""
#endif

namespace framework {

namespace {

struct TableDirOverride {
  std::filesystem::path dir;
};

}  // namespace

std::vector<std::string> LocalizeService::SupportedLanguage() {
  std::vector<std::string> out;
  for (const Language& l : kLanguages) out.emplace_back(l.name);
  return out;
}

std::filesystem::path LocalizeService::TableDir() {
  const auto& o = engine::Engine::current().store().get<TableDirOverride>();
  // An empty override means the built-in folder, so setting an empty path undoes an earlier one.
  return o.dir.empty() ? std::filesystem::path(INKRIDE_LOCALIZATION_DIR) : o.dir;
}

void LocalizeService::SetTableDir(std::filesystem::path dir) {
  engine::Engine::current().store().get<TableDirOverride>().dir = std::move(dir);
}

std::optional<std::string> LocalizeService::LoadFunction(const std::string& mode) {
  std::string language = mode;
  if (language == "Localization") language = engine::prefs().get_string("Language", "English");
  // For example, "German" reads "Localization-German.csv" and "English" reads "Localization.csv".
  const std::filesystem::path file = TableDir() / (localization_tables::resource_name(language) + ".csv");
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string LocalizeService::LocaleLanguageCode(const std::string& locale) {
  std::string code;
  for (char c : locale) {
    // Stops at the first non-letter, so "pt_BR" gives "pt", and "C.UTF-8" gives "c", which becomes
    // empty below.
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  if (code == "c" || code == "posix") return {};
  return code;
}

std::string LocalizeService::DeviceLanguage() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    if (!value || !*value) continue;
    const std::string code = LocaleLanguageCode(value);
    for (const Language& l : kLanguages)
      if (l.code == code) return std::string(l.name);
    // The first non-empty variable decides alone: with LC_ALL set to "C", a LANG of "de_DE" is not
    // looked at.
    return {};
  }
  return {};
}

void LocalizeService::Init() {
  LocalizationStore& store = LocalizationStore::Instance();
  store.SetLoader(&LocalizeService::LoadFunction);
  if (engine::prefs().has_key("Language")) return;
  std::string language = DeviceLanguage();
  if (language.empty()) language = "English";
  // On success this stores the preference, so later boots return above. If the table cannot be
  // read nothing is stored, and the next boot chooses again.
  store.SetCurrentLanguage(language);
}

}  // namespace framework
