#!/usr/bin/env bash
# Crash test of saving: the front-end script's first run (run_once.sh folder <first>) wrote its
# record into slot 1 (the flash file "0"). The script runs again on a save folder that gets that
# record in slot 1 once the second run has passed the load state (which would otherwise load it),
# so the second run's save replaces it. One second run goes to the
# end; others kill themselves with SIGKILL (QV_KILL_AT_FRAME) 20 frames before its write,
# during the write's frame (after the first write into the temporary copy) and on the frame
# after it. After each, slot 1 must hold the first record or the new one, byte for byte (the two
# runs play alike, so the records may well be the same bytes). Time runs in fixed steps, so the
# second run writes in the frame the first one did: the four second runs go side by side, aimed
# at the first run's frame, and the whole one must then have written in it.
# Usage: save_kill.sh <quorvel> <first run folder> <scratch folder>; QV_DISC_ROOT and
# QV_INPUT_SCRIPT come from the environment, QV_FRAME_LIMIT bounds the runs.
set -uo pipefail
exe="$1" first="$2" scratch="$3"
rm -rf "$scratch"
mkdir -p "$scratch"
first_record="$first/save/0"
[ -f "$first_record" ] || { echo "save_kill: the first run wrote no slot 1 ($first_record)"; exit 1; }

# second <name> [kill frame]: a second run in $scratch/<name>; its status in $scratch/<name>/status.
second() {
  local dir="$scratch/$1"
  mkdir -p "$dir/save"
  (
    if [ -n "${2:-}" ]; then export QV_KILL_AT_FRAME="$2"; fi
    QV_SAVE_ROOT="$dir/save" "$exe" >"$dir/run.log" 2>&1
    echo $? >"$dir/status"
  ) &
  local pid=$!
  # Slot 1 gets the first record once the level is on its way, long before the save.
  while kill -0 "$pid" 2>/dev/null && ! grep -q "^stack: push aGameManagerState" "$dir/run.log" 2>/dev/null; do
    sleep 0.2
  done
  cp "$first_record" "$dir/save/0"
  wait "$pid"
}

write="$(sed -n 's/^nand: 0 written in frame \([0-9]*\)$/\1/p' "$first/run.log" | head -n 1)"
[ -n "$write" ] || { echo "save_kill: the first run says no frame in which it wrote slot 1"; exit 1; }
kills=($((write - 20)) "$write" $((write + 1)))
second whole &
for frame in "${kills[@]}"; do
  second "kill-$frame" "$frame" &
done
wait

status="$(cat "$scratch/whole/status")"
[ "$status" = 0 ] || { cat "$scratch/whole/run.log"; echo "save_kill: the second run exited with $status"; exit 1; }
written="$(sed -n 's/^nand: 0 written in frame \([0-9]*\)$/\1/p' "$scratch/whole/run.log" | head -n 1)"
if [ "$written" != "$write" ]; then
  cat "$scratch/whole/run.log"
  echo "save_kill: the second run wrote slot 1 in frame \"$written\", not in the first run's frame $write"; exit 1
fi
new_record="$scratch/whole/save/0"

failures=0
for frame in "${kills[@]}"; do
  dir="$scratch/kill-$frame"
  status="$(cat "$dir/status")"
  if [ "$status" != 137 ]; then
    echo "kill at frame $frame: the run was not killed (status $status)"; failures=$((failures + 1)); continue
  fi
  # The kill in the write's frame lands after the bytes went to the temporary copy.
  if [ "$frame" = "$write" ] && [ -z "$(ls -A "$dir/save/.nand-safe" 2>/dev/null)" ]; then
    echo "kill at frame $frame: no temporary copy was being written"; failures=$((failures + 1))
  fi
  if cmp -s "$dir/save/0" "$first_record"; then
    echo "kill at frame $frame: slot 1 holds the first record"
  elif cmp -s "$dir/save/0" "$new_record"; then
    echo "kill at frame $frame: slot 1 holds the new record"
  else
    echo "kill at frame $frame: slot 1 holds something else"; failures=$((failures + 1))
  fi
done
exit $((failures > 0))
