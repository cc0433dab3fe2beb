#!/usr/bin/env bash
# In a real kitty (Debian's, under Xvfb with software OpenGL, keys typed with xdotool), which
# speaks the kitty keyboard protocol:
# - zarn --keys: Alt with letters, digits and =, the function keys with Alt and Shift, F12 as F10,
#   Ctrl-S, each with the modifiers kitty reports, and the presses and releases of Ctrl and Alt;
# - a run as a user would: the application menu's field in reverse video, the editor's Ctrl and
#   Alt help while the key is held (and gone when it is let go), text typed on a red and a blue
#   background with Alt-T and Alt-N, each checked in a screenshot.
source "$(dirname "$0")/xlib.sh"
xt_init "$1" kitty

# kitty NAME: runs $TMP/NAME.sh in a window of 80 x 25 cells without padding, titled zarn-NAME.
run_kitty() {
  local name=$1
  LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE -o linux_display_server=x11 \
    -o initial_window_width=80c -o initial_window_height=25c -o window_padding_width=0 \
    -o remember_window_size=no -o enable_audio_bell=no -T "zarn-$name" "$TMP/$name.sh" \
    >"$TMP/$name.err" 2>&1 &
  XT_PIDS+=($!)
  xt_use "$TMP/$name.log"
  xt_window "zarn-$name" 20 || xt_skip "kitty cannot start here: $(head -c 300 "$TMP/$name.err")"
}

# ---- zarn --keys ----
xt_script keys --keys
run_kitty keys
xt_wait_log "This terminal reports the modifier state (kitty keyboard protocol)."
xt_expect_key alt+d "0,32  [Alt]"
xt_expect_key alt+3 "0,122  [Alt]"
xt_expect_key alt+equal "0,131  [Alt]"
xt_expect_key F1 "0,59  [none]"
xt_expect_key F10 "0,68  [none]"
xt_expect_key alt+F1 "0,104  [Alt]"
xt_expect_key shift+F1 "0,84 -> 0,104  [Shift]"
xt_expect_key F12 "0,134 -> 0,68  [none]"
xt_expect_key ctrl+s "19  [Ctrl]"
xt_mark
xdotool keydown ctrl
xt_wait_log "[Ctrl]"
xt_mark
xdotool keyup ctrl
xt_wait_log "[none]"
xdotool key ctrl+c
xt_wait_log "ZX-EXIT 0"

# ---- a run: the field in reverse video, the held-key help, colours typed in the editor ----
xt_script run
run_kitty run
xt_open_editor
xdotool keydown ctrl
xt_wait_log "reflow"  # the second Ctrl help line, shown while Ctrl is held
xt_mark
xdotool keyup ctrl
xt_wait_log "[24;1H                    "  # the help rows cleared
xt_mark
xdotool keydown alt
xt_wait_log "repeat"  # the Alt help line
xdotool key t
xdotool keyup alt
xt_colours_and_leave
echo "test_kitty: keys with the modifiers kitty reports, the help while Ctrl or Alt is held, and"
echo "  the colours of a screenshot in kitty"
