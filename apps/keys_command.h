// `zarn --keys`: a diagnostic that lists the stand-ins for keys terminals or desktops keep, then
// shows, one line per key, the key report the terminal's bytes
// decode to (decimal codes: Return "13", F1 "0,59"), the alternative it stands for when one
// applies (" -> 0,104"), and the modifier state when the terminal reports it ("  [Ctrl]"). Lines
// of their own show modifier presses and releases under the kitty keyboard protocol. Ctrl-C
// ends it. The terminal is in raw mode meanwhile and restored on every way out.
#pragma once

namespace zarn::app {

int run_keys_command();

}  // namespace zarn::app
