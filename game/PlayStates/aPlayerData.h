#pragma once
// The players of one level: for each, its archetype name (also its game object's name),
// whether a local controller drives it, and its control preferences. Entries are kept in the
// order they were added; those added as human-controlled are the level's logical players.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "platform/types.h"

class aPlayerData {
 public:
  struct tPlayerPreferences {
    bool invertX = false;
    bool invertY = false;
    bool useRumble = true;
  };

  struct tPlayerEntry : public kObject {
    bool humanControlled = false;
    kToken name;
    s32 number = -1;  // carried for every player, not read here
    kToken defaultWeapon;
    tPlayerPreferences preferences;
    kToken skin;
  };

  static const kToken NO_DEFAULT_WEAPON;
  static const kToken DEFAULT_SKIN_NAME;
  // What an index without an entry answers.
  static const tPlayerPreferences DEFAULT_PREFERENCES;

  aPlayerData() = default;
  virtual ~aPlayerData();
  aPlayerData(const aPlayerData&) = delete;
  aPlayerData& operator=(const aPlayerData&) = delete;

  void addPlayer(const kToken& name, bool humanControlled);
  s32 getPlayerCount() const { return m_entries.getCount(); }
  s32 getLogicalPlayerCount() const { return m_logicalPlayerCount; }
  // Appends every entry's name in entry order (the array is not emptied first).
  void getPlayerNames(ktArray<kToken>& names) const;
  // An index outside the entries is ignored.
  void setPlayerPreferences(s32 index, const tPlayerPreferences& preferences);
  const tPlayerPreferences& getPlayerPreferences(s32 index) const;

 private:
  s32 m_logicalPlayerCount = 0;
  ktArray<tPlayerEntry*> m_entries;
};
