#pragma once
// A set of damage types. Each damage-type name takes, on first use, the next of the 32 bits
// for the whole run (its own table, apart from the object categories'); a hit carries the
// set as a signed 32-bit value (toS32 / setFlagsFromS32).
#include "engine/framework/WardlowCommon/ktTokenMask.h"

class aDamageMask : public ktTokenMask<aDamageMask> {
 public:
  aDamageMask() = default;
  explicit aDamageMask(u32 bits) : ktTokenMask<aDamageMask>(bits) {}

  bool isEmpty() const { return m_aWords[0] == 0; }

  // Object scripts' convertToDamageMask answers through this (installed with the game's
  // object systems): the name's bit, registering the name when it is new.
  static u32 lookupForScripts(const kToken& name) { return getMaskFromToken(name).toMask(); }
};
