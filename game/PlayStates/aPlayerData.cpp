#include "game/PlayStates/aPlayerData.h"

const kToken aPlayerData::NO_DEFAULT_WEAPON;
const kToken aPlayerData::DEFAULT_SKIN_NAME("Normal");
const aPlayerData::tPlayerPreferences aPlayerData::DEFAULT_PREFERENCES;

aPlayerData::~aPlayerData() {
  for (tPlayerEntry* entry : m_entries) delete entry;
  m_entries.clear();
}

void aPlayerData::addPlayer(const kToken& name, bool humanControlled) {
  tPlayerEntry* entry = new (kMemorySystem::whatHeap(this)) tPlayerEntry();
  if (!entry) return;
  entry->humanControlled = humanControlled;
  entry->name = name;
  entry->defaultWeapon = NO_DEFAULT_WEAPON;
  entry->skin = DEFAULT_SKIN_NAME;
  if (!m_entries.add(entry)) {
    delete entry;
    return;
  }
  if (humanControlled) ++m_logicalPlayerCount;
}

void aPlayerData::getPlayerNames(ktArray<kToken>& names) const {
  for (const tPlayerEntry* entry : m_entries) names.add(entry->name);
}

void aPlayerData::setPlayerPreferences(s32 index, const tPlayerPreferences& preferences) {
  if (index >= 0 && index < m_entries.getCount()) m_entries[index]->preferences = preferences;
}

const aPlayerData::tPlayerPreferences& aPlayerData::getPlayerPreferences(s32 index) const {
  return index >= 0 && index < m_entries.getCount() ? m_entries[index]->preferences : DEFAULT_PREFERENCES;
}
