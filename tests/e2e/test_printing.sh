#!/usr/bin/env bash
# Printing as a new user would, with ZARN_PRINTER naming a file: a thought written and collected;
# F8 prints it with a title and page numbers, then the collection in two copies; the file holds
# exactly the bytes expected, each job appended. Then Alt-F8 (Shift-F8) edits environment 1's
# character set (e sent as E) and the thought printed again shows it.
source "$(dirname "$0")/lib.sh"
zt_init "$1"
OUT="$ZT_TMP/printer.out"

zt_start -e "ZARN_PRINTER=$OUT"
zt_new_application

# ---- a thought of two lines, collected ----
zt_send F1
zt_wait_for "Mode:<EDIT>"
zt_type "Hello printer"
zt_send Enter
zt_type "second line"
zt_store_text
zt_leave_categorizing
zt_send F5
zt_wait_for ">>>>> THOUGHT COLLECTED <<<<<"

# CR LF is 0d0a, a form feed 0c; the default top margin is 2 lines.
crlf=0d0a
hex() { printf '%s' "$1" | od -An -tx1 -v | tr -d ' \n'; }
top="$crlf$crlf"
head="$top$(hex 'My notes       PAGE 1')$crlf$crlf$crlf"
text="$(hex 'Hello printer')$crlf$(hex 'second line')$crlf"

# ---- F8: the current thought with a title and page numbers ----
zt_send F8
zt_wait_for "PRINT WHICH THOUGHTS"
zt_wait_cursor 5 18 "the title field"
zt_type "My notes"
zt_send Enter
zt_wait_cursor 20 7 "the option prompt"
zt_type "7"
zt_send Enter
zt_wait_for "Ready the printer and press RETURN:"
zt_send Enter
zt_wait_for "*** END OF PRINTING ***"
first="$head${text}0c"
zt_wait_file "$OUT" "$first"

# ---- the collection, two copies ----
zt_wait_cursor 20 7 "the option prompt after the job"
zt_type "C"
zt_type "X"
zt_send BSpace
zt_type "2"
zt_send Enter
zt_wait_cursor 20 7 "the option prompt after the copies"
zt_send Enter
zt_wait_for "Ready the printer and press RETURN:"
zt_send Enter
zt_wait_gone "Ready the printer"
zt_wait_for "*** END OF PRINTING ***"
copy="$head${text}0c"
zt_wait_file "$OUT" "$first$copy$copy"

# ---- Esc keeps the options; Alt-F8: e goes to the printer as E ----
zt_send Escape
zt_wait_for "Press a function key"
zt_send S-F8
zt_wait_for "PRINTER ENVIRONMENTS"
zt_wait_cursor 9 2 "environment 1"
zt_send Enter
zt_wait_for "PRINTER ENVIRONMENT SETTINGS"
zt_send Enter Enter Down Down Down Down
zt_wait_cursor 14 2 "the first printer command"
zt_send Enter
zt_wait_cursor 23 18 "the character set"
zt_type "101"
zt_send Enter
zt_wait_cursor 23 57 "the code sent"
zt_type "69"
zt_send Enter
zt_wait_cursor 23 18 "the character set again"
zt_send Escape
zt_wait_for "PRINTER ENVIRONMENTS"
zt_send Escape
zt_wait_for "Press a function key"

# ---- F8 again: the collection (kept), one copy, with the new character set ----
zt_print_as_set
translated="$top$(hex 'My notEs       PAGE 1')$crlf$crlf$crlf$(hex 'HEllo printEr')$crlf$(hex 'sEcond linE')${crlf}0c"
zt_wait_file "$OUT" "$first$copy$copy$translated"

zt_send Escape
zt_wait_for "Press a function key"
zt_send S-F9
zt_wait_for "ZT-EXIT 0"
echo "printing: ok"
