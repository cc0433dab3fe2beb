#!/usr/bin/env bash
# Every screen form and help text on a real terminal. `zarn --show-form NAME` draws each form with
# every @field cell blank (the fields read from resources/forms.zrs, so the test follows the
# resources); `zarn --show-help TOPIC` shows each help text: "HELP:" and the topic on row 1 and the
# prompt of its first page on row 24. One paged text is then read to its last page and a further
# topic chosen by pointing. Names that are not filed end with status 1 and a message. The first
# start builds the installation files in ZARN_HOME; every later one reuses them.
source "$(dirname "$0")/lib.sh"
zt_init "$1"
src=$(cd "$(dirname "$0")/../.." && pwd)

more_prompt="RETURN for more or ESC to exit..."
point_prompt="Use any key to point to more help, then press RETURN..."

# The forms of forms.zrs: "form NAME START ROW WORD" (ROW the screen row of the last body line with
# a word of four letters or more, WORD that word) and "field NAME ROW COL LEN" for each @field.
forms_table() {
  awk '
    function flush() { if (form != "") print "form", form, start, probe_row, probe_word; form = "" }
    /^@form / { flush(); form = $2; start = 3; n = 0; probe_row = 0; probe_word = ""; next }
    /^@(help|message) / { flush(); next }
    form == "" || /^#/ { next }
    /^@start / { start = $2; next }
    /^@field / { print "field", form, $2, $3, $4; next }
    /^@/ { next }
    {
      n++
      line = $0
      gsub(/\{[^}]*\}/, " ", line)
      if (match(line, /[A-Za-z][A-Za-z][A-Za-z][A-Za-z]+/)) {
        probe_row = start + n - 1
        probe_word = substr(line, RSTART, RLENGTH)
      }
    }
    END { flush() }
  ' "$src/resources/forms.zrs"
}

# The help texts of help*.zrs: "help TOPIC PAGES LINK..." (pages of 20 rows: the body without its
# trailing empty lines, and the links line after it).
help_table() {
  awk '
    function flush() {
      if (topic != "") print "help", topic, int((last + 1 + 19) / 20), links
      topic = ""
    }
    FNR == 1 { flush() }
    /^@help / { flush(); topic = $2; n = 0; last = 0; links = "EXIT"; next }
    /^@(form|message) / { flush(); next }
    topic == "" || /^#/ { next }
    /^@links / { links = $2; for (i = 3; i <= NF; i++) links = links " " $i; next }
    /^@/ { next }
    { n++; if ($0 !~ /^[ ]*$/) last = n }
    END { flush() }
  ' "$src"/resources/help*.zrs
}

# The first start creates the tmux server; a second session keeps it alive, so that every later
# start only replaces the session "zt".
started=0
restart() {
  if [ "$started" = 0 ]; then
    zt_start -- "$@"
    zt_tmux new-session -d -s keep "exec sleep 3600"
    started=1
  else
    zt_tmux kill-session -t zt
    zt_start -- "$@"
  fi
}

# Waits until row $1 contains $2 (10 s), else fails with $3.
wait_row() {
  local i=0
  while [ "$i" -lt 200 ]; do
    zt_row "$1" | grep -qF -- "$2" && return 0
    zt_screen | grep -q "^ZT-EXIT" && zt_fail "$3: zarn ended"
    sleep 0.05
    i=$((i + 1))
  done
  zt_fail "$3: row $1 never showed: $2"
}

# Waits for zarn to end and checks its exit status.
expect_exit() {
  zt_wait_for "ZT-EXIT" >/dev/null
  zt_screen | grep -qx "ZT-EXIT $1" || zt_fail "$2: zarn did not end with status $1"
}

trimmed() { sed 's/ *$//' <<<"$1"; }

declare -A form_start form_probe_row form_probe_word form_fields
form_names=()
while read -r kind name a b c; do
  if [ "$kind" = form ]; then
    form_names+=("$name")
    form_start[$name]=$a form_probe_row[$name]=$b form_probe_word[$name]=$c
  else
    form_fields[$name]+="$a $b $c;"
  fi
done < <(forms_table)

declare -A help_pages help_links
help_names=()
while read -r kind topic pages links; do
  help_names+=("$topic")
  help_pages[$topic]=$pages help_links[$topic]=$links
done < <(help_table)

# The forms and help contexts the programs use must be among them.
for name in MENU1-M MENU1-C MOUNT APPLICATION IM/EXPORT PRINT-M PRINT-C ENVIRONMENT1 ENVIRONMENT2 REORG; do
  [ -n "${form_start[$name]:-}" ] || zt_fail "forms.zrs has no form $name"
done
for topic in APPLICATION CATEGORY CATopVAL CHAR-SET CMD-SEQUENCE COMMANDS CONFIRM-CATS CONFIRM-DEL \
  CONFIRM-EDIT CONFIRM-NEW CONTENT CONTENT-TYPE CONVERSING CREATE DateRange DELETE DESCRIPTION DISK.ID \
  E.ATTRIBUTES ENVIRONMENT FILENAME IE.OPTIONS INSERT MatchingText MENU2 MOUNT P.COMMAND P.OPTIONS \
  P.PAGE P.PAUSE P.READY P.TITLE REBUILD REMOVE REMOVE-CAT SAVE SCREEN-EDIT SELECT-1 SELECT-2 \
  STATEofMIND TOPofFORM; do
  [ -n "${help_pages[$topic]:-}" ] || zt_fail "the resources have no help text $topic"
done

# Every form: drawn from its start row, the screen label on row 1 unless the form covers it, and
# every field cell blank.
for name in "${form_names[@]}"; do
  restart --show-form "$name"
  wait_row "${form_probe_row[$name]}" "${form_probe_word[$name]}" "form $name"
  mapfile -t rows < <(zt_screen)
  if [ "${form_start[$name]}" -gt 1 ]; then
    [ "$(trimmed "${rows[0]:68}")" = "$name" ] || zt_fail "form $name: row 1 does not show its name at column 69"
  fi
  IFS=';' read -ra fields <<<"${form_fields[$name]:-}"
  for f in "${fields[@]}"; do
    read -r r c l <<<"$f"
    line=$(printf '%-80s' "${rows[r - 1]}")
    cells=${line:c-1:l}
    [[ "$cells" =~ ^\ *$ ]] || zt_fail "form $name: field at row $r, column $c ($l cells) shows \"$cells\""
  done
  zt_send Escape
  expect_exit 0 "form $name"
done

# Every help text: found, with the prompt of its first page.
for topic in "${help_names[@]}"; do
  restart --show-help "$topic"
  [ "${help_pages[$topic]}" -gt 1 ] && prompt=$more_prompt || prompt=$point_prompt
  wait_row 24 "$prompt" "help $topic"
  row1=$(zt_row 1)
  [ "${row1:62:5}" = "HELP:" ] || zt_fail "help $topic: no \"HELP:\" at row 1, column 63"
  [ "$(trimmed "${row1:68}")" = "${topic:0:12}" ] || zt_fail "help $topic: row 1 does not name the topic"
  [ "$(zt_row 23)" = "$(printf -- '-%.0s' $(seq ${#prompt}))" ] || zt_fail "help $topic: row 23 is not the dashes"
  zt_send Escape
  expect_exit 0 "help $topic"
done

# Paging and pointing: a text of two pages read to its end, then the second word of its links
# line opened (the highlight starts on the first).
paged=""
for topic in "${help_names[@]}"; do
  if [ "${help_pages[$topic]}" = 2 ]; then
    read -ra links <<<"${help_links[$topic]}"
    [ "${#links[@]}" -ge 2 ] && paged=$topic && break
  fi
done
[ -n "$paged" ] || zt_fail "no help text of two pages with two links to page and point through"
read -ra links <<<"${help_links[$paged]}"
restart --show-help "$paged"
wait_row 24 "$more_prompt" "help $paged"
zt_send Enter
wait_row 24 "$point_prompt" "help $paged, page 2"
joined=$(printf '%s   ' "${links[@]}")
[ "$(trimmed "$(zt_row 22)")" = "  ${joined%   }" ] || zt_fail "help $paged: row 22 does not offer its links"
zt_send Space Enter
wait_row 1 "HELP: ${links[1]:0:12}" "help $paged, pointing at ${links[1]}"
zt_send Escape
expect_exit 0 "help ${links[1]}"

# Names with nothing filed under them: the bell, status 1 and a message on the restored terminal.
restart --show-form NO-SUCH-FORM
expect_exit 1 "form NO-SUCH-FORM"
zt_screen | grep -qF "zarn: ZARN-SCR.T22 holds no screen form named NO-SUCH-FORM" ||
  zt_fail "no message for a form that is not filed"
restart --show-help NO-SUCH-TOPIC
expect_exit 1 "help NO-SUCH-TOPIC"
zt_screen | grep -qF "zarn: ZARN-SCR.T22 holds no help text for NO-SUCH-TOPIC" ||
  zt_fail "no message for a help text that is not filed"

echo "test_resources: ${#form_names[@]} forms and ${#help_names[@]} help texts shown"
