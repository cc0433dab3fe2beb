#!/usr/bin/env bash
# A new user's first thought: an application created on a fresh home; F1 in the main menu, a text
# of several lines typed key by key (its first line wraps at the right margin), help asked for on
# the way; Esc and "Y" store it; the categorizing screen that follows gets a new alpha-numeric
# category (AUTHOR) and a new numeric one (PAGES), each after its content-type question, and the
# categorizations are confirmed; F5 collects the thought; Alt-F9 (Shift-F9) leaves. The file then
# passes zarn --check, and after a new start the thought is the current thought: F7 shows its text
# and categorizations again.
source "$(dirname "$0")/lib.sh"
zt_init "$1"

# Rows 16 and 19 of the categorization area: the category and the value of slots 1 and 2.
expect_slots() {
  local where=$1
  [ "$(zt_cut 16 6 17)" = "AUTHOR" ] || zt_fail "$where: slot 1 does not show AUTHOR"
  [ "$(zt_cut 19 6 17)" = "TOLSTOY" ] || zt_fail "$where: slot 1 does not show TOLSTOY"
  [ "$(zt_cut 16 21 32)" = "PAGES" ] || zt_fail "$where: slot 2 does not show PAGES"
  [ "$(zt_cut 19 21 32)" = "1225" ] || zt_fail "$where: slot 2 does not show 1225"
}

LINE1="Every thought begins somewhere, and this one begins with a first line long enough"
LINE1_ROW3="Every thought begins somewhere, and this one begins with a first line long"
LINE1_ROW4="enough"
LINE2="to wrap at the right margin. Then a second line,"
LINE3="and a third."

# ---- an application, as in the first run ----
zt_start
zt_new_application

# ---- F1: the editor on an empty text ----
zt_send F1
zt_wait_for "Mode:<EDIT>"
zt_wait_for "NEW-THOUGHT"
zt_wait_cursor 3 1 "the editor's first line"

# The first line: "long" ends at column 74, so "enough" does not fit before column 80 and moves
# with the word being typed to a new line.
zt_type "$LINE1"
zt_wait_for "L 2   C 7"
zt_expect_row 3 "$LINE1_ROW3"
zt_expect_row 4 "$LINE1_ROW4"

# Help in the middle of the text, and back to it.
zt_send F10
zt_wait_for "HELP: SCREEN-EDIT"
zt_send Escape
zt_wait_gone "HELP: SCREEN-EDIT"
zt_expect_row 3 "$LINE1_ROW3"
zt_wait_cursor 4 7 "back from help"

# The rest of line 4 (a blank first: the line goes on), then a third line.
zt_type " $LINE2"
zt_send Enter
zt_type "$LINE3"
zt_wait_for "L 3   C 13"
zt_expect_row 4 "$LINE1_ROW4 $LINE2"
zt_expect_row 5 "$LINE3"

# ---- Esc, and the confirmation ----
zt_send Escape
zt_wait_for "Confirm (Y/N)...?"
zt_send Y

# ---- the categorizing screen follows at once ----
zt_wait_for "CATEGORIZATIONS"
zt_wait_for "A category or value;"
zt_row 1 | grep -q "COLLECTED" || zt_fail "the screen label is not COLLECTED"
zt_expect_row 3 "$LINE1_ROW3"
zt_expect_row 5 "$LINE3"
zt_wait_cursor 16 6 "the category of slot 1"

# Slot 1: a new alpha-numeric category.
zt_type "author"
zt_send Enter
zt_wait_for "NEW CATEGORY: Content is   [A]lpha-Numeric   [N]umeric   [D]ate..?"
zt_wait_cursor 24 68 "the content-type question"
zt_send A
zt_wait_gone "NEW CATEGORY:"
zt_wait_cursor 19 6 "the value of slot 1"
zt_type "Tolstoy"
zt_send Enter

# Slot 2: a new numeric category.
zt_wait_cursor 16 21 "the category of slot 2"
zt_type "PAGES"
zt_send Enter
zt_wait_for "NEW CATEGORY: Content is"
zt_send N
zt_wait_gone "NEW CATEGORY:"
zt_wait_cursor 19 21 "the value of slot 2"
zt_type "1225"
zt_send Enter

# Slot 3 left empty: Return finishes, and the categorizations are confirmed.
zt_wait_cursor 16 36 "the category of slot 3"
zt_send Enter
zt_wait_for "Confirm (Y/N)...?"
zt_send Y
zt_wait_for "Press a function key, or any letter for hints."
zt_wait_for "Press a function key"
expect_slots "after categorizing"

# ---- F5 collects it; Alt-F9 leaves ----
zt_send F5
zt_wait_for ">>>>> THOUGHT COLLECTED <<<<<"
zt_send S-F9
zt_wait_for "ZT-EXIT 0"
zt_check_file "$ZARN_HOME/BOOKS.T22" "1 thought" "on BOOKS.T22" "zarn --check does not count one thought"

# ---- a new start: the thought is still the current thought ----
zt_tmux kill-server
sleep 0.2
zt_start
zt_wait_for "MAIN MENU"
zt_send F7
zt_wait_for "CATEGORIZE"
zt_wait_for "CATEGORIZATIONS"
zt_expect_row 3 "$LINE1_ROW3"
zt_expect_row 4 "$LINE1_ROW4 $LINE2"
zt_expect_row 5 "$LINE3"
expect_slots "after a new start"
zt_wait_cursor 16 6 "the category of slot 1 after a new start"
# Esc in the first category field changes nothing and asks nothing.
zt_send Escape
zt_wait_for "Press a function key, or any letter for hints."
zt_send S-F9
zt_wait_for "ZT-EXIT 0"
"$ZT_BIN" --check "$ZARN_HOME/BOOKS.T22" >/dev/null || zt_fail "zarn --check fails after the new start"
echo "first thought: ok"
