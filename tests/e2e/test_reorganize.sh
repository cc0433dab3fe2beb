#!/usr/bin/env bash
# Reorganizing as a user would: an application that has been in use (thoughts deleted and texts
# rewritten, made by the fixture maker), zarn --reorganize, the form with the application's name,
# the work drive and the confirmation, the count of thoughts rebuilt and the result, then the
# launcher's main menu in the same run. Afterwards the file is smaller, zarn --check finds it
# sound with every thought kept, and WORK.ORG is gone. Before that, the two refusals: another run
# holding the lock, and a home with no current application.
source "$(dirname "$0")/lib.sh"
zt_init "$1"
FIXTURE=${2:?usage: $0 PATH-TO-ZARN PATH-TO-ZARN-TEST-FIXTURE}

# zarn --reorganize, expected to refuse WHEN with exit status 1 and a message holding TEXT.
expect_refusal() {
  local when=$1 text=$2 out rc
  set +e
  out=$("$ZT_BIN" --reorganize 2>&1)
  rc=$?
  set -e
  [ "$rc" -eq 1 ] || zt_fail "--reorganize $when exits $rc, not 1: $out"
  echo "$out" | grep -qF "$text" || zt_fail "--reorganize $when says: $out"
}

expect_refusal "on an empty home" "cannot reorganize: there is no current application"

# ---- an application in use ----
kept=$("$FIXTURE" "$ZARN_HOME") || zt_fail "the fixture maker failed"
size_before=$(stat -c %s "$ZARN_HOME/BOOKS.T22")
"$ZT_BIN" --check "$ZARN_HOME/BOOKS.T22" | grep -q "deleted" || zt_fail "the fixture has no deleted thoughts"

# ---- refused: another run holds the lock ----
zt_start
zt_wait_for "MAIN MENU"
expect_refusal "beside a running ZARN" "another ZARN is already running"
zt_send S-F9
zt_wait_for "ZT-EXIT 0"
zt_tmux kill-server
sleep 0.2

# ---- zarn --reorganize ----
zt_start -- --reorganize
zt_wait_for "REORGANIZE"
zt_wait_for "Application     Work drive"
[ "$(zt_row 10 | cut -c24-28)" = "BOOKS" ] || zt_fail "row 10 does not show BOOKS at column 24"
# BOOKS has no drive, so none is proposed; C is typed, and taken at once.
zt_send C
zt_wait_for "Press RETURN to begin rebuild, else ESC..."
zt_send Enter
zt_wait_for "*** BOOKS.T22 REBUILT.  Press RETURN.." 30
count=$(zt_row 17 | cut -c39-45 | tr -d ' ')
[ "$count" = "$kept" ] || zt_fail "row 17 counts \"$count\" thoughts rebuilt, not $kept"
[ ! -e "$ZARN_HOME/C/WORK.ORG" ] || zt_fail "WORK.ORG is still on drive C"
zt_send Enter

# ---- the launcher goes on in the same run ----
zt_wait_for "MAIN MENU"
zt_row 1 | grep -q "BOOKS" || zt_fail "the main menu is not on BOOKS"
zt_send S-F9
zt_wait_for "ZT-EXIT 0"

size_after=$(stat -c %s "$ZARN_HOME/BOOKS.T22")
[ "$size_after" -lt "$size_before" ] || zt_fail "BOOKS.T22 did not get smaller: $size_before -> $size_after bytes"
zt_check_file "$ZARN_HOME/BOOKS.T22" " $kept thoughts, 0 deleted" "after reorganizing" "zarn --check does not find $kept thoughts and none deleted"
ls "$ZARN_HOME" | grep -q "DRAFT" && zt_fail "a draft is left in ZARN_HOME: $(ls "$ZARN_HOME")"
echo "reorganize: ok ($size_before -> $size_after bytes)"
