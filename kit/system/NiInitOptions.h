#pragma once
// Start-up options: the allocator to install, owned (the default options make a standard
// allocator) or borrowed from the application.
#include "kit/system/NiAllocator.h"

class NiInitOptions {
 public:
  NiInitOptions();
  explicit NiInitOptions(NiAllocator* allocator);
  ~NiInitOptions();
  NiInitOptions(const NiInitOptions&) = delete;
  NiInitOptions& operator=(const NiInitOptions&) = delete;

  NiAllocator* GetAllocator() const { return m_pkAllocator; }
  bool OwnsAllocator() const { return m_bAllocatorOwned; }

 private:
  NiAllocator* m_pkAllocator;
  bool m_bAllocatorOwned;
};
