// The editor's stand-ins for keys that a terminal cannot always deliver: a legacy terminal sends
// Ctrl-I as Tab and Ctrl-M as Return, and only some terminals report Ctrl or Alt held on its own
// (which shows the key help on rows 24-25). The stand-ins work in every terminal; `zarn --keys`
// lists them.
#pragma once

#include <string_view>

#include "platform/keyboard.h"

namespace zarn::editor {

inline constexpr int kCtrlIStandIn = 14;                        // Ctrl-N
inline constexpr int kCtrlMStandIn = 5;                         // Ctrl-E
inline constexpr int kCtrlHelpKey = platform::scan::kF1 + 1;    // F2
inline constexpr int kAltHelpKey = platform::scan::kF1 + 2;     // F3

struct KeyStandIn {
  std::string_view key;
  std::string_view stands_for;
};

inline constexpr KeyStandIn kKeyStandIns[] = {
    {"Ctrl-N", "Ctrl-I (insert lines), which most terminals send as Tab"},
    {"Ctrl-E", "Ctrl-M (set a margin), which most terminals send as Return"},
    {"F2", "shows or hides the Ctrl key help, where the terminal does not report Ctrl held"},
    {"F3", "shows or hides the Alt key help and the alternate key values, likewise for Alt"},
};

}  // namespace zarn::editor
