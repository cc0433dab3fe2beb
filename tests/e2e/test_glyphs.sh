#!/usr/bin/env bash
# The test screen of `zarn --show-codes` in tmux shows every character code as its code page 437
# glyph: codes 128-255 as the system's iconv table has them, codes 1-31 and 127 as the PC's display
# glyphs, NUL as a blank; and the attribute rows in the CGA colours, then with the monochrome
# meanings.
source "$(dirname "$0")/lib.sh"
zt_init "$1"
command -v iconv >/dev/null || zt_fail "iconv is not installed"

# The glyph that the grid shows for code $1 (row 3 + high digit, column 5 + 2 * low digit).
declare -a rows
glyph_at() {
  local code=$1
  local line=${rows[$((code / 16))]}
  printf '%s' "${line:$((4 + 2 * (code % 16))):1}"
}

zt_start -- --show-codes
zt_wait_for "Esc ends"
for h in $(seq 0 15); do rows[h]=$(zt_row $((3 + h))); done

failures=0
check() {
  local code=$1 want=$2 got
  got=$(glyph_at "$code")
  if [ "$got" != "$want" ]; then
    echo "code $code shows '$got', expected '$want'" >&2
    failures=$((failures + 1))
  fi
}

# Codes 128-255 against iconv.
for code in $(seq 128 255); do
  want=$(printf "\\x$(printf %02x "$code")" | iconv -f CP437 -t UTF-8)
  check "$code" "$want"
done

# Codes 1-31 and 127: the display glyphs; 0 a blank; 32-126 themselves.
controls="☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
for code in $(seq 1 31); do check "$code" "${controls:$((code - 1)):1}"; done
check 127 "⌂"
check 0 " "
for code in $(seq 32 126); do
  want=$(printf "\\x$(printf %02x "$code")")
  check "$code" "$want"
done
[ "$failures" -eq 0 ] || zt_fail "$failures codes show the wrong glyph"

# Attribute rows: foregrounds 1-15 (0 is black on black, a blank), backgrounds 1-7 and blink.
# Each is the curses colour of the CGA one: blue 34, green 32, cyan 36, red 31, magenta 35,
# brown 33, grey; then the bright ones 90-97.
coloured=$(zt_tmux capture-pane -e -p -t zt)
fg_row=$(printf '%s\n' "$coloured" | sed -n 20p)
bg_row=$(printf '%s\n' "$coloured" | sed -n 21p)
for sgr in 34 32 36 31 35 33 90 94 92 96 91 95 93 97; do
  case "$fg_row" in *"[${sgr}mX"*) ;; *) zt_fail "foreground colour $sgr missing in: $fg_row" ;; esac
done
for sgr in 44 42 46 41 45 43 47 5; do
  case "$bg_row" in *"[${sgr}mX"*) ;; *) zt_fail "background or blink $sgr missing in: $bg_row" ;; esac
done
[ "$(zt_row 20)" = "Fg    X X X X X X X X X X X X X X X" ] || zt_fail "attribute row: $(zt_row 20)"
zt_send Escape
zt_wait_for "ZT-EXIT 0"
zt_tmux kill-server

# Monochrome: attributes 0 and 8 invisible, 1 and 9 underlined, 9-15 bold; all the rest plain.
zt_start -- --show-codes --mono
zt_wait_for "Esc ends"
[ "$(zt_row 20)" = "Fg    X X X X X X X   X X X X X X X" ] || zt_fail "mono attribute row: $(zt_row 20)"
mono=$(zt_tmux capture-pane -e -p -t zt)
case "$(printf '%s\n' "$mono" | sed -n 20p)" in *"4mX"*) ;; *) zt_fail "no underline in mono" ;; esac
case "$(printf '%s\n' "$mono" | sed -n 21p)" in *"[4"[0-7]"mX"*) zt_fail "background colours in mono" ;; esac
zt_send Escape
zt_wait_for "ZT-EXIT 0"
echo "test_glyphs: all 256 glyphs and the attribute rows as expected"
