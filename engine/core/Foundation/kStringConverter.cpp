#include "engine/core/Foundation/kStringConverter.h"

#include "engine/core/External/kSystem.h"

const kString& kStringConverter::strTrue() {
  static const kString s_true("1");
  return s_true;
}

const kString& kStringConverter::strFalse() {
  static const kString s_false("0");
  return s_false;
}

namespace {

// Numbers print with a limit of size - 1; a buffer with no room for a character holds
// only the terminator (when it has room for that) and gives the empty string.
bool kStringConverterTooSmall(char* buffer, u32 size) {
  if (buffer != nullptr && size >= 2) return false;
  if (buffer != nullptr && size == 1) buffer[0] = 0;
  return true;
}

}  // namespace

template <>
kString kStringConverter::intoBuffer<s32>(const s32& value, char* buffer, u32 size) {
  if (kStringConverterTooSmall(buffer, size)) return kString();
  kSystem::snprintf(buffer, size - 1, "%d", static_cast<int>(value));
  return kString(buffer);
}

template <>
kString kStringConverter::intoBuffer<u32>(const u32& value, char* buffer, u32 size) {
  if (kStringConverterTooSmall(buffer, size)) return kString();
  kSystem::snprintf(buffer, size - 1, "%u", static_cast<unsigned>(value));
  return kString(buffer);
}

template <>
kString kStringConverter::intoBuffer<double>(const double& value, char* buffer, u32 size) {
  if (kStringConverterTooSmall(buffer, size)) return kString();
  kSystem::snprintf(buffer, size - 1, "%.2f", value);
  return kString(buffer);
}

template <>
kString kStringConverter::intoBuffer<float>(const float& value, char* buffer, u32 size) {
  const double wide = static_cast<double>(value);
  return intoBuffer<double>(wide, buffer, size);
}
