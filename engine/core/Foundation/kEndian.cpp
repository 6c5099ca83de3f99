#include "engine/core/Foundation/kEndian.h"

namespace {
// -1 for a value that names no order.
int kEndianResolve(kEndian::keEndianState machine, kEndian::keEndianState state) {
  switch (state) {
    case kEndian::eLittleEndian:
    case kEndian::eBigEndian:
      return state;
    case kEndian::eNativeEndian:
      return machine;
  }
  return -1;
}
}  // namespace

bool kEndian::needsSwappingOn(keEndianState machine, keEndianState a, keEndianState b) {
  const int ra = kEndianResolve(machine, a);
  const int rb = kEndianResolve(machine, b);
  return ra >= 0 && rb >= 0 && ra != rb;
}
