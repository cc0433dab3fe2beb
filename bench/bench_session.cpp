/*
 * Builds a session on in-memory or idle devices and fills its block by hand with the state of an
 * open application. The dictionary is created, filled with object descriptions and then handed to
 * the session as file 1.
 */
#include "bench/bench_session.h"

#include "engine/layouts.h"
#include "engine/object_descriptions.h"

namespace zarn::bench {

namespace fs = std::filesystem;

BenchSession::BenchSession(const fs::path& home, bool trust, platform::SyncMode sync)
    : dos(home), session(platform::Platform{display, keys, dos, sound, clock, memory, printer}) {
  session.settings.sync = sync;
  auto& b = session.block;
  b.system_prefix = "ZRN";
  b.engine_options.trusts_caches = trust;
  b.app_name = "BENCH";
  // Held as an application run holds it once the application is open.
  session.application_lock = session.dos().lock("BENCH.T22", platform::FileLock::Kind::Exclusive);
  b.display_mode = "C";
  b.pool_bounds = kInitialPoolBounds;
  b.pool[0] = "TOP";
  auto dict = session.dos().open_random("ZRN20.DB", engine::layout::kDictionaryRecordLength);
  engine::write_object_descriptions(*dict);
  session.files[1] = std::move(dict);
  b.slot_table[1] = 1;
  b.field_buffer[1] = Text(engine::layout::kDictionaryRecordLength, '\0');
}

// This body runs before any member is destroyed, so the files are closed while dos still exists.
BenchSession::~BenchSession() { session.close_all_files(); }

std::unique_ptr<BenchSession> fresh_session(const fs::path& folder, bool trust,
                                            platform::SyncMode sync) {
  // Both files go before the constructor runs, because it locks the first and opens the second; a
  // file that is not there is no error for fs::remove.
  fs::remove(folder / "BENCH.T22");
  fs::remove(folder / "ZRN20.DB");
  return std::make_unique<BenchSession>(folder, trust, sync);
}

}  // namespace zarn::bench
