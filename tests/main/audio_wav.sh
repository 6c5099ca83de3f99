#!/usr/bin/env bash
# Runs the game twice with its audio written to a WAV file: both files hold the same bytes,
# the header is complete, the data lasts the run's frames at 1/60 s each (within one audio
# block of 96 frames) and the main menu's title slide plays its music in it as the test
# executable's SampleAudio tests read it. A file that cannot be written stops the run at start-up with status 2.
# Arguments: the executable, a scratch folder, the run's frame limit, the test executable and
# its working folder.
set -euo pipefail
exe="$1"
scratch="$2"
frames="$3"
tests="$4"
tests_dir="$5"
rm -rf "$scratch"
mkdir -p "$scratch" "$QV_SAVE_ROOT"
QV_FRAME_LIMIT="$frames" QV_AUDIO_WAV="$scratch/a.wav" "$exe" > "$scratch/a.log" 2>&1
QV_FRAME_LIMIT="$frames" QV_AUDIO_WAV="$scratch/b.wav" "$exe" > "$scratch/b.log" 2>&1
grep -q "quorvel: $frames frames run; exit status 0" "$scratch/a.log"
cmp "$scratch/a.wav" "$scratch/b.wav"

# u32 <file> <offset>: a little-endian 32-bit field.
u32() { od -An -tu4 -j "$2" -N4 --endian=little "$1" | tr -d ' '; }
size=$(stat -c %s "$scratch/a.wav")
data=$(u32 "$scratch/a.wav" 40)
[ "$(head -c 4 "$scratch/a.wav")" = "RIFF" ] || { echo "no RIFF tag"; exit 1; }
[ "$(dd if="$scratch/a.wav" bs=1 skip=8 count=8 status=none)" = "WAVEfmt " ] || { echo "no WAVE format chunk"; exit 1; }
[ "$(u32 "$scratch/a.wav" 4)" -eq $((size - 8)) ] || { echo "RIFF size $(u32 "$scratch/a.wav" 4), file $size"; exit 1; }
[ "$(u32 "$scratch/a.wav" 24)" -eq 32000 ] || { echo "not 32 kHz"; exit 1; }
[ "$data" -eq $((size - 44)) ] || { echo "data size $data, file $size"; exit 1; }
want=$((frames * 32000 / 60 * 4))
diff=$((data > want ? data - want : want - data))
if [ "$diff" -gt 384 ]; then
  echo "$data bytes of samples for $frames frames; expected $want within 384"; exit 1
fi
# The title slide alone (QV_INPUT_SCRIPT reaches it through the boot menu): its music by pitch, in the files the SampleAudio tests read.
mkdir -p "$scratch/title"
ln -s ../a.wav "$scratch/title/audio.wav"
ln -s ../a.log "$scratch/title/run.log"
(cd "$tests_dir" && QV_SAMPLE_RUN_DIR="$scratch/title" "$tests" --qv_test_dir=main \
  --gtest_filter='SampleAudio.TheFileLastsTheRun:SampleAudio.EveryPrintedStart*:SampleAudio.Ownerless*:SampleAudio.TheTitleMusicPlays*') \
  > "$scratch/title.log" 2>&1 || { cat "$scratch/title.log"; echo "the title slide's music is not as written"; exit 1; }
grep -q "PASSED.* 4 tests" "$scratch/title.log" || { cat "$scratch/title.log"; echo "not every audio test ran"; exit 1; }

QV_FRAME_LIMIT="$frames" QV_AUDIO_WAV="$scratch/missing/c.wav" "$exe" > "$scratch/bad.log" 2>&1 && status=0 || status=$?
[ "$status" -eq 2 ] || { echo "an unwritable audio file ended with status $status"; cat "$scratch/bad.log"; exit 1; }
grep -q "(QV_AUDIO_WAV) cannot be written" "$scratch/bad.log"
if grep -q "frames run" "$scratch/bad.log"; then echo "an unwritable audio file did not stop the run"; exit 1; fi
echo "same $data bytes of audio in both runs"
