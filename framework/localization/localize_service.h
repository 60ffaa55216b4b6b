// The game's glue to the localisation store: the languages offered, the first
// language (the device's when offered, else English) and where each
// language's table lies. Init runs once at boot before the first text is
// shown; the rest may be called at any time on the main thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace framework {

class LocalizeService {
 public:
  // The engine's names of the languages offered, in the order offered.
  static std::vector<std::string> SupportedLanguage();

  // Installs LoadFunction as the store's loader; on a first start (no
  // "Language" preference yet) makes the device language current when it is
  // offered, else English.
  static void Init();

  // The bytes of a language's table resource: "Localization" means the
  // stored language; English reads "Localization", any other language
  // "Localization-<Language>". Nothing when the resource is missing.
  static std::optional<std::string> LoadFunction(const std::string& mode);

  // The device's language as the engine names it ("German"), from the locale
  // environment (LC_ALL, then LC_MESSAGES, then LANG); empty when unset or
  // not one the game offers.
  static std::string DeviceLanguage();
  // The language code of a locale name: "de_DE.UTF-8" -> "de"; "" for "C"/"POSIX".
  static std::string LocaleLanguageCode(const std::string& locale);

  // Where the tables are read from: the build's merged tables unless a
  // folder was set (tests, tools).
  static std::filesystem::path TableDir();
  static void SetTableDir(std::filesystem::path dir);
};

}  // namespace framework
