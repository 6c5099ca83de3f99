// The memory hooks: every VM allocation goes through the installed manager, or through the
// C library when the host installed none.
#include "sqpcheader.h"

namespace {
SqMemManager* g_sqMemManager = nullptr;
constexpr size_t kSqMaxBlock = 0x7FFFFFF0u;  // the hooks take 32-bit sizes
}  // namespace

void sq_setMemManager(SqMemManager* manager) { g_sqMemManager = manager; }

void* sq_vm_malloc(SQUnsignedInteger size) {
  if (g_sqMemManager) return g_sqMemManager->malloc(static_cast<SQInteger>(size));
  return ::malloc(size ? size : 1);
}

void* sq_vm_realloc(void* p, SQUnsignedInteger oldsize, SQUnsignedInteger size) {
  if (g_sqMemManager)
    return g_sqMemManager->realloc(p, static_cast<SQInteger>(oldsize), static_cast<SQInteger>(size));
  return ::realloc(p, size ? size : 1);
}

void sq_vm_free(void* p, SQUnsignedInteger size) {
  if (!p) return;
  if (g_sqMemManager) {
    g_sqMemManager->free(p, static_cast<SQInteger>(size));
    return;
  }
  ::free(p);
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
