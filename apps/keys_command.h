// `zarn --keys`: a diagnostic that lists the stand-ins for keys terminals or desktops keep (as
// they hold in this terminal: rxvt sends F12 as Shift-F2), then shows, one line per key, the key
// report the terminal's bytes decode to (decimal codes: Return "13", F1 "0,59"), the alternative
// it stands for when one applies (" -> 0,104"), the modifier state when the terminal reports it
// ("  [Ctrl]"), and the bytes that came ("  bytes 1b 4f 50"). Lines of their own show modifier
// presses and releases under the kitty keyboard protocol. The first Latin-1 character that may be
// an Alt key sent with bit 7 set (xterm's default behind tmux) brings a note on how to have Alt
// sent as ESC, or read with ZARN_LATIN1_ALT=on. Ctrl-C ends it. The terminal is in raw mode
// meanwhile and restored on every way out.
#pragma once

namespace zarn::app {

int run_keys_command();

}  // namespace zarn::app
