/*
 * Thin wrappers that turn SQLite result codes into exceptions; the caller owns the connections and
 * statements they return.
 */
#include "bench/sqlite_calls.h"

#include <sqlite3.h>

#include <stdexcept>

namespace zarn::bench {

sqlite3* sql_open(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
    // A failed open usually still yields a handle, which holds the message and must be closed; the
    // text is copied before that.
    const std::string m = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw std::runtime_error("sqlite: cannot open " + file.string() + ": " + m);
  }
  return db;
}

void sql_exec(sqlite3* db, const std::string& sql) {
  char* msg = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
    // Copied first, because the message buffer belongs to SQLite and is freed before the throw.
    const std::string m = msg ? msg : "?";
    sqlite3_free(msg);
    throw std::runtime_error("sqlite: " + sql + ": " + m);
  }
}

sqlite3_stmt* sql_prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
    throw std::runtime_error("sqlite: cannot prepare " + sql + ": " + sqlite3_errmsg(db));
  return st;
}

void sql_step_done(sqlite3* db, sqlite3_stmt* st) {
  if (sqlite3_step(st) != SQLITE_DONE)
    throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db));
  sqlite3_reset(st);
}

}  // namespace zarn::bench
