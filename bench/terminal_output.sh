#!/usr/bin/env bash
# Measures the bytes ZARN sends to a terminal (tmux, 80 x 25, 256 colours) while a user types in the
# editor and pastes a line, against two figures computed from the screen itself:
#   cells figure      every changed cell drawn on its own: a cursor move (ESC [ row ; col H), one
#                     colour sequence (ESC [ 3f ; 4b m) and the cell's glyph
#   end state figure  the cells a paste changed drawn in runs: one cursor move per run of adjacent
#                     changed cells, one colour sequence per change of looks, the glyphs
# A measurement, not a test: nothing is asserted.
#
#   bench/terminal_output.sh [PATH-TO-ZARN]     (default build/zarn)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/e2e/lib.sh"
zt_init "${1:-$here/../build/zarn}"

out="$ZT_TMP/out"
size() { stat -c %s "$out" 2>/dev/null || echo 0; }
# The pane as one line per cell: "row col look glyph", looks as the SGR state tmux reports.
cells() {
  zt_tmux capture-pane -e -p -t zt | LC_ALL=C awk '
    function reset() { fg = "d"; bg = "d"; at = "" }
    BEGIN { reset() }
    {
      line = $0; col = 0; n = length(line); i = 1
      while (i <= n) {
        c = substr(line, i, 1)
        if (c == "\033" && substr(line, i + 1, 1) == "[") {
          j = i + 2; p = ""
          while (j <= n && substr(line, j, 1) !~ /[@-~]/) { p = p substr(line, j, 1); j++ }
          if (substr(line, j, 1) == "m") {
            k = split(p == "" ? "0" : p, a, ";")
            for (q = 1; q <= k; q++) {
              v = a[q] + 0
              if (v == 0) reset()
              else if (v == 38 || v == 48) { s = (a[q + 1] == 5) ? a[q + 2] : a[q + 2] "," a[q + 3] "," a[q + 4]; if (v == 38) fg = s; else bg = s; q += (a[q + 1] == 5) ? 2 : 4 }
              else if (v == 39) fg = "d"
              else if (v == 49) bg = "d"
              else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) fg = v
              else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) bg = v
              else at = at "." v
            }
          }
          i = j + 1
          continue
        }
        g = c; i++
        if (c >= "\300") while (i <= n && substr(line, i, 1) >= "\200" && substr(line, i, 1) < "\300") { g = g substr(line, i, 1); i++ }
        col++
        printf "%d %d %s/%s%s %s\n", NR, col, fg, bg, at, g
      }
    }'
}
# Both figures for the cells that differ between two captures.
figures() {
  LC_ALL=C awk 'NR == FNR { before[$1 " " $2] = $3 " " $4; next }
    {
      key = $1 " " $2
      if (before[key] == $3 " " $4) { last_row = -1; next }
      glyph = length($4); move = 4 + length($1) + length($2)
      each += move + 8 + glyph
      if (!($1 == last_row && $2 == last_col + 1)) runs += move
      if ($3 != last_look) runs += 8
      runs += glyph; changed++
      last_row = $1; last_col = $2; last_look = $3
    }
    END { printf "%d %d %d\n", changed, each, runs }' "$1" "$2"
}

zt_start
zt_new_application BOOKS
zt_send F1
zt_wait_for "Mode:<EDIT>"
sleep 0.3
zt_tmux pipe-pane -t zt -o "cat >> $out"
sleep 0.2

# Typing, one key at a time, each drawn before the next.
text="the quick brown fox jumps over the lazy dog"
sent=0 figure=0 cells_changed=0
for ((i = 0; i < ${#text}; i++)); do
  cells >"$ZT_TMP/before"
  b=$(size)
  zt_send -l "${text:i:1}"
  for _ in $(seq 100); do [ "$(zt_format '#{cursor_x}')" = "$((i + 1))" ] && break; sleep 0.01; done
  sleep 0.05
  a=$(size)
  cells >"$ZT_TMP/after"
  read -r changed each _ < <(figures "$ZT_TMP/before" "$ZT_TMP/after")
  sent=$((sent + a - b)); figure=$((figure + each)); cells_changed=$((cells_changed + changed))
done
n=${#text}
awk -v n="$n" -v sent="$sent" -v fig="$figure" -v cells="$cells_changed" 'BEGIN {
  printf "typed %d characters: %d bytes sent, %.1f per character\n", n, sent, sent / n
  printf "  %.1f cells changed per character; cells figure %.1f bytes per character; sent / figure = %.2f\n",
    cells / n, fig / n, sent / fig }'

# Pasting a 74-character line at once.
zt_send Enter
sleep 0.3
line="Pasted all at once: the quick brown fox jumps over the lazy dog, then more"
cells >"$ZT_TMP/before"
b=$(size)
zt_send -l "$line"
zt_wait_for "$line"
sleep 0.3
a=$(size)
cells >"$ZT_TMP/after"
read -r changed each runs < <(figures "$ZT_TMP/before" "$ZT_TMP/after")
awk -v len="${#line}" -v sent="$((a - b))" -v cells="$changed" -v runs="$runs" 'BEGIN {
  printf "pasted a %d-character line: %d bytes sent; %d cells changed; end state figure %d bytes; sent / end state = %.2f\n",
    len, sent, cells, runs, sent / runs }'
zt_tmux kill-server
