/*
 * Resolves text keys against per-language tables that are read on demand. Lookups first settle the
 * current language, then try its table, then English, then return the key. A language change loads
 * the table, saves the preference, raises the revision and only then calls the listeners.
 */
#include "framework/localization/localization_store.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/text/text_locale.h"
#include "framework/localization/csv_table.h"
#include "framework/localization/languages.h"

namespace framework {

namespace {
constexpr const char* kLanguagePref = "Language";
}

LocalizationStore& LocalizationStore::Instance() { return engine::Engine::current().store().get<LocalizationStore>(); }

bool LocalizationStore::LoadLanguage(const std::string& language) {
  if (!loader_) {
    engine::log_error(engine::cat("Localization: no loader for the table of ", language));
    return false;
  }
  const std::optional<std::string> bytes = loader_(language);
  if (!bytes) {
    engine::log_error(engine::cat("Localization: the table of ", language, " cannot be read"));
    return false;
  }
  std::vector<csv::Row> rows;
  std::string error;
  if (!csv::parse(*bytes, rows, error)) {
    engine::log_error(engine::cat("Localization: the table of ", language, " is malformed: ", error));
    return false;
  }
  // Touched only after a successful parse, so a malformed table leaves earlier texts intact.
  // Creating the entry also makes IsLoaded true for a table without usable rows.
  auto& table = tables_[language];
  for (const csv::Row& row : rows) {
    if (row.size() < 2 || row[0].empty() || (row[0] == "Key" && row[1] == "Text")) continue;
    table[row[0]] = row[1];
  }
  return true;
}

void LocalizationStore::EnsureCurrent() {
  if (!current_.empty()) return;
  std::string lang = engine::prefs().get_string(kLanguagePref, "English");
  if (!find_language(lang)) lang = "English";
  // Goes through Apply, not SetCurrentLanguage: settling the initial language neither writes the
  // preference nor notifies listeners.
  Apply(lang);
}

void LocalizationStore::Apply(const std::string& language) {
  // Set before loading, so if the table cannot be read the language stays current and lookups fall
  // through to English.
  current_ = language;
  if (!IsLoaded(language) && loader_) LoadLanguage(language);
  if (language != "English" && !IsLoaded("English") && loader_) LoadLanguage("English");
  if (const Language* l = find_language(language)) engine::text_locale().language = std::string(l->code);
}

std::string LocalizationStore::CurrentLanguage() {
  EnsureCurrent();
  return current_;
}

void LocalizationStore::SetCurrentLanguage(const std::string& language) {
  if (!find_language(language)) {
    engine::log_warning(engine::cat("Localization: ", language, " is not offered; the language stays"));
    return;
  }
  // Loading comes before any state changes, so a failure keeps the old language and preference.
  if (!IsLoaded(language) && !LoadLanguage(language)) return;
  // Must be compared before Apply overwrites current_. If no language was settled yet, current_ is
  // empty and this counts as a change.
  const bool changed = current_ != language;
  Apply(language);
  engine::prefs().set_string(kLanguagePref, language);
  if (!changed) return;
  ++revision_;
  // A listener may unsubscribe (or subscribe) while it runs.
  std::vector<int> ids;
  for (const auto& [id, fn] : listeners_) ids.push_back(id);
  for (int id : ids) {
    // Looking each id up again skips listeners removed during the loop; ones added during it are
    // not in ids and wait for the next change.
    auto it = listeners_.find(id);
    if (it != listeners_.end()) {
      // The copy keeps the callable alive if the listener unsubscribes itself while running.
      Listener fn = it->second;
      fn();
    }
  }
}

const std::string* LocalizationStore::Find(const std::string& language, std::string_view key) const {
  auto t = tables_.find(language);
  if (t == tables_.end()) return nullptr;
  auto it = t->second.find(key);
  return it == t->second.end() ? nullptr : &it->second;
}

std::string LocalizationStore::Get(std::string_view key) {
  EnsureCurrent();
  if (const std::string* s = Find(current_, key)) return *s;
  if (const std::string* s = Find("English", key)) return *s;
  if (reported_missing_.insert(std::string(key)).second)
    engine::log_warning(engine::cat("Localization: no text for the key '", key, "'"));
  return std::string(key);
}

bool LocalizationStore::Has(std::string_view key) {
  EnsureCurrent();
  return Find(current_, key) || Find("English", key);
}

int LocalizationStore::Subscribe(Listener fn) {
  // Ids start at 1 and are not reused, so callers can keep 0 for no subscription, and the map's
  // order is subscription order.
  const int id = next_listener_++;
  listeners_[id] = std::move(fn);
  return id;
}

void LocalizationStore::Unsubscribe(int id) { listeners_.erase(id); }

}  // namespace framework
