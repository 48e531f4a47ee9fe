#!/usr/bin/env bash
# Checks that every C++ file of the tree is laid out as .clang-format says,
# but for the files named in .clang-format-ignore, laid out by hand before
# it: each of those must still differ, so it leaves the list once formatted.
# Usage: scripts/check-format.sh [CLANG_FORMAT]   (default: clang-format-14)
set -euo pipefail
cd "$(dirname "$0")/.."
format=${1:-clang-format-14}

git rev-parse --is-inside-work-tree >/dev/null  # the files are those git knows
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cc' '*.h' | sort -u)
mapfile -t ignored < <(sed -e 's/#.*//' -e 's/[[:space:]]*$//' -e '/^$/d' .clang-format-ignore | sort -u)

# The files whose layout clang-format would change, two at a time.
mapfile -t differing < <(
  for f in "${files[@]}"; do [ -f "$f" ] && printf '%s\0' "$f"; done |
    xargs -0 -r -n 8 -P 2 bash -c 'for f; do "$0" --style=file "$f" | cmp -s - "$f" || echo "$f"; done' "$format" |
    sort)

failed=0
while read -r f; do
  echo "$f: not laid out as .clang-format says; clang-format-14 -i $f shows how:"
  "$format" --style=file "$f" | diff -u "$f" - | head -n 20 || true
  failed=1
done < <(comm -23 <(printf '%s\n' "${differing[@]}") <(printf '%s\n' "${ignored[@]}") | sed '/^$/d')
while read -r f; do
  if [ -f "$f" ]; then
    echo "$f: laid out as .clang-format says now: take it off .clang-format-ignore"
  else
    echo "$f: no such file: take it off .clang-format-ignore"
  fi
  failed=1
done < <(comm -13 <(printf '%s\n' "${differing[@]}") <(printf '%s\n' "${ignored[@]}") | sed '/^$/d')
exit $failed
