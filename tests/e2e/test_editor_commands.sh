#!/usr/bin/env bash
# The editor's Ctrl and Alt commands through a real terminal, as a new user meets them (tmux, its
# extended keys on and off): a paragraph typed as short lines is joined with Ctrl-P; Alt-D sets
# alternate key 3 to code 196 through the chart, and Alt-3 then types it; Ctrl-N (for Ctrl-I)
# inserts lines, Ctrl-D deletes them; Ctrl-S asks for its line count; Ctrl-K switches to insert
# mode and back; Ctrl-T sets a tab stop. Three lines, one word of them bright (Alt-I), are saved
# with Ctrl-S to NOTES.TXT (CP437 on the first pass, ZARN_TEXT_ENCODING=utf-8 on the second) and to
# PARA.SAV, and a message stays until the next key. In a new thought Ctrl-L loads NOTES.TXT back,
# Alt-3 types key 3, the Alt-D screen changes it and Ctrl-T clears the tab stop; Ctrl-L of PARA.SAV
# then brings back its lines and settings, which a save to COPY.SAV shows to be byte for byte the
# same.
source "$(dirname "$0")/lib.sh"
zt_init "$1"

# The bytes printf makes of a format, as hex digits.
hex() { printf "$@" | od -An -v -tx1 | tr -d ' \n'; }

PARAGRAPH="A paragraph typed on short lines.  It ends here"
run_pass() {
  local ext=$1 encoding=$2
  zt_start -k "$ext" -e ZARN_TEXT_ENCODING="$encoding"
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
  zt_wait_for "$PARAGRAPH"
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
  zt_expect_row 3 "$PARAGRAPH"
  zt_send End M-3
  zt_wait_for "It ends here─"

  # Ctrl-N inserts two lines at the cursor line, Ctrl-D takes one away again.
  zt_send Home C-n
  zt_wait_for "INSERT:  How many lines?"
  zt_send 2 Enter
  zt_wait_row 5 "$PARAGRAPH─"
  zt_send C-d
  zt_wait_for "DELETE:  How many lines? 2"
  zt_send 1 Enter
  zt_wait_row 4 "$PARAGRAPH─"

  # Ctrl-S reaches the editor (no flow control while ZARN owns the terminal); Esc cancels it.
  zt_send C-s
  zt_wait_for "SAVE:  How many lines?"
  zt_send Escape
  zt_wait_cursor 3 1 "the cursor back after SAVE"

  # Ctrl-K: insert mode; Ctrl-T: a tab stop at column 5 (↑ on the ruler); Ctrl-K: overstrike.
  zt_send C-k
  zt_wait_for "Mode:<INSERT>"
  zt_send Right Right Right Right C-t
  zt_wait_cell 23 5 "↑"
  zt_send C-k
  zt_wait_for "Mode:<EDIT>"

  # Two lines below the paragraph, "two" bright (Alt-I on and off).
  zt_send Down Enter
  zt_type "Café for "
  zt_send M-i
  zt_type "two"
  zt_send M-i
  zt_type "."
  zt_send Enter
  zt_type "Third line"
  zt_wait_for "L 4   C 11"
  zt_expect_row 5 "Café for two."

  # Ctrl-S: the three lines to NOTES.TXT, in the pass's encoding, CR LF after each line.
  zt_send Up Up C-s
  zt_wait_for "SAVE:  How many lines?   1"
  zt_send 3 Enter
  zt_wait_for "Filename?"
  zt_type NOTES.TXT
  zt_send Enter
  local lines
  if [ "$encoding" = cp437 ]; then
    lines=$(hex '%s\xc4\r\nCaf\x82 for two.\r\nThird line\r\n' "$PARAGRAPH")
  else
    lines=$(hex '%s\xe2\x94\x80\r\nCaf\xc3\xa9 for two.\r\nThird line\r\n' "$PARAGRAPH")
  fi
  zt_wait_file "$ZARN_HOME/NOTES.TXT" "$lines"

  # A command's message stays until the next key.
  zt_send C-f
  zt_wait_for "bytes available."
  sleep 0.6
  zt_row 24 | grep -qF "bytes available." || zt_fail "the message of Ctrl-F went before the next key"
  zt_send Left
  zt_wait_gone "bytes available."
  zt_send Right

  # Ctrl-S to PARA.SAV: the settings (margins 1 and 80, the alternate keys with key 3 at 196, the
  # tab stops with 5), 3 lines, no continuation record, then the lines as segments of attribute,
  # length and characters (3 is normal, 11 bright), ended by 255.
  zt_send C-s
  zt_wait_for "SAVE:  How many lines?   3"
  zt_send Enter
  zt_wait_for "Filename? NOTES.TXT"
  zt_type PARA
  zt_send Enter
  local settings saved
  settings=$(hex '\x01\x50\xc0\xc1\xc4\xc3\xc5\xb4\xda\xc2\xbf\xb3\xc4\xcd\x05\x0a\x14\x1e\x28\x32\x3c\x46\0\0\0\0')
  saved=$settings$(hex '\x03\0\0\0\x33\0\x03\x30%s\xc4' "$PARAGRAPH")
  saved=$saved$(hex '\x14\0\x03\x09Caf\x82 for \x0b\x03two\x03\x01.\x0d\0\x03\x0aThird line\xff')
  zt_wait_file "$ZARN_HOME/PARA.SAV" "$saved" 15
  [ "$(zt_hex "$ZARN_HOME/PARA.SAV" 1 1)" = 19 ] || zt_fail "PARA.SAV does not begin with its file id 25"

  zt_send Escape
  zt_wait_for "Confirm (Y/N)...?"
  zt_send N
  zt_wait_for "Press a function key"

  # A new thought: Ctrl-L loads NOTES.TXT (the characters come back from either encoding).
  zt_send F1
  zt_wait_for "Mode:<EDIT>"
  zt_wait_cursor 3 1 "the new thought's first line"
  zt_send C-l
  zt_wait_for "LOAD:"
  zt_wait_for "Filename? PARA.SAV"
  zt_type NOTES.TXT
  zt_send Enter
  zt_wait_row 3 "$PARAGRAPH─"
  zt_expect_row 4 "Café for two."
  zt_expect_row 5 "Third line"

  # Alt-3 types key 3 on the line below; the Alt-D screen sets key 3 to 205, typed next.
  zt_send Down Down Down M-3
  zt_wait_row 6 "─"
  zt_send M-d
  zt_wait_for "ALTERNATE KEY VALUES:"
  zt_wait_cursor 19 44 "the key question"
  zt_send 3 Enter
  zt_wait_for "Enter ASCII value for key or RETURN"
  zt_type 205
  zt_send Enter
  zt_wait_for "is ASC 205"
  zt_send Enter
  zt_wait_for "Mode:<EDIT>"
  zt_send M-3
  zt_wait_row 6 "─═"
  # Ctrl-T at column 5 clears the tab stop again.
  zt_send Home Right Right Right Right C-t
  zt_wait_cell 23 5 "-"

  # Ctrl-L of PARA.SAV at the first line: its lines, key 3 at 196 and the tab stop at 5 again.
  zt_send Home C-l
  zt_wait_for "Filename? NOTES.TXT"
  zt_type PARA
  zt_send Enter
  zt_wait_row 6 "$PARAGRAPH─"
  zt_expect_row 3 "$PARAGRAPH─"
  zt_expect_row 4 "Café for two."
  zt_expect_row 5 "Third line"
  zt_wait_cell 23 5 "↑"
  zt_send Down Down Down Down Down Down End M-3
  zt_wait_row 9 "─═─"

  # Saved again from here, the lines and settings are those of PARA.SAV, byte for byte.
  zt_send Home C-s
  zt_wait_for "SAVE:  How many lines?   3"
  zt_send Enter
  zt_wait_for "Filename? PARA.SAV"
  zt_type COPY
  zt_send Enter
  zt_wait_file "$ZARN_HOME/COPY.SAV" "$saved" 15

  zt_leave_unstored
  zt_tmux kill-server
  rm -rf "$ZARN_HOME"
  mkdir -p "$ZARN_HOME"
  sleep 0.2
}

run_pass on cp437
run_pass off utf-8
echo "editor commands: ok"
