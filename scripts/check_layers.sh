#!/usr/bin/env bash
# The layer check: every `#include "folder/..."` in a source file of the tree must name the file's
# own folder or one that the table below lets that folder include. Each wrong arrow is printed with
# its file, line and edge, and the check fails.
#   scripts/check_layers.sh [source root]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

# A folder and the folders its files may include, besides its own. Arrows point down only.
# tests/ and bench/ may include anything and are not checked.
table='
base:
platform:  base
kernel:    platform base
engine:    kernel platform base
resources:
screen:    resources engine kernel platform base
editor:    screen resources engine kernel platform base
thoughts:  engine kernel platform base
main:      editor thoughts screen resources engine kernel platform base
utility:   thoughts screen resources engine kernel platform base
reorg:     screen resources engine kernel platform base
apps:      main editor utility reorg thoughts screen resources engine kernel platform base
'

# Every top-level folder holding C++ sources must have a row (or be one of the free ones).
status=0
while IFS= read -r dir; do
  case "$dir" in tests | bench | build* | .git) continue ;; esac
  if ! grep -q "^$dir:" <<<"$table"; then
    echo "layer check: folder $dir/ holds sources but has no row in the layer table" >&2
    status=1
  fi
done < <(find . -mindepth 2 -type f \( -name '*.h' -o -name '*.cpp' \) -not -path './build*' \
           -not -path './.git/*' | cut -d/ -f2 | sort -u)

folders=$(sed -n 's/^\([a-z_]*\):.*/\1/p' <<<"$table" | tr '\n' ' ')
mapfile -t files < <(find $folders -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)
if ((${#files[@]})); then
  awk -v table="$table" -v folders="$folders" '
    BEGIN {
      n = split(table, rows, "\n")
      for (i = 1; i <= n; i++) {
        if (rows[i] == "") continue
        split(rows[i], parts, ":")
        m = split(parts[2], targets, " ")
        for (j = 1; j <= m; j++) ok[parts[1] "/" targets[j]] = 1
      }
      m = split(folders, list, " ")
      for (j = 1; j <= m; j++) known[list[j]] = 1
      bad = 0
    }
    /^[ \t]*#[ \t]*include[ \t]*"[a-z_]+\// {
      target = $0
      sub(/^[^"]*"/, "", target)
      sub(/\/.*/, "", target)
      from = FILENAME
      sub(/\/.*/, "", from)
      if (target != from && (target in known) && !((from "/" target) in ok)) {
        printf "%s:%d: %s may not include %s: %s\n", FILENAME, FNR, from, target, $0
        bad = 1
      }
    }
    END { exit bad }
  ' "${files[@]}" || status=1
fi
if ((status)); then
  echo "layer check failed: allowed arrows are in scripts/check_layers.sh" >&2
fi
exit $status
