#!/usr/bin/env bash
# Checks that a finished run never reports the hero carried by a platform anywhere but on its
# top: every "hero <name>: rides <platform> at (x, y, z)" and "... on <platform> at (...)" line
# has z at the given height (the top's height and the hero's hover height above it), and at
# least the given number of such lines are there. A hero the platform meets off its top is
# pushed clear and is never reported on it.
# Usage: platform_tops.sh <run folder of run_once.sh> <platform> <height> <least number of reports>
set -uo pipefail
run="$1"
platform="$2"
height="$3"
least="$4"
[ -f "$run/status" ] || { echo "platform_tops: $run holds no finished run"; exit 1; }
awk -v platform="$platform" -v height="$height" -v least="$least" '
  $1 == "hero" && ($3 == "rides" || $3 == "on") && $4 == platform && $5 == "at" {
    seen++
    z = $NF
    sub(/\)$/, "", z)
    if (z + 0 != height + 0) { print "platform_tops: not on the top: " $0; bad++ }
  }
  END {
    if (seen < least) { print "platform_tops: " seen " reports on " platform ", wanted at least " least; exit 1 }
    if (bad > 0) exit 1
    print "platform_tops: " seen " reports on " platform ", each on its top"
  }' "$run/run.log"
