#include "bench/sqlite_store.h"

#include <sqlite3.h>

#include <stdexcept>

namespace zarn::bench {

namespace fs = std::filesystem;

void SqliteStore::exec(const char* sql) {
  char* msg = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
    std::string m = msg ? msg : "?";
    sqlite3_free(msg);
    throw std::runtime_error(std::string("sqlite: ") + sql + ": " + m);
  }
}

void SqliteStore::create(const fs::path& folder) {
  close();
  fs::path file = folder / "bench.sqlite";
  fs::remove(file);
  fs::remove(folder / "bench.sqlite-journal");
  fs::remove(folder / "bench.sqlite-wal");
  fs::remove(folder / "bench.sqlite-shm");
  if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("sqlite: cannot open");
  if (mode_ == Mode::PerInsertWalNormal) {
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
  } else {
    exec("PRAGMA synchronous=OFF");
  }
  exec("CREATE TABLE k(key BLOB PRIMARY KEY) WITHOUT ROWID");
  auto prepare = [&](const char* sql, sqlite3_stmt** st) {
    if (sqlite3_prepare_v2(db_, sql, -1, st, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("sqlite: cannot prepare ") + sql);
  };
  prepare("INSERT INTO k(key) VALUES(?)", &insert_);
  prepare("SELECT key FROM k WHERE key = ?", &find_);
  prepare("SELECT key FROM k ORDER BY key", &scan_);
}

void SqliteStore::insert(const Key& key) {
  if (mode_ == Mode::OneTransaction && !in_transaction_) {
    exec("BEGIN");
    in_transaction_ = true;
  }
  sqlite3_bind_blob(insert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (sqlite3_step(insert_) != SQLITE_DONE) throw std::runtime_error("sqlite: insert failed");
  sqlite3_reset(insert_);
}

void SqliteStore::finish_inserts() {
  if (in_transaction_) {
    exec("COMMIT");
    in_transaction_ = false;
  }
}

void SqliteStore::begin_reads() { exec("BEGIN"); }
void SqliteStore::end_reads() { exec("COMMIT"); }

bool SqliteStore::find(const Key& key) {
  sqlite3_bind_blob(find_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  bool found = sqlite3_step(find_) == SQLITE_ROW;
  sqlite3_reset(find_);
  return found;
}

std::size_t SqliteStore::scan() {
  std::size_t n = 0;
  while (sqlite3_step(scan_) == SQLITE_ROW) {
    // Touch the key as the engine's next-key hands it over.
    if (sqlite3_column_bytes(scan_, 0) > 0) ++n;
  }
  sqlite3_reset(scan_);
  return n;
}

void SqliteStore::close() {
  finish_inserts();
  for (sqlite3_stmt** st : {&insert_, &find_, &scan_}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

}  // namespace zarn::bench
