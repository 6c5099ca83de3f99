#pragma once
// Routes every VM allocation into the script heap, 16-byte aligned.
#include "engine/core/MemorySystem/kABCHeap.h"
#include "squirrel.h"

class kSquirrelMemManager : public SqMemManager {
public:
  static constexpr u32 ALIGNMENT = 16;

  kSquirrelMemManager() : m_pHeap(nullptr) {}
  void* malloc(SQInteger size) override;
  // A failed allocation returns null and leaves the old block alone: the VM still uses it.
  void* realloc(void* p, SQInteger oldSize, SQInteger newSize) override;
  void free(void* p, SQInteger size) override;

  void setHeap(kABCHeap* heap) { m_pHeap = heap; }
  kABCHeap* getHeap() const { return m_pHeap; }

private:
  kABCHeap* m_pHeap;
};
