#include "kit/system/NiInitOptions.h"

#include <new>

NiInitOptions::NiInitOptions() : m_pkAllocator(new (std::nothrow) NiStandardAllocator), m_bAllocatorOwned(true) {}

NiInitOptions::NiInitOptions(NiAllocator* allocator) : m_pkAllocator(allocator), m_bAllocatorOwned(false) {}

NiInitOptions::~NiInitOptions() {
  if (m_bAllocatorOwned) delete m_pkAllocator;
}
