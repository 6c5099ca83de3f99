#include "engine/core/Math/kMathStringConverter.h"

namespace {
// A buffer without room for a character gives the empty string, as for numbers.
template <class T>
kString kMathStringConverterPrint(const T& value, char* buffer, u32 size) {
  if (buffer == nullptr || size == 0) return kString();
  value.toString(buffer, size);
  return kString(buffer);
}
}  // namespace

template <>
kString kStringConverter::intoBuffer<kColour>(const kColour& value, char* buffer, u32 size) {
  return kMathStringConverterPrint(value, buffer, size);
}

template <>
kString kStringConverter::intoBuffer<kVectorF3>(const kVectorF3& value, char* buffer, u32 size) {
  return kMathStringConverterPrint(value, buffer, size);
}

template <>
kString kStringConverter::intoBuffer<kQuatF4>(const kQuatF4& value, char* buffer, u32 size) {
  return kMathStringConverterPrint(value, buffer, size);
}
