#!/usr/bin/env bash
# make install into a temporary DESTDIR: the installed zarn runs and tells its version, the man
# page renders without warnings (and passes lexgrog, and mandoc -T lint where present), the bash
# completion completes the commands; make uninstall takes all of it away again.
# Usage: test_install.sh ZARN_BINARY SOURCE_DIR
set -euo pipefail
bin=$1
src=$2
stage=$(mktemp -d)
warnings=$(mktemp)
trap 'rm -rf "$stage" "$warnings"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

make -s -C "$src" --no-print-directory install-files ZARN_BIN="$bin" DESTDIR="$stage" PREFIX=/usr >/dev/null
root=$stage/usr
[ -x "$root/bin/zarn" ] || fail "no executable in $root/bin"
version=$("$root/bin/zarn" --version)
[[ $version =~ ^zarn\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version said: $version"
grep -q "\"zarn ${version#zarn }\"" "$root/share/man/man1/zarn.1" || fail "the man page names another version than $version"

page=$root/share/man/man1/zarn.1
rendered=$(MANWIDTH=80 man --warnings -l "$page" 2>"$warnings")
[ ! -s "$warnings" ] || fail "man warns: $(cat "$warnings")"
for heading in NAME SYNOPSIS OPTIONS COMMANDS ENVIRONMENT FILES "EXIT STATUS"; do
  grep -q "^$heading" <<<"$rendered" || fail "the rendered page has no $heading"
done
# Every option and command of zarn --help is on the page.
for word in $("$root/bin/zarn" --help | grep -oE '^  (--[a-z-]+|[a-z]+ )' | tr -d ' '); do
  grep -qF -- "$word" <<<"$rendered" || fail "the man page does not mention $word"
done
if command -v lexgrog >/dev/null; then lexgrog "$page" >/dev/null || fail "lexgrog cannot read the page"; fi
if command -v mandoc >/dev/null; then mandoc -T lint -W warning "$page" || fail "mandoc -T lint"; fi

completion=$root/share/bash-completion/completions/zarn
out=$(bash -c "source '$completion'; COMP_WORDS=(zarn re); COMP_CWORD=1; _zarn; echo \${COMPREPLY[*]}")
[ "$out" = "reorganize" ] || fail "completion of 're' gave: $out"
out=$(bash -c "source '$completion'; COMP_WORDS=(zarn find --j); COMP_CWORD=2; _zarn; echo \${COMPREPLY[*]}")
[ "$out" = "--json" ] || fail "completion of 'find --j' gave: $out"
# A file name with blanks is one word; the formats are offered after --format.
mkdir "$stage/names" && touch "$stage/names/my file" "$stage/names/my other"
out=$(cd "$stage/names" && bash -c "source '$completion'; COMP_WORDS=(zarn import my); COMP_CWORD=2; _zarn; printf '[%s]' \"\${COMPREPLY[@]}\"")
[ "$out" = "[my file][my other]" ] || fail "completion of 'import my' gave: $out"
out=$(bash -c "source '$completion'; COMP_WORDS=(zarn export --format j); COMP_CWORD=3; _zarn; echo \${COMPREPLY[*]}")
[ "$out" = "json jsonl" ] || fail "completion of 'export --format j' gave: $out"
rm -r "$stage/names"

make -s -C "$src" --no-print-directory uninstall DESTDIR="$stage" PREFIX=/usr >/dev/null
left=$(find "$stage" -type f)
[ -z "$left" ] || fail "uninstall left: $left"
echo "installed, ran $version, rendered the man page, uninstalled"
