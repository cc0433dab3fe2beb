#!/usr/bin/env bash
# Import and export through a real terminal, as a new user meets them: a UTF-8 file with LF line
# ends and accented letters, written outside ZARN, is imported from the IM/EXPORT screen (Alt-F6,
# or Shift-F6); the count is shown, and the newest imported thought is looked at from the main menu
# (Right). The collection is then exported with ZARN_TEXT_ENCODING=utf-8 and the file read back.
source "$(dirname "$0")/lib.sh"
zt_init "$1"

printf 'NEW-THOUGHT: DATED:03/15/1983;PLACE,A,Zürich;SIZE,N,12\nA café in Zürich.\nNEW-THOUGHT: PLACE,A,Genève\nLe lac à Genève,\nsous la pluie.\n' \
  >"$ZARN_HOME/NOTES.TXT"

zt_start -e ZARN_TEXT_ENCODING=utf-8
zt_new_application

zt_send S-F6
zt_wait_for "IMPORT / EXPORT"
zt_wait_for "<<< Select option(s).  Press RETURN key to begin."
zt_type "I"
zt_type "F"
zt_type "NOTES.TXT"
zt_send Enter
zt_send Enter
zt_wait_for "Press RETURN to begin IMPORT."
zt_send Enter
zt_wait_for "--- END OF IMPORT ---       2  thought(s) created."

zt_send Escape
zt_wait_for "MAIN MENU"
zt_send Right
zt_wait_for "Le lac à Genève,"
zt_wait_for "sous la pluie."
# Values are in capitals as typing them makes them: the letters a to z.
zt_wait_for "GENèVE"

zt_send S-F6
zt_wait_for "IMPORT / EXPORT"
zt_type "E"
zt_type "C"
zt_type "F"
zt_type "OUT.TXT"
zt_send Enter
zt_send Enter
zt_wait_for "Press RETURN to begin EXPORT."
zt_send Enter
zt_wait_for "*** END OF EXPORT ***         2  thought(s) exported."

# The collection holds the imported thoughts newest first.
want=$(printf 'NEW-THOUGHT: DATED:%s;PLACE,A,GENèVE;\r\nLe lac à Genève,\r\nsous la pluie.\r\nNEW-THOUGHT: DATED:03/15/1983;PLACE,A,ZüRICH;SIZE,N,12;\r\nA café in Zürich.\r\n' "$(date +%m/%d/%Y)")
got=$(cat "$ZARN_HOME/OUT.TXT")
[ "$got" = "$want" ] || { printf 'OUT.TXT holds:\n%s\n' "$got" >&2; zt_fail "the exported file is not the imported thoughts"; }
echo "PASS"
