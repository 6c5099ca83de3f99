#pragma once
// Picks one name for a damage mask from a prioritised list: each entry (priority 0 to 1,
// name, damage types) qualifies when all its types lie in the mask, and the qualifying entry
// of highest priority wins. An optional default entry (priority -1, no types) qualifies for
// every mask. Entries come from DDF token-list elements "priority, name, type 1, ... type N".
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "game/DamageSystem/aDamageMask.h"

class aPrioritizedDamageMaskToStringMapper {
 public:
  struct tEntry {
    float priority;
    aDamageMask mask;
    kToken item;
  };

  static const kToken NO_STRING;
  static constexpr float PRIORITY_DEFAULT = -1.0f;
  static const char* const ALPHA_EXP;
  static const char* const COMMA_EXP;
  static const char* const FLOAT_EXP;

  // Adds to what the mapper holds; false (error written) at the first bad element, the
  // entries before it kept. A default item other than NO_STRING adds the default entry.
  bool initialise(const ktArray<kToken>& elements, const kToken& defaultItem, kString& error);
  // The item of the qualifying entry of highest priority, or NO_STRING.
  const kToken& getString(const aDamageMask& mask) const;
  const ktArray<tEntry>& getEntries() const { return m_entries; }

 private:
  ktArray<tEntry> m_entries;  // ascending priority, each priority once
};
