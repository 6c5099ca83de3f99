#!/usr/bin/env bash
# Button 1 held from power-on in a window: the key is down on a virtual display before the
# program starts and stays down while it runs; the boot state must see it and show the boot
# menu instead of pushing the release sequence.
# boot_menu_held.sh <quorvel> <disc> <work folder>
set -euo pipefail
exe="$1"; disc="$2"; work="$3"
command -v xvfb-run >/dev/null || { echo "no xvfb-run: skipped"; exit 0; }
command -v xdotool >/dev/null || { echo "no xdotool: skipped"; exit 0; }
rm -rf "$work"; mkdir -p "$work/save"
export QV_WINDOW=1 QV_FIXED_TIME=1 QV_DISC_ROOT="$disc" QV_SAVE_ROOT="$work/save" QV_FRAME_LIMIT=60
export SDL_AUDIODRIVER=dummy
# xdotool keeps the key down until the program it starts has ended.
xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" xdotool keydown 1 exec --sync "$exe" > "$work/run.log" 2>&1 ||
  { cat "$work/run.log"; exit 1; }
grep -q "^window: open" "$work/run.log" || { echo "no window opened"; cat "$work/run.log"; exit 1; }
grep -q "^stack: focus aBootState$" "$work/run.log" || { echo "the boot state never took focus"; cat "$work/run.log"; exit 1; }
pushed="$(grep "^stack: push" "$work/run.log" | grep -v "aBootState$" || true)"
[ -z "$pushed" ] || { echo "the boot menu was not shown: $pushed"; cat "$work/run.log"; exit 1; }
echo "button 1 held from power-on shows the boot menu"
