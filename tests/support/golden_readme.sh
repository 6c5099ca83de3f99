#!/usr/bin/env bash
# Checks that a golden folder's README.txt describes the pictures the folder holds: every PNG
# there is named in it (by its whole file name), and every picture it names exists: each
# "<name>.png" (a name starts with a letter), and each "sample_<run>_<NNNNNN>" frame name
# written without its extension.
# Usage: golden_readme.sh <golden folder>
set -uo pipefail
dir="$1"
readme="$dir/README.txt"
[ -f "$readme" ] || { echo "golden_readme: $readme is missing"; exit 1; }
faults=0
shopt -s nullglob
pictures=("$dir"/*.png)
[ ${#pictures[@]} -gt 0 ] || { echo "golden_readme: $dir holds no PNG"; exit 1; }
for picture in "${pictures[@]}"; do
  name="$(basename "$picture")"
  if ! grep -qE "(^|[^A-Za-z0-9_])${name//./\\.}([^A-Za-z0-9_]|$)" "$readme"; then
    echo "golden_readme: $name is not described in $readme"
    faults=$((faults + 1))
  fi
done
while read -r named; do
  [ -n "$named" ] || continue
  if [ ! -f "$dir/$named" ]; then
    echo "golden_readme: $readme names $named, which $dir does not hold"
    faults=$((faults + 1))
  fi
done < <({
  grep -oE "[A-Za-z][A-Za-z0-9_]*\.png" "$readme"
  grep -oE "sample_[a-z_]*[a-z]_[0-9]{6}" "$readme" | sed 's/$/.png/'
} | sort -u)
[ "$faults" -eq 0 ] || exit 1
echo "golden_readme: the ${#pictures[@]} pictures of $dir and those its README names agree"
