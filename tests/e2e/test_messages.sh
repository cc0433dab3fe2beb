#!/usr/bin/env bash
# A message printed after zarn gives the terminal back shows the control bytes of the names in it
# escaped: `zarn --show-form` with a name holding the escape sequence that sets the window title
# ends with status 1 and says the form is not filed, the sequence shown as text, and the pane's
# title stays what it was.
source "$(dirname "$0")/lib.sh"
zt_init "$1"

# The name travels through a wrapper, since the pane's shell script cannot spell control bytes.
real=$ZT_BIN
ZT_BIN=$ZT_TMP/show-titled-form
cat >"$ZT_BIN" <<SCRIPT
#!/bin/sh
exec '$real' --show-form "\$(printf 'X\\033]2;OWNED\\007')"
SCRIPT
chmod +x "$ZT_BIN"

zt_start --
zt_wait_for "ZT-EXIT"
zt_screen | grep -qx "ZT-EXIT 1" || zt_fail "zarn did not end with status 1"
zt_screen | grep -qF 'zarn: ZARN-SCR.T22 holds no screen form named X\x1b]2;OWNED\x07' ||
  zt_fail "the name is not shown escaped"
[ "$(zt_format '#{pane_title}')" != "OWNED" ] || zt_fail "the message set the terminal's title"

echo "test_messages: the name was shown escaped and the title kept"
