#pragma once
// The scribe's lookup of object addresses and oids: open addressing over a flat array, so
// that archives of a million referenced objects cost linear time to build, search and free.
// Key 0 (the null address, oid 0) is never entered.
#include "engine/core/StandardLibrary/ktArray.h"
#include "platform/types.h"

class kScribeIndex {
 public:
  kScribeIndex() : m_slots(), m_count(0) {}

  // The value stored under the key, or -1.
  s32 find(u64 key) const {
    if (key == 0 || m_slots.getCount() == 0) return -1;
    const u32 mask = static_cast<u32>(m_slots.getCount() - 1);
    for (u32 i = hash(key) & mask;; i = (i + 1) & mask) {
      const tSlot& slot = m_slots[static_cast<s32>(i)];
      if (slot.key == key) return slot.value;
      if (slot.key == 0) return -1;
    }
  }

  // Stores the value unless the key is already present (the first entry wins); false when
  // memory ran out.
  bool insert(u64 key, s32 value) {
    if (key == 0) return true;
    if ((m_count + 1) * 2 > m_slots.getCount() && !grow()) return false;
    place(key, value);
    return true;
  }

  s32 getCount() const { return m_count; }

 private:
  struct tSlot {
    u64 key;
    s32 value;
  };

  static u32 hash(u64 key) {
    key ^= key >> 33;
    key *= 0xFF51AFD7ED558CCDULL;
    key ^= key >> 33;
    return static_cast<u32>(key);
  }

  void place(u64 key, s32 value) {
    const u32 mask = static_cast<u32>(m_slots.getCount() - 1);
    for (u32 i = hash(key) & mask;; i = (i + 1) & mask) {
      tSlot& slot = m_slots[static_cast<s32>(i)];
      if (slot.key == key) return;
      if (slot.key == 0) {
        slot.key = key;
        slot.value = value;
        ++m_count;
        return;
      }
    }
  }

  bool grow() {
    const s32 capacity = m_slots.getCount() == 0 ? 64 : m_slots.getCount() * 2;
    ktArray<tSlot> old;
    old = m_slots;
    ktArray<tSlot> grown;
    if (!grown.reserve(capacity)) return false;
    for (s32 i = 0; i < capacity; ++i) grown.add(tSlot{0, 0});
    m_slots = grown;
    if (m_slots.getCount() != capacity) return false;
    m_count = 0;
    for (const tSlot& slot : old)
      if (slot.key != 0) place(slot.key, slot.value);
    return true;
  }

  ktArray<tSlot> m_slots;
  s32 m_count;
};
