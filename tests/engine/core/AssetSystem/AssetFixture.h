#pragma once
// The disc fixture plus the asset system, a fake renderer and a way to run frames the way
// the application does (the cache's task, a disc poll, then the asset system's tick).
#include <ucl/ucl.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/AssetSystem/kAssetBlob.h"
#include "engine/core/AssetSystem/kAssetModel.h"
#include "engine/core/AssetSystem/kAssetSettings.h"
#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/AssetSystem/kAssetTexture.h"
#include "engine/core/AssetSystem/kAssetXml.h"
#include "engine/core/AssetSystem/kiAssetRenderer.h"
#include "tests/engine/core/FileSystem/DiscFixture.h"

namespace qvtest {

class FakeRenderer : public kiAssetRenderer {
 public:
  void suspendUsage() override { ++suspends; ++depth; }
  void resumeUsage() override { ++resumes; --depth; }
  tHandle createModelData(const ktBuffer<u8, 16>& bytes, const kTokenPath&) override {
    return refuse || bytes.getCount() == 0 ? 0 : ++lastHandle;
  }
  tHandle createTextureData(const ktBuffer<u8, 16>& bytes, const kTokenPath& path) override {
    return createModelData(bytes, path);
  }
  void destroyModelData(tHandle) override { ++modelsDestroyed; }
  void destroyTextureData(tHandle) override { ++texturesDestroyed; }

  int suspends = 0, resumes = 0, depth = 0;
  int modelsDestroyed = 0, texturesDestroyed = 0;
  tHandle lastHandle = 100;
  bool refuse = false;
};

// A compressed-file image: header words little-endian, then the packed stream.
inline std::vector<uint8_t> kcff(const std::vector<uint8_t>& data, u32 method) {
  static const bool ready = ucl_init() == UCL_E_OK;
  EXPECT_TRUE(ready);
  std::vector<uint8_t> packed(data.size() + data.size() / 8 + 256);
  ucl_uint packedLength = static_cast<ucl_uint>(packed.size());
  const ucl_bytep source = const_cast<ucl_bytep>(data.data());
  int result = UCL_E_ERROR;
  switch (method) {
    case 0: result = ucl_nrv2b_99_compress(source, data.size(), packed.data(), &packedLength, nullptr, 10, nullptr, nullptr); break;
    case 1: result = ucl_nrv2d_99_compress(source, data.size(), packed.data(), &packedLength, nullptr, 10, nullptr, nullptr); break;
    default: result = ucl_nrv2e_99_compress(source, data.size(), packed.data(), &packedLength, nullptr, 10, nullptr, nullptr); break;
  }
  EXPECT_EQ(result, UCL_E_OK);
  packed.resize(packedLength);
  std::vector<uint8_t> image;
  auto word = [&](u32 v) {
    for (int i = 0; i < 4; ++i) image.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  word(kAssetBase::COMPRESSED_MAGIC);
  word(method);
  word(static_cast<u32>(data.size()));
  word(static_cast<u32>(packed.size()));
  image.insert(image.end(), packed.begin(), packed.end());
  return image;
}

inline std::vector<uint8_t> text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

class AssetFixture : public DiscFixture {
 protected:
  void TearDown() override {
    stopAssets();
    kiAssetRenderer::setRenderer(nullptr);
    DiscFixture::TearDown();
  }

  // Archive members and loose files, then the reader, the facade and the asset system.
  void start(const std::vector<qvtools::PakMember>& members) {
    writePak(members);
    startReader();
    ASSERT_TRUE(startFileSystem());
    assets_ = new (kMemorySystem::getDefaultHeap()) kAssetSystem();
    kAssetSystem::set(assets_);
  }

  // A packed archive from the build (the sample disc's MAIN.PAK) served as the disc's archive,
  // then the reader, the facade and the asset system.
  void startWithPak(const std::string& pakPath) {
    std::ifstream pak(pakPath, std::ios::binary);
    ASSERT_TRUE(pak.good()) << pakPath;
    writeLoose("MAIN.PAK", std::vector<uint8_t>(std::istreambuf_iterator<char>(pak), {}));
    startReader();
    ASSERT_TRUE(startFileSystem());
    assets_ = new (kMemorySystem::getDefaultHeap()) kAssetSystem();
    kAssetSystem::set(assets_);
  }

  void stopAssets() {
    if (assets_ == nullptr) return;
    delete assets_;
    assets_ = nullptr;
  }

  // One application frame: the cache, a disc poll, then the asset system.
  void appFrame(float step = 1.0f / 64.0f) {
    frame();
    assets_->tick(step);
  }

  kAssetManager& manager() { return assets_->getManager(); }

  kAssetSystem* assets_ = nullptr;
};

}  // namespace qvtest
