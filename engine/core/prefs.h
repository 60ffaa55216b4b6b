// The stored key-value preferences (int, float, string) in an SQLite file in
// the per-user data folder. Every set is written through at once. A file
// SQLite finds damaged is moved aside (with its journal) with an error line
// and a fresh store is used; when it cannot be moved, it is left as it was
// and this run keeps its preferences in memory. A file that is sound but
// cannot be written (no space left, a read-only folder) is no damage: its
// values are read, this run keeps changes in memory (said once), and the
// next start uses the file again. Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <system_error>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace engine {

class Prefs {
 public:
  // How a damaged file is moved aside (tests make it fail).
  using RenameFn = std::function<void(const std::filesystem::path& from, const std::filesystem::path& to,
                                      std::error_code& ec)>;
  // An empty path keeps the store in memory only (tools, some tests).
  explicit Prefs(std::filesystem::path file = {}, RenameFn rename = {});
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // A read of the wrong type answers the default, as for a missing key.
  int get_int(std::string_view key, int fallback = 0) const;
  float get_float(std::string_view key, float fallback = 0.0f) const;
  std::string get_string(std::string_view key, std::string_view fallback = "") const;
  void set_int(std::string_view key, int value);
  void set_float(std::string_view key, float value);
  void set_string(std::string_view key, std::string_view value);
  bool has_key(std::string_view key) const;
  void delete_key(std::string_view key);
  void delete_all();
  // Makes sure everything reached the disk (writes are already through).
  void save();

  // Why changes are not reaching the file this run.
  enum class Trouble {
    None,
    NoSpace,    // the disk is full: the file is kept as it was
    ReadOnly,   // the file or its folder cannot be written
    Unusable,   // cannot be opened, or damaged and could not be moved aside
  };
  Trouble trouble() const { return trouble_; }

  const std::filesystem::path& file() const { return file_; }
  // Where a damaged file was moved, when that happened at open.
  const std::filesystem::path& moved_aside() const { return moved_aside_; }

 private:
  using Value = std::variant<int, float, std::string>;
  enum class Open { Ok, Damaged, Unwritable };
  Open open_db();
  bool read_only_copy();
  void keep_in_memory(Trouble why, const std::string& what);
  void close_db();
  void write(std::string_view key, const Value& v);
  std::filesystem::path file_;
  std::filesystem::path moved_aside_;
  sqlite3* db_ = nullptr;
  Trouble trouble_ = Trouble::None;
  int failure_ = 0;  // SQLite's code for the last failure of open_db
  std::map<std::string, Value, std::less<>> values_;
};

// A name beside `file` that keeps it: "<name>.damaged-YYYYMMDD-HHMMSS[-n]",
// one that is not taken. Empty when none of the first kAsideTries is free
// (or the name cannot be checked): the caller keeps the file where it is.
inline constexpr int kAsideTries = 100;
std::filesystem::path aside_name(const std::filesystem::path& file, std::string_view why = "damaged");

Prefs& prefs();

}  // namespace engine
