#include <cmath>

#include "engine/core/AnimationSystem/kBoneInterpolator.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"

namespace {

using namespace qvtest;

// Scale keys are plain to check: with range [0, 65535] a 16-bit key decodes to its value.
qvtools::Clip scaleClip(std::vector<uint16_t> times, std::vector<uint16_t> values) {
  qvtools::Clip clip = sampleClip();
  clip.scaleMin = 0.0f;
  clip.scaleMax = 65535.0f;
  clip.boneTracks[0].scaleTimes = std::move(times);
  clip.boneTracks[0].scales = std::move(values);
  clip.boneTracks.push_back({});  // a track with no keys at all
  return clip;
}

class Caches : public ClipFixture {
 protected:
  kAnimationData& open(const qvtools::Clip& clip) {
    start({{"c.kaf", clipFile(clip)}});
    kAnimationData& data = loadClip("c.kaf");
    EXPECT_TRUE(data.isLoaded());
    data.incRefCount();
    return data;
  }
  void TearDown() override {
    for (auto& clip : clips_) clip->decRefCount();
    ClipFixture::TearDown();
  }
};

TEST_F(Caches, BracketsAndValuesAcrossAChannel) {
  kAnimationData& data = open(scaleClip({1000, 30000, 60000}, {100, 400, 1000}));
  ktInterpolatorCache<float, 2> cache;
  struct Step {
    uint16_t time;
    bool changed;
    float value;
    uint32_t lower, upper;
  } steps[] = {
      {0, true, 100.0f, 0xFFFE, 0},        // before the first key: the first key's value
      {500, false, 100.0f, 0xFFFE, 0},
      {1000, false, 100.0f, 0xFFFE, 0},    // on the first key, still the same bracket
      {15500, true, 250.0f, 0, 1},         // forward step
      {30000, true, 400.0f, 0, 1},         // exactly on an inner key: fraction 1
      {45000, true, 700.0f, 1, 2},         // forward step decodes only the new key
      {60000, true, 1000.0f, 1, 2},
      {65535, true, 1000.0f, 2, 0xFFFF},   // after the last key: held to the end
      {65000, false, 1000.0f, 2, 0xFFFF},
      {1000, true, 100.0f, 0xFFFE, 0},     // jump back: bisection
      {30001, true, 400.0f + 600.0f / 30000.0f, 1, 2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.time);
    float out = -1.0f;
    EXPECT_EQ(cache.getValue(data, 1, 0, s.time, out), s.changed);
    EXPECT_FLOAT_EQ(out, s.value);
    EXPECT_EQ(cache.getLowerKey(), s.lower);
    EXPECT_EQ(cache.getUpperKey(), s.upper);
  }
}

TEST_F(Caches, OneKeyAndNoKeyChannels) {
  kAnimationData& data = open(scaleClip({20000}, {42}));
  ktInterpolatorCache<float, 2> one;
  float out = -1.0f;
  EXPECT_TRUE(one.getValue(data, 1, 0, 0, out));
  EXPECT_FLOAT_EQ(out, 42.0f);
  EXPECT_FALSE(one.getValue(data, 1, 0, 65535, out));
  EXPECT_FALSE(one.getValue(data, 1, 0, 20000, out));
  EXPECT_FLOAT_EQ(out, 42.0f);
  ktInterpolatorCache<float, 2> none;
  out = -1.0f;
  EXPECT_FALSE(none.getValue(data, 1, 1, 100, out));  // no keys: untouched
  EXPECT_FLOAT_EQ(out, -1.0f);
  EXPECT_FALSE(none.getValue(data, 1, 9, 100, out));  // no such track
  ktInterpolatorCache<unsigned char, 8> alpha;        // a bone track read as a material track
  unsigned char a = 7;
  EXPECT_FALSE(alpha.getValue(data, 0, 0, 100, a));
  EXPECT_EQ(a, 7);
}

TEST_F(Caches, KeyAtTimeZeroAndRepeatedTimesStayFinite) {
  kAnimationData& data = open(scaleClip({0, 20000, 20000, 40000}, {10, 20, 30, 40}));
  ktInterpolatorCache<float, 2> cache;
  float out = -1.0f;
  EXPECT_TRUE(cache.getValue(data, 1, 0, 0, out));
  EXPECT_EQ(cache.getLowerKey(), 0xFFFEu);
  EXPECT_EQ(cache.getUpperKey(), 0u);
  EXPECT_FLOAT_EQ(out, 10.0f);
  for (uint32_t t = 0; t <= 65535; t += 7) {
    cache.getValue(data, 1, 0, static_cast<uint16_t>(t), out);
    ASSERT_TRUE(std::isfinite(out)) << t;
  }
  for (int32_t t = 65535; t >= 0; t -= 7011) {
    cache.getValue(data, 1, 0, static_cast<uint16_t>(t), out);
    ASSERT_TRUE(std::isfinite(out)) << t;
  }
}

TEST_F(Caches, PropertyChannelsDecodeTheirBytes) {
  qvtools::Clip clip = sampleClip();
  clip.textureMin = -1.0f;
  clip.textureMax = 1.0f;
  qvtools::ClipTextureTrack texture;
  texture.times = {std::vector<uint16_t>{0}, {0, 65535}, {}, {}, {100}};
  texture.values = {std::vector<uint8_t>{0}, {255, 0}, {}, {}, {51}};
  texture.targets = {1, 2};
  texture.map = 3;
  clip.textureTracks.push_back(texture);
  qvtools::ClipMaterialTrack material;
  material.alphaTimes = {0, 65535};
  material.alphas = {10, 20};
  material.colourTimes[1] = {0};
  material.colours[1] = {{{255, 0, 51}}};
  material.colourTimes[3] = {0, 65535};
  material.colours[3] = {{{0, 0, 0}}, {{255, 255, 255}}};
  clip.materialTracks.push_back(material);
  kAnimationData& data = open(clip);
  float f = 0.0f;
  ktInterpolatorCache<float, 4> uTranslate;
  EXPECT_TRUE(uTranslate.getValue(data, 0, 1, 32767, f));
  EXPECT_NEAR(f, 0.0f, 1e-4f);
  ktInterpolatorCache<float, 7> vScale;
  EXPECT_TRUE(vScale.getValue(data, 0, 1, 0, f));
  EXPECT_FLOAT_EQ(f, -1.0f + (51.0f * (1.0f / 255.0f)) * 2.0f);
  ktInterpolatorCache<unsigned char, 8> alpha;
  unsigned char a = 0;
  EXPECT_TRUE(alpha.getValue(data, 0, 2, 32767, a));
  EXPECT_EQ(a, 14);  // 10 + 0.49999 * 10, truncated
  ktInterpolatorCache<kColour, 10> diffuse;
  kColour c;
  EXPECT_TRUE(diffuse.getValue(data, 0, 2, 5, c));
  EXPECT_FLOAT_EQ(c.getRedF(), 1.0f);
  EXPECT_FLOAT_EQ(c.getBlueF(), 51.0f / 255.0f);
  EXPECT_FLOAT_EQ(c.getAlphaF(), 1.0f);
  ktInterpolatorCache<kColour, 12> emissive;
  EXPECT_TRUE(emissive.getValue(data, 0, 2, 65535, c));
  EXPECT_FLOAT_EQ(c.getGreenF(), 1.0f);
  ktInterpolatorCache<kColour, 9> ambient;  // no keys
  EXPECT_FALSE(ambient.getValue(data, 0, 2, 5, c));
}

TEST_F(Caches, BoneInterpolatorKeepsChannelsWithoutKeys) {
  qvtools::Clip clip = sampleClip();
  clip.boneTracks[0].scaleTimes.clear();
  clip.boneTracks[0].scales.clear();
  kAnimationData& data = open(clip);
  kBoneInterpolator bone;
  bone.reset(data, 0, 2);
  kTransform t(kVectorF3(5, 5, 5), kQuatF4(), 3.0f);
  bone.update(1.0f, t);  // halfway through a 2 s clip
  EXPECT_NEAR(t.getTranslate().x, 5.0f, 1e-3f);  // bone range 0..10
  EXPECT_NEAR(t.getTranslate().z, 15.0f, 1e-3f);
  EXPECT_FLOAT_EQ(t.getScale(), 3.0f);           // no scale keys
  EXPECT_NEAR(t.getRotate().z, 0.70710678f, 2e-3f);
  EXPECT_NEAR(t.getRotate().w, 0.70710678f, 2e-3f);
}

TEST_F(Caches, CorrectedNlerpAndBlend) {
  const kQuatF4 q(0.0f, 0.0f, 0.38268343f, 0.92387953f);
  const kQuatF4 minusQ(-q.x, -q.y, -q.z, -q.w);
  const kQuatF4 r = kAnimationNlerp(q, minusQ, 0.5f);  // opposite signs: no detour
  EXPECT_NEAR(r.z, q.z, 1e-6f);
  EXPECT_NEAR(r.w, q.w, 1e-6f);
  const kQuatF4 half = kAnimationNlerp(kQuatF4(), kQuatF4(0, 0, 1, 0), 0.5f);
  EXPECT_NEAR(half.z, 0.70710678f, 1e-3f);  // the correction lands close to the slerp
  kTransform a(kVectorF3(0, 0, 0), kQuatF4(), 1.0f);
  kTransform b(kVectorF3(2, 4, 6), kQuatF4(0, 0, 1, 0), 3.0f);
  kTransform zero = a;
  kBoneInterpolator::blend(zero, b, 0.0f);
  EXPECT_FLOAT_EQ(zero.getTranslate().y, 0.0f);
  EXPECT_FLOAT_EQ(zero.getRotate().w, 1.0f);
  kBoneInterpolator::blend(a, b, 1.0f);
  EXPECT_FLOAT_EQ(a.getTranslate().z, 6.0f);
  EXPECT_FLOAT_EQ(a.getScale(), 3.0f);
  EXPECT_NEAR(a.getRotate().z, 1.0f, 1e-6f);
}

}  // namespace
