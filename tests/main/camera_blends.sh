#!/usr/bin/env bash
# Checks that a finished run's blends to the named cameras ended without a cut and kept the hero
# in the picture: for every "sample: the blend to <camera> ends after ..." line of the run's output
# whose camera matches the pattern, the step from the blend's last frame onto its camera is no
# larger than the blend's own largest step from frame to frame (with a little slack for the
# camera's own motion), and the hero was drawn at least the given number of lines tall; there is
# at least one such line.
# Usage: camera_blends.sh <run folder of run_once.sh> <camera pattern> <lines>
set -uo pipefail
run="$1"
pattern="$2"
least="$3"
[ -f "$run/status" ] || { echo "camera_blends: $run holds no finished run"; exit 1; }
awk -v pattern="$pattern" -v least="$least" '
  match($0, /^sample: the blend to [^ ]+ ends after [0-9]+ frames, turning at most [0-9.]+ degrees and moving at most [0-9.]+ units a frame, then [0-9.]+ degrees and [0-9.]+ units onto the camera; the hero drawn at least -?[0-9]+ lines tall$/) {
    if ($5 !~ pattern) next
    seen++
    turn = $13 + 0; move = $19 + 0; ontoTurn = $24 + 0; ontoMove = $27 + 0; lines = $(NF - 2) + 0
    if (ontoTurn > turn + 0.5 || ontoMove > move + 0.25) { print "camera_blends: ends in a cut: " $0; bad++ }
    if (lines < least + 0) { print "camera_blends: hero too small: " $0; bad++ }
  }
  END {
    if (seen == 0) { print "camera_blends: no blend to " pattern; exit 1 }
    if (bad > 0) exit 1
    print "camera_blends: " seen " blends to " pattern ", each without a cut, the hero at least " least " lines"
  }' "$run/run.log"
