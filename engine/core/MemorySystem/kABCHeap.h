#pragma once
// The interface of one named heap. Allocation and release are members of kHeap, the one
// implementation; this face carries the name and the statistics.
#include "platform/types.h"

class kABCHeap {
public:
  virtual const char* getName() const = 0;
  virtual s32 getAllocationBytes() const = 0;
  virtual s32 getAllocationPeak() const = 0;
  virtual s32 getCommitBytes() const = 0;
  virtual s32 getCommitPeak() const = 0;
  virtual void compactHeap() = 0;
  virtual void* getHeapPointer() = 0;

protected:
  // Heaps live for the whole run and are never deleted through this face.
  ~kABCHeap() = default;
};
