#!/usr/bin/env bash
# A screen holding the codes 0-31 and 127 (the test screen of `zarn --show-codes`) leaves the
# terminal's state alone: in a pane larger than 80 x 25 the layout is exactly the grid, the cursor
# is where the screen puts it, no bell rang, the title is unchanged; after Esc, SIGTERM or a crash
# the terminal is back in its normal modes on the main screen. A terminal smaller than 80 x 25
# shows a notice until it is enlarged.
source "$(dirname "$0")/lib.sh"
zt_init "$1"

modes='#{alternate_on},#{cursor_flag},#{insert_flag},#{wrap_flag},#{origin_flag},#{keypad_cursor_flag},#{keypad_flag},#{mouse_any_flag},#{scroll_region_upper},#{scroll_region_lower}'
normal_modes="0,1,0,1,0,0,0,0,0,29"

# The screen while the grid is shown.
check_layout() {
  local r line
  [ "$(zt_row 1)" = "Character codes: row = high hex digit, column = low hex digit.   Esc ends." ] ||
    zt_fail "row 1 changed: $(zt_row 1)"
  [ "$(zt_row 2)" = "    0 1 2 3 4 5 6 7 8 9 A B C D E F" ] || zt_fail "row 2 changed: $(zt_row 2)"
  for r in $(seq 3 18); do
    line=$(zt_row "$r")
    # Column 2 holds the high digit, and the 16 glyphs end at column 35.
    [ "${line:1:1}" = "$(printf '%X' $((r - 3)))" ] || zt_fail "row $r starts wrong: $line"
    [ "${#line}" -eq 35 ] || zt_fail "row $r is ${#line} columns wide, not 35: $line"
  done
  [ -z "$(zt_row 19)" ] || zt_fail "row 19 not empty: $(zt_row 19)"
  for r in $(seq 22 30); do
    [ -z "$(zt_row "$r")" ] || zt_fail "row $r not empty: $(zt_row "$r")"
  done
  local state
  state=$(zt_format '#{cursor_x},#{cursor_y},#{alternate_on},#{cursor_flag},#{window_bell_flag},#{pane_width}x#{pane_height}')
  [ "$state" = "0,24,1,1,0,100x30" ] || zt_fail "terminal state while shown: $state (want 0,24,1,1,0,100x30)"
  [ "$(zt_format '#{pane_title}')" = "$title" ] || zt_fail "title changed to $(zt_format '#{pane_title}')"
}

# The terminal once zarn has ended with status $1.
check_restored() {
  zt_wait_for "ZT-EXIT $1"
  [ "$(zt_row 1)" = "ZT-BEFORE" ] || zt_fail "main screen not restored: row 1 is $(zt_row 1)"
  [ "$(zt_format "$modes")" = "$normal_modes" ] || zt_fail "modes after exit $1: $(zt_format "$modes")"
  # The cursor is on the line after the last one written (the shell may report the signal).
  local lines
  lines=$(zt_screen | sed '/^$/d' | wc -l)
  [ "$(zt_format '#{cursor_x},#{cursor_y}')" = "0,$lines" ] ||
    zt_fail "cursor after exit: $(zt_format '#{cursor_x},#{cursor_y}')"
}


# Normal end with Esc.
zt_start -x 100 -y 30 -- --show-codes
title=$(zt_format '#{host}')
zt_wait_for "Esc ends"
check_layout
zt_send Escape
check_restored 0
zt_tmux kill-server

# SIGTERM and a crash (SIGSEGV) restore the terminal too, and still end with that signal.
for sig in TERM SEGV; do
  zt_start -x 100 -y 30 -- --show-codes
  zt_wait_for "Esc ends"
  pid=$(zt_zarn_pid) || zt_fail "zarn process not found"
  kill "-$sig" "$pid"
  status=$((128 + $(kill -l "$sig")))
  check_restored "$status"
  zt_tmux kill-server
done

# Too small a terminal: a notice until it is resized; smaller again, the notice again.
zt_start -x 60 -y 20 -- --show-codes
zt_wait_for "ZARN needs a terminal of at least 80 x 25; this one is 60 x 20."
zt_wait_for "Please enlarge it."
zt_tmux resize-window -t zt -x 100 -y 30
zt_wait_for "Esc ends"
check_layout
zt_tmux resize-window -t zt -x 79 -y 30
zt_wait_for "this one is 79 x 30"
zt_tmux resize-window -t zt -x 100 -y 30
zt_wait_for "Esc ends"
check_layout
zt_send Escape
check_restored 0
echo "test_controls: terminal state kept and restored"
