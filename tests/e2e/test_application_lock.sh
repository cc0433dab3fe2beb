#!/usr/bin/env bash
# Two ZARNs of two installations (two ZARN_HOMEs) whose drive C is the same folder: the first
# opens BOOKS on C; the second is refused in its application menu, with the file named, and
# zarn --check will not read the file meanwhile; once the first has left ZARN, the second opens
# BOOKS, and the file is sound.
source "$(dirname "$0")/lib.sh"
zt_init "$1"

shared="$ZT_TMP/drive-c"
home2="$ZT_TMP/home2"
mkdir -p "$shared" "$home2"
file="$shared/BOOKS.T22"

# Names BOOKS on drive C in the first slot of a fresh application menu and leaves the menu on it.
choose_books() {
  zt_wait_for "APPLICATIONS"
  zt_type BOOKS
  zt_send Enter
  zt_type C
  zt_send Enter Enter Escape
}

# ---- the first installation creates BOOKS and stays in its main menu ----
zt_start -e "ZARN_DRIVE_C=$shared"
choose_books
zt_wait_for "OK to Create (Y/N)..?"
zt_send Enter
zt_wait_for "MAIN MENU"
before=$(zt_hex "$file")

# ---- the second is refused ----
zt_start -s two -e "ZARN_HOME=$home2" -e "ZARN_DRIVE_C=$shared"
choose_books
zt_wait_for "ERROR >>> C:BOOKS.T22 is open in another ZARN"
zt_wait_for "Only one ZARN at a time can open"
zt_row 25 | grep -q "BOOKS.T22" || zt_fail "row 25 does not name the file"
zt_wait_for "APPLICATIONS"
[ "$(zt_hex "$file")" = "$before" ] || zt_fail "the refused ZARN changed $file"

set +e
out=$("$ZT_BIN" --check "$file" 2>&1)
rc=$?
set -e
[ "$rc" -eq 2 ] || zt_fail "zarn --check read a file a ZARN holds open (status $rc): $out"
echo "$out" | grep -q "BOOKS.T22 is open in another ZARN" || zt_fail "zarn --check does not say why: $out"

# ---- the first leaves ZARN; the second chooses BOOKS again and opens it ----
zt_use zt
zt_send S-F9
zt_wait_for "ZT-EXIT 0"
zt_use two
zt_send Escape
zt_wait_for "MAIN MENU"
zt_row 1 | grep -q "C:BOOKS" || zt_fail "row 1 does not name C:BOOKS: $(zt_row 1)"
zt_send S-F9
zt_wait_for "ZT-EXIT 0"

check=$("$ZT_BIN" --check "$file") || zt_fail "zarn --check fails on $file: $check"
echo "e2e application lock: ok"
