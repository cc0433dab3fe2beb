# Shared helpers of the end-to-end tests in real terminals under Xvfb (keys typed with xdotool):
# the terminal runs zarn inside script(1), whose log holds every byte zarn wrote.
#
#   source "$(dirname "$0")/xlib.sh"
#   xt_init PATH-TO-ZARN TOOL...        sets BIN, TMP (with ZARN_HOME=$TMP/home), the exit trap;
#                                        fails unless Xvfb, xdotool, xwd and each TOOL are there;
#                                        starts Xvfb and exports DISPLAY
#   xt_skip WHY                          prints "SKIP: WHY" and ends the test as skipped (77)
#   xt_script NAME ARGS...               writes $TMP/NAME.sh: zarn ARGS under script(1), logging to
#                                        $TMP/NAME.log, then "ZX-EXIT <status>" in the log
#   xt_window TITLE [SECONDS]            waits (10 s) for the window TITLE, focuses it, sets WINDOW
#   xt_use LOG                           makes the helpers below read LOG
#   xt_mark                              what the log holds so far is old: wait_log looks after it
#   xt_wait_log TEXT [SECONDS]           waits (10 s) until the log shows TEXT after the mark
#   xt_key_lines                         the key lines zarn --keys printed, without their bytes
#   xt_expect_key KEY LINE               xdotool key KEY; fails unless the next key line is LINE
#   xt_shot FILE                         a screenshot of WINDOW (xwd)
#   xt_cell_color FILE ROW COL           the colour rrggbb at the middle of that cell of the
#                                        screenshot, the window taken as 80 x 25 cells
#   xt_wait_cell_color ROW COL COLOUR    waits (5 s) until that cell of a fresh screenshot shows
#                                        red, blue, grey or black
#   xt_open_editor                       on a fresh home's application menu: the name field in
#                                        reverse video, BOOKS created, F1: the editor on a new thought
#   xt_colours_and_leave                 in the editor, with Alt-T on: ten blanks on red, Alt-T and
#                                        Alt-N, ten on blue, both checked in a screenshot; then out
#                                        without storing, and out of ZARN
#   xt_fail MESSAGE                      prints the message and the log, exits 1
set -euo pipefail
export LANG=C.UTF-8 LC_ALL=C.UTF-8

BIN="" TMP="" LOG="" MARK=0 WINDOW=""
XT_PIDS=()
XT_SKIP=77

xt_cleanup() {
  local pid
  for pid in "${XT_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "$TMP" ] && rm -rf "$TMP"
}

xt_fail() {
  echo "FAIL: $*" >&2
  echo "--- log ---" >&2
  [ -n "$LOG" ] && tail -c 3000 "$LOG" | cat -v >&2 2>/dev/null || true
  echo >&2
  exit 1
}

xt_skip() {
  echo "SKIP: $*"
  exit "$XT_SKIP"
}

xt_init() {
  [ $# -ge 1 ] && [ -x "$1" ] || { echo "usage: $0 PATH-TO-ZARN" >&2; exit 2; }
  BIN=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  shift
  local tool
  for tool in Xvfb xdotool xwd script "$@"; do
    command -v "$tool" >/dev/null || xt_fail "$tool is not installed (scripts/deps.sh installs it)"
  done
  TMP=$(mktemp -d "${TMPDIR:-/tmp}/zarn-x.XXXXXX")
  export ZARN_HOME="$TMP/home"
  mkdir -p "$ZARN_HOME"
  trap xt_cleanup EXIT
  # A display of its own: Xvfb picks a free number and writes it to fd 3.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$TMP/display" >/dev/null 2>&1 &
  XT_PIDS+=($!)
  local i
  for i in $(seq 100); do [ -s "$TMP/display" ] && break; sleep 0.05; done
  [ -s "$TMP/display" ] || xt_fail "Xvfb did not start"
  export DISPLAY=":$(cat "$TMP/display")"
}

xt_script() {
  local name=$1
  shift
  local cmd
  cmd=$(printf '%q ' "$BIN" "$@")
  cat >"$TMP/$name.sh" <<SH
#!/bin/sh
export ZARN_HOME='$ZARN_HOME'
script -qfec "$cmd" '$TMP/$name.log'
echo "ZX-EXIT \$?" >>'$TMP/$name.log'
sleep 60
SH
  chmod +x "$TMP/$name.sh"
  : >"$TMP/$name.log"
}

xt_window() {
  local title=$1 limit=${2:-10} i
  WINDOW=""
  for i in $(seq $((limit * 10))); do
    WINDOW=$(xdotool search --name "^$title\$" 2>/dev/null | head -n 1 || true)
    [ -n "$WINDOW" ] && break
    sleep 0.1
  done
  [ -n "$WINDOW" ] || return 1
  xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
}

xt_use() { LOG=$1; MARK=0; }

xt_mark() { MARK=$(stat -c %s "$LOG"); }

xt_wait_log() {
  local text=$1 limit=${2:-10} i
  for i in $(seq $((limit * 20))); do
    tail -c +"$((MARK + 1))" "$LOG" 2>/dev/null | grep -aqF -- "$text" && return 0
    sleep 0.05
  done
  xt_fail "timed out waiting for: $text"
}

xt_key_lines() {
  tr -d '\r' <"$LOG" | grep -a -E '^([0-9]+(,[0-9]+)*|\[[A-Za-z+]+\])( |$)' | sed 's/  bytes .*$//' || true
}

xt_expect_key() {
  local key=$1 want=$2 before i got
  before=$(xt_key_lines | wc -l)
  xdotool key "$key"
  for i in $(seq 100); do
    [ "$(xt_key_lines | wc -l)" -gt "$before" ] && break
    sleep 0.05
  done
  got=$(xt_key_lines | tail -n +"$((before + 1))" | grep -v '^\[' | head -n 1 || true)
  [ "$got" = "$want" ] || xt_fail "$key gave '$got', expected '$want'"
}

xt_shot() { xwd -id "$WINDOW" -silent -out "$1"; }

# The 4 bytes of an XWD header field (big-endian) at byte OFFSET.
xt_xwd_field() { od -An -tu1 -j "$2" -N 4 "$1" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }'; }

xt_cell_color() {
  local file=$1 row=$2 col=$3 header ncolors width height bpl x y
  header=$(xt_xwd_field "$file" 0)
  width=$(xt_xwd_field "$file" 16)
  height=$(xt_xwd_field "$file" 20)
  bpl=$(xt_xwd_field "$file" 48)
  ncolors=$(xt_xwd_field "$file" 76)
  x=$(((2 * col - 1) * width / 160))
  y=$(((2 * row - 1) * height / 50))
  # 32-bit pixels, least significant byte first: blue, green, red.
  od -An -tx1 -j $((header + ncolors * 12 + y * bpl + x * 4)) -N 3 "$file" | awk '{ print $3 $2 $1 }'
}

# True when the colour rrggbb is near the one named: red, blue, grey or black.
xt_color_is() {
  local rgb=$1 r g b
  r=$((16#${rgb:0:2})) g=$((16#${rgb:2:2})) b=$((16#${rgb:4:2}))
  case "$2" in
    red) [ "$r" -ge 140 ] && [ "$g" -le 80 ] && [ "$b" -le 80 ] ;;
    blue) [ "$b" -ge 140 ] && [ "$r" -le 80 ] && [ "$g" -le $((b - 60)) ] ;;
    grey) [ "$r" -ge 140 ] && [ "$g" -ge 140 ] && [ "$b" -ge 140 ] && [ $((r - b)) -le 40 ] && [ $((b - r)) -le 40 ] ;;
    black) [ "$r" -le 50 ] && [ "$g" -le 50 ] && [ "$b" -le 50 ] ;;
    *) return 1 ;;
  esac
}

# Waits (5 s) until cell ROW, COL of a fresh screenshot shows COLOUR (red, blue, grey, black).
xt_wait_cell_color() {
  local row=$1 col=$2 want=$3 i rgb=""
  for i in $(seq 25); do
    xt_shot "$TMP/shot.xwd"
    rgb=$(xt_cell_color "$TMP/shot.xwd" "$row" "$col")
    xt_color_is "$rgb" "$want" && return 0
    sleep 0.2
  done
  xt_fail "cell $row,$col shows #$rgb, not $want"
}

xt_open_editor() {
  xt_wait_log "APPLICATIONS"
  xt_wait_cell_color 8 4 grey  # the name field being edited: black on light grey
  xt_wait_cell_color 12 40 black
  xdotool type --delay 30 BOOKS
  xdotool key Return Return Return Escape
  xt_wait_log "OK to Create (Y/N)..?"
  xdotool key Return
  xt_wait_log "MAIN MENU"
  xt_mark
  xdotool key F1
  xt_wait_log "NEW-THOUGHT"
  xt_mark
}

xt_colours_and_leave() {
  xdotool type --delay 20 "          "
  xdotool key alt+t alt+n
  xdotool type --delay 20 "          "
  xt_wait_cell_color 3 5 red
  xt_wait_cell_color 3 15 blue
  xt_wait_cell_color 3 40 black
  xdotool key Escape
  xt_wait_log "Confirm (Y/N)...?"
  xdotool key n
  xt_wait_log "Press a function key"
  xdotool key shift+F9
  xt_wait_log "ZX-EXIT 0"
}
