#!/usr/bin/env bash
# In a real rxvt-unicode (Debian's, under Xvfb, keys typed with xdotool):
# - zarn --keys with its defaults: Alt with letters, digits and =, the function keys, Alt-F1,
#   Shift-F1 as Alt-F1, and F12, which rxvt sends as Shift-F2 (the stand-in list says so);
# - with meta8 (Alt sets bit 7 of the last byte): Alt-F1, Alt-F10, Alt-Up and Alt-D;
# - with the searchable-scrollback extension off, as the README's Terminals table says, Alt-S;
# - a run as a user would: the application menu's field in reverse video, the editor's F2 Ctrl
#   help (rxvt reports no held keys), text typed on a red and a blue background with Alt-T and
#   Alt-N, each checked in a screenshot.
source "$(dirname "$0")/xlib.sh"
xt_init "$1" urxvt

# rxvt-unicode NAME [OPTIONS...]: runs $TMP/NAME.sh in an 80 x 25 window titled zarn-NAME, without
# scrollbar and border, so that the window is the 80 x 25 cells.
rxvt() {
  local name=$1
  shift
  urxvt -geometry 80x25 +sb -b 0 -T "zarn-$name" "$@" -e "$TMP/$name.sh" >"$TMP/$name.err" 2>&1 &
  XT_PIDS+=($!)
  xt_use "$TMP/$name.log"
  xt_window "zarn-$name" || xt_skip "rxvt-unicode cannot start here: $(head -c 300 "$TMP/$name.err")"
}

# ---- zarn --keys with rxvt's defaults ----
xt_script keys --keys
rxvt keys
xt_wait_log "This terminal does not report the modifier state."
xt_wait_log "rxvt: F12 is Shift-F2; F10 is free"
xt_expect_key alt+d "0,32"
xt_expect_key alt+3 "0,122"
xt_expect_key alt+equal "0,131"
xt_expect_key F1 "0,59"
xt_expect_key F10 "0,68"
xt_expect_key alt+F1 "0,104"
xt_expect_key shift+F1 "0,84 -> 0,104"
xt_expect_key F12 "0,85 -> 0,105"
xt_expect_key ctrl+s "19"
grep -aqF "bytes 1b 5b 32 34 7e" "$LOG" || xt_fail "the bytes of F12 (ESC [ 2 4 ~) are not shown"
xdotool key ctrl+c
xt_wait_log "ZX-EXIT 0"

# ---- meta8: Alt sets bit 7 of the last byte of what the key sends ----
xt_script meta8 --keys
rxvt meta8 -meta8
xt_wait_log "This terminal does not report the modifier state."
xt_expect_key alt+F1 "0,104"
xt_expect_key alt+F10 "0,113"
xt_expect_key alt+Up "0,152"
xt_expect_key alt+d "0,32"
grep -aqF "bytes 1b 5b 31 31 fe" "$LOG" || xt_fail "Alt-F1 under meta8 did not come as ESC [ 1 1 0xfe"
xdotool key ctrl+c
xt_wait_log "ZX-EXIT 0"

# ---- without the searchable-scrollback extension Alt-S reaches ZARN ----
xt_script scroll --keys
rxvt scroll -pe default,-searchable-scrollback
xt_wait_log "This terminal does not report the modifier state."
xt_expect_key alt+s "0,31"
xt_expect_key a "97"
xdotool key ctrl+c
xt_wait_log "ZX-EXIT 0"

# ---- a run: the field in reverse video, the Ctrl help on F2, colours typed in the editor ----
xt_script run
rxvt run
xt_open_editor
xdotool key F2
xt_wait_log "reflow"  # the second Ctrl help line
xdotool key F2
xdotool key alt+t
xt_colours_and_leave
echo "test_rxvt: keys (meta8 too, Alt-S without searchable-scrollback), F12 as Shift-F2, the help"
echo "  on F2 and the colours of a screenshot in rxvt-unicode"
