// The services of a run without a terminal: the in-memory screen, a key script, recorded sound and
// printer output, a settable clock and memory. The files (Dos) are the user's of these to give.
// Header only, so that tools without the test framework (the fuzz targets) use it too.
#pragma once

#include "platform/platform.h"

namespace zarn::test {

struct OfflineServices {
  platform::Display display;
  platform::ScriptKeyboard keys;
  platform::RecordingSound sound;
  platform::FixedClock clock{{1990, 3, 15, 10, 30, 0}};
  platform::Memory memory;
  platform::RecordingPrinter printer;
  platform::Platform platform_on(platform::Dos& dos) {
    return {display, keys, dos, sound, clock, memory, printer};
  }
};

}  // namespace zarn::test
