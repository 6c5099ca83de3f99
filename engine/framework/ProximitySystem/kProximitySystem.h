#pragma once
// Activation by the players' proximity: one entry per game object, compared with the
// players' positions once a frame; the listener (the object manager) hears of every entry
// whose active state changed. Entries come from blocks of 128 and are reused; each block
// keeps its entries' numbers in runs of four (kProximityQuad).
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/ProximitySystem/kProximityObject.h"
#include "engine/framework/ProximitySystem/kiProximityListener.h"

class kGameObject;

class kProximitySystem {
 public:
  static constexpr s32 ENTRIES_PER_BLOCK = 128;

  kProximitySystem();
  virtual ~kProximitySystem();
  kProximitySystem(const kProximitySystem&) = delete;
  kProximitySystem& operator=(const kProximitySystem&) = delete;

  void initialise(kiProximityListener& listener) { m_pListener = &listener; }

  // A new inactive entry, first in the used list; null when a new block cannot be had.
  kProximityObject* createProximityObject(const kVectorF3& position, float radius, kGameObject* object);
  void releaseProximityObject(kProximityObject& entry);

  // One activation pass against the players' positions. An empty array changes nothing.
  void update(const ktArray<kVectorF3>& positions);

  s32 getUsedCount() const { return m_usedCount; }
  // The used list from the entry made last.
  kProximityObject* getFirstUsed() const { return m_pUsedHead; }
  static kProximityObject* getNextUsed(const kProximityObject& entry) { return entry.m_pUsedNext; }

 private:
  struct tBlock {
    kProximityQuad m_quads[ENTRIES_PER_BLOCK / kProximityQuad::LANES];
    tBlock* m_pNext;
    kProximityObject m_entries[ENTRIES_PER_BLOCK];
  };
  bool addBlock();
  // True when some used entry's inside state differs from its flag: the quads of every
  // block compared lane by lane, free lanes never inside.
  bool anyChange(const ktArray<kVectorF3>& positions) const;
  // Brings m_walkOrder up to date with the used list; false when memory ran out.
  bool refreshWalkOrder();

  // The used list in order, for the activation pass: walking the links would wait on each
  // entry before finding the next. Rebuilt when entries were made or released since.
  ktArray<kProximityObject*> m_walkOrder;
  u64 m_usedChanges = 0;
  u64 m_walkOrderChanges = ~u64(0);
  tBlock* m_pBlocks;
  kProximityObject* m_pFreeHead;
  kProximityObject* m_pUsedHead;
  s32 m_usedCount;
  kiProximityListener* m_pListener;
};
