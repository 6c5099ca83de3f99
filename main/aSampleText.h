#pragma once
// Text the sample's printing kinds share.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "game/DamageSystem/aDamageMask.h"
#include "platform/types.h"

// The damage types of a mask, comma-separated, in bit order; "none" for an empty mask.
inline kString sampleDamageTypes(u32 mask) {
  kString names;
  for (s32 bit = 0; bit < 32; ++bit) {
    kToken name;
    if ((mask & (1u << bit)) == 0u || !aDamageMask::getTokenFromIndex(bit, name)) continue;
    if (!names.isEmpty()) names += ",";
    names += name.str();
  }
  return names.isEmpty() ? kString("none") : names;
}
