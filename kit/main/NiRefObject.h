#pragma once
// The intrusive reference count of shared kit objects. A new object has no reference; the
// first smart pointer or owning container that takes it raises the count, and the release of
// the last reference deletes it. Counts are plain: objects are shared on the main thread only.
#include "kit/system/NiMemObject.h"

class NiRefObject : public NiMemObject {
 public:
  NiRefObject() { ++ms_uiObjects; }
  virtual ~NiRefObject() { --ms_uiObjects; }
  NiRefObject(const NiRefObject&) = delete;
  NiRefObject& operator=(const NiRefObject&) = delete;

  virtual void DeleteThis() { delete this; }

  void IncRefCount() { ++m_uiReferences; }
  void DecRefCount() {
    if (--m_uiReferences == 0) DeleteThis();
  }
  u32 GetRefCount() const { return m_uiReferences; }

  static u32 GetTotalObjectCount() { return ms_uiObjects; }

 private:
  u32 m_uiReferences = 0;
  static u32 ms_uiObjects;
};
