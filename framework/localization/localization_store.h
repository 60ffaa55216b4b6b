// The localisation store: one key/text table per language read through a
// loader, the current language (kept in the preference "Language"), lookup
// with a fallback and the language-change notification that text components
// hear. One per engine; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace framework {

class LocalizationStore {
 public:
  // The bytes of a table resource: the mode is a language name, or
  // "Localization" for the table of the stored language.
  using Loader = std::function<std::optional<std::string>(const std::string& mode)>;
  using Listener = std::function<void()>;

  // The current engine's store.
  static LocalizationStore& Instance();

  void SetLoader(Loader loader) { loader_ = std::move(loader); }
  bool HasLoader() const { return static_cast<bool>(loader_); }

  // Reads `language`'s table through the loader and merges it into what that
  // language already holds (a later row wins). False, with one error line,
  // when there is no loader, no resource or the table is malformed.
  bool LoadLanguage(const std::string& language);
  bool IsLoaded(const std::string& language) const { return tables_.count(language) > 0; }

  // The current language: the one set last, else the stored preference,
  // else English (its table is read on first need).
  std::string CurrentLanguage();
  // Makes `language` current: reads its table when needed, stores it in
  // "Language" and, when it changed, tells every listener. An unknown
  // language or one whose table cannot be read is logged and ignored.
  void SetCurrentLanguage(const std::string& language);

  // The key's text in the current language, else the English text, else the
  // key itself (logged once per key).
  std::string Get(std::string_view key);
  bool Has(std::string_view key);

  // Called after every language change, in subscription order.
  int Subscribe(Listener fn);
  void Unsubscribe(int id);
  // Counts language changes; a text built at one revision is stale at another.
  uint64_t Revision() const { return revision_; }

 private:
  void EnsureCurrent();
  void Apply(const std::string& language);
  const std::string* Find(const std::string& language, std::string_view key) const;

  Loader loader_;
  std::map<std::string, std::map<std::string, std::string, std::less<>>> tables_;
  std::string current_;
  std::set<std::string, std::less<>> reported_missing_;
  std::map<int, Listener> listeners_;
  int next_listener_ = 1;
  uint64_t revision_ = 0;
};

}  // namespace framework
