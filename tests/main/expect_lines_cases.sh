#!/usr/bin/env bash
# Checks expect_lines.sh on a fixed output against a table of expected-lines files: the lines in
# order pass, a line missing or out of order fails, and a "!" line fails once any output line
# holds its text. Usage: expect_lines_cases.sh <expect_lines.sh> <scratch folder>
set -uo pipefail
check="$1" scratch="$2"
mkdir -p "$scratch"
printf '%s\n' "rail Rail1: 3 points" "dummy Dummy1: state Standing" "quorvel: 9 frames run" > "$scratch/output.txt"
failures=0
# <want: pass|fail> <expected lines, "|" between them>
while IFS=';' read -r want lines; do
  printf '%s\n' "# a comment line" "" > "$scratch/expected.txt"
  tr '|' '\n' <<<"$lines" >> "$scratch/expected.txt"
  if bash "$check" "$scratch/expected.txt" cat "$scratch/output.txt" >/dev/null; then got=pass; else got=fail; fi
  if [ "$got" != "$want" ]; then echo "expect_lines_cases: \"$lines\" gave $got, not $want"; failures=$((failures + 1)); fi
done <<'CASES'
pass;rail Rail1: 3 points|quorvel: 9 frames run
fail;quorvel: 9 frames run|rail Rail1: 3 points
fail;rail Rail1: 3 points|dummy Dummy1: state Dead
fail;rail Rail1: 3 points|dummy Dummy1: state
pass;rail Rail1: 3 points|!Dummy1 entered|quorvel: 9 frames run
fail;rail Rail1: 3 points|!Dummy1: state|quorvel: 9 frames run
fail;!quorvel
CASES
exit $((failures > 0))
