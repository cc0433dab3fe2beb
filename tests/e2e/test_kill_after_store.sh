#!/usr/bin/env bash
# ZARN killed with SIGKILL right after a new thought is confirmed: the next start opens the
# application, the thought is there wholly or not at all, and zarn --check finds the file sound
# (a journal left by the killed run is replayed first, and --check says so).
source "$(dirname "$0")/lib.sh"
zt_init "$1"

# A new start (after the pane's zarn has ended).
restart() {
  zt_tmux kill-server
  sleep 0.2
  zt_start
  zt_wait_for "Press a function key"
}

# The store confirmed, then SIGKILL.
store_and_kill() {
  zt_new_thought "$1"
  pid=$(zt_zarn_pid) || zt_fail "no zarn process to kill"
  kill -KILL "$pid"
  zt_wait_for "ZT-EXIT"
}

zt_start
zt_new_application
store_and_kill "A thought stored just before a kill"

zt_check_file "$ZARN_HOME/BOOKS.T22" "(0 thoughts|1 thought)" "after the kill" "zarn --check counts neither 0 nor 1 thought"
[ ! -e "$ZARN_HOME/BOOKS.T22J" ] || zt_fail "the journal is still there after zarn --check"

# A journal left behind is replayed by --check, which says so.
restart
store_and_kill "Another one"
if [ -e "$ZARN_HOME/BOOKS.T22J" ]; then
  zt_check_file "$ZARN_HOME/BOOKS.T22" "from the journal" "on the journal" "zarn --check does not say it replayed the journal"
fi

# The next start opens the application; the file stays sound.
restart
zt_send S-F9
zt_wait_for "ZT-EXIT 0"
zt_check_file "$ZARN_HOME/BOOKS.T22" "(1 thought|2 thoughts)" "after the new start" "zarn --check counts neither 1 nor 2 thoughts"
echo "kill after store: ok"
