#!/usr/bin/env bash
# What ZARN does with the terminal it owns, in tmux: a terminal that cannot place the cursor is
# refused with a plain message; flow control is off while ZARN runs (Ctrl-S and Ctrl-Q are keys)
# and back after; keys typed while the terminal is too small are dropped, not acted on unseen;
# SIGTERM and SIGHUP in the editor keep the text in a recovery file and the application state,
# and the next start names the file.
source "$(dirname "$0")/lib.sh"
zt_init "$1"

flow_control() { stty -F "$(zt_format '#{pane_tty}')" -a | tr ' ' '\n' | grep -x -- '-\?ixon'; }

# ---- TERM=dumb: a plain message, status 1, nothing written to ZARN_HOME ----
zt_start -e TERM=dumb
zt_wait_for "ZT-EXIT 1"
zt_wait_for "zarn: the terminal type dumb cannot place the cursor"
[ -z "$(ls -A "$ZARN_HOME")" ] || zt_fail "a refused start wrote to ZARN_HOME: $(ls -A "$ZARN_HOME")"
zt_tmux kill-server

# ---- the first run: flow control off while ZARN runs ----
zt_start
zt_wait_for "APPLICATIONS"
[ "$(flow_control)" = "-ixon" ] || zt_fail "flow control is on while ZARN runs: $(flow_control)"

# ---- too small: keys are dropped; at 80 x 25 again the menu is as it was ----
zt_tmux resize-window -t zt -x 60 -y 20
zt_wait_for "this one is 60 x 20"
zt_send B O O K S Enter Enter Escape
sleep 0.5
zt_tmux resize-window -t zt -x 80 -y 25
zt_wait_for "APPLICATIONS"
case "$(zt_screen)" in *BOOKS*) zt_fail "keys typed while the screen could not be seen were acted on" ;; esac
[ "$(zt_format '#{cursor_y},#{cursor_x}')" = "7,2" ] || zt_fail "the cursor moved: $(zt_format '#{cursor_y},#{cursor_x}')"

# ---- an application, the editor, and SIGTERM while typing ----
zt_new_application BOOKS
zt_send F1
zt_wait_for "Mode:<EDIT>"
zt_send -l "Kept when the window closes"
zt_send Enter
zt_send -l "and the line under the cursor too"
zt_wait_for "and the line under the cursor too"
pid=$(zt_zarn_pid) || zt_fail "zarn process not found"
kill -TERM "$pid"
zt_wait_for "ZT-EXIT 143"
zt_wait_for "zarn: ended by SIGTERM: the application state was saved; the text being edited"
[ "$(flow_control)" = "ixon" ] || zt_fail "flow control not back after ZARN: $(flow_control)"
[ "$(cat "$ZARN_HOME/RECOV001.TXT")" = $'Kept when the window closes\r\nand the line under the cursor too\r' ] ||
  zt_fail "recovery file: $(cat -v "$ZARN_HOME/RECOV001.TXT")"
"$ZT_BIN" --check "$ZARN_HOME/BOOKS.T22" >/dev/null || zt_fail "BOOKS.T22 is not sound after the end"
zt_tmux kill-server

# ---- the next start names the file; SIGHUP in the editor keeps a second one ----
zt_start
zt_wait_for "ZARN was ended from outside while a text was being edited."
zt_wait_for "RECOV001.TXT"
zt_send Enter
zt_wait_for "MAIN MENU"
zt_send F1
zt_wait_for "Mode:<EDIT>"
zt_send -l "After a hangup"
zt_wait_for "After a hangup"
kill -HUP "$(zt_zarn_pid)"
zt_wait_for "ZT-EXIT 129"
[ "$(cat "$ZARN_HOME/RECOV002.TXT")" = $'After a hangup\r' ] || zt_fail "second recovery file: $(cat -v "$ZARN_HOME/RECOV002.TXT")"
echo "test_terminal_owned: refused, flow control off, keys held from an unseen screen, work kept on signals"
