// The peer: the same keys as the BLOB primary key of a WITHOUT ROWID table in SQLite, with
// synchronous=OFF. Inserts run either one transaction per insert or all in one transaction; or
// one per insert in WAL mode, with synchronous=NORMAL (which syncs nothing at a commit, only at a
// checkpoint) or with synchronous=FULL (the WAL synced at every commit: the promise the engine's
// normal syncing makes, that a committed step survives a power cut).
#pragma once

#include "bench/index_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zarn::bench {

class SqliteStore : public IndexStore {
 public:
  enum class Mode { PerInsert, OneTransaction, PerInsertWalNormal, PerInsertWalFull };
  explicit SqliteStore(Mode mode) : mode_(mode) {}
  ~SqliteStore() override { close(); }

  void create(const std::filesystem::path& folder) override;
  void insert(const Key& key) override;
  void finish_inserts() override;
  // Reads run inside one read transaction per pass, so that SQLite keeps its page cache between
  // statements, as the engine keeps its node cache.
  void begin_reads() override;
  void end_reads() override;
  bool find(const Key& key) override;
  std::size_t scan() override;
  void close() override;

 private:
  void exec(const char* sql);
  Mode mode_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* find_ = nullptr;
  sqlite3_stmt* scan_ = nullptr;
  bool in_transaction_ = false;
};

}  // namespace zarn::bench
