// Light maps: their archive shapes in both encodings, texture loads and unloads, and the
// retirement of a light map whose texture failed.
#include "engine/core/WorldSystem/kLightMap.h"

#include <gtest/gtest.h>

#include "engine/core/ScribeSystem/kScribeImp.h"
#include "tests/engine/core/AssetSystem/AssetFixture.h"

using namespace qvtest;

namespace {

ktFixedArray<kTextureTransform, 3> transforms(float base) {
  ktFixedArray<kTextureTransform, 3> t;
  for (u32 i = 0; i < 3; ++i) t[i] = kTextureTransform{base + i, base + i + 0.5f, 2.0f, 3.0f, 0.25f * (i + 1)};
  return t;
}

class LightMapArchive : public ::testing::TestWithParam<kScribe::keScribeMode> {
 protected:
  void SetUp() override {
    registerFactory_kLightMap();
    registerFactory_kSubLightMap();
  }
};

TEST_P(LightMapArchive, SharedArrayAndEmptyShapesSurviveARoundTrip) {
  const kScribe::keScribeMode writeMode = GetParam();
  const kScribe::keScribeMode readMode = static_cast<kScribe::keScribeMode>(writeMode - 1);
  ktBuffer<kLightMap, 16> written;
  written.expandCount(3);
  for (u32 i = 0; i < 3; ++i) ::new (static_cast<void*>(&written[i])) kLightMap();
  written[1].addSubLightMap(path("one.tex"), transforms(1.0f), false);
  written[2].addSubLightMap(path("std.tex"), transforms(2.0f), false);
  written[2].addSubLightMap(path("rnm.tex"), transforms(3.0f), true);
  ktArray<char> buffer;
  {
    kScribe scribe(kTokenPath(), writeMode);
    scribe.setBuffer(buffer);
    scribe.transcribe("LightMaps", written);
    scribe.close();
    ASSERT_FALSE(scribe.failed());
  }
  ktBuffer<kLightMap, 16> read;
  {
    kScribe scribe(buffer.getCount(), buffer.getRaw(), readMode);
    scribe.transcribe("LightMaps", read);
    scribe.close();
    ASSERT_FALSE(scribe.failed());
  }
  ASSERT_EQ(read.getCount(), 3u);
  EXPECT_EQ(read[0].getSubLightMapCount(), 0u);
  EXPECT_TRUE(read[0].isLoaded());  // nothing to wait for
  ASSERT_EQ(read[1].getSubLightMapCount(), 1u);
  ASSERT_EQ(read[2].getSubLightMapCount(), 2u);
  const kSubLightMap& one = read[1].getSubLightMap(0);
  EXPECT_TRUE(one.m_texturePath == path("one.tex"));
  EXPECT_FALSE(one.m_radiosityNormalMapped);
  EXPECT_FLOAT_EQ(one.m_transforms[0].translationY, 1.5f);
  EXPECT_FLOAT_EQ(one.m_transforms[0].rotation, 0.25f);
  // A standard map keeps only transform 0; the others stay at their defaults.
  EXPECT_FLOAT_EQ(one.m_transforms[1].translationX, 0.0f);
  EXPECT_FLOAT_EQ(one.m_transforms[2].scaleX, 1.0f);
  const kSubLightMap& rnm = read[2].getSubLightMap(1);
  EXPECT_TRUE(rnm.m_radiosityNormalMapped);
  EXPECT_FLOAT_EQ(rnm.m_transforms[2].translationX, 5.0f);
  EXPECT_FLOAT_EQ(rnm.m_transforms[2].scaleY, 3.0f);
  EXPECT_FLOAT_EQ(rnm.m_transforms[1].rotation, 0.5f);
  for (u32 i = 3; i > 0; --i) {
    written[i - 1].~kLightMap();
    read[i - 1].~kLightMap();
  }
  written.expandCount(0);
  read.expandCount(0);
}

INSTANTIATE_TEST_SUITE_P(Encodings, LightMapArchive,
                         ::testing::Values(kScribe::eScribeBinaryWrite, kScribe::eScribeTextWrite));

class LightMapLoading : public AssetFixture {
 protected:
  void frames(int count = 60) {
    for (int f = 0; f < count; ++f) appFrame();
  }
  FakeRenderer renderer_;
};

TEST_F(LightMapLoading, LoadsOnceUnloadsAndRetiresOnFailure) {
  kiAssetRenderer::setRenderer(&renderer_);
  start({{"a.tex", pattern(16, 1)}, {"b.tex", pattern(16, 2)}});
  {
    kLightMap map;
    map.addSubLightMap(path("a.tex"), transforms(0.0f), false);
    map.addSubLightMap(path("b.tex"), transforms(0.0f), true);
    map.unload();  // never loaded: nothing to give back
    EXPECT_FALSE(map.isLoaded());
    map.load(false);
    map.load(false);  // already requested
    kAssetBase* a = map.getSubLightMap(0).m_pTexture;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getReferenceCount(), 1);
    EXPECT_FALSE(map.getLightMapTexture(0).isValid());
    frames();
    EXPECT_TRUE(map.isLoaded());
    EXPECT_FALSE(map.wereErrorsEncountered());
    EXPECT_TRUE(map.getLightMapTexture(0).isValid());
    EXPECT_TRUE(map.getLightMapTexture(1).isValid());
    EXPECT_FALSE(map.getLightMapTexture(2).isValid());
    map.unload();
    EXPECT_EQ(map.getSubLightMap(0).m_pTexture, nullptr);
    EXPECT_FALSE(map.getLightMapTexture(0).isValid());
    assets_->flush();
    EXPECT_EQ(manager().getAssetCount(), 0);
  }
  {
    // A refused request sets the errors bit at once.
    kLightMap map;
    map.addSubLightMap(path("missing.tex"), transforms(0.0f), false);
    map.load(false);
    EXPECT_TRUE(map.wereErrorsEncountered());
    EXPECT_FALSE(map.isLoaded());
  }
  {
    kLightMap map;
    map.addSubLightMap(path("a.tex"), transforms(0.0f), false);
    map.addSubLightMap(path("b.tex"), transforms(0.0f), false);
    renderer_.refuse = true;  // both textures fail to load
    map.load(false);
    EXPECT_FALSE(map.wereErrorsEncountered());
    frames();
    // The failed textures retire the whole map: every texture goes back.
    EXPECT_FALSE(map.isLoaded());
    EXPECT_TRUE(map.wereErrorsEncountered());
    EXPECT_EQ(map.getSubLightMap(0).m_pTexture, nullptr);
    EXPECT_EQ(map.getSubLightMap(1).m_pTexture, nullptr);
    // Unloading keeps the errors; a new load clears them first.
    map.unload();
    EXPECT_TRUE(map.wereErrorsEncountered());
    assets_->flush();
    renderer_.refuse = false;
    map.load(false);
    EXPECT_FALSE(map.wereErrorsEncountered());
    frames();
    EXPECT_TRUE(map.isLoaded());
  }
}

}  // namespace
