#!/usr/bin/env bash
# Runs a program and checks that its output (stdout and stderr) holds the lines of an
# expected-lines file in that order, each matched whole; other lines may come between. A line
# of the file that starts with "!" names text that no line of the output may hold.
# Usage: expect_lines.sh <expected-lines-file> <program> [args...]
#    or: expect_lines.sh --run <run folder of run_once.sh> <expected-lines-file>
set -uo pipefail
if [ "$1" = "--run" ]; then
  expected="$3"
  [ -f "$2/status" ] || { echo "expect_lines: $2 holds no finished run"; exit 1; }
  output="$(cat "$2/run.log")"
  status="$(cat "$2/status")"
else
  expected="$1"
  shift
  output="$("$@" 2>&1)"
  status=$?
fi
if [ "$status" -ne 0 ]; then
  printf '%s\n' "$output"
  echo "expect_lines: the program exited with $status"
  exit 1
fi
missing="$(awk -v expected="$expected" '
  BEGIN {
    n = 0; m = 0
    while ((getline line < expected) > 0) {
      if (line ~ /^!/) never[m++] = substr(line, 2)
      else if (line != "" && line !~ /^#/) want[n++] = line
    }
    i = 0; seen = ""
  }
  { for (k = 0; k < m; k++) if (seen == "" && index($0, never[k]) > 0) seen = $0 }
  i < n && $0 == want[i] { i++ }
  END { if (seen != "") print "unwanted line: " seen; else if (i < n) print "missing (in order): " want[i] }' <<<"$output")"
if [ -n "$missing" ]; then
  printf '%s\n' "$output"
  echo "expect_lines: $missing"
  exit 1
fi
