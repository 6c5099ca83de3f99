#pragma once
// The string converter's conversions of the maths values: each prints the value's own text
// form ("vec3(...)", "quat(...)", "colour(...)") through a 512-byte stack buffer. Include
// this wherever kStringConverter::toString is used with these types.
#include "engine/core/Foundation/kStringConverter.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kVectorF3.h"

template <>
struct kStringConverterBufferSize<kColour> {
  static constexpr u32 value = 512;
};
template <>
struct kStringConverterBufferSize<kVectorF3> {
  static constexpr u32 value = 512;
};
template <>
struct kStringConverterBufferSize<kQuatF4> {
  static constexpr u32 value = 512;
};

template <>
kString kStringConverter::intoBuffer<kColour>(const kColour& value, char* buffer, u32 size);
template <>
kString kStringConverter::intoBuffer<kVectorF3>(const kVectorF3& value, char* buffer, u32 size);
template <>
kString kStringConverter::intoBuffer<kQuatF4>(const kQuatF4& value, char* buffer, u32 size);
