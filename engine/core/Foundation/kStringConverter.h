#pragma once
// Values to text for the GUI and state-machine layers, and the shared texts of true and
// false ("1" and "0").
#include "platform/types.h"
#include "engine/core/Foundation/kString.h"

// Stack buffer that toString gives intoBuffer for a value type: 64 bytes for numbers.
// Types with longer texts (vectors, colours) specialise it.
template <class T>
struct kStringConverterBufferSize {
  static constexpr u32 value = 64;
};

class kStringConverter {
public:
  static const kString& strTrue();
  static const kString& strFalse();

  template <class T>
  static kString toString(const T& value) {
    char buffer[kStringConverterBufferSize<T>::value];
    return intoBuffer<T>(value, buffer, sizeof(buffer));
  }

  // Prints the value into the buffer (at most size - 1 characters) and returns it as a string.
  template <class T>
  static kString intoBuffer(const T& value, char* buffer, u32 size);
};

template <>
inline kString kStringConverter::toString<kString>(const kString& value) {
  return value;
}

template <>
kString kStringConverter::intoBuffer<s32>(const s32& value, char* buffer, u32 size);
template <>
kString kStringConverter::intoBuffer<u32>(const u32& value, char* buffer, u32 size);
template <>
kString kStringConverter::intoBuffer<double>(const double& value, char* buffer, u32 size);
template <>
kString kStringConverter::intoBuffer<float>(const float& value, char* buffer, u32 size);
