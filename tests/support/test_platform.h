// Test doubles for a whole session: the in-memory screen, a key script, recorded sound and printer
// output, a settable clock and memory, and a temporary home folder with drives A, B and C.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "kernel/session.h"
#include "platform/platform.h"

namespace zarn::test {

// A fresh temporary folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct TestPlatform {
  TestPlatform();
  platform::Display display;
  platform::ScriptKeyboard keys;
  platform::RecordingSound sound;
  platform::FixedClock clock{{1990, 3, 15, 10, 30, 0}};
  platform::Memory memory;
  platform::RecordingPrinter printer;
  TempDir home;
  platform::Dos dos;
  platform::Platform platform() { return {display, keys, dos, sound, clock, memory, printer}; }
};

// The host path of a file in tests/fixtures.
std::filesystem::path fixture(std::string_view name);

// A session on a test platform.
struct TestSession {
  TestSession() : session(pf.platform()) {}
  TestPlatform pf;
  Session session;
  HandoverBlock& block() { return session.block; }
  // Row r of the screen, trailing blanks removed.
  std::string row(int r) const;
};

}  // namespace zarn::test
