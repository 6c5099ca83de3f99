#!/usr/bin/env bash
# Writes <dir>/save/0, slot 1 as an older build left it: its last level played the arcade level
# F1T_SP. The file is the save header (the description as the save state writes it, 96 bytes) and the record of
# game/GameManagement/aSaveGameData.h, big-endian: version 4, the level's length and name, no
# collectibles, no keys, invert X and Y off, rumble on, zeros to 5120 bytes.
# Usage: old_arcade_save.sh <dir>
set -euo pipefail
dir="$1"
rm -rf "$dir"
mkdir -p "$dir/save"
level="F1T_SP"
description="Quorvel Save - 0%"
{
  printf '%s' "$description"
  head -c $((96 - ${#description})) /dev/zero
  printf '\x00\x00\x00\x04\x00\x00\x00\x06%s' "$level"
  head -c 12 /dev/zero
  printf '\x00\x00\x01'
  head -c $((5120 - 8 - ${#level} - 12 - 3)) /dev/zero
} >"$dir/save/0"
test "$(stat -c %s "$dir/save/0")" -eq $((96 + 5120))
