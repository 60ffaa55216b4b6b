/*
 * Keeps typed key/value preferences in memory and mirrors them to an SQLite file. The constructor
 * opens the file, checks it and loads the rows into values_; if that fails, it moves the file and
 * its journal aside and tries once with a fresh one. Getters read only values_, while setters and
 * deletes change values_ first and then the database. A null db_ means memory-only operation,
 * which is how an empty path and the failed recoveries end up.
 */
#include "engine/prefs.h"

#include <sqlite3.h>

#include <ctime>
#include <system_error>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

namespace fs = std::filesystem;

// Builds a name beside the file from the reason and the local time to the second. Names already
// taken get -1, -2 and so on; each try restarts from base, so the suffixes do not pile up as -1-2.
fs::path aside_name(const fs::path& file, std::string_view why) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  fs::path base = file;
  base += cat(".", why, "-", stamp);
  fs::path candidate = base;
  for (int n = 1; fs::exists(candidate); ++n) {
    candidate = base;
    candidate += cat("-", n);
  }
  return candidate;
}

Prefs::Prefs(fs::path file, RenameFn rename) : file_(std::move(file)) {
  if (file_.empty()) return;
  if (!rename) rename = [](const fs::path& from, const fs::path& to, std::error_code& ec) { fs::rename(from, to, ec); };
  std::error_code ec;
  fs::create_directories(file_.parent_path(), ec);
  if (open_db()) return;
  // Damaged or not a database: keep it for inspection, start a fresh store.
  // SQLite deletes the journal when its last connection closes; the journal
  // belongs with the damaged file, so it must survive this close.
  if (db_) {
    int persist = 1;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
  }
  close_db();
  const fs::path aside = aside_name(file_);
  // create_directories may have left an error here, which must not be taken for a failed rename.
  ec.clear();
  rename(file_, aside, ec);
  if (ec) {
    // Nothing was moved, so nothing is deleted: the file and its journal
    // stay together as they were.
    log_error(cat("Preferences file ", file_.string(), " is damaged and could not be moved aside (", ec.message(),
                  "); it is left as it was and preferences are kept in memory for this run"));
    file_.clear();
    return;
  }
  // Recorded before the journal files are handled, so it holds the new place even when one of
  // those cannot follow.
  moved_aside_ = aside;
  // The journal belongs to the damaged file: it goes with it, so the fresh
  // store never replays it.
  for (const char* suffix : {"-wal", "-shm"}) {
    fs::path side = file_;
    side += suffix;
    if (!fs::exists(side, ec)) continue;
    fs::path side_aside = aside;
    side_aside += suffix;
    rename(side, side_aside, ec);
    if (ec) {
      log_error(cat("Preferences file ", file_.string(), " is damaged; moved to ", aside.string(), ", but ",
                    side.string(), " could not be moved with it (", ec.message(),
                    "); preferences are kept in memory for this run"));
      file_.clear();
      return;
    }
  }
  log_error(cat("Preferences file ", file_.string(), " is damaged; moved to ", moved_aside_.string(),
                " and starting with empty preferences"));
  // The failed open may have loaded some rows before it hit an error; the fresh store must not
  // start with them.
  values_.clear();
  if (!open_db()) {
    close_db();
    log_error(cat("Cannot create preferences file ", file_.string(), "; preferences are kept in memory for this run"));
    file_.clear();
  }
}

Prefs::~Prefs() { close_db(); }

void Prefs::close_db() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

// Returns true only when the file is sound and every row was read. On false, db_ may still hold a
// handle and values_ some rows, so the caller has to close and clear.
bool Prefs::open_db() {
  // SQLite does not read the content on opening, so a file that is no database usually passes here
  // and fails at the statements below.
  if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    return false;
  auto exec = [this](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
  if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=NORMAL")) return false;
  // quick_check reads every page: a damaged file is found now, not mid-game.
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) return false;
  bool ok = false;
  // A sound database yields the single row "ok"; otherwise the rows describe problems, so the
  // first one decides.
  if (sqlite3_step(st) == SQLITE_ROW) {
    const unsigned char* verdict = sqlite3_column_text(st, 0);
    ok = verdict && std::string(reinterpret_cast<const char*>(verdict)) == "ok";
  }
  sqlite3_finalize(st);
  if (!ok) return false;
  if (!exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)")) return false;
  if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) return false;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    // SQLite allows NULL in a TEXT primary key; such a row has no usable name.
    if (!k) continue;
    switch (sqlite3_column_int(st, 1)) {
      case 0: values_[k] = static_cast<int>(sqlite3_column_int64(st, 2)); break;
      case 1: values_[k] = static_cast<float>(sqlite3_column_double(st, 2)); break;
      default: {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        values_[k] = std::string(t ? t : "");
      }
    }
  }
  sqlite3_finalize(st);
  // The loop also ends on a read error; only SQLITE_DONE means the table was read to its end.
  return rc == SQLITE_DONE;
}

void Prefs::write(std::string_view key, const Value& v) {
  // Memory comes first, so getters see the new value even if the database write fails.
  values_[std::string(key)] = v;
  if (!db_) return;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?, ?, ?)", -1, &st,
                         nullptr) != SQLITE_OK) {
    log_error(cat("Preferences: cannot write '", key, "': ", sqlite3_errmsg(db_)));
    return;
  }
  // The length is passed because a string_view need not end in a zero byte.
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  // The variant index is the stored kind and must match the switch in open_db: a float goes out as
  // 1 and is read back by case 1. Reordering the alternatives of Value would misread existing
  // files.
  sqlite3_bind_int(st, 2, static_cast<int>(v.index()));
  if (auto* i = std::get_if<int>(&v)) sqlite3_bind_int64(st, 3, *i);
  if (auto* f = std::get_if<float>(&v)) sqlite3_bind_double(st, 3, *f);
  if (auto* s = std::get_if<std::string>(&v))
    sqlite3_bind_text(st, 3, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
  if (sqlite3_step(st) != SQLITE_DONE) log_error(cat("Preferences: cannot write '", key, "': ", sqlite3_errmsg(db_)));
  sqlite3_finalize(st);
}

// Types are not converted: after set_float("k", 2), get_int("k", 7) returns 7, just as for a
// missing key. The other getters work alike.
int Prefs::get_int(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  auto* v = std::get_if<int>(&it->second);
  return v ? *v : fallback;
}

float Prefs::get_float(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  auto* v = std::get_if<float>(&it->second);
  return v ? *v : fallback;
}

std::string Prefs::get_string(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(fallback);
}

void Prefs::set_int(std::string_view key, int value) { write(key, value); }
void Prefs::set_float(std::string_view key, float value) { write(key, value); }
void Prefs::set_string(std::string_view key, std::string_view value) { write(key, std::string(value)); }
bool Prefs::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }

void Prefs::delete_key(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
  if (!db_) return;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?", -1, &st, nullptr) != SQLITE_OK) return;
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_step(st);
  sqlite3_finalize(st);
}

void Prefs::delete_all() {
  values_.clear();
  if (db_) sqlite3_exec(db_, "DELETE FROM prefs", nullptr, nullptr, nullptr);
}

// Each write has already been committed by its own statement; this only copies the write-ahead log
// into the main file, as far as possible without waiting for other connections.
void Prefs::save() {
  if (db_) sqlite3_exec(db_, "PRAGMA wal_checkpoint(PASSIVE)", nullptr, nullptr, nullptr);
}

Prefs& prefs() { return Engine::current().prefs(); }

}  // namespace engine
