#include <cmath>

#include "tests/engine/core/AnimationSystem/ClipFixture.h"

namespace {

using namespace qvtest;

float bitsOf(uint32_t b) {
  float f;
  std::memcpy(&f, &b, 4);
  return f;
}

// What the decoder must produce for a quantised key, in its order of operations.
float expectedKey(uint32_t q, uint32_t width, float min, float max) {
  const float s = width == 1 ? bitsOf(0x3B808081u) : bitsOf(0x37800080u);
  return min + (static_cast<float>(q) * s) * (max - min);
}

class Clips : public ClipFixture {};

TEST_F(Clips, PositionAndScaleKeysDecodeBitExactForEveryWidth) {
  struct Case {
    std::array<uint8_t, 4> widths;
  } cases[] = {{{1, 1, 1, 1}}, {{2, 2, 2, 2}}, {{1, 2, 1, 2}}, {{2, 1, 2, 1}}};
  auto clipFor = [](const Case& c) {
    qvtools::Clip clip = qvtest::sampleClip();
    clip.widths = c.widths;
    auto top = [&](int axis) -> uint16_t { return c.widths[axis] == 1 ? 255 : 65535; };
    // Three keys: an 8-bit axis carries a padding byte before the next axis.
    auto& track = clip.boneTracks[0];
    track.positionTimes = {0, 100, 200};
    track.positions = {{0, 0, 0}, {top(0), top(1), top(2)}, {77, 200, 13}};
    track.scaleTimes = {0, 100, 200};
    track.scales = {0, top(3), 101};
    return clip;
  };
  std::vector<qvtools::PakMember> members;
  for (size_t i = 0; i < std::size(cases); ++i) members.push_back({"w" + std::to_string(i) + ".kaf", clipFile(clipFor(cases[i]))});
  start(members);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(testing::Message() << int(c.widths[0]) << int(c.widths[1]) << int(c.widths[2]) << int(c.widths[3]));
    const qvtools::Clip clip = clipFor(c);
    const auto& track = clip.boneTracks[0];
    kAnimationData& data = loadClip(members[i].path.c_str());
    ASSERT_TRUE(data.isLoaded());
    data.incRefCount();
    for (uint32_t k = 0; k < 3; ++k) {
      for (int bone : {0, 3}) {
        const auto& lo = bone == 0 ? clip.rootMin : clip.boneMin;
        const auto& hi = bone == 0 ? clip.rootMax : clip.boneMax;
        const kVectorF3 p = data.restorePosition(0, k, bone);
        const float got[3] = {p.x, p.y, p.z};
        for (int axis = 0; axis < 3; ++axis)
          EXPECT_EQ(got[axis], expectedKey(track.positions[k][axis], c.widths[axis], lo[axis], hi[axis]))
              << "key " << k << " bone " << bone << " axis " << axis;
      }
      EXPECT_EQ(data.restoreScale(0, k), expectedKey(track.scales[k], c.widths[3], clip.scaleMin, clip.scaleMax));
    }
    EXPECT_EQ(data.restorePosition(0, 0, 1).x, clip.boneMin[0]);
    EXPECT_NEAR(data.restorePosition(0, 1, 0).z, clip.rootMax[2], 1e-5f);
    data.decRefCount();
  }
}

TEST_F(Clips, PackedRotationsDecode) {
  struct Case {
    uint32_t word;
    float x, y, z, w;
  } cases[] = {
      {0x00000000u, 0, 0, 0, 1},
      {0xE0000000u, 0, 0, 0, 1},
      {1023u << 19 | 1u << 29, 0, 0, 1, 0},
      {1023u << 19, 0, 0, -1, 0},
      {1023u << 19 | 1023u << 9 | 1u << 30, 0, 1, 0, 0},
      {1023u << 19 | 1023u << 9 | 511u | 1u << 31, 1, 0, 0, 0},
  };
  qvtools::Clip clip = sampleClip();
  clip.boneTracks[0].rotationTimes.clear();
  clip.boneTracks[0].rotations.clear();
  for (const Case& c : cases) {
    clip.boneTracks[0].rotationTimes.push_back(static_cast<uint16_t>(clip.boneTracks[0].rotationTimes.size()));
    clip.boneTracks[0].rotations.push_back(c.word);
  }
  const float n = std::sqrt(0.1f * 0.1f + 0.5f * 0.5f + 0.3f * 0.3f + 0.8f * 0.8f);
  qvtools::Clip arbitrary = clip;
  arbitrary.boneTracks[0].rotations = {qvtools::packRotation(-0.1f / n, 0.5f / n, -0.3f / n, 0.8f / n)};
  arbitrary.boneTracks[0].rotationTimes = {0};
  start({{"r.kaf", clipFile(clip)}, {"q.kaf", clipFile(arbitrary)}});
  kAnimationData& data = loadClip("r.kaf");
  ASSERT_TRUE(data.isLoaded());
  data.incRefCount();
  for (uint32_t k = 0; k < std::size(cases); ++k) {
    const kQuatF4 q = data.restoreRotation(0, k);
    EXPECT_NEAR(q.x, cases[k].x, 1e-7f) << k;
    EXPECT_NEAR(q.y, cases[k].y, 1e-7f) << k;
    EXPECT_NEAR(q.z, cases[k].z, 1e-7f) << k;
    EXPECT_NEAR(q.w, cases[k].w, 1e-7f) << k;
  }
  // The writer's packing of an arbitrary rotation comes back within the angle steps.
  data.decRefCount();
  kAnimationData& again = loadClip("q.kaf");
  ASSERT_TRUE(again.isLoaded());
  again.incRefCount();
  const kQuatF4 q = again.restoreRotation(0, 0);
  EXPECT_NEAR(q.x, -0.1f / n, 3e-3f);
  EXPECT_NEAR(q.y, 0.5f / n, 3e-3f);
  EXPECT_NEAR(q.z, -0.3f / n, 3e-3f);
  EXPECT_NEAR(q.w, 0.8f / n, 3e-3f);
  again.decRefCount();
}

TEST_F(Clips, ExpandsOnlyWhileReferenced) {
  start({{"a.kaf", clipFile(sampleClip())}});
  kAnimationData& data = loadClip("a.kaf");
  EXPECT_TRUE(data.isLoaded());
  EXPECT_EQ(data.getImage(), nullptr);  // checked, but not kept until a reference
  ASSERT_EQ(data.getTags().getCount(), 2);
  data.incRefCount();
  ASSERT_NE(data.getImage(), nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(data.getImage()) % 64, 0u);
  EXPECT_FLOAT_EQ(data.getDuration(), 2.0f);
  EXPECT_EQ(data.getBoneTrackCount(), 1u);
  EXPECT_EQ(data.getTagTime(1), 60000);
  EXPECT_STREQ(data.getTags()[1].str(), "land");
  data.incRefCount();
  data.decRefCount();
  EXPECT_NE(data.getImage(), nullptr);
  data.decRefCount();
  EXPECT_EQ(data.getImage(), nullptr);
  data.decRefCount();  // at 0: ignored, not wrapped
  EXPECT_EQ(data.getRefCount(), 0u);
  data.incRefCount();
  EXPECT_NE(data.getImage(), nullptr);
  EXPECT_EQ(data.getTags().getCount(), 2);  // rebuilt image, tags not duplicated
  EXPECT_EQ(data.getRefCount(), 1u);
  data.decRefCount();
}

TEST_F(Clips, AsynchronousLoadWaitsForTheBlob) {
  start({{"a.kaf", clipFile(sampleClip())}});
  clips_.emplace_back(new (kMemorySystem::getDefaultHeap()) kAnimationData(path("a.kaf")));
  kAnimationData& data = *clips_.back();
  data.load(false);
  EXPECT_FALSE(data.isLoaded());
  for (int f = 0; f < 60 && !data.isLoaded(); ++f) appFrame();
  EXPECT_TRUE(data.isLoaded());
  EXPECT_FALSE(data.hasFailed());
}

TEST_F(Clips, BoneMapEntriesAreCheckedAgainstTheTracks) {
  qvtools::Clip clip = sampleClip();
  clip.boneMap = {255, 0, 7};
  start({{"a.kaf", clipFile(clip)}});
  kAnimationData& data = loadClip("a.kaf");
  data.incRefCount();
  EXPECT_EQ(data.getBoneTrack(0), 255u);
  EXPECT_EQ(data.getBoneTrack(1), 0u);
  EXPECT_EQ(data.getBoneTrack(2), 255u);  // names a track the clip does not have
  EXPECT_EQ(data.getBoneTrack(100000), 255u);
  EXPECT_TRUE(data.isBoneMapValid(2));
  EXPECT_FALSE(data.isBoneMapValid(3));
  EXPECT_FALSE(data.isBoneMapValid(1000000));
  data.decRefCount();
}

TEST_F(Clips, KeyTimes) {
  EXPECT_EQ(kAnimationData::keyTime(1.0f, 2.0f), 32767);
  EXPECT_EQ(kAnimationData::keyTime(2.0f, 2.0f), 65535);
  EXPECT_EQ(kAnimationData::keyTime(1.0f, 0.0f), 0);   // no division by a zero duration
  EXPECT_EQ(kAnimationData::keyTime(1.0f, -1.0f), 0);
  EXPECT_EQ(kAnimationData::keyTime(1e30f, 1.0f), 0xFFFF);
  EXPECT_EQ(kAnimationData::keyTime(std::nanf(""), 1.0f), 0);
}

// Every damaged file fails its load: the failed flag is set, the blob is handed back, and
// nothing is read outside the file (the sanitizers watch).
TEST_F(Clips, DamagedFilesFailTheirLoad) {
  qvtools::ClipLayout layout;
  const qvtools::Clip base = sampleClip();
  const std::vector<uint8_t> image = qvtools::buildClipImage(base, &layout);
  const uint32_t track = layout.trackOffsets[0];
  auto damaged = [&](auto change) {
    std::vector<uint8_t> copy = image;
    change(copy);
    return packedImage(copy);
  };
  std::vector<uint8_t> good = packedImage(image);
  std::vector<uint8_t> version7 = good;
  putBig32(version7, 4, 7);
  std::vector<uint8_t> badMagic = good;
  badMagic[0] = 'X';
  std::vector<uint8_t> oversized = good;
  putBig32(oversized, 8, kAnimationData::MAX_IMAGE_SIZE + 1);
  std::vector<uint8_t> longerThanStream = good;
  putBig32(longerThanStream, 8, static_cast<uint32_t>(image.size() + 1));
  std::vector<uint8_t> shorterThanStream = good;
  putBig32(shorterThanStream, 8, static_cast<uint32_t>(image.size() - 1));
  std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() - 5));
  std::vector<uint8_t> corrupt = good;
  for (size_t i = 12; i < corrupt.size(); i += 3) corrupt[i] ^= 0x5A;
  std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 12);
  putBig32(headerOnly, 8, 0);

  qvtools::Clip wide = base;
  wide.widths = {3, 2, 2, 2};
  qvtools::Clip badTarget = base;
  badTarget.materialTracks.push_back({});
  badTarget.materialTracks[0].targets = {3, 128};
  qvtools::Clip badTextureTarget = base;
  badTextureTarget.textureTracks.push_back({});
  badTextureTarget.textureTracks[0].targets = {0xFFFF};

  const std::vector<std::pair<const char*, std::vector<uint8_t>>> files = {
      {"version7", version7},
      {"magic", badMagic},
      {"eleven bytes", std::vector<uint8_t>(good.begin(), good.begin() + 11)},
      {"empty image", headerOnly},
      {"oversized image", oversized},
      {"image longer than the stream", longerThanStream},
      {"image shorter than the stream", shorterThanStream},
      {"truncated stream", truncated},
      {"corrupt stream", corrupt},
      {"image shorter than its header", packedImage(std::vector<uint8_t>(image.begin(), image.begin() + 0x6F))},
      {"track table past the end", damaged([](auto& c) { c[0x62] = 200; c.resize(0x70 + 4 * 100); })},
      {"track outside", damaged([](auto& c) { putBig32(c, 0x70, static_cast<uint32_t>(c.size() - 4)); })},
      {"position keys past the end", damaged([&](auto& c) { poke16(c, track, 0x7FFF); })},
      {"rotation values past the end", damaged([&](auto& c) { poke16(c, track + 8, 0xFFF0); })},
      {"scale values past the end", damaged([&](auto& c) { poke16(c, track + 10, 0xFFFF); })},
      {"key width 3", packedImage(qvtools::buildClipImage(wide))},
      {"material target 128", packedImage(qvtools::buildClipImage(badTarget))},
      {"texture target 0xFFFF", packedImage(qvtools::buildClipImage(badTextureTarget))},
      {"bone map outside", damaged([](auto& c) { putBig32(c, 0x54, 0xFFFFFFF0u); })},
      {"tag table outside", damaged([](auto& c) { putBig32(c, 0x58, static_cast<uint32_t>(c.size() - 3)); })},
      {"tag name outside", damaged([&](auto& c) { putBig32(c, layout.tagTable + 2, 0xFFFFFFFFu); })},
      {"tag name without its end", damaged([](auto& c) { c.back() = 'x'; })},
  };
  std::vector<qvtools::PakMember> members = {{"good.kaf", good}};
  for (size_t i = 0; i < files.size(); ++i) members.push_back({"bad" + std::to_string(i) + ".kaf", files[i].second});
  start(members);
  EXPECT_TRUE(loadClip("good.kaf").isLoaded());
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].first);
    const std::string name = "bad" + std::to_string(i) + ".kaf";
    kAnimationData& data = loadClip(name.c_str());
    EXPECT_FALSE(data.isLoaded());
    EXPECT_TRUE(data.hasFailed());
    EXPECT_FALSE(data.isLoaded());  // stays failed
    data.incRefCount();
    EXPECT_EQ(data.getImage(), nullptr);
    EXPECT_EQ(data.restorePosition(0, 0, 1).x, 0.0f);
    data.decRefCount();
  }
  // A path with no file fails at once.
  kAnimationData& missing = loadClip("missing.kaf");
  EXPECT_TRUE(missing.hasFailed());
}

}  // namespace
