#!/usr/bin/env bash
# zarn --reorganize killed with SIGKILL while it shows its result, with a work file left on the
# drive as a run killed before its end leaves it: the next start tidies what was left, the file is
# sound, and the next reorganization runs through (a draft's journal left behind was replayed into
# the next draft, which failed with system error 1022).
source "$(dirname "$0")/lib.sh"
zt_init "$1"
FIXTURE=${2:?usage: $0 PATH-TO-ZARN PATH-TO-ZARN-TEST-FIXTURE}

kept=$("$FIXTURE" "$ZARN_HOME") || zt_fail "the fixture maker failed"

reorganize() {
  zt_start -- --reorganize
  zt_wait_for "Application     Work drive"
  zt_send C
  zt_wait_for "Press RETURN to begin rebuild, else ESC..."
  zt_send Enter
  zt_wait_for "*** BOOKS.T22 REBUILT.  Press RETURN.." 30
}

reorganize
kill -KILL "$(zt_zarn_pid)"
zt_wait_for "ZT-EXIT"
zt_tmux kill-server
sleep 0.2
echo "a work file of a run killed earlier" >"$ZARN_HOME/C/WORK.ORG"
"$ZT_BIN" --check "$ZARN_HOME/BOOKS.T22" | grep -q "$kept thoughts" ||
  zt_fail "the file is not sound with its $kept thoughts after the kill"

# The next start tidies what the reorganizations left.
zt_start
zt_wait_for "MAIN MENU"
left=$(cd "$ZARN_HOME" && ls -d ./*REORG-DRAFT* ./C/WORK.ORG ./C/*REORG-DRAFT* 2>/dev/null || true)
[ -z "$left" ] || zt_fail "left after the start: $left"
zt_send S-F9
zt_wait_for "ZT-EXIT 0"
zt_tmux kill-server
sleep 0.2

reorganize
zt_send Enter
zt_wait_for "MAIN MENU"
zt_send S-F9
zt_wait_for "ZT-EXIT 0"
"$ZT_BIN" --check "$ZARN_HOME/BOOKS.T22" | grep -q "$kept thoughts" ||
  zt_fail "the file is not sound with its $kept thoughts after the second reorganization"
echo "reorganize killed: ok"
