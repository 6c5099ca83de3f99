#pragma once
// The one memory manager: it holds the installed allocator, which the start-up options own or
// borrow. It exists from the system layer's start-up to its shutdown.
#include "kit/system/NiAllocator.h"

class NiMemManager {
 public:
  static void _SDMInit(const NiMemObject* owner);
  static void _SDMShutdown();
  static bool IsInitialized() { return ms_pkMemManager != nullptr; }
  static NiMemManager* Get() { return ms_pkMemManager; }

  NiAllocator* GetAllocator() const { return m_pkAllocator; }

 private:
  NiAllocator* m_pkAllocator = nullptr;
  static NiMemManager* ms_pkMemManager;
};
