#pragma once
// Chained hash maps with a bucket count fixed at construction; new items go to the head of
// their bucket's chain and a map never rehashes. NiTPointerMap takes its items from the shared
// node pool; NiTStringPointerMap keys by C string (copied into the map when asked).
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "kit/main/NiTPool.h"

typedef void* NiTMapIterator;

// The number a key hashes by: a pointer's address or an integer's value (interned strings
// add their handle's address beside their class).
template <class TKey>
inline uintptr_t NiTMapKeyValue(const TKey& key) {
  if constexpr (std::is_pointer_v<TKey>)
    return reinterpret_cast<uintptr_t>(key);
  else
    return static_cast<uintptr_t>(key);
}

template <class TKey, class TVal>
struct NiTMapItem {
  NiTMapItem* m_pkNext;
  TKey m_key;
  TVal m_val;
};

template <class TKey, class TVal>
class NiTMapBase : public NiMemObject {
 public:
  typedef NiTMapItem<TKey, TVal> Item;

  explicit NiTMapBase(u32 hashSize = 37) : m_uiHashSize(hashSize == 0 ? 1 : hashSize), m_uiCount(0) {
    m_ppkHashTable = static_cast<Item**>(
        _NiMalloc(static_cast<u32>(sizeof(Item*) * m_uiHashSize), NI_MEM_ALIGNMENT, this, nullptr, 0));
    if (m_ppkHashTable)
      std::memset(static_cast<void*>(m_ppkHashTable), 0, sizeof(Item*) * m_uiHashSize);
    else
      m_uiHashSize = 0;
  }
  // Derived maps empty themselves first: the item hooks are theirs.
  virtual ~NiTMapBase() { _NiFree(m_ppkHashTable); }
  NiTMapBase(const NiTMapBase&) = delete;
  NiTMapBase& operator=(const NiTMapBase&) = delete;

  u32 GetCount() const { return m_uiCount; }
  u32 GetHashSize() const { return m_uiHashSize; }
  bool IsEmpty() const { return m_uiCount == 0; }

  // Replaces the value of an equal key (the stored key stays) or adds a new item at the head
  // of the bucket. False only when no item could be had.
  bool SetAt(TKey key, const TVal& value) {
    if (m_uiHashSize == 0) return false;
    const u32 index = KeyToHashIndex(key);
    for (Item* item = m_ppkHashTable[index]; item; item = item->m_pkNext) {
      if (IsKeysEqual(key, item->m_key)) {
        item->m_val = value;
        return true;
      }
    }
    Item* item = NewItem();
    if (!item) return false;
    if (!SetValue(item, key, value)) {
      DeleteItem(item);
      return false;
    }
    item->m_pkNext = m_ppkHashTable[index];
    m_ppkHashTable[index] = item;
    ++m_uiCount;
    return true;
  }

  bool GetAt(TKey key, TVal& value) const {
    if (m_uiHashSize == 0) return false;
    for (Item* item = m_ppkHashTable[KeyToHashIndex(key)]; item; item = item->m_pkNext) {
      if (IsKeysEqual(key, item->m_key)) {
        value = item->m_val;
        return true;
      }
    }
    return false;
  }

  bool RemoveAt(TKey key) {
    if (m_uiHashSize == 0) return false;
    Item** link = &m_ppkHashTable[KeyToHashIndex(key)];
    for (Item* item = *link; item; link = &item->m_pkNext, item = item->m_pkNext) {
      if (IsKeysEqual(key, item->m_key)) {
        *link = item->m_pkNext;
        ClearValue(item);
        DeleteItem(item);
        --m_uiCount;
        return true;
      }
    }
    return false;
  }

  void RemoveAll() {
    for (u32 i = 0; i < m_uiHashSize; ++i) {
      while (Item* item = m_ppkHashTable[i]) {
        m_ppkHashTable[i] = item->m_pkNext;
        ClearValue(item);
        DeleteItem(item);
      }
    }
    m_uiCount = 0;
  }

  // Iteration in bucket order.
  NiTMapIterator GetFirstPos() const {
    for (u32 i = 0; i < m_uiHashSize; ++i)
      if (m_ppkHashTable[i]) return m_ppkHashTable[i];
    return nullptr;
  }
  void GetNext(NiTMapIterator& pos, TKey& key, TVal& value) const {
    Item* item = static_cast<Item*>(pos);
    key = item->m_key;
    value = item->m_val;
    if (item->m_pkNext) {
      pos = item->m_pkNext;
      return;
    }
    for (u32 i = KeyToHashIndex(item->m_key) + 1; i < m_uiHashSize; ++i) {
      if (m_ppkHashTable[i]) {
        pos = m_ppkHashTable[i];
        return;
      }
    }
    pos = nullptr;
  }

  virtual u32 KeyToHashIndex(TKey key) const { return static_cast<u32>(NiTMapKeyValue(key) % m_uiHashSize); }
  virtual bool IsKeysEqual(TKey a, TKey b) const { return a == b; }

 protected:
  // False when the item cannot take the key (a copy that could not be had).
  virtual bool SetValue(Item* item, TKey key, const TVal& value) {
    item->m_key = key;
    item->m_val = value;
    return true;
  }
  virtual void ClearValue(Item*) {}
  virtual Item* NewItem() = 0;
  virtual void DeleteItem(Item* item) = 0;

  u32 m_uiHashSize;
  Item** m_ppkHashTable;
  u32 m_uiCount;
};

template <class TKey, class TVal>
class NiTPointerMap : public NiTMapBase<TKey, TVal> {
 public:
  typedef typename NiTMapBase<TKey, TVal>::Item Item;
  static_assert(sizeof(Item) <= NiTNodePool::NODE_SIZE && alignof(Item) <= alignof(void*),
                "map items must fit a pooled node");

  explicit NiTPointerMap(u32 hashSize = 37) : NiTMapBase<TKey, TVal>(hashSize) {}
  ~NiTPointerMap() override { this->RemoveAll(); }

 protected:
  Item* NewItem() override {
    void* node = NiTNodePool::Allocate(this);
    return node ? ::new (node) Item() : nullptr;
  }
  void DeleteItem(Item* item) override {
    item->~Item();  // releases a NiPointer value
    NiTNodePool::Deallocate(item);
  }
};

// The kit's string hash: h = h * 33 + c over the characters taken as signed bytes.
inline u32 NiStringHash(const char* text) {
  u32 h = 0;
  for (; *text; ++text) h = h * 33u + static_cast<u32>(static_cast<s32>(static_cast<signed char>(*text)));
  return h;
}

template <class TParent, class TVal>
class NiTStringTemplateMap : public TParent {
 public:
  typedef typename TParent::Item Item;

  explicit NiTStringTemplateMap(u32 hashSize = 37, bool copy = true) : TParent(hashSize), m_bCopy(copy) {}
  // Frees the copied keys while the map's own hooks still run.
  ~NiTStringTemplateMap() override { this->RemoveAll(); }

  bool IsCopying() const { return m_bCopy; }

  u32 KeyToHashIndex(const char* key) const override { return NiStringHash(key) % this->m_uiHashSize; }
  bool IsKeysEqual(const char* a, const char* b) const override { return std::strcmp(a, b) == 0; }

 protected:
  bool SetValue(Item* item, const char* key, const TVal& value) override {
    if (m_bCopy) {
      const u32 length = static_cast<u32>(std::strlen(key)) + 1;
      char* copy = static_cast<char*>(_NiMalloc(length, NI_MEM_ALIGNMENT, this, nullptr, 0));
      if (!copy) return false;
      std::memcpy(copy, key, length - 1);
      copy[length - 1] = '\0';
      item->m_key = copy;
    } else {
      item->m_key = key;
    }
    item->m_val = value;
    return true;
  }
  void ClearValue(Item* item) override {
    if (m_bCopy) {
      _NiFree(const_cast<char*>(item->m_key));
      item->m_key = nullptr;
    }
  }

  bool m_bCopy;
};

template <class TVal>
class NiTStringPointerMap : public NiTStringTemplateMap<NiTPointerMap<const char*, TVal>, TVal> {
 public:
  explicit NiTStringPointerMap(u32 hashSize = 37, bool copy = true)
      : NiTStringTemplateMap<NiTPointerMap<const char*, TVal>, TVal>(hashSize, copy) {}
};
