#!/usr/bin/env bash
# Power pressed right after the player answered Yes to the save question: the front-end
# script's run again with a power press a few frames after the Yes, once while the screen says
# "Checking" and once while it says "Saving". Each run must finish the save, say so in one line,
# power off, and leave in slot 1 the record the first run wrote (which the load run loads; the
# two runs play alike).
# Usage: save_power.sh <quorvel> <first run folder> <scratch folder>; QV_DISC_ROOT and
# QV_INPUT_SCRIPT (the front-end script) come from the environment, QV_FRAME_LIMIT bounds the runs.
set -uo pipefail
exe="$1" first="$2" scratch="$3"
rm -rf "$scratch"
mkdir -p "$scratch"
first_record="$first/save/0"
[ -f "$first_record" ] || { echo "save_power: the first run wrote no slot 1 ($first_record)"; exit 1; }
# The Yes, in frames of level play.
yes="$(sed -n 's/^\([0-9]*\) .*# yes, save$/\1/p' "$QV_INPUT_SCRIPT")"
[ -n "$yes" ] || { echo "save_power: the script has no '# yes, save' line"; exit 1; }

# press <name> <frames after the Yes> <step shown>: a run with the power press; what went wrong
# goes to <scratch>/<name>/problem.
press() {
  local name="$1" after="$2" step="$3" dir="$scratch/$1"
  mkdir -p "$dir/save"
  { cat "$QV_INPUT_SCRIPT"; echo "$((yes + after)) 0 power"; } > "$dir/input.txt"
  QV_INPUT_SCRIPT="$dir/input.txt" QV_SAVE_ROOT="$dir/save" "$exe" > "$dir/run.log" 2>&1
  local status=$?
  # The screen's last body line before the power press names the step it came in.
  local shown
  shown="$(sed -n '/^power: /q;s/^screen: saveAndLoad bodyEvent propertyValue=//p' "$dir/run.log" | tail -n 1)"
  local problem=""
  if [ "$status" != 0 ]; then problem="exited with $status"
  elif [ "$(grep -c '^power: the save asked for is finished first' "$dir/run.log")" != 1 ]; then problem="did not say once that it finishes the save"
  elif [[ "$shown" != "$step"* ]]; then problem="was pressed while the screen said \"$shown\", not \"$step\""
  elif ! grep -q '^nand: 0 written' "$dir/run.log"; then problem="wrote no slot 1"
  elif [ "$(grep -v '^quorvel: ' "$dir/run.log" | tail -n 1)" != "OS: shut down" ]; then problem="did not power off after the save"
  elif ! cmp -s "$dir/save/0" "$first_record"; then problem="left another slot 1 than the first run's record"
  fi
  [ -z "$problem" ] || echo "power $after frames after the Yes ($name): the run $problem" > "$dir/problem"
}
press checking 3 "Checking" &
press saving 65 "Saving" &
wait
failures=0
for name in checking saving; do
  [ -f "$scratch/$name/problem" ] || continue
  tail -n 20 "$scratch/$name/run.log"
  cat "$scratch/$name/problem"
  failures=$((failures + 1))
done
[ "$failures" = 0 ] || { echo "save_power: $failures of 2 runs lost the save"; exit 1; }
echo "save_power: both saves were finished before powering off"
