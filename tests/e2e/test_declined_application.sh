#!/usr/bin/env bash
# Help at "OK to Create (Y/N)..?", then the creation declined: the application menu and its help
# still work, and the next application created gets its own thought. Both files are checked
# afterwards: the thought is in PTWO.T22, PONE.T22 is a sound, empty (still new) application, and
# a new start opens PTWO with its thought instead of calling it new.
source "$(dirname "$0")/lib.sh"
zt_init "$1"

# Row N with trailing blanks removed.
row() { zt_row "$1" | sed 's/ *$//'; }

zt_start
zt_wait_for "APPLICATIONS"

# ---- PONE: help at the question, then "n" ----
zt_send P O N E Enter Enter Escape
zt_wait_for "PONE is a new application."
zt_wait_for "OK to Create (Y/N)..?"
zt_send F10
zt_wait_for "HELP: CREATE"
zt_send Escape
zt_wait_gone "HELP: CREATE"
zt_wait_for "OK to Create (Y/N)..?"
zt_send n

# The menu is drawn whole again: its frame from row 3, PONE on row 8.
zt_wait_for "APPLICATIONS"
for r in 3 4 5 6 7; do
  [ -n "$(row "$r")" ] || zt_fail "row $r of the application menu is blank after the decline"
done
row 8 | grep -q "PONE" || zt_fail "row 8 does not show PONE"
zt_send F10
zt_wait_for "HELP: APPLICATION"
zt_send Escape
zt_wait_gone "HELP: APPLICATION"
zt_wait_for "APPLICATIONS"

# ---- PTWO: created, a thought stored, ZARN left ----
zt_send Down
zt_send P T W O Enter Enter Escape
zt_wait_for "PTWO is a new application."
zt_send Y
zt_wait_for "MAIN MENU"
zt_row 1 | grep -q "ZARN    PTWO" || zt_fail "row 1 does not name PTWO"
zt_send F1
zt_wait_for "Mode:<EDIT>"
zt_send -l "A thought of PTWO"
zt_store_text
zt_leave_categorizing
zt_send S-F9
zt_wait_for "ZT-EXIT 0"

zt_check_file "$ZARN_HOME/PTWO.T22" "1 thought," "on PTWO.T22" "PTWO.T22 does not hold the thought"
zt_check_file "$ZARN_HOME/PONE.T22" "1 record, 0 thoughts" "on PONE.T22" "PONE.T22 is not an empty application"
"$ZT_BIN" --check "$ZARN_HOME/ZARN-SCR.T22" >/dev/null || zt_fail "zarn --check fails on ZARN-SCR.T22"

# ---- a new start: PTWO opens at once, its thought current ----
zt_tmux kill-server
sleep 0.2
zt_start
zt_wait_for "MAIN MENU"
zt_row 1 | grep -q "ZARN    PTWO" || zt_fail "the new start is not in PTWO"
zt_send F7
zt_wait_for "CATEGORIZATIONS"
row 3 | grep -q "A thought of PTWO" || zt_fail "F7 does not show PTWO's thought"
zt_send Escape
zt_wait_for "Press a function key"
zt_send S-F9
zt_wait_for "ZT-EXIT 0"
echo "declined application: ok"
