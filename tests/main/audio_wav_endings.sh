#!/usr/bin/env bash
# The run's audio written to a WAV file (QV_AUDIO_WAV), ended each way a run can end: its frame
# limit, a power line of the input script, the HOME menu's reset and its quit to the system menu,
# SIGINT, SIGTERM and SIGHUP (the terminal closed) sent to the running program (which still ends
# by the signal: status 130, 143 and 129), and, in a window on a virtual display of its own, the
# close box (WM_DELETE_WINDOW), the window destroyed by another program, and SIGINT, SIGTERM and
# SIGHUP, which the window takes for a close (status 0, powered off). Every file must read back with python3's wave module as 2 channels of
# 16 bits at 32000 Hz, with as many frames as its data chunk and its length say, and some.
# The runs go in parallel; the window's are skipped without Xvfb or xdotool.
# audio_wav_endings.sh <quorvel> <disc> <close_message> <work folder>
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../platform/window/virtual_display.sh"
exe="$1" disc="$2" close_message="$3" work="$4"
rm -rf "$work"; mkdir -p "$work"
command -v python3 >/dev/null || { echo "audio_wav_endings: no python3 to read the files back"; exit 1; }

# check_wav <file>: says what is wrong with the file, nothing when a WAV reader reads it whole.
check_wav() {
  python3 - "$1" <<'EOF'
import os, struct, sys, wave
path = sys.argv[1]
if not os.path.exists(path):
    sys.exit("no audio file")
size = os.path.getsize(path)
with open(path, "rb") as f:
    head = f.read(44)
if len(head) < 44:
    sys.exit("the audio file holds %d bytes, no whole header" % len(head))
riff, data = struct.unpack_from("<I", head, 4)[0], struct.unpack_from("<I", head, 40)[0]
try:
    with wave.open(path) as w:
        form = (w.getnchannels(), w.getsampwidth(), w.getframerate())
        frames = w.getnframes()
except Exception as e:
    sys.exit("a WAV reader cannot read the audio file: %s" % e)
if form != (2, 2, 32000):
    sys.exit("the audio file is %d channels of %d bytes at %d Hz" % form)
if frames == 0 or frames * 4 != data or data != size - 44 or riff != size - 8:
    sys.exit("the audio file reads as %d frames; its header says %d data bytes and a RIFF size of %d; it holds %d bytes"
             % (frames, data, riff, size))
EOF
}

# wait_for_audio <file> <pid>: until the file holds some audio (a quarter second), while the
# program runs; false when it does not.
wait_for_audio() {
  local file="$1" pid="$2"
  for _ in $(seq 1200); do
    kill -0 "$pid" 2>/dev/null || return 1
    [ "$(stat -c %s "$file" 2>/dev/null || echo 0)" -gt 32044 ] && return 0
    sleep 0.05
  done
  return 1
}

# finish <dir> <status> <status wanted> <last line wanted, or empty>: what went wrong with a run
# goes to <dir>/problem.
finish() {
  local dir="$1" status="$2" want="$3" last="$4" problem=""
  if [ "$status" != "$want" ]; then problem="the run ended with status $status, not $want"
  elif [ -n "$last" ] && [ "$(tail -n 1 "$dir/run.log")" != "$last" ]; then
    problem="the run's last line is \"$(tail -n 1 "$dir/run.log")\", not \"$last\""
  elif ! problem="$(check_wav "$dir/audio.wav" 2>&1)"; then :
  fi
  [ -z "$problem" ] || echo "$problem" > "$dir/problem"
}

# headless <name> <frame limit> <input script lines, or empty> <last line wanted> [arguments]
headless() {
  local name="$1" limit="$2" script="$3" last="$4" dir="$work/$1"
  shift 4
  mkdir -p "$dir/save"
  printf '%b' "$script" > "$dir/input.txt"
  QV_WINDOW=0 QV_FIXED_TIME=1 QV_FRAME_LIMIT="$limit" QV_DISC_ROOT="$disc" QV_SAVE_ROOT="$dir/save" \
    QV_INPUT_SCRIPT="$dir/input.txt" QV_AUDIO_WAV="$dir/audio.wav" "$exe" "$@" > "$dir/run.log" 2>&1
  finish "$dir" $? 0 "$last"
}

# signalled <name> <signal> <status wanted>: a headless run with no end of its own, sent the
# signal once it has written some audio. Started in the background, where a shell ignores SIGINT
# for it; env gives the program the default action, as a terminal's program has.
signalled() {
  local name="$1" sig="$2" want="$3" dir="$work/$1"
  mkdir -p "$dir/save"
  QV_WINDOW=0 QV_FIXED_TIME=1 QV_FRAME_LIMIT=1000000 QV_DISC_ROOT="$disc" QV_SAVE_ROOT="$dir/save" \
    QV_AUDIO_WAV="$dir/audio.wav" env --default-signal=INT,TERM,HUP "$exe" > "$dir/run.log" 2>&1 &
  local game=$!
  wait_for_audio "$dir/audio.wav" "$game" || echo "no audio was written before the signal" > "$dir/problem"
  kill -s "$sig" "$game" 2>/dev/null
  wait "$game"
  local status=$?
  [ -f "$dir/problem" ] && return
  finish "$dir" "$status" "$want" ""
  if [ ! -f "$dir/problem" ] && grep -q "frames run" "$dir/run.log"; then
    echo "the run was not ended by the signal" > "$dir/problem"
  fi
}

# windowed <name> <how: close, destroy, INT, TERM or HUP>: a run in a window until it has written some
# audio, then the window closed that way; it must power off with status 0.
windowed() {
  local name="$1" how="$2" dir="$work/$1"
  mkdir -p "$dir/save"
  qv_virtual_display "$dir" || { echo "no virtual display" > "$dir/problem"; return; }
  local xvfb=$QV_XVFB
  QV_WINDOW=1 QV_FIXED_TIME=1 QV_DISC_ROOT="$disc" QV_SAVE_ROOT="$dir/save" QV_AUDIO_WAV="$dir/audio.wav" \
    SDL_AUDIODRIVER=dummy env -u QV_FRAME_LIMIT --default-signal=INT,TERM,HUP "$exe" > "$dir/run.log" 2>&1 &
  local game=$!
  local window=""
  if wait_for_audio "$dir/audio.wav" "$game"; then
    window="$(xdotool search --name '^Quorvel$' | head -n 1)"
    if [ -z "$window" ]; then echo "the window was not found" > "$dir/problem"
    elif [ "$how" = close ]; then "$close_message" "$window" || echo "the close message was not sent" > "$dir/problem"
    elif [ "$how" = destroy ]; then xdotool windowclose "$window" || echo "the window was not destroyed" > "$dir/problem"
    else kill -s "$how" "$game"
    fi
  else
    echo "no audio was written in the window" > "$dir/problem"
  fi
  [ -f "$dir/problem" ] && kill "$game" 2>/dev/null
  wait "$game"
  local status=$?
  kill "$xvfb"
  wait "$xvfb" 2>/dev/null
  [ -f "$dir/problem" ] && return
  finish "$dir" "$status" 0 "OS: shut down"
  if [ ! -f "$dir/problem" ] && [ "$(grep -c 'powering off$' "$dir/run.log")" != 1 ]; then
    echo "the run did not say once that it powers off" > "$dir/problem"
  fi
}

# The HOME menu over the sample level (with the Sample argument), then its choice.
home="0 0 nunchuk\nlevel\n10 0 buttons=HOME\n12 0 buttons=none\n"
names="frame-limit power home-reset home-quit sigint sigterm sighup"
headless frame-limit 90 "" "quorvel: 90 frames run; exit status 0" &
headless power 1000 "60 0 power\n" "OS: shut down" &
headless home-reset 1000 "${home}20 0 buttons=1\n22 0 buttons=none\n" "OS: restart" Sample &
headless home-quit 1000 "${home}20 0 buttons=2\n22 0 buttons=none\n" "OS: return to the system menu" Sample &
signalled sigint INT 130 &
signalled sigterm TERM 143 &
signalled sighup HUP 129 &
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  names="$names window-close window-destroyed window-sigint window-sigterm window-sighup"
  windowed window-close close &
  windowed window-destroyed destroy &
  windowed window-sigint INT &
  windowed window-sigterm TERM &
  windowed window-sighup HUP &
else
  echo "no Xvfb or xdotool: the window's endings are skipped"
fi
wait

failures=0 runs=0
for name in $names; do
  runs=$((runs + 1))
  [ -f "$work/$name/problem" ] || continue
  tail -n 10 "$work/$name/run.log"
  echo "$name: $(cat "$work/$name/problem")"
  failures=$((failures + 1))
done
[ "$failures" = 0 ] || { echo "audio_wav_endings: $failures of $runs runs went wrong"; exit 1; }
echo "audio_wav_endings: each of the $runs endings left a WAV file that reads back whole"
