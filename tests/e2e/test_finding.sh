#!/usr/bin/env bash
# Finding thoughts again, as a new user would: four thoughts written and categorized (COLOR, an
# alpha-numeric category, and SIZE, a numeric one) in a new application, two of them collected;
# F2 states a search by category and value and the thought list shows what it finds, F4 shows it
# again and F6 shows the collection; then searches by a match text and by date ranges, one that
# holds today and one that does not. A long thought is chosen from the list, paged through with
# PgDn and PgUp, updated in the editor (CONFIRM-EDIT) and found by its new words, then deleted
# (CONFIRM-DEL) and gone from the list. The file then passes zarn --check.
source "$(dirname "$0")/lib.sh"
zt_init "$1"

expect_cut() {
  local got
  got=$(zt_cut "$1" "$2" "$3")
  [ "$got" = "$4" ] || zt_fail "row $1, columns $2-$3 show \"$got\", not \"$4\""
}

# A list line as the thought list draws it: entry number, current mark, date, first line, category
# and value, in their columns.
list_line() {
  printf '%2s%-2s%-8s  %-38s  %-12s  %s' "$1" "$2" "$3" "$4" "$5" "$6" | sed 's/ *$//'
}

# Row 5 of the IDEAprobe list: the conditions summary centred in its frame (from column 41 less half
# its length).
summary_row() {
  local text=$1 start=$((41 - ${#1} / 2))
  printf '│%*s%s%*s│' $((start - 2)) "" "$text" $((79 - start - ${#1} + 1)) ""
}

# Waits for the main menu's conversing line.
wait_menu() { zt_wait_for "Press a function key"; }

# A new thought: its lines typed in the editor and stored, then COLOR and SIZE given on the
# categorizing screen (the content type is asked when a category is new).
new_thought() {
  local color=$1 size=$2 color_type=$3 size_type=$4
  shift 4
  zt_send F1
  zt_wait_for "Mode:<EDIT>"
  zt_wait_cursor 3 1 "the editor's first line"
  local first=1 line
  for line in "$@"; do
    [ $first = 1 ] || zt_send Enter
    first=0
    zt_type "$line"
  done
  zt_send Escape
  zt_wait_for "Confirm (Y/N)...?"
  zt_send Y
  zt_wait_for "CATEGORIZATIONS"
  zt_wait_cursor 16 6 "the category of slot 1"
  zt_type COLOR
  zt_send Enter
  if [ -n "$color_type" ]; then
    zt_wait_for "NEW CATEGORY: Content is"
    zt_send "$color_type"
  fi
  zt_wait_cursor 19 6 "the value of slot 1"
  zt_type "$color"
  zt_send Enter
  zt_wait_cursor 16 21 "the category of slot 2"
  zt_type SIZE
  zt_send Enter
  if [ -n "$size_type" ]; then
    zt_wait_for "NEW CATEGORY: Content is"
    zt_send "$size_type"
  fi
  zt_wait_cursor 19 21 "the value of slot 2"
  zt_type "$size"
  zt_send Enter
  zt_wait_cursor 16 36 "the category of slot 3"
  zt_send Enter
  zt_wait_for "Confirm (Y/N)...?"
  zt_send Y
  wait_menu
}

# F10 at a confirmation: its own help topic, and Esc back to the question.
confirm_help() {
  zt_send F10
  zt_wait_for "HELP: $1"
  zt_wait_for "$2"
  zt_send Escape
  zt_wait_gone "HELP: $1"
  zt_wait_for "Confirm (Y/N)...?"
}

# F2: the STATEofMIND form from criterion 1.
open_form() {
  zt_send F2
  zt_wait_for "STATEofMIND: what IDEAprobe looks for"
  zt_wait_cursor 5 35 "criterion 1"
}

# The form with criterion 1 blanked (criterion 2 is empty), on to the first match text past the
# dates as they stand.
to_match_texts_alone() {
  open_form
  zt_send DC Enter
  zt_wait_cursor 7 35 "criterion 2"
  zt_send Enter
  zt_wait_cursor 17 36 "the FROM date"
  zt_send Down
  zt_wait_cursor 21 29 "the first match text"
}

# Criterion 1 typed as COLOR = BLUE (the value in any case); the form goes on at criterion 2.
color_is_blue() {
  zt_type COLOR
  zt_send Enter
  zt_wait_cursor 5 52 "the operator of criterion 1"
  zt_send = Enter
  zt_wait_cursor 5 59 "the value of criterion 1"
  zt_type "$1"
  zt_send Enter
  zt_wait_cursor 7 35 "criterion 2"
}

# The thought list's heading, its conditions summary on row 5 and the first page's lines from row
# 10; the prompt follows after one blank row.
expect_list() {
  local label=$1 summary=$2
  shift 2
  zt_wait_for "First line of the thought"
  zt_row 1 | grep -qF "$label" || zt_fail "the screen label is not $label"
  [ -z "$summary" ] || zt_wait_row 5 "$(summary_row "$summary")"
  local r=10 line
  for line in "$@"; do
    zt_wait_row $r "$line"
    r=$((r + 1))
  done
  zt_expect_row $r ""
  zt_row $((r + 1)) | grep -qF "Return next page" || zt_fail "no prompt below the last line"
}

LONG=("Whales sing in the deep" "line 2 of the whale notes")
for i in $(seq 3 25); do LONG+=("line $i of the whale notes"); done

# ---- an application and four thoughts ----
zt_start
zt_new_application
new_thought RED 3 A N "Red apples in the orchard"
# Today as the thoughts are dated (MM/DD/YY after "Dated " in the categorization area).
TODAY=$(zt_cut 14 63 70)
[[ "$TODAY" =~ ^[0-9]{2}/[0-9]{2}/[0-9]{2}$ ]] || zt_fail "no date after \"Dated\": $TODAY"
YY=${TODAY:6:2}
YEAR=20$YY
zt_send F5
zt_wait_for ">>>>> THOUGHT COLLECTED <<<<<"
new_thought BLUE 10 "" "" "A blue sky over the harbour"
new_thought BLUE 40 "" "" "${LONG[@]}"
new_thought GREEN 7 "" "" "Green tea and letters" "from an old friend"
zt_send F5
zt_wait_for ">>>>> THOUGHT COLLECTED <<<<<"

RED=$(list_line 1 "" "$TODAY" "Red apples in the orchard" COLOR RED)

# ---- by category and value: COLOR = BLUE ----
open_form
color_is_blue blue
zt_expect_row 5 "│   Criterion 1 ................. COLOR            =      BLUE                 │"
zt_send Escape
BLUE_SKY=$(list_line 1 "" "$TODAY" "A blue sky over the harbour" COLOR BLUE)
WHALES=$(list_line 2 "" "$TODAY" "Whales sing in the deep" COLOR BLUE)
expect_list IDEAprobe "COLOR = BLUE" "$BLUE_SKY" "$WHALES"
zt_send Escape
wait_menu

# F4 lists what the search found again; F6 the collection, with the current thought marked.
zt_send F4
expect_list IDEAprobe "COLOR = BLUE" "$BLUE_SKY" "$WHALES"
zt_send Escape
wait_menu
zt_send F6
expect_list COLLECTED "" "$RED" "$(list_line 2 "**" "$TODAY" "Green tea and letters" COLOR GREEN)"
zt_send Escape
wait_menu

# ---- by match texts: criterion 1 blanked, "letters" or "Apples" (case counts: not "apples") ----
to_match_texts_alone
zt_type letters
zt_send Enter
zt_wait_cursor 21 47 "the second match text"
zt_type Apples
zt_send Enter
zt_wait_cursor 21 65 "the third match text"
zt_send Escape
expect_list IDEAprobe "Scan 'letters' or 'Apples'" \
  "$(list_line 1 "**" "$TODAY" "Green tea and letters" COLOR GREEN)"
zt_send Escape
wait_menu

# ---- by a date range: this year holds today's thoughts, 1990 none of them ----
open_form
zt_send Enter
zt_wait_cursor 17 36 "the FROM date"
zt_type "01/01/$YEAR"
zt_send Enter
zt_wait_cursor 17 60 "the TO date"
zt_type "12/31/$YEAR"
zt_send Enter
zt_wait_cursor 21 29 "the first match text"
zt_send DC Enter
zt_wait_cursor 21 47 "the second match text"
zt_send DC Enter
zt_send Escape
expect_list IDEAprobe "From 01/01/$YY   To 12/31/$YY" "$RED" \
  "$(list_line 2 "" "$TODAY" "A blue sky over the harbour" COLOR BLUE)" \
  "$(list_line 3 "" "$TODAY" "Whales sing in the deep" COLOR BLUE)" \
  "$(list_line 4 "**" "$TODAY" "Green tea and letters" COLOR GREEN)"
zt_send Escape
wait_menu

# A range that holds none of them: the headings, and at once the main menu again.
open_form
zt_send Enter
zt_wait_cursor 17 36 "the FROM date"
zt_type "01/01/1990"
zt_send Enter
zt_wait_cursor 17 60 "the TO date"
zt_type "12/31/1990"
zt_send Enter
zt_wait_cursor 21 29 "the first match text"
zt_send Escape
wait_menu
zt_expect_row 5 "$(summary_row "From 01/01/90   To 12/31/90")"
zt_wait_row 10 ""

# ---- a thought chosen from the list: the whales, entry 2 of COLOR = BLUE ----
open_form
color_is_blue BLUE
zt_send Down
zt_wait_cursor 17 36 "the FROM date"
zt_send DC Enter
zt_wait_cursor 17 60 "the TO date"
zt_send DC Enter
zt_wait_cursor 21 29 "the first match text"
zt_send Escape
expect_list IDEAprobe "COLOR = BLUE" "$BLUE_SKY" "$WHALES"
zt_send 2
# The summary: lines 1-10, the mark of more lines below, the categorizations.
zt_wait_row 3 "Whales sing in the deep"
zt_expect_row 12 "line 10 of the whale notes"
zt_wait_cell 13 41 "↓"
expect_cut 16 6 17 COLOR
expect_cut 19 6 17 BLUE
expect_cut 16 21 32 SIZE
expect_cut 19 21 32 40
wait_menu

# ---- paged: PgDn page 1 of 2 (lines 1-20), PgDn page 2 (21-25), PgUp back, PgUp the summary ----
zt_send PageDown
zt_wait_for "Mode:<REVIEW>"
zt_wait_for "Page 1 of 2"
zt_row 1 | grep -qF "COLOR(BLUE)" || zt_fail "the review title is not COLOR(BLUE)"
zt_expect_row 3 "Whales sing in the deep"
zt_expect_row 22 "line 20 of the whale notes"
zt_send PageDown
zt_wait_for "Page 2 of 2"
zt_expect_row 3 "line 21 of the whale notes"
zt_expect_row 7 "line 25 of the whale notes"
zt_expect_row 8 ""
zt_send PageDown  # the last page: a tone, and the page stays (PgUp then shows page 1)
zt_send PageUp
zt_wait_for "Page 1 of 2"
zt_expect_row 3 "Whales sing in the deep"
zt_send PageUp
zt_wait_for "CATEGORIZATIONS"
zt_expect_row 3 "Whales sing in the deep"
expect_cut 19 6 17 BLUE

# ---- updated: " loudly" at the end of line 1, confirmed ----
zt_send F3
zt_wait_for "Mode:<EDIT>"
zt_row 1 | grep -qF "COLOR(BLUE)" || zt_fail "the editor's title is not COLOR(BLUE)"
zt_wait_cursor 3 1 "the first line of the text"
for _ in $(seq 23); do zt_send Right; done
zt_wait_cursor 3 24 "the end of the first line"
zt_type " loudly"
zt_wait_row 3 "Whales sing in the deep loudly"
zt_send Escape
zt_wait_for "Confirm (Y/N)...?"
confirm_help CONFIRM-EDIT "STORE THE CHANGED TEXT?"
zt_send Y
wait_menu

# The new words are in the stored text: a search for them finds the thought.
to_match_texts_alone
zt_type loudly
zt_send Enter
zt_wait_cursor 21 47 "the second match text"
zt_send Escape
expect_list IDEAprobe "Scan 'loudly'" "$(list_line 1 "**" "$TODAY" "Whales sing in the deep loudly" COLOR BLUE)"
zt_send Escape
wait_menu

# ---- deleted, after its confirmation ----
zt_send S-F3
zt_wait_for "READY TO DELETE CURRENT THOUGHT"
zt_wait_for "Confirm (Y/N)...?"
confirm_help CONFIRM-DEL "DELETE THE CURRENT THOUGHT?"
zt_send Y
zt_wait_cell 22 25 "***** THOUGHT DELETED *****"
wait_menu
# The other BLUE thought is all that COLOR = BLUE finds now.
open_form
color_is_blue BLUE
zt_send Down
zt_wait_cursor 17 36 "the FROM date"
zt_send Down
zt_wait_cursor 21 29 "the first match text"
zt_send DC Enter
zt_send Escape
expect_list IDEAprobe "COLOR = BLUE" "$BLUE_SKY"
zt_send Escape
wait_menu

# ---- leave; the file is sound ----
zt_send S-F9
zt_wait_for "ZT-EXIT 0"
zt_check_file "$ZARN_HOME/BOOKS.T22" "3 thoughts" "on BOOKS.T22" "zarn --check does not count three thoughts"
echo "finding: ok"
