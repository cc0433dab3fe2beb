// A platform for a session on a folder of one's choosing, for the benchmarks and the fixture
// maker: an in-memory screen, a key script, recorded sound and printer output, the system clock,
// and the DOS drives of the home folder.
#pragma once

#include <filesystem>

#include "kernel/session.h"
#include "platform/platform.h"

namespace zarn::test {

struct FolderPlatform {
  explicit FolderPlatform(const std::filesystem::path& home) : dos(home) {}
  platform::Platform platform() { return {display, keys, dos, sound, clock, memory, printer}; }

  platform::Display display;
  platform::ScriptKeyboard keys;
  platform::RecordingSound sound;
  platform::SystemClock clock;
  platform::Memory memory;
  platform::RecordingPrinter printer;
  platform::Dos dos;
};

}  // namespace zarn::test
