#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/AssetSystem/kiAssetRenderer.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/DisplaySystem/kNDLRenderer.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "platform/sc/sc.h"
#include "platform/vi/vi.h"

namespace {

std::vector<std::string> g_calls;

class CountingRenderer : public kABCRenderer {
 public:
  kRendererParams getParams() override { return kRendererParams(1, 2, 3, 2.0f); }
  void startFrame() override { g_calls.push_back(kRenderer::s_inFrame ? "startFrame in frame" : "startFrame"); }
  void endFrame() override { g_calls.push_back("endFrame"); }
  void startRender(const kCameraParams&, u32, u32) override { g_calls.push_back("startRender"); }
  void endRender() override { g_calls.push_back("endRender"); }
  void renderBloomed() override {}
  void renderErrorText(const kString&, s32, s32, const kColour&) override {}
  void suspendUsage() override { g_calls.push_back("suspend"); }
  void resumeUsage() override { g_calls.push_back("resume"); }
};

TEST(kRenderer, WithoutBackEndEverythingIsANoOp) {
  kRenderer::destroy();
  const kRenderer r = kRenderer::get();
  EXPECT_FALSE(r.isValid());
  r.startFrame();
  r.endFrame();
  r.suspendUsage();
  r.resumeUsage();
  EXPECT_FALSE(kRenderer::getParams().isValid());
  EXPECT_EQ(kRenderer::getParams().getAspectRatio(), 1.0f);
}

TEST(kRenderer, CreateKeepsAnInstalledBackEndAndReadsItsParameters) {
  g_calls.clear();
  kRenderer::s_renderer = new CountingRenderer();
  kABCRenderer* installed = kRenderer::s_renderer;
  EXPECT_TRUE(kRenderer::create());
  EXPECT_EQ(kRenderer::s_renderer, installed);
  EXPECT_EQ(kRenderer::getParams().getAspectRatio(), 2.0f);
  EXPECT_TRUE(kRenderer::getParams().isValid());

  const kRenderer r = kRenderer::get();
  r.startFrame();
  EXPECT_TRUE(kRenderer::s_inFrame);
  r.endFrame();
  EXPECT_FALSE(kRenderer::s_inFrame);
  kRenderer::s_locked = true;  // frames are neither started nor ended
  r.startFrame();
  r.endFrame();
  kRenderer::s_locked = false;
  r.startRender(kCameraParams(), 0, 0);
  EXPECT_TRUE(kRenderer::s_inRender);
  r.endRender();
  EXPECT_FALSE(kRenderer::s_inRender);
  // Suspension nests: only the outermost pair reaches the back end; extra resumes are ignored.
  r.suspendUsage();
  r.suspendUsage();
  r.resumeUsage();
  r.resumeUsage();
  r.resumeUsage();
  r.suspendUsage();
  r.resumeUsage();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"startFrame in frame", "endFrame", "startRender", "endRender", "suspend",
                                               "resume", "suspend", "resume"}));
  kRenderer::destroy();
  EXPECT_EQ(kRenderer::s_renderer, nullptr);
}

TEST(kNDLRenderer, ParametersFollowTheConsoleAspectSetting) {
  kRenderer::destroy();
  SCHostSetAspectRatio(SC_ASPECT_RATIO_16x9);
  ASSERT_TRUE(kRenderer::create());
  EXPECT_FLOAT_EQ(kRenderer::getParams().getAspectRatio(), 16.0f / 9.0f);
  EXPECT_EQ(kRenderer::getParams().getBackBufferWidth(), 640u);
  EXPECT_EQ(kRenderer::getParams().getBackBufferHeight(), 480u);
  EXPECT_EQ(kRenderer::getParams().getFlags(), 0x58u);
  kRenderer::destroy();
  SCHostSetAspectRatio(SC_ASPECT_RATIO_4x3);
  ASSERT_TRUE(kRenderer::create());
  EXPECT_FLOAT_EQ(kRenderer::getParams().getAspectRatio(), 4.0f / 3.0f);
  // Each ended frame is one retrace.
  VIHostReset();
  VIHostSetPacing(FALSE);
  const kRenderer r = kRenderer::get();
  r.startFrame();
  r.endFrame();
  r.startFrame();
  r.endFrame();
  EXPECT_EQ(VIGetRetraceCount(), 2u);
  VIHostReset();
  kRenderer::destroy();
}

TEST(kRenderer, AssetKindsSeeTheRendererOnlyWhileItExists) {
  kRenderer::destroy();
  EXPECT_EQ(kiAssetRenderer::get(), nullptr);
  g_calls.clear();
  kRenderer::s_renderer = new CountingRenderer();
  ASSERT_TRUE(kRenderer::create());
  kiAssetRenderer* face = kiAssetRenderer::get();
  ASSERT_NE(face, nullptr);
  // A read bracketed by the asset loader inside a bracket of the level loader.
  kRenderer::get().suspendUsage();
  face->suspendUsage();
  face->resumeUsage();
  kRenderer::get().resumeUsage();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"suspend", "resume"}));
  ktBuffer<u8, 16> bytes;
  EXPECT_EQ(face->createModelData(bytes, kTokenPath()), 0u);
  EXPECT_EQ(face->createTextureData(bytes, kTokenPath()), 0u);
  kRenderer::destroy();
  EXPECT_EQ(kiAssetRenderer::get(), nullptr);
}

}  // namespace
