#!/usr/bin/env bash
# Runs quorvel on copies of the sample disc whose boot cannot succeed and checks that each run
# says why in one line and ends after its first frame with the boot-failure status.
# Usage: boot_failures.sh <quorvel> <qv-pak> <disc-staging> <disc> <scratch-folder>
set -uo pipefail
quorvel="$1" pak="$2" staging="$3" disc="$4" scratch="$5"
rm -rf "$scratch"
mkdir -p "$scratch"
failures=0
boot_failed=4

# The archive header's big-endian 64-bit field at the offset (8: the directory's end).
header_field() { od -An -tu1 -j"$1" -N8 "$2" | awk '{ v = 0; for (i = 1; i <= NF; i++) v = v * 256 + $i; print v }'; }

# Overwrites count bytes of the file from the offset with 0xFF.
garble() {
  head -c "$3" /dev/zero | tr '\0' '\377' | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

# new_case <name>: a fresh copy of the staging folder and the disc in the case's folder.
new_case() {
  dir="$scratch/$1"
  mkdir -p "$dir"
  cp -r "$staging" "$dir/staging"
  cp -r "$disc" "$dir/disc"
}

# repack: the disc's archive packed again from the case's staging folder.
repack() {
  "$pak" --out "$dir/disc/MAIN.PAK" "$dir/staging" >/dev/null || { echo "$dir: the disc could not be packed"; exit 1; }
}

# check <name> <expected lines...>: each must be a whole line of the run's output, or begin
# one when it ends in "…".
check() {
  local name="$1" output status
  shift
  output="$(QV_FRAME_LIMIT=30 QV_DISC_ROOT="$dir/disc" QV_SAVE_ROOT="$dir/save" "$quorvel" 2>&1)"
  status=$?
  if [ "$status" -ne "$boot_failed" ]; then
    echo "$name: exit status $status"; echo "$output"; failures=$((failures + 1)); return
  fi
  for want in "$@" "quorvel: 1 frames run; exit status $boot_failed"; do
    local found
    if [[ "$want" == *… ]]; then
      found="$(awk -v p="${want%…}" 'index($0, p) == 1 { print "y"; exit }' <<<"$output")"
    else
      found="$(grep -xF -- "$want" <<<"$output" | head -1)"
    fi
    if [ -z "$found" ]; then
      echo "$name: no line \"$want\""; echo "$output"; failures=$((failures + 1))
    fi
  done
}

new_case missing-boot-file
rm "$dir/staging/GAMEDATA/BOOT/Boot.xml"
repack
check "a disc without the boot file" "ERROR: Unable to find the file GAMEDATA/BOOT/Boot.xml"

new_case archive-cut-short
directory_end="$(header_field 8 "$dir/disc/MAIN.PAK")"
truncate -s "$directory_end" "$dir/disc/MAIN.PAK"
check "an archive cut short after its directory" \
  "kFileSystemPAK: GAMEDATA/BOOT/BOOT.XML lies past the end of the archive and cannot be read" \
  "ERROR: Unable to find the file GAMEDATA/BOOT/Boot.xml"

new_case boot-file-cut-short
size="$(stat -c %s "$dir/staging/GAMEDATA/BOOT/Boot.xml")"
truncate -s $((size / 2)) "$dir/staging/GAMEDATA/BOOT/Boot.xml"
repack
check "a boot file cut short" "ERROR: Unable to load the file GAMEDATA/BOOT/Boot.xml: …"

new_case boot-file-corrupted
garble "$dir/staging/GAMEDATA/BOOT/Boot.xml" 0 8
repack
check "a corrupted boot file" "ERROR: Unable to load the file GAMEDATA/BOOT/Boot.xml: …"

new_case boot-file-without-sequences
sed -i 's/BootSequences/Sequences/g' "$dir/staging/GAMEDATA/BOOT/Boot.xml"
repack
check "a boot file without its boot sequences" \
  "ERROR: The file GAMEDATA/BOOT/Boot.xml has no BootSequences element"

new_case archive-directory-corrupted
directory_end="$(header_field 8 "$dir/disc/MAIN.PAK")"
garble "$dir/disc/MAIN.PAK" 32 $((directory_end - 32))
check "a corrupted archive directory" "ERROR: The archive MAIN.PAK is damaged and cannot be read" \
  "ERROR: Unable to find the file GAMEDATA/BOOT/Boot.xml"

new_case release-state-unmade
# The release sequence cut down to its authority, whose file is garbled: no state is made.
sed -i '/aWiiStrapAndLicenseState/d' "$dir/staging/GAMEDATA/BOOT/Boot.xml"
garble "$dir/staging/GAMEDATA/FRONTEND/Authority.xml" 0 8
repack
check "a release sequence whose state cannot be made" \
  "ERROR: Unable to make the game state aGameAuthorityState (Authority) of the boot sequence Sample Release"

exit $((failures > 0))
