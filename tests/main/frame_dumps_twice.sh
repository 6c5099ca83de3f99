#!/usr/bin/env bash
# Runs the game twice with frame pictures on and checks that both runs wrote the same
# pictures, byte for byte. Arguments: the executable, a scratch folder.
set -euo pipefail
exe="$1"
scratch="$2"
rm -rf "$scratch"
mkdir -p "$scratch/a" "$scratch/b" "$QV_SAVE_ROOT"
QV_FRAME_DUMP="$scratch/a" "$exe" > "$scratch/a.log" 2>&1
QV_FRAME_DUMP="$scratch/b" "$exe" > "$scratch/b.log" 2>&1
grep -q "writing the frame shown every 60 retraces to $scratch/a" "$scratch/a.log"
count=$(ls "$scratch/a" | wc -l)
if [ "$count" -lt 2 ]; then
  echo "expected at least two pictures, found $count"; ls "$scratch/a"; exit 1
fi
diff -r "$scratch/a" "$scratch/b"
# Settings that are not a folder or a frame count stop the run at start-up.
QV_FRAME_DUMP="$scratch/a/000060.png" "$exe" > "$scratch/bad.log" 2>&1 || true
grep -q "QV_FRAME_DUMP must name a folder" "$scratch/bad.log"
QV_FRAME_DUMP="$scratch/a" QV_FRAME_DUMP_EVERY=often "$exe" > "$scratch/bad-every.log" 2>&1 || true
grep -q "QV_FRAME_DUMP_EVERY must be a frame count" "$scratch/bad-every.log"
QV_FIXED_TIME=yes "$exe" > "$scratch/bad-fixed.log" 2>&1 || true
grep -q "QV_FIXED_TIME must be 0 or 1" "$scratch/bad-fixed.log"
if grep -q "frames run" "$scratch/bad.log" "$scratch/bad-every.log" "$scratch/bad-fixed.log"; then
  echo "a bad frame-picture setting did not stop the run"; exit 1
fi
echo "same $count pictures in both runs"
