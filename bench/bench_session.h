// A session as the launcher leaves it, on a home folder of its own: the standard dictionary open
// on file number 1 and the application "BENCH" named and locked, as an open application is, with
// a screen in memory and a keyboard at which nobody types (a look finds no key; a wait gets Esc).
// With trust, engine_options has "S" as its 7th letter, as the application runs (updates trust
// the node cache, reads the record cache); without it, updates re-read their search path.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/record_manager.h"
#include "kernel/session.h"
#include "platform/platform.h"

namespace zarn::bench {

// The engine's steps are synced as sync says (off unless a workload measures syncing).
struct BenchSession {
  explicit BenchSession(const std::filesystem::path& home, bool trust = true,
                        platform::SyncMode sync = platform::SyncMode::Off);
  ~BenchSession();

  platform::Display display;
  platform::IdleKeyboard keys;
  platform::RecordingSound sound;
  platform::SystemClock clock;
  platform::Memory memory;
  platform::RecordingPrinter printer;
  platform::Dos dos;
  Session session;
};

// A fresh session on a folder whose files are removed first.
std::unique_ptr<BenchSession> fresh_session(const std::filesystem::path& folder, bool trust = true,
                                            platform::SyncMode sync = platform::SyncMode::Off);

}  // namespace zarn::bench
