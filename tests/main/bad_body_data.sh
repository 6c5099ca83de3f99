#!/usr/bin/env bash
# Runs the sample level on copies of the sample disc whose practice dummy has a bad body or
# attack data file, and checks that the dummy's creation fails with the data system's message
# while the level runs on. Usage: bad_body_data.sh <quorvel> <qv-textpak> <qv-pak> <disc-staging> <disc>
#   <input-script> <scratch-folder>
set -uo pipefail
quorvel="$1" textpak="$2" pak="$3" staging="$4" disc="$5" input="$6" scratch="$7"
rm -rf "$scratch"
failures=0

# check <name> <body data text> <expected line>: the dummy's body data pack holds that file alone.
check() { check_pack BDF "$@"; }

# check_pack <kind> <name> <text> <expected line>, kind BDF or ADF
check_pack() {
  local kind="$1" name="$2" text="$3" line="$4" dir="$scratch/$2"
  mkdir -p "$dir/pak/GAMEDATA/$kind"
  cp -r "$staging" "$dir/staging"
  cp -r "$disc" "$dir/disc"
  printf '%s\n' "$text" > "$dir/pak/GAMEDATA/$kind/PRACTICEDUMMY.$kind"
  if ! "$textpak" --out "$dir/staging/GAMEDATA/$kind/${kind}_PAK.PAK" "$dir/pak" >/dev/null ||
     ! "$pak" --out "$dir/disc/MAIN.PAK" "$dir/staging" >/dev/null; then
    echo "$name: the disc could not be packed"; failures=$((failures + 1)); return
  fi
  local output status
  output="$(QV_FRAME_LIMIT=549 QV_DISC_ROOT="$dir/disc" QV_SAVE_ROOT="$dir/save" QV_INPUT_SCRIPT="$input" "$quorvel" 2>&1)"
  status=$?
  if [ "$status" -ne 0 ]; then
    echo "$name: exit status $status"; echo "$output"; failures=$((failures + 1)); return
  fi
  for want in "$line" "quorvel: 549 frames run; exit status 0"; do
    if ! grep -qxF -- "$want" <<<"$output"; then
      echo "$name: no line \"$want\""; echo "$output"; failures=$((failures + 1))
    fi
  done
  if grep -qF "dummy Dummy1: active" <<<"$output"; then
    echo "$name: the dummy was made"; failures=$((failures + 1))
  fi
}

check cyclic '<BodyData><Inherit><File value="GAMEDATA/BDF/PRACTICEDUMMY.BDF"/></Inherit></BodyData>' \
  'level: load step 14: Game object Dummy1 of archetype PracticeDummy: ERROR: The body data file GAMEDATA\BDF\PRACTICEDUMMY.BDF inherits from itself through its Inherit entries in the aBodySystem textPak'
check malformed '<BodyData><BodyParts></BodyData>' \
  'level: load step 14: Game object Dummy1 of archetype PracticeDummy: ERROR: Unable to load the file GAMEDATA\BDF\PRACTICEDUMMY.BDF in the aBodySystem textPak for reading of body data'
check no-primary '<BodyData><BodyParts><BodyPart type="Additional"><Name value="arm"/><AttachmentBone value="Arm"/><Radius value="0.2"/></BodyPart></BodyParts></BodyData>' \
  'level: load step 14: Game object Dummy1 of archetype PracticeDummy: Body part foundation finalization for GAMEDATA\BDF\PRACTICEDUMMY.BDF failed. The Primary body part has not been defined yet.'
check_pack ADF missing-base '<AttackData><Inherit><File value="GAMEDATA/ADF/BASE.ADF"/></Inherit></AttackData>' \
  'level: load step 14: Game object Dummy1 of archetype PracticeDummy: ERROR: Unable to find the file GAMEDATA\ADF\BASE.ADF in the attack textPak for reading of attack data'
check_pack ADF no-radius '<AttackData><Melee><Attacks><Attack name="Swipe"><Range value="1"/><Damage value="2"/></Attack></Attacks></Melee></AttackData>' \
  'level: load step 14: Game object Dummy1 of archetype PracticeDummy: Melee attack number 1 omitted its radius. Please specify it with the value attribute in the Radius tag. File: GAMEDATA\ADF\PRACTICEDUMMY.ADF.'
exit $((failures > 0))
