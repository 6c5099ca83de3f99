#pragma once
// Text the sample's printing kinds share.
#include <string>

#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/Math/kVectorF3.h"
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

// A GUI event's arguments as " name=value" each, in their (name) order.
inline std::string sampleEventArguments(const kGuiEvent& event) {
  std::string text;
  const kGuiNamedArgs& args = event.getEventArguments();
  for (u32 i = 0; i < args.getArgumentCount(); ++i) {
    kString value;
    const kToken& name = args.getArgumentAtIndex(i, value);
    text += std::string(" ") + name.str() + "=" + value.str();
  }
  return text;
}

// A position as "(x, y, z)" to two places; adding 0 turns a negative zero into a plain one.
inline kString sampleVectorText(const kVectorF3& v) {
  return kString::format("(%.2f, %.2f, %.2f)", static_cast<double>(v.x) + 0.0, static_cast<double>(v.y) + 0.0,
                         static_cast<double>(v.z) + 0.0);
}
