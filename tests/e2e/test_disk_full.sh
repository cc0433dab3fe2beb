#!/usr/bin/env bash
# A disk that refuses the journal's write of a new thought (the file layer's faults switched on
# for the test with ZARN_TEST_FAULTS): the main menu says which file and why, ZARN goes on, F1
# brings the text back, and the application's file stays sound with nothing of the step in it.
source "$(dirname "$0")/lib.sh"
zt_init "$1"

zt_start
zt_new_application
zt_send S-F9
zt_wait_for "ZT-EXIT 0"
zt_tmux kill-server
sleep 0.2

zt_start -e ZARN_TEST_FAULTS=write:1:ENOSPC:BOOKS.T22J
zt_wait_for "Press a function key"
zt_send F1
zt_wait_for "Mode:<EDIT>"
zt_type "Text the disk had no room for"
zt_send Escape
zt_wait_for "Confirm (Y/N)...?"
zt_send Y
zt_wait_for "DISK FULL writing BOOKS.T22: the last step was not stored"
zt_wait_for "Its text is kept: F1 (New Thought) brings it back into the editor."
zt_wait_for "Press a function key"
# ZARN holds the file while it runs: a copy of it is checked.
cp "$ZARN_HOME/BOOKS.T22" "$ZT_TMP/COPY.T22"
zt_check_file "$ZT_TMP/COPY.T22" "0 thoughts" "after the failed step" "the failed step left a thought"

# The disk has room again (the fault was the first write only): the text comes back and is stored.
zt_send F1
zt_wait_for "Text the disk had no room for"
zt_store_text
zt_leave_categorizing
zt_send S-F9
zt_wait_for "ZT-EXIT 0"
zt_check_file "$ZARN_HOME/BOOKS.T22" "1 thought" "at the end" "the thought stored after the failure is missing"
echo "disk full: ok"
