#include "kit/system/NiMemManager.h"

#include "kit/system/NiInitOptions.h"
#include "kit/system/NiStaticDataManager.h"

NiMemManager* NiMemManager::ms_pkMemManager = nullptr;

void NiMemManager::_SDMInit(const NiMemObject*) {
  NiMemManager* manager = new NiMemManager;
  const NiInitOptions* options = NiStaticDataManager::GetInitOptions();
  manager->m_pkAllocator = options ? options->GetAllocator() : nullptr;
  ms_pkMemManager = manager;
}

void NiMemManager::_SDMShutdown() {
  delete ms_pkMemManager;
  ms_pkMemManager = nullptr;
}

namespace {
// A kit allocation before start-up is a caller error; the entry points do not test for it.
inline NiAllocator& niAllocator() { return *NiMemManager::Get()->GetAllocator(); }
}  // namespace

void* NiMemObject::operator new(std::size_t size, const NiMemObject* owner, const char* file, int line) noexcept {
  if (size > 0xFFFFFFFFu) return nullptr;
  return niAllocator().Allocate(size == 0 ? 1 : static_cast<u32>(size), NI_MEM_ALIGNMENT, owner, file, line);
}

void NiMemObject::operator delete(void* p) noexcept {
  if (p) niAllocator().Deallocate(p);
}

void NiMemObject::operator delete(void* p, const NiMemObject*, const char*, int) noexcept {
  NiMemObject::operator delete(p);
}

void* _NiMalloc(u32 size, u32 alignment, const NiMemObject* owner, const char* file, int line) {
  return niAllocator().Allocate(size == 0 ? 1 : size, alignment, owner, file, line);
}

void _NiFree(void* p) {
  if (p) niAllocator().Deallocate(p);
}

void* _NiPhysicalAlloc(u32 size, u32 reserved, u32 alignment, u32 flags, const NiMemObject* owner,
                       const char* file, int line) {
  return niAllocator().PhysicalAlloc(size, reserved, alignment, flags, owner, file, line);
}

void _NiPhysicalFree(void* p) {
  if (p) niAllocator().PhysicalFree(p);
}
