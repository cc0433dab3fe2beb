// The session of a command that does the utility module's work without its screen (zarn import,
// zarn export): the shell session with the text encoding of ZARN_TEXT_ENCODING, the module's
// screen kept in memory, and the application the command names.
#pragma once

#include <optional>
#include <string>

#include "apps/shell_session.h"
#include "engine/record_manager.h"
#include "screen/screen.h"

namespace zarn::app {

struct UtilityCommandSession {
  explicit UtilityCommandSession(const std::optional<std::string>& app_name,
                                 platform::Printer* printer = nullptr);

  ShellSession shell;
  Session& s;
  engine::RecordManager rm;
  screen::Screen scr;
  ChosenApp app;
};

}  // namespace zarn::app
