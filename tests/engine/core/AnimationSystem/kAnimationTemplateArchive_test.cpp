#include "engine/core/AnimationSystem/kAnimationTemplate.h"
#include "engine/core/ScribeSystem/kScribeImp.h"
#include "tests/support/ScribeInMemory.h"

namespace {

kTokenPath tp(const char* text) { return kTokenPath(kString(text)); }

class TemplateArchive : public ::testing::TestWithParam<kScribe::keScribeMode> {
 protected:
  static void SetUpTestSuite() {
    registerFactory_kAnimationTemplate();
    registerFactory_kAnimationTemplateData();
  }
  kScribe::keScribeMode readMode() const {
    return GetParam() == kScribe::eScribeTextWrite ? kScribe::eScribeTextRead : kScribe::eScribeBinaryRead;
  }
};

TEST_P(TemplateArchive, InlineAndFileTemplatesRoundTrip) {
  kAnimationTemplate inlined;
  inlined.setModelFilename(tp("a\\m.kmf"));
  inlined.setMeshFilename(tp("m.nif"));
  inlined.addAnimation(kToken("walk"), tp("walk.kaf"));
  kAnimationTemplate::tGeometryMask geometry;
  geometry.setBit(3);
  geometry.setBit(100);
  inlined.createData().addTextureSwap(kToken("dirty"), 0x11, geometry, tp("dirt.tpl"));
  inlined.createData().addTextureRestore(kToken("dirty"), 0x2, geometry);
  inlined.createData().m_radiusSet = true;  // not stored
  kAnimationTemplate file(tp("t.xml"));
  const std::string bytes = scribetest::saveArchive(GetParam(), [&](kScribe& s) {
    s.section("A", &inlined, [&] { inlined.scribecall_transcribe(s); });
    s.section("B", &file, [&] { file.scribecall_transcribe(s); });
  });
  kAnimationTemplate a, b;
  EXPECT_EQ(scribetest::loadArchive(readMode(), bytes, [&](kScribe& s) {
              s.section("A", &a, [&] { a.scribecall_transcribe(s); });
              s.section("B", &b, [&] { b.scribecall_transcribe(s); });
            }),
            "");
  ASSERT_NE(a.getData(), nullptr);
  EXPECT_TRUE(a == inlined);
  EXPECT_EQ(a.getData()->m_swaps[0].geometry, geometry);
  EXPECT_EQ(u32(a.getData()->m_restores[0].map), 0x2u);
  EXPECT_FALSE(a.getData()->m_radiusSet);
  EXPECT_TRUE(b == file);
  EXPECT_EQ(b.getData(), nullptr);
}

// Revision 3 pairs names with files up to the shorter list and drops the swap arrays.
TEST_P(TemplateArchive, RevisionThreePairsNamesWithFiles) {
  struct Old {
    int unused;
  } old{0};
  const std::string bytes = scribetest::saveArchive(GetParam(), [&](kScribe& s) {
    s.section("D", &old, [&] {
      s.transcribeRevision("kAnimationTemplateData", 3, 3);
      kTokenPath model = tp("m.kmf"), mesh;
      float radius = 4.0f;
      ktArray<kToken> names, empty;
      names.add(kToken("a"));
      names.add(kToken("b"));
      names.add(kToken("c"));
      ktArray<kTokenPath> files, emptyPaths;
      files.add(tp("a.kaf"));
      files.add(tp("b.kaf"));
      ktArray<kToken> swapNames;
      swapNames.add(kToken("s"));
      s32 ring = 6;
      s.transcribe("ModelFilename", model);
      s.transcribe("MeshFilename", mesh);
      s.transcribe("Radius", radius);
      s.transcribe("AnimationNames", names);
      s.transcribe("AnimationFilenames", files);
      s.transcribe("RestorationNames", empty);
      s.transcribe("RestorationTextures", empty);
      s.transcribe("SwapNames", swapNames);
      s.transcribe("SwapReplaceTextures", empty);
      s.transcribe("SwapWithTextures", emptyPaths);
      s.transcribe("MaxRing", ring);
    });
  });
  kAnimationTemplateData data;
  const std::string message = scribetest::loadArchive(readMode(), bytes, [&](kScribe& s) {
    s.section("D", &data, [&] { data.scribecall_transcribe(s); });
  });
  EXPECT_EQ(message.find("Incompatible"), std::string::npos) << message;
  ASSERT_EQ(data.m_animations.getCount(), 2);
  EXPECT_STREQ(data.m_animations[1].name.str(), "b");
  EXPECT_TRUE(data.m_swaps.isEmpty());
  EXPECT_FLOAT_EQ(data.m_radius, 4.0f);
  EXPECT_EQ(data.m_maxRing, 6);
  EXPECT_FALSE(data.m_radiusSet);
  EXPECT_FALSE(data.m_maxRingSet);
}

INSTANTIATE_TEST_SUITE_P(Modes, TemplateArchive, ::testing::Values(kScribe::eScribeTextWrite, kScribe::eScribeBinaryWrite));

}  // namespace
