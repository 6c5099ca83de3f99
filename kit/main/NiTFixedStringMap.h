#pragma once
// A hash map keyed by interned strings: a key hashes by its handle's address and keys are
// equal when their handles are. Items hold a reference on their key and come from the kit's
// allocator (not from the node pool: a fixed string key is a class).
#include <new>

#include "kit/main/NiFixedString.h"
#include "kit/main/NiTPointerMap.h"

template <class TVal>
class NiTFixedStringMap : public NiTMapBase<NiFixedString, TVal> {
 public:
  typedef typename NiTMapBase<NiFixedString, TVal>::Item Item;

  explicit NiTFixedStringMap(u32 hashSize = 37) : NiTMapBase<NiFixedString, TVal>(hashSize) {}
  ~NiTFixedStringMap() override { this->RemoveAll(); }

 protected:
  Item* NewItem() override {
    void* p = NiMemObject::operator new(sizeof(Item), this, nullptr, 0);
    return p ? ::new (p) Item() : nullptr;
  }
  void DeleteItem(Item* item) override {
    item->~Item();  // releases the key's reference
    NiMemObject::operator delete(item);
  }
};
