#pragma once
// Loading NIF bytes and saving objects to bytes, for the kit's stream tests.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "kit/main/NiStream.h"

inline bool NiTestLoad(NiStream& stream, std::vector<u8> bytes) {
  return stream.Load(reinterpret_cast<char*>(bytes.data()), static_cast<int>(bytes.size()));
}

// The stream a save of the top-level objects writes.
inline std::vector<u8> NiTestSaveAllToBytes(std::initializer_list<NiObject*> tops) {
  NiStream out;
  for (NiObject* top : tops) out.InsertObject(top);
  char* buffer = nullptr;
  int size = 0;
  EXPECT_TRUE(out.Save(buffer, size));
  std::vector<u8> bytes(buffer, buffer + size);
  _NiFree(buffer);
  return bytes;
}
inline std::vector<u8> NiTestSaveToBytes(NiObject* top) { return NiTestSaveAllToBytes({top}); }
