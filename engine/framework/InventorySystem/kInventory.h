#pragma once
// The named items the player holds, with counts. An entry exists only while the item is held;
// items marked level-scoped are dropped whenever a level state gains focus.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktHashMap.h"

class kInventory : public kObject {
 public:
  struct tItemInfo {
    bool levelScoped = false;
    s32 count = 0;
  };

  kInventory() = default;
  virtual ~kInventory();

  // Adds to the held count (0 when absent); the level-scoped flag becomes the given one.
  void addItem(const kToken& name, bool levelScoped, s32 count);
  // Lowers the count; taking as many as are held or more drops the entry.
  void removeItem(const kToken& name, s32 count);
  // Held, and at least count of it.
  bool exists(const kToken& name, s32 count) const;
  // Drops every level-scoped item.
  void levelLoadReset();

  // The held count, 0 when the item is not held.
  s32 getCount(const kToken& name) const;
  s32 getItemCount() const { return m_items.getCount(); }

 private:
  typedef ktHashMap<kToken, tItemInfo, 1, 31> tItemMap;
  tItemMap m_items;
};
