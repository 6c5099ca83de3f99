#pragma once
// An unordered set of plain values in one block from the kit's malloc. Removal moves the last
// element into the freed slot.
#include "kit/system/NiMemObject.h"

template <class T>
class NiTPrimitiveSet : public NiMemObject {
 public:
  static constexpr u32 INVALID_INDEX = 0xFFFFFFFFu;

  explicit NiTPrimitiveSet(u32 initialSize = 0) {
    if (initialSize > 0) Reserve(initialSize);
  }
  ~NiTPrimitiveSet() { _NiFree(m_pBase); }
  NiTPrimitiveSet(const NiTPrimitiveSet&) = delete;
  NiTPrimitiveSet& operator=(const NiTPrimitiveSet&) = delete;

  u32 GetSize() const { return m_uiUsed; }
  u32 GetAllocatedSize() const { return m_uiAlloced; }
  const T& GetAt(u32 i) const { return m_pBase[i]; }
  T* GetBase() { return m_pBase; }

  // Grows to 2c + 1 when full; INVALID_INDEX when it cannot grow.
  u32 Add(const T& value) {
    if (m_uiUsed == m_uiAlloced) {
      const u64 grown = u64(m_uiAlloced) * 2 + 1;
      if (grown > 0xFFFFFFFFu / sizeof(T) || !Reserve(static_cast<u32>(grown))) return INVALID_INDEX;
    }
    m_pBase[m_uiUsed] = value;
    return m_uiUsed++;
  }
  // Adds the value unless it is present; the index of the value either way.
  u32 AddUnique(const T& value) {
    const u32 found = Find(value);
    return found != INVALID_INDEX ? found : Add(value);
  }
  u32 Find(const T& value) const {
    for (u32 i = 0; i < m_uiUsed; ++i)
      if (m_pBase[i] == value) return i;
    return INVALID_INDEX;
  }
  void RemoveAt(u32 i) {
    if (i >= m_uiUsed) return;
    m_pBase[i] = m_pBase[--m_uiUsed];
  }
  // Count 0 and the storage released.
  void RemoveAll() {
    m_uiUsed = 0;
    if (m_pBase) {
      _NiFree(m_pBase);
      m_pBase = nullptr;
      m_uiAlloced = 0;
    }
  }

 private:
  bool Reserve(u32 capacity) {
    if (capacity <= m_uiAlloced || capacity > 0xFFFFFFFFu / sizeof(T)) return capacity <= m_uiAlloced;
    T* base = static_cast<T*>(_NiMalloc(static_cast<u32>(capacity * sizeof(T)), NI_MEM_ALIGNMENT, this, nullptr, 0));
    if (!base) return false;
    for (u32 i = 0; i < m_uiUsed; ++i) base[i] = m_pBase[i];
    _NiFree(m_pBase);
    m_pBase = base;
    m_uiAlloced = capacity;
    return true;
  }

  T* m_pBase = nullptr;
  u32 m_uiAlloced = 0;
  u32 m_uiUsed = 0;
};
