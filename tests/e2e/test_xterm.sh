#!/usr/bin/env bash
# In a real xterm (Debian's, with its default settings, under Xvfb, keys typed with xdotool):
# `zarn --keys` has xterm send ESC for Meta while it runs, so that Alt-D arrives as Alt-D (0,32)
# and Alt-3 as Alt-3 (0,122) instead of the Latin-1 characters xterm's default sends (and Alt-3
# was lost); Alt-=, Ctrl-S and Ctrl-Q arrive too. After it ends, xterm's Meta mode is reset again.
# Then a run as a user would: in the editor Alt-D opens the alternate-key screen and Alt-3 types
# alternate key 3, which is stored with the thought.
set -euo pipefail
export LANG=C.UTF-8 LC_ALL=C.UTF-8
[ $# -ge 1 ] && [ -x "$1" ] || { echo "usage: $0 PATH-TO-ZARN" >&2; exit 2; }
BIN=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
for tool in Xvfb xterm xdotool; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/deps.sh installs it)" >&2; exit 1; }
done

TMP=$(mktemp -d "${TMPDIR:-/tmp}/zarn-xterm.XXXXXX")
XVFB_PID="" XTERM_PID=""
cleanup() {
  [ -n "$XTERM_PID" ] && kill "$XTERM_PID" 2>/dev/null || true
  [ -n "${XTERM2_PID:-}" ] && kill "$XTERM2_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$TMP"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  echo "--- xterm log ---" >&2
  cat -v "${LOG:-$TMP/log}" >&2 2>/dev/null || true
  exit 1
}

# A display of its own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$TMP/display" >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$TMP/display" ] && break; sleep 0.05; done
[ -s "$TMP/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$TMP/display")"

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
XTERM_PID=$!

LOG="$TMP/log" MARK=0
# Waits until the log shows TEXT after the byte offset MARK (set by mark: what was written after
# a key). The painter sends only what changed, so a text is looked for where it is new.
mark() { MARK=$(stat -c %s "$LOG"); }
wait_log() {
  local text=$1 i
  for i in $(seq 200); do
    tail -c +"$((MARK + 1))" "$LOG" 2>/dev/null | grep -aqF -- "$text" && return 0
    sleep 0.05
  done
  fail "timed out waiting for: $text"
}
wait_log "This terminal"
window=$(xdotool search --sync --name "$title" | head -n 1)
xdotool windowfocus --sync "$window" 2>/dev/null || true

# Lines zarn --keys printed, one per key, from the log.
lines() { tr -d '\r' <"$TMP/log" | grep -a -E '^[0-9]+(,[0-9]+)*( |$)' || true; }
expect() {
  local key=$1 want=$2 before i
  before=$(lines | wc -l)
  xdotool key "$key"
  for i in $(seq 100); do
    [ "$(lines | wc -l)" -gt "$before" ] && break
    sleep 0.05
  done
  got=$(lines | tail -n 1)
  got=${got%%  bytes *}
  [ "$got" = "$want" ] || fail "$key gave '$got', expected '$want'"
}
expect alt+d "0,32"
expect alt+3 "0,122"
expect alt+equal "0,131"
expect alt+minus "0,130"
expect ctrl+s "19"
expect ctrl+q "17"
expect a "97"
xdotool key ctrl+c
wait_log "ZX-QUERIED"
grep -aq "ZX-EXIT 0" "$TMP/log" || fail "zarn --keys did not end with status 0"
grep -aqF $'\e[?1036h' "$TMP/log" || fail "zarn did not set the Meta mode"
# "ESC [ ? 1036 ; 2 $ y": reset, as xterm's default has it.
grep -aq "ZX-ANSWER 1b5b3f313033363b322479" "$TMP/log" || fail "the Meta mode was not reset at the end"

# ---- the editor: Alt-D opens the alternate-key screen, Alt-3 types alternate key 3 ----
kill "$XTERM_PID" 2>/dev/null || true
XTERM_PID=""
cat >"$TMP/run2.sh" <<SH
#!/bin/sh
export ZARN_HOME='$TMP/home'
'$BIN'
echo "ZX-EXIT \$?"
sleep 60
SH
chmod +x "$TMP/run2.sh"
LOG="$TMP/log2"
xterm -T "$title-2" -geometry 80x25 -l -lf "$LOG" -e "$TMP/run2.sh" &
XTERM2_PID=$!
wait_log "APPLICATIONS"
window=$(xdotool search --sync --name "$title-2" | head -n 1)
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool type --delay 30 BOOKS
xdotool key Return Return Return Escape
wait_log "OK to Create (Y/N)..?"
xdotool key Return
wait_log "MAIN MENU"
mark
xdotool key F1
wait_log "NEW-THOUGHT"
mark
xdotool key alt+d
wait_log "ALTERNATE KEY VALUES:"
wait_log "KEY 3"
mark
xdotool key Return  # no key to change: back to the editor
wait_log "EDIT>"
# X, alternate key 3 (by default the box corner of code 217), Y; then store the thought.
mark
xdotool key X alt+3 Y
wait_log "┘"
mark
xdotool key Escape
wait_log "Confirm (Y/N)...?"
xdotool key y
wait_log "Dated"  # the categorizing screen: nothing to categorize
xdotool key Escape
sleep 0.5
xdotool key shift+F9
wait_log "ZX-EXIT 0"
# The stored line: a segment of attribute 3 holding X, code 217 and Y.
od -An -tx1 -v "$TMP/home/BOOKS.T22" | tr -d ' \n' | grep -q "58d959" ||
  fail "the thought in BOOKS.T22 does not hold X, code 217 (alternate key 3) and Y"
echo "test_xterm: Alt-D, Alt-3, Alt-=, Ctrl-S and Ctrl-Q reach zarn in a real xterm; Alt-D opens the"
echo "  alternate-key screen and Alt-3 types alternate key 3 in the editor"
