#!/usr/bin/env bash
# Runs quorvel under each host set-up case and checks its exit status and one line of its
# output. Usage: host_setup.sh <quorvel> <disc-root> <scratch-folder>
set -uo pipefail
quorvel="$1"
disc="$2"
scratch="$3"
rm -rf "$scratch"
mkdir -p "$scratch/empty-disc" "$scratch/home"
touch "$scratch/a-file"
failures=0

# check <name> <expected status: a number or nonzero> <expected line> <env assignments...>
check() {
  local name="$1" want="$2" line="$3"
  shift 3
  local output status
  output="$(env -u QV_DISC_ROOT -u QV_SAVE_ROOT -u XDG_DATA_HOME -u QV_FRAME_LIMIT -u QV_INPUT_SCRIPT "$@" "$quorvel" 2>&1)"
  status=$?
  if { [ "$want" = nonzero ] && [ "$status" -eq 0 ]; } || { [ "$want" != nonzero ] && [ "$status" -ne "$want" ]; }; then
    echo "$name: exit status $status"; echo "$output"; failures=$((failures + 1)); return
  fi
  if ! grep -qF -- "$line" <<<"$output"; then
    echo "$name: no line \"$line\""; echo "$output"; failures=$((failures + 1))
  fi
}

check "saves under XDG_DATA_HOME" 0 "exit status 0" \
  QV_FRAME_LIMIT=2 QV_DISC_ROOT="$disc" XDG_DATA_HOME="$scratch/xdg" HOME="$scratch/home"
[ -d "$scratch/xdg/quorvel/save" ] || { echo "no save folder under XDG_DATA_HOME"; failures=$((failures + 1)); }
check "saves under HOME" 0 "exit status 0" QV_FRAME_LIMIT=2 QV_DISC_ROOT="$disc" HOME="$scratch/home"
[ -d "$scratch/home/.local/share/quorvel/save" ] || { echo "no save folder under HOME"; failures=$((failures + 1)); }
check "no disc root" 2 "no disc root" QV_SAVE_ROOT="$scratch/save"
check "a disc root that names no folder" 2 "names no folder" \
  QV_DISC_ROOT="$scratch/missing" QV_SAVE_ROOT="$scratch/save"
check "an unwritable save folder" 2 "cannot be made or written" \
  QV_DISC_ROOT="$disc" QV_SAVE_ROOT="$scratch/a-file/save"
check "a bad frame limit" 2 "QV_FRAME_LIMIT must be a frame count" \
  QV_FRAME_LIMIT=many QV_DISC_ROOT="$disc" QV_SAVE_ROOT="$scratch/save"
check "a bad rasteriser thread count" 2 "QV_GX_THREADS must be a thread count from 1 to 64" \
  QV_GX_THREADS=0 QV_DISC_ROOT="$disc" QV_SAVE_ROOT="$scratch/save"
check "an input script that cannot be opened" 2 \
  "quorvel: the input script \"$scratch/no-such-script\" (QV_INPUT_SCRIPT) cannot be opened" \
  QV_DISC_ROOT="$disc" QV_SAVE_ROOT="$scratch/save" QV_INPUT_SCRIPT="$scratch/no-such-script"
if env -u QV_FRAME_LIMIT QV_DISC_ROOT="$disc" QV_SAVE_ROOT="$scratch/save" QV_INPUT_SCRIPT="$scratch/no-such-script" \
     "$quorvel" 2>&1 | grep -q "frames run"; then
  echo "an input script that cannot be opened: the game started"; failures=$((failures + 1))
fi
check "an input script that is a folder" 2 "(QV_INPUT_SCRIPT) cannot be read" \
  QV_DISC_ROOT="$disc" QV_SAVE_ROOT="$scratch/save" QV_INPUT_SCRIPT="$scratch/home"
check "an empty input script setting" 0 "exit status 0" \
  QV_FRAME_LIMIT=2 QV_DISC_ROOT="$disc" QV_SAVE_ROOT="$scratch/save" QV_INPUT_SCRIPT=
check "a bad headless setting" 2 "QV_HEADLESS must be 0 or 1, not \"yes\"" \
  QV_HEADLESS=yes QV_DISC_ROOT="$disc" QV_SAVE_ROOT="$scratch/save"
# A display named and nothing asking for headless: a window is tried, and without one the run
# goes on headless.
check "a display that cannot be reached" 0 "; running headless" \
  -u QV_HEADLESS -u QV_WINDOW -u WAYLAND_DISPLAY DISPLAY=:4095 QV_FRAME_LIMIT=2 QV_DISC_ROOT="$disc" \
  QV_SAVE_ROOT="$scratch/save"
check "headless asked for beside a display" 0 "exit status 0" \
  -u QV_WINDOW QV_HEADLESS=1 DISPLAY=:4095 QV_FRAME_LIMIT=2 QV_DISC_ROOT="$disc" QV_SAVE_ROOT="$scratch/save"
if env -u QV_WINDOW QV_HEADLESS=1 DISPLAY=:4095 QV_FRAME_LIMIT=2 QV_DISC_ROOT="$disc" QV_SAVE_ROOT="$scratch/save" \
     "$quorvel" 2>&1 | grep -q "window"; then
  echo "headless asked for beside a display: a window was tried"; failures=$((failures + 1))
fi
# A disc without the boot file is no host set-up failure: the game's boot fails after the
# first frame, with its own status.
check "a disc without the boot file" 4 "ERROR: Unable to find the file GAMEDATA/BOOT/Boot.xml" \
  QV_DISC_ROOT="$scratch/empty-disc" QV_SAVE_ROOT="$scratch/save"
check "a disc without the boot file quits after one frame" 4 "quorvel: 1 frames run; exit status 4" \
  QV_DISC_ROOT="$scratch/empty-disc" QV_SAVE_ROOT="$scratch/save"
exit $((failures > 0))
