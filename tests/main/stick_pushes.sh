#!/usr/bin/env bash
# Checks that a push of the stick moves the hero at the speed its drive asks: for each start of a
# run from standing ("hero <name>: state Idle -> Run at (x, y, z)") the first "running at S units
# a second at (x, y, z)" line after it, a second later, must be at least 0.8 S units away across
# the ground (the drive takes a moment to reach its speed) and S must be more than nothing. Prints
# the table of speeds asked and distances covered; at least the given number of pushes must be there.
# Usage: stick_pushes.sh <run folder of run_once.sh> <least number of pushes>
set -uo pipefail
run="$1"
least="$2"
[ -f "$run/status" ] || { echo "stick_pushes: $run holds no finished run"; exit 1; }
awk -v least="$least" '
  function at(line, p) {
    sub(/.* at \(/, "", line)
    split(line, p, /[(), ]+/)
  }
  /^hero .*: state Idle -> Run at \(/ { at($0, start); started = 1; next }
  started && /^hero .*: running at [0-9.]+ units a second at \(/ {
    started = 0
    speed = $0
    sub(/.*: running at /, "", speed)
    speed += 0
    at($0, end)
    covered = sqrt((end[1] - start[1]) ^ 2 + (end[2] - start[2]) ^ 2)
    pushes++
    printf "stick_pushes: asked %.2f units a second, covered %.2f in the second\n", speed, covered
    if (speed <= 0 || covered < 0.8 * speed) { print "stick_pushes: too short"; bad++ }
  }
  END {
    if (pushes < least) { print "stick_pushes: " pushes " pushes, wanted at least " least; exit 1 }
    if (bad > 0) exit 1
  }' "$run/run.log"
