# Shared helpers of the end-to-end tests: zarn in a detached tmux session on a private server
# (its own socket, so that no other tmux is touched), on a temporary ZARN_HOME, all removed on exit.
#
#   source "$(dirname "$0")/lib.sh"
#   zt_init "$1"                         the zarn binary; sets ZT_BIN, ZARN_HOME, the exit trap
#   zt_start [-x COLS] [-y ROWS] [-k on|off] [-f BLOCKS] [-e NAME=VALUE]... -- ARGS...
#                                        runs "zarn ARGS" in a pane of COLS x ROWS (80 x 25), with
#                                        tmux's extended-keys set to on or off (on), no file
#                                        growing past BLOCKS blocks of 512 bytes (a full disk;
#                                        none when not given) and the
#                                        variables given with -e set for zarn alone; a line
#                                        "ZT-BEFORE" is printed before it and "ZT-EXIT <status>"
#                                        after it; the pane then stays open with the terminal
#                                        modes zarn left
#   zt_start -w PROGRAM ...              runs "PROGRAM ARGS" instead (zarn under GNU screen, say)
#   zt_start -s NAME ...                 the same in another tmux session NAME, which the helpers
#                                        below then work on (the first is "zt"); each zarn keeps
#                                        the ZARN_HOME of the test unless -e sets another
#   zt_use NAME                          makes the helpers below work on session NAME
#   zt_send KEY...                       tmux send-keys
#   zt_wait_for TEXT [SECONDS]           waits until the pane shows TEXT (10 s; also when wrapped
#                                        over rows), else fails
#   zt_wait_gone TEXT [SECONDS]          waits until it no longer does
#   zt_screen                            the visible pane, one line per row
#   zt_history                           the pane with its scrollback
#   zt_row N                             row N (1-based) of the visible pane
#   zt_expect_row N TEXT                 fails unless row N shows TEXT (trailing blanks aside)
#   zt_cut N FROM TO                     row N, columns FROM to TO (characters, not bytes: frames
#                                        are box characters), trailing blanks removed
#   zt_wait_row N TEXT                   waits until row N shows TEXT (10 s), else fails
#   zt_wait_cell N COL TEXT              waits until row N shows TEXT from column COL (10 s)
#   zt_type TEXT                         types TEXT one key at a time, as a user would
#   zt_new_application [NAME [DESC]]     on a fresh home's application menu: creates NAME (BOOKS)
#                                        with the description DESC ("My books" when no NAME is
#                                        given, none otherwise) in the first slot, no drive, and
#                                        waits for the main menu
#   zt_store_text                        in the editor: Esc and "Y"; waits for the categorizing
#                                        screen that follows the store
#   zt_new_thought TEXT                  in the main menu: F1, TEXT typed, then zt_store_text
#   zt_leave_categorizing                Esc on the categorizing screen; waits for the main menu
#   zt_leave_unstored                    in the editor: Esc, N to the confirmation, then Shift-F9
#                                        out of ZARN from the main menu; waits for "ZT-EXIT 0"
#   zt_print_as_set                      in the main menu: F8, the title and options as they
#                                        are, Return to print and Return to the ready question;
#                                        waits for the end of printing
#   zt_wait_cursor ROW COL WHAT          waits until the cursor stands at ROW, COL (1-based), else
#                                        fails naming WHAT it waited for
#   zt_format FORMAT                     tmux display -p FORMAT for the pane
#   zt_hex FILE [FROM [COUNT]]           the bytes of FILE as hex digits, from byte FROM (1-based,
#                                        1) and COUNT of them (to the end)
#   zt_wait_file FILE HEX [FROM]         waits until FILE holds the bytes HEX (hex digits) from
#                                        byte FROM (1), and only those when FROM is not given
#                                        (10 s), else fails showing what it holds
#   zt_poll SECONDS COMMAND...           runs COMMAND every 50 ms until it succeeds; false when it
#                                        did not within SECONDS
#   zt_fail MESSAGE                      prints the message and the pane, exits 1
#   zt_zarn_pid                          the process id of the zarn the pane runs
#
# With ZT_KEEP_HOME set to a folder, each test leaves a copy of its temporary folder (homes, files
# written) in ZT_KEEP_HOME/<test name>, so that two builds can be compared by what they wrote.
set -euo pipefail

export LANG=C.UTF-8 LC_ALL=C.UTF-8
ZT_SOCKET="zarn-test-$$"
ZT_TMP=""
ZT_BIN=""
ZT_PANE=zt  # the tmux session the helpers work on

zt_tmux() { tmux -u -L "$ZT_SOCKET" "$@"; }

# Waits (at most 5 s) until no process of this test's zarn binary with a ZARN_HOME inside the test's
# folder is left: ending the tmux server hangs up such a ZARN, which then ends in order and may still
# be writing its files.
zt_wait_for_zarn_to_end() {
  local i pid busy
  for i in $(seq 50); do
    busy=0
    for pid in $(pgrep -f -- "$ZT_BIN" 2>/dev/null); do
      # The process may end between pgrep and the read: its environ is gone then, quietly.
      if { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -q "^ZARN_HOME=$ZT_TMP"; then busy=1; fi
    done
    [ "$busy" = 0 ] && return 0
    sleep 0.1
  done
}

zt_cleanup() {
  tmux -L "$ZT_SOCKET" kill-server >/dev/null 2>&1 || true
  [ -n "$ZT_TMP" ] && [ -n "$ZT_BIN" ] && zt_wait_for_zarn_to_end
  if [ -n "${ZT_KEEP_HOME:-}" ] && [ -n "$ZT_TMP" ]; then
    local kept
    kept="$ZT_KEEP_HOME/$(basename "$0" .sh)"
    rm -rf "$kept" && mkdir -p "$kept" && cp -a "$ZT_TMP/." "$kept/" 2>/dev/null || true
  fi
  [ -n "$ZT_TMP" ] && rm -rf "$ZT_TMP"
}

zt_init() {
  if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 PATH-TO-ZARN" >&2
    exit 2
  fi
  command -v tmux >/dev/null || { echo "FAIL: tmux is not installed" >&2; exit 1; }
  ZT_BIN=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  ZT_TMP=$(mktemp -d "${TMPDIR:-/tmp}/zarn-e2e.XXXXXX")
  # The settings of whoever runs the tests are not the test's: it sets the ones it means.
  local v
  for v in $(compgen -e); do
    case "$v" in ZARN_*) unset "$v" ;; esac
  done
  export ZARN_HOME="$ZT_TMP/home"
  mkdir -p "$ZARN_HOME"
  trap zt_cleanup EXIT
}

zt_start() {
  local cols=80 rows=25 ext=on vars=() blocks="" program=$ZT_BIN
  while [ $# -gt 0 ]; do
    case "$1" in
      -e) vars+=("$2"); shift 2 ;;
      -f) blocks=$2; shift 2 ;;
      -w) program=$2; shift 2 ;;
      -s) ZT_PANE=$2; shift 2 ;;
      -x) cols=$2; shift 2 ;;
      -y) rows=$2; shift 2 ;;
      -k) ext=$2; shift 2 ;;
      --) shift; break ;;
      *) break ;;
    esac
  done
  cat >"$ZT_TMP/tmux.conf" <<CONF
set -g default-terminal tmux-256color
set -g status off
set -g remain-on-exit on
set -g history-limit 5000
set -s escape-time 0
set -s extended-keys $ext
CONF
  {
    echo '#!/bin/sh'
    echo 'ulimit -c 0'  # a test that crashes zarn on purpose leaves no core file
    echo 'echo ZT-BEFORE'
    # A write past the limit fails as on a full disk (the signal it would send is ignored).
    [ -z "$blocks" ] || printf '(trap "" XFSZ; ulimit -f %q; ' "$blocks"
    [ ${#vars[@]} -eq 0 ] || printf '%q ' env "${vars[@]}"
    printf '%q ' "$program" "$@"
    [ -z "$blocks" ] || printf ')'
    echo
    echo 'echo "ZT-EXIT $?"'
    echo 'exec sleep 3600'
  } >"$ZT_TMP/run-$ZT_PANE.sh"
  chmod +x "$ZT_TMP/run-$ZT_PANE.sh"
  zt_tmux -f "$ZT_TMP/tmux.conf" new-session -d -s "$ZT_PANE" -x "$cols" -y "$rows" \
    "env LANG=C.UTF-8 LC_ALL=C.UTF-8 ZARN_HOME='$ZARN_HOME' '$ZT_TMP/run-$ZT_PANE.sh'"
}

zt_use() { ZT_PANE=$1; }

zt_send() { zt_tmux send-keys -t "$ZT_PANE" "$@"; }

zt_screen() { zt_tmux capture-pane -p -t "$ZT_PANE"; }

zt_history() { zt_tmux capture-pane -p -S - -t "$ZT_PANE"; }

zt_row() { zt_screen | sed -n "${1}p"; }

zt_format() { zt_tmux display-message -p -t "$ZT_PANE" "$1"; }

zt_cut() {
  local line
  line=$(zt_row "$1")
  printf '%s' "${line:$(($2 - 1)):$(($3 - $2 + 1))}" | sed 's/ *$//'
}

zt_expect_row() {
  local n=$1 want=$2 got
  got=$(zt_row "$n" | sed 's/ *$//')
  [ "$got" = "$want" ] || zt_fail "row $n shows \"$got\", not \"$want\""
}

# Runs a command every 50 ms until it succeeds, for up to SECONDS; false when it never did.
zt_poll() {
  local limit=$1 i=0
  shift
  while [ "$i" -lt $((limit * 20)) ]; do
    "$@" && return 0
    sleep 0.05
    i=$((i + 1))
  done
  return 1
}

zt_row_is() { [ "$(zt_row "$1" | sed 's/ *$//')" = "$2" ]; }

zt_wait_row() { zt_poll 10 zt_row_is "$1" "$2" || zt_expect_row "$1" "$2"; }

zt_cell_is() {
  local line
  line=$(zt_row "$1")
  [ "${line:$(($2 - 1)):${#3}}" = "$3" ]
}

zt_wait_cell() {
  zt_poll 10 zt_cell_is "$@" || zt_fail "row $1 does not show \"$3\" from column $2: \"$(zt_row "$1")\""
}

zt_hex() {
  local file=$1 from=${2:-1} count=${3:-}
  if [ -n "$count" ]; then
    tail -c +"$from" "$file" 2>/dev/null | head -c "$count" | od -An -v -tx1 | tr -d ' \n'
  else
    tail -c +"$from" "$file" 2>/dev/null | od -An -v -tx1 | tr -d ' \n'
  fi
}

# The bytes of FILE that zt_wait_file FILE HEX [FROM] compares with HEX.
zt_file_part() {
  if [ -n "${3:-}" ]; then zt_hex "$1" "$3" $((${#2} / 2)); else zt_hex "$1"; fi
}

zt_file_is() { [ "$(zt_file_part "$@")" = "$2" ]; }

zt_wait_file() {
  zt_poll 10 zt_file_is "$@" || zt_fail "$1 holds $(zt_file_part "$@")${3:+ from byte $3}, not $2"
}

zt_type() {
  local text=$1 i
  for ((i = 0; i < ${#text}; i++)); do zt_send -l "${text:i:1}"; done
}

zt_store_text() {
  zt_send Escape
  zt_wait_for "Confirm (Y/N)...?"
  zt_send Y
  zt_wait_for "CATEGORIZATIONS"
}

zt_new_thought() {
  zt_send F1
  zt_wait_for "Mode:<EDIT>"
  zt_type "$1"
  zt_store_text
}

zt_print_as_set() {
  zt_send F8
  zt_wait_cursor 5 18 "the title field"
  zt_send Enter
  zt_wait_cursor 20 7 "the option prompt"
  zt_send Enter
  zt_wait_for "Ready the printer and press RETURN:"
  zt_send Enter
  zt_wait_for "*** END OF PRINTING ***"
}

zt_leave_categorizing() {
  zt_send Escape
  zt_wait_for "Press a function key"
}

zt_leave_unstored() {
  zt_send Escape
  zt_wait_for "Confirm (Y/N)...?"
  zt_send N
  zt_wait_for "Press a function key"
  zt_send S-F9
  zt_wait_for "ZT-EXIT 0"
}

zt_new_application() {
  local name=${1:-BOOKS} desc=${2-}
  [ $# -gt 0 ] || desc="My books"
  zt_wait_for "APPLICATIONS"
  zt_type "$name"
  zt_send Enter Enter
  [ -z "$desc" ] || zt_type "$desc"
  zt_send Enter Escape
  zt_wait_for "OK to Create (Y/N)..?"
  zt_send Enter
  zt_wait_for "MAIN MENU"
}

# zarn --check FILE passes and its report matches the extended regular expression ERE; WHEN
# ends the message of a failing check, WANT is the message of a report without the match.
#   zt_check_file FILE ERE WHEN WANT
zt_check_file() {
  local report
  report=$("$ZT_BIN" --check "$1") || zt_fail "zarn --check fails $3: $report"
  echo "$report" | grep -Eq -- "$2" || zt_fail "$4: $report"
}

zt_cursor_is() { [ "$(zt_format '#{cursor_y},#{cursor_x}')" = "$(($1 - 1)),$(($2 - 1))" ]; }

zt_wait_cursor() {
  zt_poll 10 zt_cursor_is "$1" "$2" ||
    zt_fail "the cursor is not at row $1, column $2 ($3): $(zt_format '#{cursor_y},#{cursor_x}') (0-based)"
}

zt_fail() {
  echo "FAIL: $*" >&2
  echo "--- pane ---" >&2
  zt_screen >&2 2>/dev/null || true
  echo "------------" >&2
  exit 1
}

# The pane's rows joined by single blanks, so that a text wrapped over rows is found too.
zt_joined() { zt_screen | sed 's/ *$//' | tr '\n' ' '; }

zt_shows() { zt_joined 2>/dev/null | grep -qF -- "$1"; }

zt_shows_not() { ! zt_shows "$1"; }

zt_wait_for() { zt_poll "${2:-10}" zt_shows "$1" || zt_fail "timed out waiting for: $1"; }

zt_wait_gone() { zt_poll "${2:-10}" zt_shows_not "$1" || zt_fail "timed out waiting for this to go: $1"; }

zt_zarn_pid() {
  local parent pid comm state ppid rest stat
  parent=$(zt_format '#{pane_pid}')
  for stat in /proc/[0-9]*/stat; do  # through /proc: no procps needed
    read -r pid comm state ppid rest <"$stat" 2>/dev/null || continue
    if [ "$ppid" = "$parent" ] && [ "$comm" = "(zarn)" ]; then
      echo "$pid"
      return 0
    fi
  done
  return 1
}

