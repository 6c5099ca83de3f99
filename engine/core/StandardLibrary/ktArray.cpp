#include "engine/core/StandardLibrary/ktArray.h"

#include <cstdlib>

#include "platform/os/os.h"

s32 kArrayGetNextBufferSize(s32 current, s32 elementSize) {
  const s32 minimum = elementSize > 0 ? 16 / elementSize : 16;
  if (minimum <= 1) return current + current / 2 + 1;
  const s32 half = current / 2;
  return current + (minimum > half ? minimum : half);
}

void kContainerOutOfMemory(const char* what) {
  OSReport("%s: out of memory\n", what);
  std::abort();
}
