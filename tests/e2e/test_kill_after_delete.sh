#!/usr/bin/env bash
# ZARN killed with SIGKILL just after it deleted the current thought its saved state names (the
# state is saved only when the application is left): zarn --check finds the file sound, and the
# next start opens it without a word about reset values, with no current thought. In every
# ZARN_SYNC mode.
source "$(dirname "$0")/lib.sh"
zt_init "$1"

# A new start in the given sync mode (after the pane's zarn has ended).
restart() {
  zt_tmux kill-server
  sleep 0.2
  zt_start -e "ZARN_SYNC=$1"
  zt_wait_for "Press a function key"
}

first=1
for sync in normal off full; do
  if [ "$first" = 1 ]; then
    zt_start -e "ZARN_SYNC=$sync"
    zt_new_application
    first=0
  else
    restart "$sync"
  fi
  # A thought, current when the application is left: the saved state names it.
  zt_new_thought "Deleted just before a kill ($sync)"
  zt_leave_categorizing
  zt_send S-F9
  zt_wait_for "ZT-EXIT 0"
  restart "$sync"
  zt_send S-F3
  zt_wait_for "Confirm (Y/N)...?"
  zt_send Y
  zt_wait_cell 22 25 "***** THOUGHT DELETED *****"
  pid=$(zt_zarn_pid) || zt_fail "no zarn process to kill"
  kill -KILL "$pid"
  zt_wait_for "ZT-EXIT"
  zt_check_file "$ZARN_HOME/BOOKS.T22" "" "after the kill ($sync)" "unreachable"
  # Started again: nothing to tell, and no current thought.
  restart "$sync"
  if zt_screen | grep -q "were reset"; then zt_fail "the start says values were reset ($sync)"; fi
  zt_send S-F3
  zt_wait_for "NO CURRENT THOUGHT"
  zt_send S-F9
  zt_wait_for "ZT-EXIT 0"
  zt_check_file "$ZARN_HOME/BOOKS.T22" "" "after the new start ($sync)" "unreachable"
done
echo "kill after delete: ok"
