#!/usr/bin/env bash
# `zarn --keys` in tmux decodes every key the system uses into its key report, once with tmux's
# extended keys off (the legacy bytes) and once on (modifyOtherKeys forms), shows the bytes that
# came with each, and ends on Ctrl-C with the terminal restored. A Latin-1 character that may be
# an Alt key sent with bit 7 set brings a note on how to have Alt sent otherwise, and with
# ZARN_LATIN1_ALT=on such characters are Alt keys.
source "$(dirname "$0")/lib.sh"
zt_init "$1"

# The key lines so far: everything after the two header lines, without empty rows and notes.
outputs() { zt_history | sed -n '/^This terminal/,$p' | sed '1d;/^$/d;/^ZT-EXIT/d;/^ /d'; }

# expect KEY LINE: sends one key (tmux send-keys name) and checks the line it prints, without the
# bytes that came unless LINE names them too.
expect() {
  local key=$1 want=$2 before after i=0 got
  before=$(outputs | wc -l)
  zt_send "$key"
  while :; do
    after=$(outputs | wc -l)
    [ "$after" -gt "$before" ] && break
    i=$((i + 1))
    [ "$i" -gt 200 ] && zt_fail "no line for key $key (expected '$want')"
    sleep 0.02
  done
  got=$(outputs | tail -n 1)
  case "$want" in *"  bytes "*) ;; *) got=${got%%  bytes *} ;; esac
  [ "$got" = "$want" ] || zt_fail "key $key gave '$got', expected '$want'"
}

run_pass() {
  local ext=$1
  zt_start -k "$ext" -- --keys
  zt_wait_for "This terminal does not report the modifier state."

  local i
  for i in 1 2 3 4 5 6 7 8 9 10; do
    expect "F$i" "0,$((58 + i))"
    expect "S-F$i" "0,$((83 + i)) -> 0,$((103 + i))  [Shift]"
    expect "C-F$i" "0,$((93 + i))  [Ctrl]"
    expect "M-F$i" "0,$((103 + i))  [Alt]"
  done
  expect F11 "0,133"
  expect F12 "0,134 -> 0,68"

  expect Home "0,71";  expect Up "0,72";    expect PPage "0,73"; expect Left "0,75"
  expect Right "0,77"; expect End "0,79";   expect Down "0,80";  expect NPage "0,81"
  expect IC "0,82";    expect DC "0,83"
  expect C-Left "0,115  [Ctrl]";  expect C-Right "0,116  [Ctrl]"; expect C-End "0,117  [Ctrl]"
  expect C-NPage "0,118  [Ctrl]"; expect C-Home "0,119  [Ctrl]";  expect C-PPage "0,132  [Ctrl]"
  expect BTab "0,15"

  # Alt with letters: the PC scan codes of the three letter rows.
  local row start letter n
  for row in "qwertyuiop 16" "asdfghjkl 30" "zxcvbnm 44"; do
    start=${row##* }
    letters=${row% *}
    for ((n = 0; n < ${#letters}; n++)); do
      letter=${letters:n:1}
      expect "M-$letter" "0,$((start + n))"
    done
  done
  for i in 1 2 3 4 5 6 7 8 9; do expect "M-$i" "0,$((119 + i))"; done
  expect M-0 "0,129"
  expect M-- "0,130"
  expect M-= "0,131"

  # Ctrl with letters (Ctrl-C is kept for the end).
  local code=1
  for letter in a b c d e f g h i j k l m n o p q r s t u v w x y z; do
    [ "$letter" = c ] || expect "C-$letter" "$code"
    code=$((code + 1))
  done

  expect Enter "13"
  expect BSpace "8"
  expect Tab "9"
  expect Escape "27"
  expect a "97  bytes 61"
  expect A "65"
  expect F1 "0,59  bytes 1b 4f 50"
  expect "é" "130  bytes c3 a9"
  zt_wait_for "If you pressed Alt-I: this terminal sends Alt by setting bit 7"
  zt_wait_for "XTerm*metaSendsEscape: true"
  zt_wait_for "ZARN_LATIN1_ALT=on"
  if [ "$ext" = on ]; then
    # Keys that only the extended forms carry, with the modifiers they name.
    expect C-S-a "1  [Ctrl+Shift]"
    expect C-Tab "0,148  [Ctrl]"
  fi

  zt_send C-c
  zt_wait_for "ZT-EXIT 0"
  [ "$(zt_format '#{alternate_on},#{cursor_flag},#{keypad_cursor_flag},#{keypad_flag}')" = "0,1,0,0" ] ||
    zt_fail "terminal modes not restored after --keys"
  zt_tmux kill-server
}

run_pass off
run_pass on

# ---- ZARN_LATIN1_ALT=on: the Latin-1 forms are Alt keys, and nothing needs saying ----
zt_start -e ZARN_LATIN1_ALT=on -- --keys
zt_wait_for "This terminal does not report the modifier state."
expect "á" "0,30  bytes c3 a1"
expect "±" "0,120"
expect "ä" "0,32"
expect a "97"
case "$(zt_history)" in *"If you pressed"*) zt_fail "the note came although ZARN_LATIN1_ALT is on" ;; esac
zt_send C-c
zt_wait_for "ZT-EXIT 0"
zt_tmux kill-server
zt_start -e ZARN_LATIN1_ALT=yes -- --keys
zt_wait_for "ZT-EXIT 2"
zt_wait_for "zarn: ZARN_LATIN1_ALT must be on or off, not yes"
echo "test_keys: all keys decoded, with the bytes that came; Latin-1 Alt forms explained and read"
