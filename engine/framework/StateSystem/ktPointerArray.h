#pragma once
// An array of owned pointers: its destruction (and deleteAll) deletes the elements, last
// first. Not copyable: two arrays must never own the same objects.
#include "engine/core/StandardLibrary/ktArray.h"

template <class T>
class ktPointerArray : public ktArray<T*> {
 public:
  ktPointerArray() = default;
  ~ktPointerArray() { deleteAll(); }
  ktPointerArray(const ktPointerArray&) = delete;
  ktPointerArray& operator=(const ktPointerArray&) = delete;

  // Deletes every element and empties the array (the storage stays).
  void deleteAll() {
    while (this->getCount() > 0) {
      T* item = (*this)[this->getCount() - 1];
      this->removeAt(this->getCount() - 1);
      delete item;
    }
  }
};
