/*
 * Keeps a set of binary keys as the primary key of one SQLite table, through three statements
 * prepared once and reused for every insert, find and scan. create opens the database and prepares
 * them, so it comes before any other use. The mode picks the journal and sync settings and whether
 * inserts share a transaction, which finish_inserts commits.
 */
#include "bench/sqlite_store.h"

#include <sqlite3.h>

#include <stdexcept>

#include "bench/sqlite_calls.h"

namespace zarn::bench {

namespace fs = std::filesystem;

void SqliteStore::exec(const char* sql) { sql_exec(db_, sql); }

void SqliteStore::create(const fs::path& folder) {
  close();
  fs::path file = folder / "bench.sqlite";
  // A journal or WAL left beside a fresh database could be taken for its own, so all go together;
  // removing a missing file is no error.
  fs::remove(file);
  fs::remove(folder / "bench.sqlite-journal");
  fs::remove(folder / "bench.sqlite-wal");
  fs::remove(folder / "bench.sqlite-shm");
  db_ = sql_open(file);
  if (mode_ == Mode::PerInsertWalNormal || mode_ == Mode::PerInsertWalFull) {
    exec("PRAGMA journal_mode=WAL");
    exec(mode_ == Mode::PerInsertWalFull ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
  } else {
    exec("PRAGMA synchronous=OFF");
  }
  exec("CREATE TABLE k(key BLOB PRIMARY KEY) WITHOUT ROWID");
  insert_ = sql_prepare(db_, "INSERT INTO k(key) VALUES(?)");
  find_ = sql_prepare(db_, "SELECT key FROM k WHERE key = ?");
  scan_ = sql_prepare(db_, "SELECT key FROM k ORDER BY key");
}

void SqliteStore::insert(const Key& key) {
  if (mode_ == Mode::OneTransaction && !in_transaction_) {
    exec("BEGIN");
    in_transaction_ = true;
  }
  // SQLITE_STATIC makes no copy: key must stay alive until the step below has run.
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
  // The commit needs the connection, and sqlite3_close refuses while statements remain, hence this
  // order. Nulled pointers let close run again, as create and the destructor do.
  finish_inserts();
  for (sqlite3_stmt** st : {&insert_, &find_, &scan_}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

}  // namespace zarn::bench
