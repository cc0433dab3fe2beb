// The editor's stand-ins for keys that a terminal cannot always deliver: a legacy terminal sends
// Ctrl-I as Tab and Ctrl-M as Return, and only some terminals report Ctrl or Alt held on its own
// (which shows the key help on rows 24-25). The stand-ins work in every terminal; `zarn --keys`
// lists them.
#pragma once

#include <string_view>

#include "platform/keyboard.h"

namespace zarn::editor {

inline constexpr int kCtrlIStandIn = 14;                      // Ctrl-N
inline constexpr int kCtrlMStandIn = 5;                       // Ctrl-E
inline constexpr int kCtrlHelpKey = platform::scan::kF1 + 1;  // F2
inline constexpr int kAltHelpKey = platform::scan::kF1 + 2;   // F3

// The editor's entries of the stand-in list that `zarn --keys` prints after the keyboard's own
// (platform::kStandIns): the key to press, the key it stands for, where and why.
struct KeyStandIn {
  std::string_view press;
  std::string_view stands_for;
  std::string_view where;
};

inline constexpr KeyStandIn kKeyStandIns[] = {
    {"Ctrl-N", "Ctrl-I (insert lines)", "editor: Ctrl-I comes as Tab"},
    {"Ctrl-E", "Ctrl-M (set a margin)", "editor: Ctrl-M comes as Return"},
    {"F2", "holding Ctrl (help)", "editor: held keys not reported"},
    {"F3", "holding Alt (help)", "editor: held keys not reported"},
};

}  // namespace zarn::editor
