#!/usr/bin/env bash
# Checks that every fall of a finished run came down as a fall: on each "hero <name>: lands
# after rising R over M frames and falling F over N, its worst frame dropping D of the A its
# fall allows, at (...)" line of the run's output, no frame dropped further than the fall's speed
# allows (D at most A), and a body that came down at least as far as it rose fell over at least
# half as many frames as it rose. At least the given number of such lines must be there.
# Usage: hero_falls.sh <run folder of run_once.sh> <least number of landings>
set -uo pipefail
run="$1"
least="$2"
[ -f "$run/status" ] || { echo "hero_falls: $run holds no finished run"; exit 1; }
awk -v least="$least" '
  /^hero .*: lands after rising [0-9.]+ over [0-9]+ frames and falling [0-9.]+ over [0-9]+, its worst frame dropping [0-9.]+ of the [0-9.]+ its fall allows, at / {
    seen++
    line = $0
    sub(/.*: lands after rising /, "", line)
    split(line, w, /[ ,]+/)
    rose = w[1] + 0; up = w[3] + 0; fell = w[7] + 0; down = w[9] + 0; drop = w[14] + 0; allowed = w[17] + 0
    if (drop > allowed) { print "hero_falls: a frame dropped too far: " $0; bad++ }
    if (rose >= 0.5 && fell >= rose && 2 * down < up) { print "hero_falls: came down too fast: " $0; bad++ }
  }
  END {
    if (seen < least) { print "hero_falls: " seen " landings, wanted at least " least; exit 1 }
    if (bad > 0) exit 1
    print "hero_falls: " seen " landings, each a fall"
  }' "$run/run.log"
