#!/usr/bin/env bash
# Runs the sample level on a copy of the sample disc whose hero, practice dummy and door state
# machines each have a visual state without its end-of-state transitions, and checks that every
# failure's line names the file and the broken rule, that the level says it starts without its
# player (naming the player's archetype), and that it runs on with the fly camera.
# Usage: bad_state_machine.sh <quorvel> <qv-textpak> <qv-pak> <disc-staging> <disc> <machines-folder>
#   <input-script> <scratch-folder>
set -uo pipefail
quorvel="$1" textpak="$2" pak="$3" staging="$4" disc="$5" machines="$6" input="$7" scratch="$8"
rm -rf "$scratch"
mkdir -p "$scratch"
failures=0

cp -r "$machines" "$scratch/pak"
cp -r "$staging" "$scratch/staging"
cp -r "$disc" "$scratch/disc"
broken='<StateEngine><Data><Variables/></Data><States defaultState="V"><State name="V" type="visual"><AnimationOptions><Animation play="animName idle"/></AnimationOptions></State></States></StateEngine>'
for file in SampleHero/SAMPLEHERO.SEL PracticeDummy/PRACTICEDUMMY.SEL SampleDoor/SAMPLEDOOR.SEL; do
  printf '%s\n' "$broken" > "$scratch/pak/GAMEDATA/GAMEOBJECT/Sample/$file"
done
if ! "$textpak" --out "$scratch/staging/GAMEDATA/SEL/SEL_PAK.PAK" "$scratch/pak" >/dev/null ||
   ! "$pak" --out "$scratch/disc/MAIN.PAK" "$scratch/staging" >/dev/null; then
  echo "the disc could not be packed"; exit 1
fi

output="$(QV_FRAME_LIMIT=200 QV_DISC_ROOT="$scratch/disc" QV_SAVE_ROOT="$scratch/save" QV_INPUT_SCRIPT="$input" "$quorvel" 2>&1)"
status=$?
if [ "$status" -ne 0 ]; then
  echo "exit status $status"; echo "$output"; exit 1
fi

rule='In the States tags; State: V; Section: EndOfStateTransitions; EndOfStateTransitions must be specified for visual states'
machine='GAMEDATA\GAMEOBJECT\SAMPLE'
while IFS= read -r want; do
  if ! grep -qxF -- "$want" <<<"$output"; then
    echo "no line \"$want\""; failures=$((failures + 1))
  fi
done <<EOF
level: load step 14: Game object Dummy1 of archetype PracticeDummy: The state engine $machine\PRACTICEDUMMY\PRACTICEDUMMY.SEL failed to load: $rule
level: load step 14: Game object FarDoor of archetype SlidingDoor: Archetype SlidingDoor failed to load state engine $machine\SAMPLEDOOR\SAMPLEDOOR.SEL: $rule
level: load step 16: Archetype SampleHero: The state engine $machine\SAMPLEHERO\SAMPLEHERO.SEL failed to load: $rule
play: the level starts without its player (archetype SampleHero); the debug fly camera stands in
quorvel: 200 frames run; exit status 0
EOF
for absent in "hero SampleHero" "dummy Dummy1: active"; do
  if grep -qF -- "$absent" <<<"$output"; then
    echo "a line with \"$absent\": the object was made"; failures=$((failures + 1))
  fi
done
if [ "$failures" -gt 0 ]; then echo "$output"; fi
exit $((failures > 0))
