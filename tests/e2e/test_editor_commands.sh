#!/usr/bin/env bash
# The editor's Ctrl and Alt commands through a real terminal (tmux, its extended keys on and off):
# a paragraph typed as short lines is joined with Ctrl-P; Alt-D sets alternate key 3 to code 196
# through the chart, and Alt-3 then types it; Ctrl-N (for Ctrl-I) inserts lines, Ctrl-D deletes
# them; Ctrl-S asks for its line count; Ctrl-K switches to insert mode; Ctrl-T sets a tab stop.
source "$(dirname "$0")/lib.sh"
zt_init "$1"

run_pass() {
  local ext=$1
  zt_start -k "$ext"
  zt_new_application

  zt_send F1
  zt_wait_for "Mode:<EDIT>"
  zt_wait_cursor 3 1 "the editor's first line"
  zt_type "A paragraph typed"
  zt_send Enter
  zt_type "on short lines."
  zt_send Enter
  zt_type "It ends here"
  zt_wait_for "L 3   C 13"

  # Ctrl-P on the first line: one blank after a word, two after the full stop.
  zt_send Up Up C-p
  zt_wait_for "A paragraph typed on short lines.  It ends here"
  zt_expect_row 4 ""
  zt_wait_cursor 3 1 "the left margin after Ctrl-P"

  # Alt-D: key 3 set to 196 through the chart.
  zt_send M-d
  zt_wait_for "Mode:<ALT DEF>"
  zt_wait_for "ALTERNATE KEY VALUES:"
  zt_wait_cursor 19 44 "the key question"
  zt_send 3 Enter
  zt_wait_for "Enter ASCII value for key or RETURN"
  zt_send Enter
  zt_wait_for " 255 "
  zt_type 196
  zt_send Enter
  zt_wait_for "is ASC 196"
  zt_send Enter
  zt_wait_for "Mode:<EDIT>"
  zt_expect_row 3 "A paragraph typed on short lines.  It ends here"
  zt_send End M-3
  zt_wait_for "It ends here─"

  # Ctrl-N inserts two lines at the cursor line, Ctrl-D takes one away again.
  zt_send Home C-n
  zt_wait_for "INSERT:  How many lines?"
  zt_send 2 Enter
  zt_wait_row 5 "A paragraph typed on short lines.  It ends here─"
  zt_send C-d
  zt_wait_for "DELETE:  How many lines? 2"
  zt_send 1 Enter
  zt_wait_row 4 "A paragraph typed on short lines.  It ends here─"

  # Ctrl-S reaches the editor (no flow control while ZARN owns the terminal); Esc cancels it.
  zt_send C-s
  zt_wait_for "SAVE:  How many lines?"
  zt_send Escape
  zt_wait_cursor 3 1 "the cursor back after SAVE"

  # Ctrl-K: insert mode; Ctrl-T: a tab stop at column 5 (↑ on the ruler).
  zt_send C-k
  zt_wait_for "Mode:<INSERT>"
  zt_send Right Right Right Right C-t
  local i=0 ruler
  while :; do
    ruler=$(zt_row 23)
    [ "${ruler:4:1}" = "↑" ] && break
    i=$((i + 1))
    [ "$i" -gt 200 ] && zt_fail "no tab stop at column 5 of the ruler: $ruler"
    sleep 0.05
  done

  zt_send Escape
  zt_wait_for "Confirm (Y/N)...?"
  zt_send N
  zt_wait_for "Press a function key"
  zt_send S-F9
  zt_wait_for "ZT-EXIT 0"
  zt_tmux kill-server
  rm -rf "$ZARN_HOME"
  mkdir -p "$ZARN_HOME"
  sleep 0.2
}

run_pass on
run_pass off
echo "editor commands: ok"
