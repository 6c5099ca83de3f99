#pragma once
// A started kit with a development converter for one test, and small pixel data to feed it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kit/renderer/NiDevImageConverter.h"
#include "tests/kit/NiTestAllocator.h"

class NiConverterTest : public NiKitTest {
 public:
  using Bytes = std::vector<u8>;

 protected:
  void SetUp() override {
    NiKitTest::SetUp();
    converter = new (nullptr, __FILE__, __LINE__) NiDevImageConverter;
  }
  void TearDown() override {
    converter = nullptr;
    NiKitTest::TearDown();
  }
  // Pixel data whose first bytes are given (the rest zero).
  static NiPixelData* Data(u32 w, u32 h, const NiPixelFormat& format, const Bytes& bytes = {}, u32 levels = 1) {
    auto* data = new (nullptr, __FILE__, __LINE__) NiPixelData(w, h, format, levels);
    std::memset(data->GetPixels(), 0, data->GetTotalSizeInBytes());
    if (!bytes.empty()) std::memcpy(data->GetPixels(), bytes.data(), bytes.size());
    return data;
  }
  static Bytes Level(const NiPixelData& data, u32 level = 0) {
    return Bytes(data.GetPixels(level), data.GetPixels(level) + data.GetSizeInBytes(level));
  }

  NiDevImageConverterPtr converter;
};
