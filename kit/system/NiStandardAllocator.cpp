#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "kit/system/NiAllocator.h"

void* NiStandardAllocator::Allocate(u32 size, u32 alignment, const NiMemObject*, const char*, int) {
  // The disc reads into kit buffers and needs their 32-byte alignment, which plain malloc
  // does not give on every host.
  size_t align = alignment < 16 ? 16 : alignment;
  if ((align & (align - 1)) != 0) return nullptr;
  void* p = nullptr;
  if (posix_memalign(&p, align, size == 0 ? 1 : size) != 0) return nullptr;
  return p;
}

void NiStandardAllocator::Deallocate(void* p) {
  if (p) std::free(p);
}

void* NiStandardAllocator::AllocateArray(s32 count, u32 elementSize, u32 alignment, const NiMemObject* owner,
                                         const char* file, int line) {
  if (count < 0) return nullptr;
  const u32 header = ArrayHeaderSize(alignment);
  const u64 total = u64(header) + u64(u32(count)) * elementSize;
  if (total > 0xFFFFFFFFu) return nullptr;
  u8* block = static_cast<u8*>(Allocate(static_cast<u32>(total), alignment, owner, file, line));
  if (!block) return nullptr;
  const u32 stored = static_cast<u32>(count);
  std::memcpy(block, &stored, sizeof(stored));
  u8* elements = block + header;
  std::memcpy(elements - sizeof(block), &block, sizeof(block));
  return elements;
}

namespace {
u8* niArrayBlockStart(void* p) {
  u8* block;
  std::memcpy(&block, static_cast<u8*>(p) - sizeof(block), sizeof(block));
  return block;
}
}  // namespace

u32 NiStandardAllocator::GetArrayCount(void* p, u32) {
  if (!p) return 0;
  u32 count;
  std::memcpy(&count, niArrayBlockStart(p), sizeof(count));
  return count;
}

void NiStandardAllocator::DeallocateArray(void* p) {
  if (p) Deallocate(niArrayBlockStart(p));
}
