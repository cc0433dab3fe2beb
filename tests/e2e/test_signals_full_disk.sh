#!/usr/bin/env bash
# Signals from outside: SIGINT (ZARN reads Ctrl-C as a key) ends the run in order as SIGTERM does;
# and SIGTERM or SIGHUP on a full disk, where neither the state nor a recovery file can be written, ends it
# within a second, saying so, with the text being edited on the terminal's standard error.
source "$(dirname "$0")/lib.sh"
zt_init "$1"

restart() {
  zt_tmux kill-server
  sleep 0.2
  zt_start "$@"
  zt_wait_for "Press a function key"
}

zt_start
zt_new_application
zt_send S-F9
zt_wait_for "ZT-EXIT 0"

# ---- SIGINT in the main menu: the state is saved, the status is that of the signal ----
restart
kill -INT "$(zt_zarn_pid)"
zt_wait_for "ZT-EXIT 130" 2
zt_wait_for "zarn: ended by SIGINT: the application state was saved"

# ---- SIGTERM in the editor on a full disk ----
restart -f 0
zt_send F1
zt_wait_for "Mode:<EDIT>"
zt_send -l "Written on a full disk"
zt_send Enter
zt_send -l "and kept all the same"
zt_wait_for "and kept all the same"
kill -TERM "$(zt_zarn_pid)"
zt_wait_for "ZT-EXIT 143" 1
zt_wait_for "the application state could not be saved (DISK FULL"
zt_wait_for "so here it is:"
history=$(zt_history)
case "$history" in
  *$'Written on a full disk\nand kept all the same'*) ;;
  *) zt_fail "the text being edited is not on the terminal" ;;
esac
[ ! -e "$ZARN_HOME/RECOV001.TXT" ] || zt_fail "a recovery file was written on a full disk"
"$ZT_BIN" --check "$ZARN_HOME/BOOKS.T22" >/dev/null || zt_fail "BOOKS.T22 is not sound after the end"

# ---- SIGHUP (a closed window) in the main menu on a full disk: it ends too, within a second ----
restart -f 0
kill -HUP "$(zt_zarn_pid)"
zt_wait_for "ZT-EXIT 129" 1
zt_wait_for "the application state could not be saved (DISK FULL"
"$ZT_BIN" --check "$ZARN_HOME/BOOKS.T22" >/dev/null || zt_fail "BOOKS.T22 is not sound after SIGHUP"
echo "signals on a full disk: ok"
