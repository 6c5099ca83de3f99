#!/usr/bin/env bash
# Runs the game on copies of the sample disc each with one XML file cut short or malformed: the
# hero's state machine, the levels file, the controller mapping and the practice dummy's actor
# file. Each reader fails with one line naming the file and the parser's error (the hero is not
# made from its machine), and the run ends without a sanitizer report. A controller mapping that
# gives no mapping leaves no control that works: the boot fails at once with the boot-failure
# status; so does one that parses but names an input or a device its reader does not know, or
# has a block with no action, each said in a line naming the file. Started as a player starts it
# (no input, the release sequence), a levels, presentation or cheats file that does not parse
# leaves the game without its front end: the run ends by itself after the strap warning with the
# boot-failure status; so does one of these or the controller mapping cut before its first
# element (empty, only the XML declaration, or a few bytes of it), which parses without an error
# and is named in a line of its own. A translation file that does not parse is said in its own
# words, and the game runs on. The runs go side by side (most of their time is the strap
# warning's), a few at once.
# Usage: bad_xml_files.sh <quorvel> <qv-textpak> <qv-pak> <disc-staging> <disc> <machines-folder>
#   <input-script> <scratch-folder>
set -uo pipefail
quorvel="$1" textpak="$2" pak="$3" staging="$4" disc="$5" machines="$6" input="$7" scratch="$8"
rm -rf "$scratch"
mkdir -p "$scratch"
# Runs at once: each is mostly waiting on the strap warning's time.
most_at_once=6

# spoil <how> <file>: "cut" drops the file's last end tag and what follows it, "drop" its first
# line that holds an end tag alone, "mismatch" misnames its first end tag, "half" keeps its first
# half. Cut before the first element: "empty" leaves no byte, "declaration" keeps the first line
# alone (the XML declaration), "bytes" its first 9 bytes. A mapping that parses: "typo" misspells
# its first WiiRemote_Plus, "no-actions" drops every line holding an <Action, "gamecube" gives every
# block the devices GameCubePad.
spoil() {
  local text
  text="$(cat "$2")"
  case "$1" in
    cut) printf '%s' "${text%</*}" > "$2" ;;
    half) printf '%s' "${text:0:$((${#text} / 2))}" > "$2" ;;
    drop) sed -i '0,/^\s*<\/[A-Za-z]*>\s*$/{/^\s*<\/[A-Za-z]*>\s*$/d}' "$2" ;;
    mismatch) sed -i '0,/<\/\([A-Za-z]*\)>/s//<\/\1x>/' "$2" ;;
    empty) : > "$2" ;;
    declaration) printf '%s\n' "${text%%$'\n'*}" > "$2" ;;
    bytes) printf '%s' "${text:0:9}" > "$2" ;;
    typo) sed -i '0,/WiiRemote_Plus/s//WiiRemote_Plsu/' "$2" ;;
    no-actions) sed -i '/<Action/d' "$2" ;;
    gamecube) sed -i 's/devices="[^"]*"/devices="GameCubePad"/' "$2" ;;
  esac
}

# check <name> <pak|disc> <file> <how> <status> <line pattern> [<absent text>]: the file (in the
# state-machine pack or on the disc) spoilt as told; the run must end with the status and print a
# line matching the pattern, and no line holding the absent text. The run takes the input script
# (through the boot menu) for 200 frames; under release (below), no input and a frame limit the
# run must end before. It goes in the background; what went wrong goes to <scratch>/<name>.problem.
check() {
  while [ "$(jobs -rp | wc -l)" -ge "$most_at_once" ]; do wait -n; done
  run_check "$@" > "$scratch/$1.problem" 2>&1 &
}
run_check() {
  local name="$1" where="$2" file="$3" how="$4" want_status="$5" pattern="$6" absent="${7:-}" dir="$scratch/$1"
  local -a run_env=(QV_FRAME_LIMIT=200 QV_INPUT_SCRIPT="$input")
  if [ "${released:-0}" -eq 1 ]; then run_env=(QV_FRAME_LIMIT="$release_limit"); fi
  mkdir -p "$dir"
  cp -r "$staging" "$dir/staging"
  cp -r "$disc" "$dir/disc"
  if [ "$where" = pak ]; then
    cp -r "$machines" "$dir/pak"
    spoil "$how" "$dir/pak/$file"
    if ! "$textpak" --out "$dir/staging/GAMEDATA/SEL/SEL_PAK.PAK" "$dir/pak" >/dev/null; then
      echo "$name: the pack could not be made"; return
    fi
  else
    spoil "$how" "$dir/staging/$file"
  fi
  if ! "$pak" --out "$dir/disc/MAIN.PAK" "$dir/staging" >/dev/null; then
    echo "$name: the disc could not be packed"; return
  fi
  local output status
  output="$(env "${run_env[@]}" QV_DISC_ROOT="$dir/disc" QV_SAVE_ROOT="$dir/save" "$quorvel" 2>&1)"
  status=$?
  local bad=0
  if [ "$status" -ne "$want_status" ]; then echo "$name: exit status $status, not $want_status"; bad=1; fi
  if [ "${released:-0}" -eq 1 ] && grep -qx "quorvel: $release_limit frames run; exit status [0-9]*" <<<"$output"; then
    echo "$name: the run did not end before its frame limit"; bad=1
  fi
  if ! grep -qxE -- "$pattern" <<<"$output"; then echo "$name: no line matching \"$pattern\""; bad=1; fi
  if [ -n "$absent" ] && grep -qF -- "$absent" <<<"$output"; then echo "$name: a line with \"$absent\""; bad=1; fi
  if grep -qE 'Sanitizer|runtime error:' <<<"$output"; then echo "$name: a sanitizer report"; bad=1; fi
  if [ "$bad" -ne 0 ]; then echo "$output"; else rm -rf "$dir"; fi
}

line='\(line [0-9]+\)'
check hero-machine pak GAMEDATA/GAMEOBJECT/Sample/SampleHero/SAMPLEHERO.SEL drop 0 \
  "level: load step 16: Archetype SampleHero: The state engine GAMEDATA\\\\GAMEOBJECT\\\\SAMPLE\\\\SAMPLEHERO\\\\SAMPLEHERO\\.SEL failed to load: Error reading end tag\\. $line" \
  "hero SampleHero"
check levels disc GAMEDATA/FRONTEND/Levels.xml cut 0 \
  "ERROR: Unable to load the file GAMEDATA/FRONTEND/Levels\\.xml: Error reading Element value\\."
check controller-mapping disc GAMEDATA/CONTROLS/Controllers.xml mismatch 4 \
  "ERROR: Unable to load the file GAMEDATA/CONTROLS/Controllers\\.xml: Error reading end tag\\. $line"
check actor disc GAMEDATA/ACTORS/PracticeDummy.xml half 0 \
  "ERROR: Unable to load the file GAMEDATA\\\\ACTORS\\\\PRACTICEDUMMY\\.XML: Failed to read Element name $line"
check translations disc GAMEDATA/LANGUAGES/FRONTEND_TRANSLATIONDATA.XML mismatch 0 \
  "ERROR: Unable to find the file GAMEDATA\\\\LANGUAGES\\\\FRONTEND_TRANSLATIONDATA\\.XML for reading of translation data: Error reading end tag\\. $line"

# release <check arguments>: check, on the run a player starts (no input: the release sequence).
# Through the boot menu, as in the levels check above, a sequence whose state cannot be made
# leaves the menu to choose again; the release sequence has no menu to go back to.
release_limit=1500
release() {
  local released=1
  check "$@"
}

release levels-release disc GAMEDATA/FRONTEND/Levels.xml cut 4 \
  "ERROR: Unable to load the file GAMEDATA/FRONTEND/Levels\\.xml: Error reading Element value\\."
release presentations-release disc GAMEDATA/FRONTEND/Presentations.xml mismatch 4 \
  "ERROR: Unable to load the file GAMEDATA/FRONTEND/Presentations\\.xml: Error reading end tag\\. $line"
# Cut before the first element: each way, for each file, named in a line of its own.
while read -r how said; do
  for file in FRONTEND/Levels FRONTEND/Presentations FRONTEND/Cheats CONTROLS/Controllers; do
    name="${file#*/}"
    release "${name,,}-$how-release" disc "GAMEDATA/$file.xml" "$how" 4 \
      "ERROR: Unable to load the file GAMEDATA/$file\\.xml: $said"
  done
done <<'CASES'
empty        it is empty
declaration  it has no element
bytes        it has no element
CASES
# A mapping that parses but would leave the game waiting for a press no control gives.
while read -r how said; do
  release "controllers-$how-release" disc GAMEDATA/CONTROLS/Controllers.xml "$how" 4 \
    "ERROR: The file GAMEDATA/CONTROLS/Controllers\\.xml $said"
done <<CASES
typo        maps MENU_START to an unknown input WiiRemote_Plsu $line
no-actions  has a Controller block with no action $line
gamecube    names an unknown device GameCubePad $line
CASES

wait
failures=0
for report in "$scratch"/*.problem; do
  [ -s "$report" ] || continue
  cat "$report"
  failures=$((failures + 1))
done
[ "$failures" -eq 0 ] || echo "bad_xml_files: $failures runs went wrong"
exit $((failures > 0))
