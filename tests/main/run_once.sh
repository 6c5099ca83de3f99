#!/usr/bin/env bash
# Runs the game once for the checks that share its output: stdout and stderr go to <dir>/run.log
# and the exit status to <dir>/status; the saves go to <dir>/save and, when QV_FRAME_DUMP_EVERY or
# QV_FRAME_DUMP_AT is set, the frame pictures to <dir>/frames. With QV_RUN_SAVE_FROM set to another run's
# folder, the run starts from a copy of that run's saves.
# Usage: run_once.sh <dir> <program> [args...]
set -uo pipefail
dir="$1"
shift
rm -rf "$dir"
mkdir -p "$dir/save"
if [ -n "${QV_RUN_SAVE_FROM:-}" ]; then
  cp -r "$QV_RUN_SAVE_FROM/save/." "$dir/save/" || { echo "run_once: no saves in $QV_RUN_SAVE_FROM"; exit 1; }
fi
export QV_SAVE_ROOT="$dir/save"
if [ -n "${QV_FRAME_DUMP_EVERY:-}${QV_FRAME_DUMP_AT:-}" ]; then
  mkdir -p "$dir/frames"
  export QV_FRAME_DUMP="$dir/frames"
fi
"$@" >"$dir/run.log" 2>&1
status=$?
echo "$status" >"$dir/status"
if [ "$status" -ne 0 ]; then
  cat "$dir/run.log"
  echo "run_once: the program exited with $status"
fi
exit "$status"
