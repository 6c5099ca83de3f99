#include "game/GameManagement/aCollectiblePickupManager.h"

#include "engine/core/Foundation/kString.h"
#include "game/GameManagement/aSaveTransfer.h"

const kToken aCollectiblePickupManager::COLLECTIBLE_TYPE_PUFFWICK("Puffwick");
const kToken aCollectiblePickupManager::COLLECTIBLE_TYPE_ENEMYPUFFWICK("EnemyPuffwick");
const kToken aCollectiblePickupManager::COLLECTIBLE_TYPE_REDOVIZUDU("RedoVizudu");

namespace {

// A few keys of the game's levels are hashed with a suffix; saved key lists rely on it.
const char* const kSuffixedKeys[] = {
    "M5_puffwickpickupstandard_31",
    "M5_puffwickpickupstandard_35",
    "M8_puffwickpickupstandard_51",
    "M9_puffwickpickupstandard_61",
};
const char* const kKeySuffix = "EVIIIL";

}  // namespace

aCollectiblePickupManager::aCollectiblePickupManager() : m_totalPuffwicks(0), m_totalRedoVizudus(0) {}

u32 aCollectiblePickupManager::getKeyHash(const kToken& level, const kToken& name) {
  kString key = kString::format("%s_%s", level.str(), name.str());
  for (const char* suffixed : kSuffixedKeys) {
    if (key == suffixed) {
      key += kKeySuffix;
      break;
    }
  }
  return kToken(key).getHash();
}

bool aCollectiblePickupManager::isCollectiblePickedUp(const kToken& name) const {
  return m_collected.find(getKeyHash(name)) != m_collected.end();
}

void aCollectiblePickupManager::addCollectablePickupToCollectedList(const kToken& name, const kToken& type) {
  const u32 hash = getKeyHash(name);
  if (m_collected.find(hash) == m_collected.end()) m_collected.add(hash);
  if (type == COLLECTIBLE_TYPE_PUFFWICK || type == COLLECTIBLE_TYPE_ENEMYPUFFWICK)
    ++m_totalPuffwicks;
  else if (type == COLLECTIBLE_TYPE_REDOVIZUDU)
    ++m_totalRedoVizudus;
}

void aCollectiblePickupManager::addEarnedKey(const kToken& level, const kToken& name) {
  const u32 hash = getKeyHash(level, name);
  if (m_collected.find(hash) == m_collected.end()) m_collected.add(hash);
}

bool aCollectiblePickupManager::hasEarnedKey(const kToken& level, const kToken& name) const {
  return m_collected.find(getKeyHash(level, name)) != m_collected.end();
}

void aCollectiblePickupManager::resetAll() {
  m_collected.setCount(0);
  m_currentLevel = kToken();
  m_totalPuffwicks = 0;
  m_totalRedoVizudus = 0;
}

bool aCollectiblePickupManager::saveData(kSink& sink, u32 size) {
  if (!sink.isWriting()) return loadData(sink, size);
  s32 count = m_collected.getCount();
  return aSaveTransfer::transfer(sink, m_totalPuffwicks) && aSaveTransfer::transfer(sink, m_totalRedoVizudus) &&
         aSaveTransfer::transfer(sink, count) && aSaveTransfer::transfer(sink, m_collected.getRaw(), count);
}

bool aCollectiblePickupManager::loadData(kSink& sink, u32) {
  s32 count = 0;
  if (!aSaveTransfer::transfer(sink, m_totalPuffwicks) || !aSaveTransfer::transfer(sink, m_totalRedoVizudus) ||
      !aSaveTransfer::transfer(sink, count))
    return false;
  if (count < 0 || count > aSaveTransfer::remaining(sink) / 4) return false;
  const s32 before = m_collected.getCount();
  if (!m_collected.setCount(before + count)) return false;
  if (aSaveTransfer::transfer(sink, m_collected.getRaw() + before, count)) return true;
  m_collected.setCount(before);
  return false;
}
