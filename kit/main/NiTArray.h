#pragma once
// Growable arrays with 16-bit counts (NiTArray) or 32-bit counts (NiTLargeArray). A slot is
// empty when it holds the element type's empty value (null, zero, the null string). The
// filled size is one past the highest index ever set; the effective size counts the non-empty
// slots below it. Counts never pass what the count type holds: a request beyond that is
// refused instead of wrapping.
#include <limits>
#include <new>
#include <utility>

#include "kit/system/NiAllocator.h"
#include "kit/system/NiMemManager.h"

// Raw storage from the kit's malloc; elements are neither constructed nor destroyed.
template <class T>
class NiTMallocInterface {
 public:
  static T* Allocate(u32 count, const NiMemObject* owner) {
    if (count == 0 || count > 0xFFFFFFFFu / sizeof(T)) return nullptr;
    T* base = static_cast<T*>(_NiMalloc(static_cast<u32>(count * sizeof(T)), NI_MEM_ALIGNMENT, owner, nullptr, 0));
    if (base)
      for (u32 i = 0; i < count; ++i) base[i] = T();
    return base;
  }
  static void Deallocate(T* base) { _NiFree(base); }
};

// Storage from the allocator's array allocation, each element default-constructed; release
// destroys as many elements as the allocator recorded.
template <class T>
class NiTNewInterface {
 public:
  static T* Allocate(u32 count, const NiMemObject* owner) {
    if (count == 0 || count > 0x7FFFFFFFu) return nullptr;
    T* base = static_cast<T*>(NiMemManager::Get()->GetAllocator()->AllocateArray(
        static_cast<s32>(count), sizeof(T), NI_MEM_ALIGNMENT, owner, nullptr, 0));
    if (base)
      for (u32 i = 0; i < count; ++i) ::new (static_cast<void*>(base + i)) T();
    return base;
  }
  static void Deallocate(T* base) {
    if (!base) return;
    NiAllocator* allocator = NiMemManager::Get()->GetAllocator();
    const u32 count = allocator->GetArrayCount(base, sizeof(T));
    for (u32 i = 0; i < count; ++i) base[i].~T();
    allocator->DeallocateArray(base);
  }
};

template <class T, class TAlloc, class TCount>
class NiTArrayBase : public NiMemObject {
 public:
  static constexpr u32 MAX_COUNT = std::numeric_limits<TCount>::max();
  static constexpr u32 INVALID_INDEX = 0xFFFFFFFFu;

  explicit NiTArrayBase(u32 maxSize = 0, u32 growBy = 1)
      : m_pBase(nullptr),
        m_uiMaxSize(0),
        m_uiSize(0),
        m_uiESize(0),
        m_uiGrowBy(static_cast<TCount>(growBy > MAX_COUNT ? MAX_COUNT : growBy)) {
    if (maxSize > 0 && maxSize <= MAX_COUNT) {
      m_pBase = TAlloc::Allocate(maxSize, this);
      if (m_pBase) m_uiMaxSize = static_cast<TCount>(maxSize);
    }
  }
  virtual ~NiTArrayBase() { TAlloc::Deallocate(m_pBase); }
  NiTArrayBase(const NiTArrayBase&) = delete;
  NiTArrayBase& operator=(const NiTArrayBase&) = delete;

  u32 GetSize() const { return m_uiSize; }
  u32 GetEffectiveSize() const { return m_uiESize; }
  u32 GetAllocatedSize() const { return m_uiMaxSize; }
  u32 GetGrowBy() const { return m_uiGrowBy; }
  void SetGrowBy(u32 growBy) { m_uiGrowBy = static_cast<TCount>(growBy > MAX_COUNT ? MAX_COUNT : growBy); }
  T* GetBase() { return m_pBase; }
  const T* GetBase() const { return m_pBase; }

  // The caller keeps the index below the capacity.
  T& GetAt(u32 i) { return m_pBase[i]; }
  const T& GetAt(u32 i) const { return m_pBase[i]; }

  // An index at or beyond the capacity is ignored.
  void SetAt(u32 i, const T& value) {
    if (i >= m_uiMaxSize) return;
    const bool filled = !IsEmpty(value);
    if (i >= m_uiSize) {
      m_uiSize = static_cast<TCount>(i + 1);
      if (filled) ++m_uiESize;
    } else if (filled && IsEmpty(m_pBase[i])) {
      ++m_uiESize;
    } else if (!filled && !IsEmpty(m_pBase[i])) {
      --m_uiESize;
    }
    m_pBase[i] = value;
  }

  // Grows to index + growth step when the index is beyond the capacity; INVALID_INDEX when
  // the index cannot be held.
  u32 SetAtGrow(u32 i, const T& value) {
    if (i >= m_uiMaxSize) {
      if (i >= MAX_COUNT) return INVALID_INDEX;
      const u64 wanted = u64(i) + m_uiGrowBy;
      SetSize(static_cast<u32>(wanted > MAX_COUNT ? MAX_COUNT : wanted));
      if (i >= m_uiMaxSize) return INVALID_INDEX;
    }
    SetAt(i, value);
    return i;
  }

  // Appends at the filled size; INVALID_INDEX when the array cannot grow.
  u32 Add(const T& value) {
    const u32 i = m_uiSize;
    if (i >= m_uiMaxSize) {
      const u64 wanted = u64(i) + m_uiGrowBy;
      const u32 grown = static_cast<u32>(wanted > MAX_COUNT ? MAX_COUNT : wanted);
      if (grown != m_uiMaxSize) SetSize(grown);
      if (i >= m_uiMaxSize) return INVALID_INDEX;
    }
    SetAt(i, value);
    return i;
  }

  // Changes the capacity; false (nothing changed) beyond the count type's range or when the
  // storage cannot be had.
  bool SetSize(u32 n) {
    if (n == m_uiMaxSize) return true;
    if (n > MAX_COUNT) return false;
    T* base = nullptr;
    if (n > 0) {
      base = TAlloc::Allocate(n, this);
      if (!base) return false;
    }
    if (n < m_uiSize) {
      for (u32 i = n; i < m_uiSize; ++i) {
        if (!IsEmpty(m_pBase[i])) --m_uiESize;
        m_pBase[i] = T();
      }
      m_uiSize = static_cast<TCount>(n);
    }
    for (u32 i = 0; i < m_uiSize; ++i) base[i] = m_pBase[i];
    TAlloc::Deallocate(m_pBase);
    m_pBase = base;
    m_uiMaxSize = static_cast<TCount>(n);
    return true;
  }

  // Empties the slot and returns what it held; an index at or beyond the filled size gives
  // the empty value.
  T RemoveAt(u32 i) {
    if (i >= m_uiSize) return T();
    T element = std::move(m_pBase[i]);
    if (!IsEmpty(element)) --m_uiESize;
    m_pBase[i] = T();
    if (i + 1 == m_uiSize) --m_uiSize;
    return element;
  }

  void RemoveAll() {
    for (u32 i = 0; i < m_uiSize; ++i) m_pBase[i] = T();
    m_uiSize = 0;
    m_uiESize = 0;
  }

 protected:
  static bool IsEmpty(const T& value) { return value == T(); }

  T* m_pBase;
  TCount m_uiMaxSize;
  TCount m_uiSize;
  TCount m_uiESize;
  TCount m_uiGrowBy;
};

template <class T, class TAlloc>
class NiTArray : public NiTArrayBase<T, TAlloc, u16> {
 public:
  using NiTArrayBase<T, TAlloc, u16>::NiTArrayBase;
};

template <class T, class TAlloc>
class NiTLargeArray : public NiTArrayBase<T, TAlloc, u32> {
 public:
  using NiTArrayBase<T, TAlloc, u32>::NiTArrayBase;
};

template <class T>
class NiTPrimitiveArray : public NiTArray<T, NiTMallocInterface<T>> {
 public:
  using NiTArray<T, NiTMallocInterface<T>>::NiTArray;
};

template <class T>
class NiTObjectArray : public NiTArray<T, NiTNewInterface<T>> {
 public:
  using NiTArray<T, NiTNewInterface<T>>::NiTArray;
};

template <class T>
class NiTLargePrimitiveArray : public NiTLargeArray<T, NiTMallocInterface<T>> {
 public:
  using NiTLargeArray<T, NiTMallocInterface<T>>::NiTLargeArray;
};

template <class T>
class NiTLargeObjectArray : public NiTLargeArray<T, NiTNewInterface<T>> {
 public:
  using NiTLargeArray<T, NiTNewInterface<T>>::NiTLargeArray;
};
