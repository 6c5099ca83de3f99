// The memory hooks: every VM allocation goes through the installed manager, or through the
// C library when the host installed none.
#include "sqpcheader.h"

#include <malloc.h>

namespace {
SqMemManager* g_sqMemManager = nullptr;
constexpr size_t kSqMaxBlock = 0x7FFFFFF0u;  // the hooks take 32-bit sizes

// Large blocks (array and table storage) freed back to the C library are handed to the
// kernel and faulted in again, page by page, by the next script that builds a big container.
// Without a host allocator the VM keeps a few of them per thread for reuse instead.
constexpr size_t kSqCacheMinBlock = 64 * 1024;
constexpr size_t kSqCacheMaxBytes = 16u << 20;
constexpr int kSqCacheSlots = 16;

class SqLargeBlockCache {
public:
  // A VM closed by a later exit-time destructor frees its blocks straight away.
  ~SqLargeBlockCache() {
    Flush();
    closed_ = true;
  }

  // The smallest kept block of at least `size` bytes, if one is at most twice that.
  void* Take(size_t size) {
    int best = -1;
    for (int i = 0; i < count_; i++) {
      if (sizes_[i] >= size && sizes_[i] <= 2 * size && (best < 0 || sizes_[i] < sizes_[best])) best = i;
    }
    if (best < 0) return nullptr;
    void* p = blocks_[best];
    bytes_ -= sizes_[best];
    count_--;
    blocks_[best] = blocks_[count_];
    sizes_[best] = sizes_[count_];
    return p;
  }

  // Keeps `p` (from ::malloc) or frees it; when full, the smallest block makes way.
  void Keep(void* p) {
    if (closed_) {
      ::free(p);
      return;
    }
    size_t size = malloc_usable_size(p);
    while (count_ > 0 && (count_ == kSqCacheSlots || bytes_ + size > kSqCacheMaxBytes)) {
      int smallest = 0;
      for (int i = 1; i < count_; i++) {
        if (sizes_[i] < sizes_[smallest]) smallest = i;
      }
      if (sizes_[smallest] >= size) break;
      ::free(blocks_[smallest]);
      bytes_ -= sizes_[smallest];
      count_--;
      blocks_[smallest] = blocks_[count_];
      sizes_[smallest] = sizes_[count_];
    }
    if (count_ == kSqCacheSlots || bytes_ + size > kSqCacheMaxBytes) {
      ::free(p);
      return;
    }
    blocks_[count_] = p;
    sizes_[count_] = size;
    count_++;
    bytes_ += size;
  }

  void Flush() {
    for (int i = 0; i < count_; i++) ::free(blocks_[i]);
    count_ = 0;
    bytes_ = 0;
  }

private:
  void* blocks_[kSqCacheSlots] = {};
  size_t sizes_[kSqCacheSlots] = {};
  int count_ = 0;
  size_t bytes_ = 0;
  bool closed_ = false;
};

thread_local SqLargeBlockCache t_sqLargeBlocks;

void sqmem_release(void* p, size_t size) {
  if (size >= kSqCacheMinBlock) {
    t_sqLargeBlocks.Keep(p);
  } else {
    ::free(p);
  }
}
}  // namespace

void sq_setMemManager(SqMemManager* manager) {
  t_sqLargeBlocks.Flush();
  g_sqMemManager = manager;
}

void sq_vm_trimcache() { t_sqLargeBlocks.Flush(); }

void* sq_vm_malloc(SQUnsignedInteger size) {
  if (g_sqMemManager) return g_sqMemManager->malloc(static_cast<SQInteger>(size));
  if (size >= kSqCacheMinBlock) {
    if (void* p = t_sqLargeBlocks.Take(size)) return p;
  }
  return ::malloc(size ? size : 1);
}

void* sq_vm_realloc(void* p, SQUnsignedInteger oldsize, SQUnsignedInteger size) {
  if (g_sqMemManager)
    return g_sqMemManager->realloc(p, static_cast<SQInteger>(oldsize), static_cast<SQInteger>(size));
  if (p && size >= kSqCacheMinBlock && size > oldsize && malloc_usable_size(p) < size) {
    if (void* q = t_sqLargeBlocks.Take(size)) {
      std::memcpy(q, p, oldsize);
      sqmem_release(p, oldsize);
      return q;
    }
  }
  return ::realloc(p, size ? size : 1);
}

void sq_vm_free(void* p, SQUnsignedInteger size) {
  if (!p) return;
  if (g_sqMemManager) {
    g_sqMemManager->free(p, static_cast<SQInteger>(size));
    return;
  }
  sqmem_release(p, size);
}

void* sq_malloc(SQUnsignedInteger size) { return sq_vm_malloc(size); }
void* sq_realloc(void* p, SQUnsignedInteger oldsize, SQUnsignedInteger newsize) {
  return sq_vm_realloc(p, oldsize, newsize);
}
void sq_free(void* p, SQUnsignedInteger size) { sq_vm_free(p, size); }

void sq_throw_oom() { throw SQOutOfMemory(); }

void* sq_alloc(size_t size) {
  if (size > kSqMaxBlock) sq_throw_oom();
  void* p = sq_vm_malloc(static_cast<SQUnsignedInteger>(size));
  if (!p) sq_throw_oom();
  return p;
}

void* sq_resize(void* p, size_t oldsize, size_t newsize) {
  if (!p) return sq_alloc(newsize);
  if (newsize > kSqMaxBlock) sq_throw_oom();
  void* q = sq_vm_realloc(p, static_cast<SQUnsignedInteger>(oldsize), static_cast<SQUnsignedInteger>(newsize));
  if (!q) sq_throw_oom();  // the old block stays valid
  return q;
}

void sq_dealloc(void* p, size_t size) { sq_vm_free(p, static_cast<SQUnsignedInteger>(size)); }
