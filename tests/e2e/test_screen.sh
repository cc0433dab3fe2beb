#!/usr/bin/env bash
# zarn --keys under GNU screen (in tmux): screen holds a lone Esc for its maptimeout (300 ms) in
# case a sequence follows, so Esc and a key typed within that time come as one Alt key (Esc then
# Return as Alt-Return); with "maptimeout 5", as the README's Terminals table says, they come
# apart. Alt with a letter and the function keys pass through screen either way.
source "$(dirname "$0")/lib.sh"
zt_init "$1"
command -v screen >/dev/null || { echo "FAIL: screen is not installed (scripts/deps.sh installs it)" >&2; exit 1; }

# The key lines --keys printed so far, without the bytes that came.
key_lines() { zt_screen | sed -n '/^This terminal/,$p' | sed '1d;/^$/d;/^ /d;s/  bytes .*$//'; }

# keys_under RC: zarn --keys under screen with the settings RC ("" for screen's own).
keys_under() {
  printf 'startup_message off\n%s\n' "$2" >"$ZT_TMP/screenrc-$1"
  zt_start -s "$1" -w "$(command -v screen)" -- -c "$ZT_TMP/screenrc-$1" "$ZT_BIN" --keys
  zt_wait_for "This terminal does not report the modifier state."
  # Esc, and Return a tenth of a second later, as a user types them.
  zt_send Escape
  sleep 0.1
  zt_send Enter
  zt_send M-d F1 F12 a
  zt_wait_for "97  bytes 61"
}

keys_under default ""
[ "$(key_lines | tr '\n' ' ')" = "0,28 0,32 0,59 0,134 -> 0,68 97 " ] ||
  zt_fail "under screen's maptimeout: $(key_lines | tr '\n' ' ')"
zt_send C-c
zt_wait_for "ZT-EXIT 0"

keys_under fixed "maptimeout 5"
[ "$(key_lines | tr '\n' ' ')" = "27 13 0,32 0,59 0,134 -> 0,68 97 " ] ||
  zt_fail "with maptimeout 5: $(key_lines | tr '\n' ' ')"
zt_send C-c
zt_wait_for "ZT-EXIT 0"
echo "test_screen: under GNU screen Esc and Return come apart with maptimeout 5; Alt-D, F1 and F12 pass"
