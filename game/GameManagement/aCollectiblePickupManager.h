#pragma once
// Which collectibles the player has picked up, and how many of each kind over the whole
// game. A collectible is known by the 16-bit token hash of its key, the current level and its
// name joined by "_", so two keys that share a hash count as one collectible.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/SaveSystem/kSink.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "game/GameManagement/kiCollectiblePickupManager.h"
#include "platform/types.h"

class aCollectiblePickupManager : public kiCollectiblePickupManager {
 public:
  static const kToken COLLECTIBLE_TYPE_PUFFWICK;
  static const kToken COLLECTIBLE_TYPE_ENEMYPUFFWICK;
  static const kToken COLLECTIBLE_TYPE_REDOVIZUDU;

  aCollectiblePickupManager();
  virtual ~aCollectiblePickupManager() = default;

  bool isCollectiblePickedUp(const kToken& name) const override;
  // Keeps the key once, but counts its kind every time.
  void addCollectablePickupToCollectedList(const kToken& name, const kToken& type) override;
  s32 getTotalPuffwicksCollected() const override { return m_totalPuffwicks; }
  s32 getTotalRedoVizudusCollected() const override { return m_totalRedoVizudus; }

  void resetAll();
  void setCurrentLevel(const kToken& level) { m_currentLevel = level; }
  const kToken& getCurrentLevel() const { return m_currentLevel; }
  s32 getCollectedCount() const { return m_collected.getCount(); }
  u32 getCollectedKey(s32 index) const { return m_collected[index]; }
  // The hash a collectible of this name is kept under in the current level.
  u32 getKeyHash(const kToken& name) const { return getKeyHash(m_currentLevel, name); }
  static u32 getKeyHash(const kToken& level, const kToken& name);
  // A key for something earned in a level rather than picked up (an extra that finishing the
  // level unlocks): kept and saved with the collectibles, it counts none of them.
  void addEarnedKey(const kToken& level, const kToken& name);
  bool hasEarnedKey(const kToken& level, const kToken& name) const;

  // The save record's part: the two totals, the key count and the keys. Writing transfers
  // them; a reading sink goes to loadData. False when the data ends early or is corrupt.
  bool saveData(kSink& sink, u32 size);
  // Reads the totals, then appends the stored keys (without emptying the list first). A key
  // count that does not fit the bytes left is refused and the read stops there.
  bool loadData(kSink& sink, u32 size);
  // Bytes saveData writes.
  u32 getSaveSize() const { return 12u + 4u * static_cast<u32>(m_collected.getCount()); }

 private:
  ktArray<u32> m_collected;
  s32 m_totalPuffwicks;
  s32 m_totalRedoVizudus;
  kToken m_currentLevel;
};
