#!/usr/bin/env bash
# A new user's first run: ZARN on a fresh home, an application named and created, the main menu
# reached, ZARN left with Alt-F9 (its Shift-F9 stand-in), and a second start that lands in the
# same application.
source "$(dirname "$0")/lib.sh"
zt_init "$1"

zt_start
zt_wait_for "APPLICATIONS"
[ -f "$ZARN_HOME/ZRN20.DB" ] || zt_fail "no dictionary was created"
[ -f "$ZARN_HOME/ZARN-SCR.T22" ] || zt_fail "no screen-form database was created"
"$ZT_BIN" --check "$ZARN_HOME/ZARN-SCR.T22" >/dev/null || zt_fail "zarn --check fails on ZARN-SCR.T22"

zt_send B O O K S Enter
zt_send Enter
zt_send M Y Space B O O K S Enter
zt_send Escape
zt_wait_for "BOOKS is a new application."
zt_wait_for "OK to Create (Y/N)..?"
zt_send Enter
zt_wait_for "MAIN MENU"
zt_row 1 | grep -q "ZARN    BOOKS" || zt_fail "row 1 does not name the application"
[ -f "$ZARN_HOME/BOOKS.T22" ] || zt_fail "BOOKS.T22 was not created"

zt_send S-F9
zt_wait_for "ZT-EXIT 0"
"$ZT_BIN" --check "$ZARN_HOME/BOOKS.T22" >/dev/null || zt_fail "zarn --check fails on BOOKS.T22"
scr_stamp=$(stat -c %Y "$ZARN_HOME/ZARN-SCR.T22")

# Start again: the same application opens at once, and the installation files are reused.
zt_tmux kill-server
sleep 0.2
zt_start
zt_wait_for "MAIN MENU"
zt_row 1 | grep -q "ZARN    BOOKS" || zt_fail "the second start is not in BOOKS"
[ "$(stat -c %Y "$ZARN_HOME/ZARN-SCR.T22")" = "$scr_stamp" ] || zt_fail "ZARN-SCR.T22 was rebuilt"
zt_send S-F9
zt_wait_for "ZT-EXIT 0"
echo "first run: ok"
