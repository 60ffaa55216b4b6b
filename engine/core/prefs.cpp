#include "engine/core/prefs.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

fs::path aside_name(const fs::path& file, std::string_view why) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  fs::path base = file;
  base += cat(".", why, "-", stamp);
  for (int n = 0; n < kAsideTries; ++n) {
    fs::path candidate = base;
    if (n > 0) candidate += cat("-", n);
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(candidate, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) return {};
    if (!fs::exists(st)) return candidate;
  }
  return {};
}

Prefs::Prefs(fs::path file, RenameFn rename) : file_(std::move(file)) {
  if (file_.empty()) return;
  if (!rename) rename = [](const fs::path& from, const fs::path& to, std::error_code& ec) { fs::rename(from, to, ec); };
  std::error_code ec;
  fs::create_directories(file_.parent_path(), ec);
  const Open opened = open_db();
  if (opened == Open::Ok) return;
  if (opened == Open::Unwritable) {
    // Sound but not writable: nothing is wrong with the file, so it stays
    // as it is for the next start; this run reads it and keeps changes here.
    const int code = failure_;
    close_db();
    values_.clear();
    const bool read = read_only_copy();
    const bool full = code == SQLITE_FULL;
    keep_in_memory(full ? Trouble::NoSpace : Trouble::ReadOnly,
                   cat("Preferences file ", file_.string(), " cannot be written (",
                       full ? "no space left on the disk" : "the file or its folder is read-only", "); ",
                       read ? "its values are used, " : "its values cannot be read either, ",
                       "changes are kept in memory for this run and the file is used again at the next start"));
    return;
  }
  // Damaged or not a database: keep it for inspection, start a fresh store.
  // SQLite deletes the journal when its last connection closes; the journal
  // belongs with the damaged file, so it must survive this close.
  if (db_) {
    int persist = 1;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
  }
  close_db();
  values_.clear();
  const fs::path aside = aside_name(file_);
  ec.clear();
  if (aside.empty()) ec = std::make_error_code(std::errc::file_exists);
  else rename(file_, aside, ec);
  if (ec) {
    // Nothing was moved, so nothing is deleted: the file and its journal
    // stay together as they were.
    log_error(cat("Preferences file ", file_.string(), " is damaged and could not be moved aside (",
                  aside.empty() ? "no free name beside it" : ec.message(),
                  "); it is left as it was and preferences are kept in memory for this run"));
    file_.clear();
    trouble_ = Trouble::Unusable;
    return;
  }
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
      trouble_ = Trouble::Unusable;
      return;
    }
  }
  log_error(cat("Preferences file ", file_.string(), " is damaged; moved to ", moved_aside_.string(),
                " and starting with empty preferences"));
  values_.clear();
  if (open_db() != Open::Ok) {
    close_db();
    values_.clear();
    log_error(cat("Cannot create preferences file ", file_.string(), "; preferences are kept in memory for this run"));
    file_.clear();
    trouble_ = Trouble::Unusable;
  }
}

void Prefs::keep_in_memory(Trouble why, const std::string& what) {
  trouble_ = why;
  log_error(what);
}

// Reads the values of a file that cannot be written, without writing
// anything beside it (no journal, no lock file where none can be made).
bool Prefs::read_only_copy() {
  for (const char* mode : {"?mode=ro", "?immutable=1"}) {
    std::string uri = "file:";
    for (char c : file_.string()) {
      // A file name goes into the URI escaped.
      if (c == '%' || c == '?' || c == '#') {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
        uri += buf;
      } else {
        uri += c;
      }
    }
    uri += mode;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      continue;
    }
    sqlite3_stmt* st = nullptr;
    std::map<std::string, Value, std::less<>> values;
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
      while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (!k) continue;
        switch (sqlite3_column_int(st, 1)) {
          case 0: values[k] = static_cast<int>(sqlite3_column_int64(st, 2)); break;
          case 1: values[k] = static_cast<float>(sqlite3_column_double(st, 2)); break;
          default: {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            values[k] = std::string(t ? t : "");
          }
        }
      }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (rc == SQLITE_DONE) {
      values_ = std::move(values);
      return true;
    }
  }
  return false;
}

Prefs::~Prefs() { close_db(); }

void Prefs::close_db() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

Prefs::Open Prefs::open_db() {
  failure_ = SQLITE_OK;
  // Only SQLite's own verdict makes a file damaged; every other failure
  // (space, permissions, locks, I/O) leaves it alone.
  auto verdict = [this](int rc) {
    failure_ = rc & 0xff;
    // A full disk shows as SQLITE_FULL or as an I/O error whose cause is ENOSPC.
    if (db_ && sqlite3_system_errno(db_) == ENOSPC) failure_ = SQLITE_FULL;
    return failure_ == SQLITE_CORRUPT || failure_ == SQLITE_NOTADB ? Open::Damaged : Open::Unwritable;
  };
  int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return verdict(rc);
  sqlite3_extended_result_codes(db_, 1);
  if (sqlite3_db_readonly(db_, "main") == 1) return verdict(SQLITE_READONLY);
  auto exec = [this](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); };
  if ((rc = exec("PRAGMA journal_mode=WAL")) != SQLITE_OK || (rc = exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK)
    return verdict(rc);
  // quick_check reads every page: a damaged file is found now, not mid-game.
  sqlite3_stmt* st = nullptr;
  if ((rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr)) != SQLITE_OK) return verdict(rc);
  bool ok = false;
  rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    const unsigned char* said = sqlite3_column_text(st, 0);
    ok = said && std::string(reinterpret_cast<const char*>(said)) == "ok";
    if (!ok) rc = SQLITE_CORRUPT;
  }
  sqlite3_finalize(st);
  if (!ok) return verdict(rc);
  if ((rc = exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)")) !=
      SQLITE_OK)
    return verdict(rc);
  // The journal must be writable too: a full disk may let the file open and
  // then refuse the first write.
  if ((rc = exec("BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS prefs_probe (x); DROP TABLE prefs_probe; COMMIT")) !=
      SQLITE_OK) {
    exec("ROLLBACK");
    return verdict(rc);
  }
  if ((rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &st, nullptr)) != SQLITE_OK)
    return verdict(rc);
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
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
  return rc == SQLITE_DONE ? Open::Ok : verdict(rc);
}

void Prefs::write(std::string_view key, const Value& v) {
  values_[std::string(key)] = v;
  if (!db_) return;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?, ?, ?)", -1, &st,
                         nullptr) != SQLITE_OK) {
    log_error(cat("Preferences: cannot write '", key, "': ", sqlite3_errmsg(db_)));
    return;
  }
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(st, 2, static_cast<int>(v.index()));
  if (auto* i = std::get_if<int>(&v)) sqlite3_bind_int64(st, 3, *i);
  if (auto* f = std::get_if<float>(&v)) sqlite3_bind_double(st, 3, *f);
  if (auto* s = std::get_if<std::string>(&v))
    sqlite3_bind_text(st, 3, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(st);
  if (rc != SQLITE_DONE && trouble_ == Trouble::None) {
    // Said once: the value stays in memory, and later writes try again
    // quietly (space may come back).
    trouble_ = (rc & 0xff) == SQLITE_FULL || sqlite3_system_errno(db_) == ENOSPC ? Trouble::NoSpace : Trouble::ReadOnly;
    log_error(cat("Preferences: cannot write '", key, "' (", sqlite3_errmsg(db_),
                  "); changes are kept in memory for this run"));
  }
  sqlite3_finalize(st);
}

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

void Prefs::save() {
  if (db_) sqlite3_exec(db_, "PRAGMA wal_checkpoint(PASSIVE)", nullptr, nullptr, nullptr);
}

Prefs& prefs() { return Engine::current().prefs(); }

}  // namespace engine
