#!/usr/bin/env bash
# ZARN in tmux under terminal types whose terminfo entries carry padding marks ($<5> and the like)
# or a line-drawing set that must be named first: vt100, vt220, ansi and linux. Nothing of a mark
# reaches the terminal (not while drawing, not on the way out), rows start where they should, and
# frames drawn through the line-drawing set show as lines where the locale has no box characters.
source "$(dirname "$0")/lib.sh"
zt_init "$1"

# The main menu of BOOKS under TERM=$1 (the first run creates it), typing and colours in the editor,
# then out of ZARN; every byte ZARN sent is in $ZT_TMP/out-$1.
run_under() {
  local term=$1 out="$ZT_TMP/out-$1"
  zt_start -s "$term" -e TERM="$term"
  zt_tmux pipe-pane -t "$term" -o "cat >>'$out'"
  if [ "$term" = vt100 ]; then zt_new_application BOOKS; else zt_wait_for "MAIN MENU"; fi
  zt_wait_cell 1 1 "    ZARN    BOOKS"
  zt_wait_cell 5 4 "THOUGHTS"
  zt_wait_cell 23 3 "Date"
  zt_send F1
  zt_wait_for "Mode:<EDIT>"
  zt_type "plain "
  zt_send M-r
  zt_type "red"
  zt_wait_cell 3 1 "plain red"
  zt_leave_unstored
  zt_tmux pipe-pane -t "$term"
  if grep -q '\$<' "$out"; then
    zt_fail "TERM=$term: $(grep -o '\$<[^>]*>' "$out" | wc -l) padding marks were sent"
  fi
  if [ "$(tr -cd '\000' <"$out" | wc -c)" != 0 ]; then zt_fail "TERM=$term: NUL bytes were sent"; fi
  case "$(zt_history)" in *'$<'*) zt_fail "TERM=$term: the pane shows a padding mark" ;; esac
  zt_tmux kill-session -t "$term"
}

for term in vt100 vt220 ansi linux; do run_under "$term"; done

# Without box characters in the locale the frames go through the line-drawing set: under vt100 it
# is shifted in with SO, which shows lines only when the set was named first (enacs).
zt_start -s ascii -e TERM=vt100 -e LANG=C -e LC_ALL=C
zt_wait_for "MAIN MENU"
zt_wait_cell 3 1 "lqqq"  # a corner and lines, in the letters tmux's capture gives that set
# tmux marks the cells of the set (from the shaded bar of row 2 on) with SO in a capture with -e.
bar=$(zt_tmux capture-pane -e -p -t ascii | sed -n 2p)
case "$bar" in
  $'\016'aaaa*) ;;
  *) zt_fail "row 2 is not drawn in the line-drawing set: $(printf '%s' "$bar" | head -c 12 | od -c | head -1)" ;;
esac
zt_send S-F9
zt_wait_for "ZT-EXIT 0"
echo "test_terminal_types: vt100, vt220, ansi and linux without padding marks; lines through the line-drawing set"
