#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/AssetSystem/kiAssetRenderer.h"
#include "engine/core/DisplaySystem/kDebugFont.h"
#include "engine/core/DisplaySystem/kNDLRenderer.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "kit/renderer/NiDevImageConverter.h"
#include "kit/system/NiStaticDataManager.h"
#include "platform/sc/sc.h"
#include "platform/vi/vi.h"
#include "tests/support/RecordingRenderer.h"

namespace {

using rendertest::RecordingRenderer;
typedef std::vector<std::string> tCalls;

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kRenderer::destroy();
    recorder_ = new RecordingRenderer();
    recorder_->install();
    recorder_->clear();
  }
  void TearDown() override {
    kRenderer::destroy();  // deletes the recorder
    kRenderer::s_suspendCount = 0;
    kRenderer::s_effects = 0;
  }
  RecordingRenderer& rec() { return *recorder_; }

  RecordingRenderer* recorder_ = nullptr;
};

TEST(kRendererBare, WithoutBackEndEveryOperationIsANoOp) {
  kRenderer::destroy();
  const kRenderer r = kRenderer::get();
  EXPECT_FALSE(r.isValid());
  ktBuffer<u8, 16> bytes;
  EXPECT_FALSE(r.createModelData(bytes, kTokenPath()).isValid());
  EXPECT_FALSE(r.createTextureData(bytes, kTokenPath()).isValid());
  EXPECT_FALSE(r.createLight(kLightDesc()).isValid());
  EXPECT_FALSE(r.createWater().isValid());
  EXPECT_FALSE(r.createProjectedShadow(eShadowQualityHigh).isValid());
  kABCModel* fake = reinterpret_cast<kABCModel*>(uintptr_t(0x1000));
  EXPECT_FALSE(r.createGeometryGroup(kModel(fake), kGeometryMask()).isValid());
  EXPECT_EQ(kRenderer::getGeometryGroupCount(), 0);
  r.startFrame();
  r.endFrame();
  EXPECT_FALSE(kRenderer::s_inFrame);
  r.renderErrorText("nothing", 0, 0, kColour::WHITE);
  r.enableEffects(0x4);
  EXPECT_EQ(kRenderer::s_effects, 0x4u);  // effects asked for before a renderer exists are kept
  kRenderer::s_effects = 0;
  // Suspensions keep counting without a back end.
  r.suspendUsage();
  EXPECT_EQ(kRenderer::s_suspendCount, 1);
  r.resumeUsage();
  EXPECT_EQ(kRenderer::s_suspendCount, 0);
  EXPECT_FALSE(kRenderer::getParams().isValid());
  EXPECT_EQ(kRenderer::getParams().getAspectRatio(), 1.0f);
  // Debug texts live without a renderer too.
  const kDebugText text = r.createDebugText();
  ASSERT_TRUE(text.isValid());
  EXPECT_EQ(kRenderer::getDebugTextCount(), 1);
  r.destroyDebugText(text);
  EXPECT_EQ(kRenderer::getDebugTextCount(), 0);
}

TEST_F(RendererTest, FramesAndPassesSetTheirFlagsAndLockingSkipsFrames) {
  EXPECT_TRUE(kRenderer::getParams().isValid());
  EXPECT_EQ(kRenderer::getParams().getBackBufferWidth(), 640u);
  const kRenderer r = kRenderer::get();
  r.startFrame();
  EXPECT_TRUE(kRenderer::s_inFrame);
  r.startRender(kCameraParams(), 4, 0);
  EXPECT_TRUE(kRenderer::s_inRender);
  r.endRender();
  EXPECT_FALSE(kRenderer::s_inRender);
  r.endFrame();
  EXPECT_FALSE(kRenderer::s_inFrame);
  kRenderer::s_locked = true;
  r.startFrame();
  r.endFrame();
  kRenderer::s_locked = false;
  r.enableEffects(0x4FC);
  EXPECT_EQ(kRenderer::s_effects, 0x4FCu);
  EXPECT_EQ(rec().calls(), (tCalls{"startFrame", "startRender 4 0", "endRender", "endFrame", "enableEffects 1276"}));
}

TEST_F(RendererTest, HandlesAreMadeForwardedAndDestroyed) {
  const kRenderer r = kRenderer::get();
  ktBuffer<u8, 16> bytes(3);
  const kModelData data = r.createModelData(bytes, kTokenPath(kString("GAMEDATA/A.NIF")));
  const kTextureData texture = r.createTextureData(bytes, kTokenPath(kString("GAMEDATA/T.NIF")));
  ASSERT_TRUE(data.isValid());
  ASSERT_TRUE(texture.isValid());
  data.lock();
  data.setVertices(ktBuffer<kVectorF3, 16>(4));
  data.setTextureMap(texture, eTextureMapGlow, 1);
  data.setTextureMap(kTextureData::invalidHandle(), eTextureMapBase, 0);  // skipped
  data.unlock(true);
  const kModel model = r.createModel(data);
  ASSERT_TRUE(model.isValid());
  r.renderModel(model, true);
  const kScreenTexture screen = r.createScreenTexture(texture);
  ASSERT_TRUE(screen.isValid());
  const kLight light = r.createLight(kLightDesc());
  EXPECT_EQ(rec().m_live, 5);
  r.destroyScreenTexture(screen);
  r.destroyModel(model);
  r.destroyModelData(data);
  r.destroyTextureData(texture);
  r.destroyLight(light);
  EXPECT_EQ(rec().m_live, 0);
  // Calls on invalid handles never reach the back end.
  const kModelData none;
  none.lock();
  EXPECT_FALSE(r.createModel(none).isValid());
  EXPECT_FALSE(r.createScreenTexture(kTextureData()).isValid());
  r.destroyModel(kModel());
  r.destroyLight(kLight::invalidHandle());
  r.renderModel(kModel(), false);
  EXPECT_EQ(rec().calls(),
            (tCalls{"createModelData 3 GAMEDATA/A.NIF -> modelData#1", "createTextureData 3 GAMEDATA/T.NIF -> textureData#2",
                    "modelData#1.lock", "modelData#1.setVertices 4", "modelData#1.setTextureMap textureData#2 4 1",
                    "modelData#1.unlock 1", "createModel modelData#1 -> model#3", "renderModel model#3 1",
                    "createScreenTexture textureData#2 -> screenTexture#4", "createLight 0 1000 0.5 -> light#5",
                    "destroyScreenTexture screenTexture#4", "destroyModel model#3", "destroyModelData modelData#1",
                    "destroyTextureData textureData#2", "destroyLight light#5"}));
}

TEST_F(RendererTest, AFeatureTheBackEndLacksGivesTheInvalidHandle) {
  rec().m_makesObjects = false;
  EXPECT_FALSE(kRenderer::get().createWater().isValid());
  EXPECT_FALSE(kRenderer::get().createProjectedShadow(eShadowQualityLow).isValid());
  EXPECT_EQ(rec().calls(), (tCalls{"createWater -> none", "createProjectedShadow 2 -> none"}));
}

TEST_F(RendererTest, DestroyingAModelReleasesItsCachedGroupsFirst) {
  const kRenderer r = kRenderer::get();
  const kModelData data = r.createModelData(ktBuffer<u8, 16>(), kTokenPath());
  const kModel doomed = r.createModel(data);
  const kModel kept = r.createModel(data);
  kGeometryMask mask;
  mask.setBit(1);
  const kGeometryGroup a = r.createGeometryGroup(doomed, mask);
  r.createGeometryGroup(doomed, mask);  // a second holder of the same group
  r.createGeometryGroup(doomed, kGeometryMask());
  const kGeometryGroup other = r.createGeometryGroup(kept, mask);
  rec().clear();
  r.destroyModel(doomed);
  const tCalls calls = rec().calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].rfind("destroyGeometryGroup", 0), 0u);
  EXPECT_EQ(calls[1].rfind("destroyGeometryGroup", 0), 0u);
  EXPECT_EQ(calls[2].rfind("destroyModel", 0), 0u) << "the groups go before their model";
  EXPECT_EQ(kRenderer::getGeometryGroupCount(), 1);
  r.destroyGeometryGroup(a);  // a handle of the released group: nothing
  EXPECT_EQ(rec().count("destroyGeometryGroup"), 2);
  r.destroyGeometryGroup(other);
  EXPECT_EQ(kRenderer::getGeometryGroupCount(), 0);
  r.destroyModel(kept);
  r.destroyModelData(data);
}

TEST_F(RendererTest, GeometryGroupsAreSharedByModelAndMaskAndReleasedByCount) {
  const kRenderer r = kRenderer::get();
  const kModelData data = r.createModelData(ktBuffer<u8, 16>(), kTokenPath());
  const kModel model = r.createModel(data);
  kGeometryMask mask;
  mask.setBit(3);
  const kGeometryGroup first = r.createGeometryGroup(model, mask);
  const kGeometryGroup second = r.createGeometryGroup(model, mask);
  ASSERT_TRUE(first.isValid());
  EXPECT_EQ(first, second);
  EXPECT_EQ(rec().count("createGeometryGroup"), 1);
  // A mask differing in any one word is another group.
  std::vector<kGeometryGroup> others;
  for (int word = 0; word < 4; ++word) {
    kGeometryMask other = mask;
    other[word] ^= 0x80000000u;
    others.push_back(r.createGeometryGroup(model, other));
    EXPECT_NE(others.back(), first) << word;
  }
  EXPECT_EQ(kRenderer::getGeometryGroupCount(), 5);
  // A group the cache never made, and the invalid handle, are ignored.
  r.destroyGeometryGroup(kGeometryGroup(reinterpret_cast<kABCGeometryGroup*>(&rec())));
  r.destroyGeometryGroup(kGeometryGroup());
  r.destroyGeometryGroup(first);
  EXPECT_EQ(rec().count("destroyGeometryGroup"), 0);
  r.destroyGeometryGroup(second);
  EXPECT_EQ(rec().count("destroyGeometryGroup"), 1);
  r.destroyGeometryGroup(second);  // already gone: nothing
  EXPECT_EQ(rec().count("destroyGeometryGroup"), 1);
  for (const kGeometryGroup& group : others) r.destroyGeometryGroup(group);
  EXPECT_EQ(kRenderer::getGeometryGroupCount(), 0);
  // A model handle of 0 changes nothing; a group the back end fails to make is not cached.
  EXPECT_FALSE(r.createGeometryGroup(kModel(), mask).isValid());
  rec().m_makesObjects = false;
  EXPECT_FALSE(r.createGeometryGroup(model, mask).isValid());
  EXPECT_EQ(kRenderer::getGeometryGroupCount(), 0);
  rec().m_makesObjects = true;
  const kGeometryGroup retried = r.createGeometryGroup(model, mask);
  EXPECT_TRUE(retried.isValid());
  r.destroyGeometryGroup(retried);
  r.destroyModel(model);
  r.destroyModelData(data);
  EXPECT_EQ(rec().m_live, 0);
}

TEST_F(RendererTest, SuspensionsNestAndOnlyTheOutermostPairReachesTheBackEnd) {
  const kRenderer r = kRenderer::get();
  r.suspendUsage();
  r.suspendUsage();
  r.resumeUsage();
  r.resumeUsage();
  EXPECT_EQ(rec().calls(), (tCalls{"suspendUsage", "resumeUsage"}));
  // An unmatched resume drives the count negative; the next pair then does not reach
  // the back end.
  rec().clear();
  r.resumeUsage();
  EXPECT_EQ(kRenderer::s_suspendCount, -1);
  r.suspendUsage();
  r.resumeUsage();
  EXPECT_TRUE(rec().calls().empty());
  // The asset kinds' bracket nests inside the level's.
  kiAssetRenderer* face = kiAssetRenderer::get();
  ASSERT_NE(face, nullptr);
  kRenderer::s_suspendCount = 0;
  r.suspendUsage();
  face->suspendUsage();
  face->resumeUsage();
  r.resumeUsage();
  EXPECT_EQ(rec().calls(), (tCalls{"suspendUsage", "resumeUsage"}));
}

TEST_F(RendererTest, TheAssetFaceForwardsToTheFacade) {
  kiAssetRenderer* face = kiAssetRenderer::get();
  ASSERT_NE(face, nullptr);
  ktBuffer<u8, 16> bytes(2);
  const kiAssetRenderer::tHandle model = face->createModelData(bytes, kTokenPath(kString("M.NIF")));
  const kiAssetRenderer::tHandle texture = face->createTextureData(bytes, kTokenPath(kString("T.NIF")));
  EXPECT_NE(model, 0u);
  EXPECT_NE(texture, 0u);
  face->destroyModelData(model);
  face->destroyTextureData(texture);
  face->destroyModelData(0);
  EXPECT_EQ(rec().m_live, 0);
  EXPECT_EQ(rec().count("destroy"), 2);
  kRenderer::destroy();
  EXPECT_EQ(kiAssetRenderer::get(), nullptr);
  recorder_ = nullptr;
}

TEST(kDebugFont, CoversThePrintableCharactersOnly) {
  u32 width = 99;
  u32 count = 99;
  for (char c : {char(31), char(127), char(0), char(-56)}) {
    EXPECT_EQ(kDebugFont::get(c, width, count), nullptr);
    EXPECT_EQ(width, 0u);
    EXPECT_EQ(count, 0u);
  }
  kDebugFont::get(' ', width, count);
  EXPECT_EQ(width, 16u);
  EXPECT_EQ(count, 0u);
  // Every glyph is well formed and the rows fill the table exactly.
  u32 bytes = 0;
  for (int c = kDebugFont::FIRST; c <= kDebugFont::LAST; ++c) {
    const s8* points = kDebugFont::get(static_cast<char>(c), width, count);
    EXPECT_GE(width, 8u) << c;
    EXPECT_LE(width, 30u) << c;
    EXPECT_LE(count, 55u) << c;
    for (u32 i = 0; i < count; ++i) {
      const bool penUp = points[2 * i] == -1 && points[2 * i + 1] == -1;
      EXPECT_TRUE(penUp || (points[2 * i] >= 0 && points[2 * i + 1] >= -7 && points[2 * i + 1] <= 25)) << c;
    }
    bytes += 2 + 2 * count;
  }
  EXPECT_EQ(bytes, kDebugFont::getDataSize());
  const s8* capital = kDebugFont::get('I', width, count);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(capital[1], 21);  // capitals are 21 units high
}

// The points of the strips handed over, each strip as its list of (x, y).
std::vector<std::vector<kVectorF2>> strips(const std::vector<kVectorF2>& list) {
  std::vector<std::vector<kVectorF2>> out;
  for (size_t i = 0; i < list.size();) {
    const size_t n = static_cast<size_t>(list[i].x);
    EXPECT_EQ(list[i].y, 0.0f);
    EXPECT_GT(n, 0u);
    out.emplace_back(list.begin() + static_cast<long>(i) + 1, list.begin() + static_cast<long>(i + 1 + n));
    i += 1 + n;
  }
  return out;
}

TEST_F(RendererTest, DebugTextIsLaidOutByItsAlignment) {
  // "I" is one stroke from (4, 21) to (4, 0), 8 units wide; at size 16 a unit is half a
  // pixel and a line is 17 pixels high.
  struct Case {
    s32 x, y;
    u32 alignment;
    float strokeX, top;
  };
  const Case cases[] = {
      {0, 0, 5, 2.0f, 0.0f},        // left, top: the baseline one size below the top
      {100, 50, 6, 98.0f, 50.0f},   // right: the line ends at x
      {100, 50, 4, 100.0f, 50.0f},  // centred across
      {100, 50, 9, 102.0f, 33.0f},  // bottom: the text ends at y
      {100, 50, 1, 102.0f, 41.5f},  // centred down
  };
  for (const Case& c : cases) {
    rec().m_lines.clear();
    kRenderer::get().debugText("I", c.x, c.y, 16.0f, kColour::RED, c.alignment);
    ASSERT_EQ(rec().m_lines.size(), 1u);
    const auto drawn = strips(rec().m_lines[0]);
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_EQ(drawn[0].size(), 2u);
    EXPECT_FLOAT_EQ(drawn[0][0].x, c.strokeX) << c.alignment;
    EXPECT_FLOAT_EQ(drawn[0][0].y, c.top + 16.0f - 10.5f) << c.alignment;
    EXPECT_FLOAT_EQ(drawn[0][1].y, c.top + 16.0f) << c.alignment;
  }
  EXPECT_EQ(rec().count("debugLines 3 1,0,0,1"), 5);
}

TEST_F(RendererTest, DebugTextBreaksLinesAndClipsToTheBackBuffer) {
  const kRenderer r = kRenderer::get();
  r.debugText("I\nI", 0, 0, 16.0f, kColour::WHITE, 5);
  ASSERT_EQ(rec().m_lines.size(), 1u);
  auto drawn = strips(rec().m_lines[0]);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_FLOAT_EQ(drawn[1][1].y, 33.0f);  // one line height further down
  EXPECT_FLOAT_EQ(drawn[1][0].x, 2.0f);   // back at the start
  // "L" is (4, 21)-(4, 0), pen up, (4, 0)-(16, 0): at x = -3 its upright lies left of the
  // screen and goes with its header; the foot keeps its one point inside.
  rec().m_lines.clear();
  r.debugText("L", -3, 0, 16.0f, kColour::WHITE, 5);
  ASSERT_EQ(rec().m_lines.size(), 1u);
  drawn = strips(rec().m_lines[0]);
  ASSERT_EQ(drawn.size(), 1u);
  ASSERT_EQ(drawn[0].size(), 1u);
  EXPECT_FLOAT_EQ(drawn[0][0].x, 5.0f);
  // A point dropped in the middle of a stroke is skipped without splitting it: "V" is one
  // stroke per side; put the bottom point below the screen.
  rec().m_lines.clear();
  r.debugText("U", 0, 480 - 16 + 1, 16.0f, kColour::WHITE, 5);
  drawn = strips(rec().m_lines[0]);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_LT(drawn[0].size(), 10u);  // the bottom of the curve fell off
  EXPECT_GT(drawn[0].size(), 2u);
  // Only line breaks, or an empty text, draw nothing.
  rec().m_lines.clear();
  r.debugText("\n\n", 10, 10, 16.0f, kColour::WHITE, 5);
  r.debugText(kString(), 10, 10, 16.0f, kColour::WHITE, 5);
  EXPECT_TRUE(rec().m_lines.empty());
  EXPECT_EQ(rec().count("debugLines"), 3);
}

TEST_F(RendererTest, RenderDebugDrawsVisibleTextsByTheirPositionMode) {
  const kRenderer r = kRenderer::get();
  const kDebugText pixel = r.createDebugText();
  const kDebugText fraction = r.createDebugText();
  const kDebugText normalised = r.createDebugText();
  const kDebugText hidden = r.createDebugText();
  for (const kDebugText& t : {pixel, fraction, normalised, hidden}) t->m_text = "I";
  EXPECT_EQ(pixel->m_size, 16.0f);
  EXPECT_EQ(u32(pixel->m_alignment), 5u);
  EXPECT_EQ(pixel->m_colour, kColour::WHITE);
  pixel->setPixelPosition(10, 20);
  fraction->setFractionPosition(0.25f, 0.5f);
  normalised->setNormalisedPosition(0.0f, 0.0f);
  hidden->setVisible(false);
  r.renderDebug(kCameraParams());
  ASSERT_EQ(rec().m_lines.size(), 3u);
  const float expectedX[] = {12.0f, 162.0f, 322.0f};
  const float expectedBase[] = {36.0f, 256.0f, 256.0f};
  for (int i = 0; i < 3; ++i) {
    const auto drawn = strips(rec().m_lines[size_t(i)]);
    EXPECT_FLOAT_EQ(drawn[0][1].x, expectedX[i]) << i;
    EXPECT_FLOAT_EQ(drawn[0][1].y, expectedBase[i]) << i;
  }
  EXPECT_EQ(rec().calls().back(), "renderDebug");
  // The kind set last is the one drawn.
  normalised->setPixelPosition(0, 0);
  EXPECT_EQ(normalised->m_mode, kDebugTextData::eModeVisible);
  // Destroying twice frees once; the 0 handle does nothing.
  r.destroyDebugText(hidden);
  r.destroyDebugText(hidden);
  r.destroyDebugText(kDebugText());
  EXPECT_EQ(kRenderer::getDebugTextCount(), 3);
  EXPECT_EQ(kRenderer::getDebugText(1), fraction);
  for (const kDebugText& t : {pixel, fraction, normalised}) r.destroyDebugText(t);
  EXPECT_EQ(kRenderer::getDebugTextCount(), 0);
}

TEST_F(RendererTest, ErrorTextShowsAFrameOfItsOwnInsideOrOutsideAFrame) {
  const kRenderer r = kRenderer::get();
  r.renderErrorText("Disc error", 10, 10, kColour::WHITE);
  EXPECT_EQ(rec().calls(), (tCalls{"startFrame", "renderDebug", "startRender 3 0", "endRender",
                                   "renderErrorText Disc error 10 10 1,1,1,1", "endFrame"}));
  EXPECT_FALSE(kRenderer::s_inFrame);
  rec().clear();
  r.startFrame();
  r.startRender(kCameraParams(), 4, 0);
  r.renderErrorText("Again", 10, 10, kColour::WHITE);
  EXPECT_TRUE(kRenderer::s_inFrame);
  EXPECT_TRUE(kRenderer::s_inRender);
  EXPECT_EQ(rec().calls(),
            (tCalls{"startFrame", "startRender 4 0", "endRender", "renderDebug", "startRender 3 0", "endRender",
                    "renderErrorText Again 10 10 1,1,1,1", "endFrame", "startFrame", "startRender 4 0"}));
  r.endRender();
  r.endFrame();
  // Without valid parameters the text goes through the stroke font (clipped to the empty
  // back buffer the parameters then describe) instead of the console font.
  rec().clear();
  kRenderer::s_params = kRendererParams();
  r.renderErrorText("X", 10, 10, kColour::WHITE);
  EXPECT_EQ(rec().calls(), (tCalls{"startFrame", "renderDebug", "startRender 3 0", "endRender", "renderDebug",
                                   "endFrame"}));
}

TEST(kRendererCreation, StartsTheKitUnderTheEngineAllocatorAndShutsItDown) {
  kRenderer::destroy();
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(kRenderer::create());
    EXPECT_TRUE(NiStaticDataManager::IsInitialized());
    EXPECT_NE(dynamic_cast<NiDevImageConverter*>(NiImageConverter::GetImageConverter()), nullptr);
    auto* display = dynamic_cast<kNDLRenderer*>(kRenderer::s_renderer);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(&display->getHeap(), &kMemorySystem::getDefaultHeap());
    EXPECT_EQ(&kMemorySystem::whatHeap(display), &kMemorySystem::getDefaultHeap());
    // Lights exist; an empty asset makes no data; effects are kept.
    const kRenderer r = kRenderer::get();
    const kLight light = r.createLight(kLightDesc());
    EXPECT_TRUE(light.isValid());
    r.destroyLight(light);
    EXPECT_FALSE(r.createModelData(ktBuffer<u8, 16>(), kTokenPath()).isValid());
    r.enableEffects(0x18);
    EXPECT_EQ(display->getEnabledEffects(), 0x18u);
    kRenderer::destroy();
    kRenderer::s_effects = 0;
    EXPECT_FALSE(NiStaticDataManager::IsInitialized());  // the sanitizer checks nothing stays behind
  }
}

TEST(kNDLRenderer, ParametersFollowTheConsoleAspectSettingAndFramesReachTheDisplay) {
  kRenderer::destroy();
  SCHostSetAspectRatio(SC_ASPECT_RATIO_16x9);
  ASSERT_TRUE(kRenderer::create());
  EXPECT_FLOAT_EQ(kRenderer::getParams().getAspectRatio(), 16.0f / 9.0f);
  EXPECT_EQ(kRenderer::getParams().getBackBufferWidth(), 640u);
  EXPECT_EQ(kRenderer::getParams().getBackBufferHeight(), 480u);
  // Projected shadows, their blur and the glow bloom.
  EXPECT_EQ(kRenderer::getParams().getFlags(), 0x58u);
  EXPECT_TRUE(kRenderer::getParams().hasProjectedShadows());
  EXPECT_FALSE(kRenderer::getParams().hasDynamicShadows());
  kRenderer::destroy();
  SCHostSetAspectRatio(SC_ASPECT_RATIO_4x3);
  ASSERT_TRUE(kRenderer::create());
  EXPECT_FLOAT_EQ(kRenderer::getParams().getAspectRatio(), 4.0f / 3.0f);
  VIHostSetPacing(FALSE);
  auto* display = dynamic_cast<kNDLRenderer*>(kRenderer::s_renderer);
  ASSERT_NE(display, nullptr);
  const u32 displayed = display->GetFrameCount();
  const kRenderer r = kRenderer::get();
  r.startFrame();
  r.endFrame();
  r.renderErrorText("message", 10, 10, kColour::WHITE);  // a frame of its own
  EXPECT_EQ(display->GetFrameCount(), displayed + 2);
  EXPECT_EQ(display->getFrameCount(), 2u);
  kRenderer::destroy();
  VIHostReset();
}

}  // namespace
