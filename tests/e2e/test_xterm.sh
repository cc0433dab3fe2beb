#!/usr/bin/env bash
# In a real xterm (Debian's, with its default settings, under Xvfb, keys typed with xdotool):
# `zarn --keys` has xterm send ESC for Meta while it runs, so that Alt-D arrives as Alt-D (0,32)
# and Alt-3 as Alt-3 (0,122) instead of the Latin-1 characters xterm's default sends (and Alt-3
# was lost); Alt-=, Ctrl-S and Ctrl-Q arrive too. After it ends, xterm's Meta mode is reset again.
# Then a run as a user would: the name field of the application menu in reverse video (checked in a
# screenshot); in the editor Alt-D opens the alternate-key screen and Alt-3 types
# alternate key 3, which is stored with the thought.
source "$(dirname "$0")/xlib.sh"
xt_init "$1" xterm

# In the xterm: zarn --keys, then a query of the Meta mode (DECRQM 1036) once it has ended, whose
# answer the xterm log shows. The log holds everything written to the xterm.
cat >"$TMP/run.sh" <<SH
#!/bin/sh
export ZARN_HOME='$TMP/home'
'$BIN' --keys
echo "ZX-EXIT \$?"
stty raw -echo min 0 time 10
printf '\033[?1036\$p'
answer=\$(dd bs=64 count=1 2>/dev/null | od -An -tx1 | tr -d ' \n')
stty sane
echo
echo "ZX-ANSWER \$answer"
echo ZX-QUERIED
sleep 60
SH
chmod +x "$TMP/run.sh"
title="zarn-xterm-$$"
xterm -T "$title" -geometry 80x25 -l -lf "$TMP/log" -e "$TMP/run.sh" &
XT_PIDS+=($!)
XTERM_PID=$!

xt_use "$TMP/log"
xt_wait_log "This terminal"
xt_window "$title" || xt_fail "the xterm window did not come"

xt_expect_key alt+d "0,32"
xt_expect_key alt+3 "0,122"
xt_expect_key alt+equal "0,131"
xt_expect_key alt+minus "0,130"
xt_expect_key ctrl+s "19"
xt_expect_key ctrl+q "17"
xt_expect_key a "97"
xdotool key ctrl+c
xt_wait_log "ZX-QUERIED"
grep -aq "ZX-EXIT 0" "$TMP/log" || xt_fail "zarn --keys did not end with status 0"
grep -aqF $'\e[?1036h' "$TMP/log" || xt_fail "zarn did not set the Meta mode"
# "ESC [ ? 1036 ; 2 $ y": reset, as xterm's default has it.
grep -aq "ZX-ANSWER 1b5b3f313033363b322479" "$TMP/log" || xt_fail "the Meta mode was not reset at the end"

# ---- the editor: Alt-D opens the alternate-key screen, Alt-3 types alternate key 3 ----
kill "$XTERM_PID" 2>/dev/null || true
cat >"$TMP/run2.sh" <<SH
#!/bin/sh
export ZARN_HOME='$TMP/home'
'$BIN'
echo "ZX-EXIT \$?"
sleep 60
SH
chmod +x "$TMP/run2.sh"
# Without a border the window is the 80 x 25 cells, as the screenshot's cells are taken.
xterm -T "$title-2" -geometry 80x25 -b 0 -l -lf "$TMP/log2" -e "$TMP/run2.sh" &
XT_PIDS+=($!)
xt_use "$TMP/log2"
xt_window "$title-2" || xt_fail "the second xterm window did not come"
xt_open_editor
xdotool key alt+d
xt_wait_log "ALTERNATE KEY VALUES:"
xt_wait_log "KEY 3"
xt_mark
xdotool key Return  # no key to change: back to the editor
xt_wait_log "EDIT>"
# X, alternate key 3 (by default the box corner of code 217), Y; then store the thought.
xt_mark
xdotool key X alt+3 Y
xt_wait_log "┘"
xt_mark
xdotool key Escape
xt_wait_log "Confirm (Y/N)...?"
xdotool key y
xt_wait_log "Dated"  # the categorizing screen: nothing to categorize
xdotool key Escape
sleep 0.5
xdotool key shift+F9
xt_wait_log "ZX-EXIT 0"
# The stored line: a segment of attribute 3 holding X, code 217 and Y.
od -An -tx1 -v "$TMP/home/BOOKS.T22" | tr -d ' \n' | grep -q "58d959" ||
  xt_fail "the thought in BOOKS.T22 does not hold X, code 217 (alternate key 3) and Y"
echo "test_xterm: Alt-D, Alt-3, Alt-=, Ctrl-S and Ctrl-Q reach zarn in a real xterm; Alt-D opens the"
echo "  alternate-key screen and Alt-3 types alternate key 3 in the editor"
