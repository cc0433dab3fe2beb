// The platform services a session runs on, bundled.
#pragma once

#include "platform/display.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/services.h"

namespace zarn::platform {

struct Platform {
  Display& display;
  Keyboard& keyboard;
  Dos& dos;
  Sound& sound;
  Clock& clock;
  Memory& memory;
  Printer& printer;
};

}  // namespace zarn::platform
