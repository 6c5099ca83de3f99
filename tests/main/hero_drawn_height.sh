#!/usr/bin/env bash
# Checks that a finished run kept its hero a clear part of the picture: every
# "sample: second N, <hero> is drawn at least L lines tall of 480" line of the run's output
# (the least of each second of play; the run leaves out seconds without a living hero in view
# and the ticks it was put somewhere else) has L at least the given number of lines, and there
# is at least one such line.
# Usage: hero_drawn_height.sh <run folder of run_once.sh> <lines>
set -uo pipefail
run="$1"
least="$2"
[ -f "$run/status" ] || { echo "hero_drawn_height: $run holds no finished run"; exit 1; }
awk -v least="$least" '
  /^sample: second [0-9]+, .* is drawn at least [0-9]+ lines tall of [0-9]+$/ {
    seen++
    if ($(NF - 4) + 0 < least + 0) { print "hero_drawn_height: too small: " $0; low++ }
  }
  END {
    if (seen == 0) { print "hero_drawn_height: no drawn-height lines"; exit 1 }
    if (low > 0) exit 1
    print "hero_drawn_height: " seen " seconds, each at least " least " lines"
  }' "$run/run.log"
