#!/usr/bin/env bash
# Runs the sample GUI's pointer script with frame pictures on and compares the digests
# (png_digest.py) of three pictures with their goldens: the button defocused (frame 60),
# focused with its caption yellow (frame 70) and after the press with the label rewritten
# (frame 85). Arguments: the executable, a scratch folder, the goldens' folder.
set -euo pipefail
exe="$1"
scratch="$2"
goldens="$3"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$scratch"
mkdir -p "$scratch/frames" "$QV_SAVE_ROOT"
QV_FRAME_DUMP="$scratch/frames" QV_FRAME_DUMP_EVERY=5 "$exe" > "$scratch/run.log" 2>&1
status=0
for pair in 000060:defocused 000070:focused 000085:pressed; do
  frame="${pair%%:*}"
  name="${pair##*:}"
  python3 "$here/png_digest.py" "$scratch/frames/$frame.png" > "$scratch/$name.txt"
  if ! diff -q "$goldens/$name.txt" "$scratch/$name.txt" > /dev/null; then
    echo "the $name frame ($frame) differs from its golden:"
    diff "$goldens/$name.txt" "$scratch/$name.txt" | head -20
    status=1
  fi
done
exit $status
