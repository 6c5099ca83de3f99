#!/usr/bin/env bash
# A windowed fixed-time run on a virtual display: the title, the load, then the sample
# level; at each chosen frame the window's picture (shrunk back) must equal the frame picture
# of the same retrace, which is the headless run's; the sound played goes to a file through
# the audio library's file driver and must not be all silence.
# window_run.sh <quorvel> <disc> <input script> <work folder>
set -euo pipefail
exe="$1"; disc="$2"; script="$3"; work="$4"
command -v xvfb-run >/dev/null || { echo "no xvfb-run: skipped"; exit 0; }
rm -rf "$work"; mkdir -p "$work/frames" "$work/save"
export QV_WINDOW=1 QV_FIXED_TIME=1 QV_DISC_ROOT="$disc" QV_SAVE_ROOT="$work/save" QV_INPUT_SCRIPT="$script"
export QV_FRAME_DUMP="$work/frames" QV_WINDOW_DUMP="$work/frames" QV_FRAME_DUMP_EVERY=60 QV_FRAME_LIMIT=241
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" "$exe" > "$work/run.log" 2>&1 || { cat "$work/run.log"; exit 1; }
grep -q "^window: open" "$work/run.log" || { echo "no window opened"; cat "$work/run.log"; exit 1; }
count=0
for frame in "$work"/frames/0*.png; do
  shown="$work/frames/window-$(basename "$frame")"
  cmp -s "$frame" "$shown" || { echo "the window shows another picture than $(basename "$frame")"; exit 1; }
  count=$((count + 1))
done
[ "$count" -ge 3 ] || { echo "only $count pictures compared"; exit 1; }
[ "$(tr -d '\0' < "$work/audio.raw" | head -c 1 | wc -c)" -eq 1 ] || { echo "no sound reached the audio device"; exit 1; }
echo "$count pictures match; the sound reached the audio device"
