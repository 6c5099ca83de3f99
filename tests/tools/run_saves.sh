#!/usr/bin/env bash
# tools/run as a player starts it, on a copy of the project's scripts whose build tree holds the
# test build's program and sample disc (a stand-in cmake builds nothing): a run that answers Yes
# to the save question leaves its save where the program's own default puts it (under
# XDG_DATA_HOME), not in the build tree, and removing the build tree keeps it; it is the record a
# run of the same script outside tools/run wrote.
# run_saves.sh <project root> <quorvel> <disc> <quit-and-save script> <that run's folder> <scratch folder>
set -euo pipefail
root="$1" exe="$2" disc="$3" script="$4" plain="$5" scratch="$6"
rm -rf "$scratch"
mkdir -p "$scratch/project/tools" "$scratch/project/build/release/main" "$scratch/bin" "$scratch/xdg"
cp "$root/tools/run" "$root/tools/common.sh" "$scratch/project/tools/"
ln -s "$exe" "$scratch/project/build/release/main/quorvel"
ln -s "$disc" "$scratch/project/build/release/disc"
printf '#!/bin/sh\nexit 0\n' > "$scratch/bin/cmake"
chmod +x "$scratch/bin/cmake"
PATH="$scratch/bin:$PATH" XDG_DATA_HOME="$scratch/xdg" HOME="$scratch/home" QV_HEADLESS=1 QV_FIXED_TIME=1 \
  QV_FRAME_LIMIT=1800 QV_INPUT_SCRIPT="$script" \
  env -u QV_SAVE_ROOT -u QV_DISC_ROOT "$scratch/project/tools/run" > "$scratch/run.log" 2>&1 ||
  { tail -n 20 "$scratch/run.log"; echo "run_saves: tools/run failed"; exit 1; }
grep -q '^nand: 0 written' "$scratch/run.log" || { tail -n 20 "$scratch/run.log"; echo "run_saves: nothing was saved"; exit 1; }
saved="$scratch/xdg/quorvel/save/0"
[ -f "$saved" ] || { find "$scratch" -path '*/save*'; echo "run_saves: slot 1 is not under XDG_DATA_HOME"; exit 1; }
if [ -n "$(find "$scratch/project" -name save -print -quit)" ]; then
  echo "run_saves: tools/run made a save folder inside the project"; exit 1
fi
cmp "$saved" "$plain/save/0" || { echo "run_saves: slot 1 differs from the plain run's"; exit 1; }
rm -rf "$scratch/project/build"
[ -f "$saved" ] || { echo "run_saves: removing the build tree removed the save"; exit 1; }
echo "run_saves: the save went to $saved and outlived the build tree"
