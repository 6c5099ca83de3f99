#!/usr/bin/env bash
# The program's window closed while it runs quit_save.txt (the sample level left at once and Yes
# to the save question), each on a virtual display of its own: by the close box's message
# (WM_DELETE_WINDOW), by another program destroying the window and by the display dropping the
# program's connection, right after Yes and a few tenths of a second later (while the save is
# checked or written), and by the close box in play with no save asked for. The window draws as
# a player's does; one run asks the windowing library for GL, which the program does not take.
# Each run must press the power button once (one "powering off" line), finish the save asked for
# first (saying so once) and leave in slot 1 the record a headless run of the same script wrote
# (time runs in fixed steps in both, so the two play the same frames), then power off with status
# 0; in play it powers off at once. The runs named after the work folder are played (all when
# none is named), side by side.
# window_close.sh <quorvel> <disc> <quit-and-save script> <headless run's folder> <close_message>
#   <work folder> [run...]
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/virtual_display.sh"
exe="$1" disc="$2" script="$3" headless="$4" close_message="$5" work="$6"
shift 6
command -v Xvfb >/dev/null || { echo "no Xvfb: skipped"; exit 0; }
command -v xdotool >/dev/null || { echo "no xdotool: skipped"; exit 0; }
rm -rf "$work"; mkdir -p "$work"
first_record="$headless/save/0"
[ -f "$first_record" ] || { echo "window_close: the headless run wrote no slot 1 ($first_record)"; exit 1; }

# run <name> <line that starts the close> <seconds after it> <how: close, destroy or drop>
# <save asked for: yes or no> [environment...]; what went wrong goes to <work>/<name>/problem.
run() {
  local name="$1" when="$2" after="$3" how="$4" saved="$5" dir="$work/$1"
  shift 5
  mkdir -p "$dir/save"
  qv_virtual_display "$dir" || { echo "$name: no virtual display" > "$dir/problem"; return; }
  local xvfb=$QV_XVFB
  env "$@" QV_WINDOW=1 QV_FIXED_TIME=1 QV_FRAME_LIMIT=2400 QV_DISC_ROOT="$disc" QV_SAVE_ROOT="$dir/save" \
    QV_INPUT_SCRIPT="$script" SDL_AUDIODRIVER=dummy "$exe" > "$dir/run.log" 2>&1 &
  local game=$!
  until grep -q "^$when" "$dir/run.log" || ! kill -0 "$game" 2>/dev/null; do sleep 0.02; done
  # Held still from the line until the close is sent, so that "right after" holds however slowly
  # the tools and the display answer on a busy machine.
  kill -STOP "$game" 2>/dev/null
  if [ "$after" != 0 ]; then
    kill -CONT "$game" 2>/dev/null
    sleep "$after"
  fi
  local window
  window="$(xdotool search --name '^Quorvel$' | head -n 1)"
  if [ -z "$window" ]; then echo "the window was not found" >> "$dir/problem"
  elif [ "$how" = close ]; then "$close_message" "$window" || echo "the close message was not sent" >> "$dir/problem"
  elif [ "$how" = destroy ]; then xdotool windowclose "$window" || echo "the window was not destroyed" >> "$dir/problem"
  else xdotool windowkill "$window" || echo "the connection was not dropped" >> "$dir/problem"
  fi
  kill -CONT "$game" 2>/dev/null
  wait "$game"
  local status=$?
  kill "$xvfb"
  wait "$xvfb" 2>/dev/null
  [ -f "$dir/problem" ] && return
  local line="window: closed; powering off"
  [ "$how" = destroy ] && line="window: destroyed; powering off"
  [ "$how" = drop ] && line="window: the display is gone; powering off"
  local problem=""
  if [ "$status" != 0 ]; then problem="exited with $status"
  elif ! grep -q '^window: open (x11, software)$' "$dir/run.log"; then problem="did not draw through the software renderer"
  elif [ "$(grep -c 'powering off$' "$dir/run.log")" != 1 ] || ! grep -qx "$line" "$dir/run.log"; then
    problem="did not say once \"$line\""
  elif [ "$(grep -v '^quorvel: ' "$dir/run.log" | tail -n 1)" != "OS: shut down" ]; then problem="did not power off"
  elif [ "$saved" = yes ]; then
    if [ "$(grep -c '^power: the save asked for is finished first' "$dir/run.log")" != 1 ]; then
      problem="did not say once that it finishes the save"
    elif ! cmp -s "$dir/save/0" "$first_record"; then problem="left another slot 1 than the headless run's record"
    fi
  elif grep -q '^power: \|^nand: 0 written' "$dir/run.log"; then problem="saved, or waited for a save, unasked"
  fi
  [ -z "$problem" ] || echo "$name: the run $problem" > "$dir/problem"
}
yes="heard: saveAndLoad okPressedEvent"
# play <name>: the run of that name.
play() {
  case "$1" in
    close-box) run "$1" "$yes" 0 close yes ;;
    destroyed) run "$1" "$yes" 0 destroy yes ;;
    destroyed-later) run "$1" "$yes" 0.3 destroy yes SDL_RENDER_DRIVER=opengl ;;
    display-lost) run "$1" "$yes" 0 drop yes ;;
    display-lost-later) run "$1" "$yes" 0.15 drop yes ;;
    close-box-in-play) run "$1" "stack: focus aStoryPlayState" 0 close no ;;
    *) mkdir -p "$work/$1"; echo "no run is named $1" > "$work/$1/problem" ;;
  esac
}
runs="${*:-close-box destroyed destroyed-later display-lost display-lost-later close-box-in-play}"
for name in $runs; do
  play "$name" &
done
wait
failures=0
count=0
for name in $runs; do
  count=$((count + 1))
  [ -f "$work/$name/problem" ] || continue
  tail -n 20 "$work/$name/run.log" 2>/dev/null
  cat "$work/$name/problem"
  failures=$((failures + 1))
done
[ "$failures" = 0 ] || { echo "window_close: $failures of $count runs went wrong"; exit 1; }
echo "window_close: each close pressed power once; the saves asked for were finished first"
