#include "engine/core/DisplaySystem/kNDLRenderer.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/DisplaySystem/kGeometryDesc.h"
#include "engine/core/Math/kSphere.h"
#include "engine/core/DisplaySystem/kNDLGeometryGroup.h"
#include "engine/core/DisplaySystem/kNDLLight.h"
#include "engine/core/DisplaySystem/kNDLModel.h"
#include "engine/core/DisplaySystem/kNDLModelData.h"
#include "engine/core/DisplaySystem/kNDLRenderQueue.h"
#include "engine/core/DisplaySystem/kNDLTextureData.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/MemorySystem/kOSMemory.h"
#include "kit/main/NiStream.h"
#include "kit/renderer/NiPixelData.h"
#include "kit/renderer/NiPixelFormat.h"
#include "kit/renderer/NiSourceTexture.h"
#include "platform/gx/gx.h"
#include "platform/os/os.h"
#include "platform/sc/sc.h"
#include "platform/vi/vi.h"
#include "tests/engine/core/DisplaySystem/kNDLTestKit.h"
#include "tests/kit/NiTestStream.h"

namespace {

// Counts the platform halves of suspending and resuming, and notes the kit's clears and
// draws with the states current at each draw.
class CountingRenderer : public kNDLRenderer {
 public:
  using kNDLRenderer::kNDLRenderer;
  int suspends = 0;
  int resumes = 0;
  std::vector<u32> clears;  // the mode of every clear that clears something
  struct Draw {
    NiTriShape* shape;
    NiPropertyState* state;
  };
  std::vector<Draw> draws;

  void Do_ClearBuffer(const NiRect<float>* rect, unsigned int mode) override {
    if (mode != 0) clears.push_back(mode);
    kNDLRenderer::Do_ClearBuffer(rect, mode);
  }
  void Do_RenderShape(NiTriShape* shape) override {
    draws.push_back(Draw{shape, GetCurrentPropertyState()});
    kNDLRenderer::Do_RenderShape(shape);
  }

 protected:
  void suspendUsagePlatform() override { ++suspends; }
  void resumeUsagePlatform() override { ++resumes; }
};

// The console settings each test starts from, and a display renderer made on demand.
class kNDLRendererTest : public kNDLKitTest {
 protected:
  void SetUp() override {
    kOSMemory::get();  // the graphics FIFO comes from its first heap
    kNDLKitTest::SetUp();
    VIHostReset();
    VIHostSetPacing(FALSE);
    GXHostReset();
    OSHostResetFont();
    SCHostSetProgressiveMode(0);
    SCHostSetAspectRatio(SC_ASPECT_RATIO_4x3);
  }
  void TearDown() override {
    delete m_renderer;
    m_renderer = nullptr;
    GXHostReset();
    VIHostReset();
    OSHostResetFont();
    SCHostSetProgressiveMode(0);
    SCHostSetAspectRatio(SC_ASPECT_RATIO_4x3);
    kNDLKitTest::TearDown();
  }
  CountingRenderer& make() {
    delete m_renderer;
    m_renderer = new (nullptr, __FILE__, __LINE__) CountingRenderer(kMemorySystem::getDefaultHeap());
    return *m_renderer;
  }
  static u32 events(GXHostCall call) {
    GXDrawDone();
    u32 n = 0;
    const GXHostEvent* e = GXHostGetEvents(&n);
    u32 count = 0;
    for (u32 i = 0; i < n; ++i) count += e[i].call == call ? 1 : 0;
    return count;
  }
  static void toBuffer(const std::vector<u8>& bytes, ktBuffer<u8, 16>& buffer) {
    buffer.expandCount(0);
    for (u8 b : bytes) buffer.add(b);
  }
  static NiPixelData* pixels(u32 faces = 1) {
    return new (nullptr, __FILE__, __LINE__) NiPixelData(2, 2, NiPixelFormat::RGBA32, 1, faces);
  }

  // Model data of triangles made in the renderer's pool.
  static kNDLModelData* triangles(kNDLRenderer& r, int count) {
    NiStream stream;
    for (int i = 0; i < count; ++i) stream.InsertObject(makeTriangle());
    auto* data = new (nullptr, __FILE__, __LINE__) kNDLModelData(r.getPropertyPool());
    EXPECT_TRUE(data->load(stream, kTokenPath()));
    return data;
  }

  CountingRenderer* m_renderer = nullptr;
};

TEST_F(kNDLRendererTest, RenderModesFollowTheTvFormatProgressiveSettingCableAndScanMode) {
  struct Case {
    u32 format;
    u8 progressive;
    u32 cable;
    u32 scan;
    const GXRenderModeObj* mode;
    bool modeSwitch;
  };
  const Case cases[] = {
      {VI_NTSC, 0, 0, 0, &GXNtsc480IntDf, false},  {VI_NTSC, 1, 0, 0, &GXNtsc480IntDf, false},
      {VI_NTSC, 0, 1, 0, &GXNtsc480IntDf, false},  {VI_NTSC, 1, 1, 0, &GXNtsc480Prog, true},
      {VI_NTSC, 1, 1, 2, &GXNtsc480Prog, false},   {VI_MPAL, 0, 0, 0, &GXMpal480IntDf, false},
      {VI_MPAL, 1, 1, 0, &GXMpal480Prog, true},    {VI_MPAL, 1, 1, 2, &GXMpal480Prog, false},
      {VI_PAL, 0, 0, 0, &GXPal528IntDf, false},    {VI_PAL, 1, 1, 0, &GXPal528IntDf, false},
      {VI_PAL, 0, 0, 2, &GXPal528IntDf, true},     {VI_EURGB60, 0, 0, 0, &GXPal528IntDf, true},
      {VI_DEBUG, 0, 0, 0, nullptr, false},         {VI_DEBUG_PAL, 1, 1, 0, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "format " << c.format << " progressive " << int(c.progressive) << " cable "
                                    << c.cable << " scan " << c.scan);
    VIHostSetTvFormat(c.format);
    SCHostSetProgressiveMode(c.progressive);
    VIHostSetDTVStatus(c.cable);
    VIHostSetScanMode(c.scan);
    bool modeSwitch = false;
    EXPECT_EQ(kNDLRenderer::getGXRenderMode(modeSwitch), c.mode);
    EXPECT_EQ(modeSwitch, c.modeSwitch);
  }
}

TEST_F(kNDLRendererTest, ConstructionWidensTheModeWaitsOutASwitchAndFallsBackToNtsc) {
  struct Case {
    const char* name;
    u32 format;
    u8 progressive;
    u16 xOrigin;  // set on the mode chosen
    u16 expectedOrigin;
    u16 widthGain;
    VITVMode tvMode;
    u32 extraRetraces;
  };
  const Case cases[] = {
      {"x origin 10", VI_NTSC, 0, 10, 0, 20, GXNtsc480IntDf.viTVmode, 0},
      {"x origin 40", VI_NTSC, 0, 40, 25, 30, GXNtsc480IntDf.viTVmode, 0},
      {"progressive switch", VI_NTSC, 1, 40, 25, 30, GXNtsc480Prog.viTVmode, kNDLRenderer::MODE_SWITCH_RETRACES},
      {"unknown format", VI_DEBUG, 0, 40, 25, 30, GXNtsc480IntDf.viTVmode, 0},
  };
  u32 baseRetraces = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VIHostReset();
    VIHostSetPacing(FALSE);
    VIHostSetTvFormat(c.format);
    SCHostSetProgressiveMode(c.progressive);
    VIHostSetDTVStatus(c.progressive);
    GXRenderModeObj& source = c.progressive ? GXNtsc480Prog : GXNtsc480IntDf;
    const GXRenderModeObj saved = source;
    source.viXOrigin = c.xOrigin;
    make();
    source = saved;
    const GXRenderModeObj& stretched = kNDLRenderer::getStretchedRenderMode();
    EXPECT_EQ(stretched.viXOrigin, c.expectedOrigin);
    EXPECT_EQ(stretched.viWidth, saved.viWidth + c.widthGain);
    EXPECT_EQ(stretched.viTVmode, c.tvMode);
    EXPECT_EQ(m_renderer->GetRenderMode(), &stretched);
    if (c.extraRetraces == 0) baseRetraces = VIGetRetraceCount();
    EXPECT_EQ(VIGetRetraceCount(), baseRetraces + c.extraRetraces);
    delete m_renderer;
    m_renderer = nullptr;
  }
}

TEST_F(kNDLRendererTest, StartUpPushesThreeClearedFramesAndSetsUpTheFont) {
  GXHostSetRecording(TRUE);
  for (u16 encode : {u16(OS_FONT_ENCODE_ANSI), u16(OS_FONT_ENCODE_SJIS)}) {
    SCOPED_TRACE(encode);
    OSHostResetFont();
    OSHostSetFontEncode(encode);
    GXHostClearRecording();
    kNDLRenderer& r = make();
    EXPECT_EQ(r.GetFrameCount(), kNDLRenderer::STARTUP_FRAMES);
    EXPECT_EQ(r.GetFrameState(), NiRenderer::FRAME_IDLE);
    EXPECT_EQ(r.getFrameCount(), 0u);
    // Two copies clear the first frame buffer; each start-up frame clears through a copy and
    // displays through another.
    EXPECT_EQ(events(GXHostCall::GXCopyDisp), 2 + 2 * kNDLRenderer::STARTUP_FRAMES);
    u32 words[GX_HOST_MAX_ARGS] = {};
    u32 count = 0;
    ASSERT_TRUE(GXHostGetRegister(GXHostCall::GXSetDispCopyGamma, 0, 0, words, &count));
    EXPECT_EQ(words[0], u32(GX_GM_1_0));
    NiColorA background;
    r.GetBackgroundColor(background);
    EXPECT_EQ(background.r + background.g + background.b, 0.0f);
    EXPECT_EQ(r.getSupportedFlags(), 0x58u);
    ASSERT_NE(r.getFontBuffer(), nullptr);
    EXPECT_EQ(OSHostGetFontInitCount(), 1u);
    EXPECT_EQ(static_cast<const OSFontHeader*>(r.getFontBuffer())->encoding, encode);
    EXPECT_NE(r.getBackBufferGroup(), nullptr);
    EXPECT_EQ(NiRenderer::GetRenderer(), &r);
  }
}

TEST_F(kNDLRendererTest, FramesEndAndDisplayWithOrWithoutAPassAndFlushingKeepsAnOpenFrameOpen) {
  kNDLRenderer& r = make();
  const u32 kitFrames = r.GetFrameCount();
  struct Step {
    const char* name;
    bool start;
    bool flush;
    bool end;
    NiRenderer::FrameState after;
    u32 kitFramesAdded;
    u32 framesEnded;
  };
  const Step steps[] = {
      {"a frame", true, false, true, NiRenderer::FRAME_IDLE, 1, 1},
      {"an end without a start", false, false, true, NiRenderer::FRAME_IDLE, 0, 1},
      {"a flush between frames", false, true, false, NiRenderer::FRAME_IDLE, 5, 0},
      {"a flush inside a frame", true, true, false, NiRenderer::FRAME_DRAWING, 5, 0},
      {"the frame flushed inside ends", false, false, true, NiRenderer::FRAME_IDLE, 1, 1},
  };
  u32 expectedKit = kitFrames;
  u32 expectedEnded = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.start) {
      r.startFrame();
      EXPECT_EQ(r.GetFrameState(), NiRenderer::FRAME_DRAWING);
      r.startFrame();  // a second start changes nothing
    }
    if (s.flush) r.flushCache();
    if (s.end) r.endFrame();
    expectedKit += s.kitFramesAdded;
    expectedEnded += s.framesEnded;
    EXPECT_EQ(r.GetFrameState(), s.after);
    EXPECT_EQ(r.GetFrameCount(), expectedKit);
    EXPECT_EQ(r.getFrameCount(), expectedEnded);
  }
}

TEST_F(kNDLRendererTest, SuspensionsNestAndEffectsAndParametersFollowTheSettings) {
  CountingRenderer& r = make();
  r.suspendUsage();
  r.suspendUsage();
  EXPECT_EQ(r.suspends, 1);
  r.resumeUsage();
  EXPECT_EQ(r.resumes, 0);
  r.resumeUsage();
  EXPECT_EQ(r.resumes, 1);
  EXPECT_EQ(r.getSuspendCount(), 0);

  r.enableEffects(0x4FC);
  EXPECT_EQ(r.getEffectFlags(), 0x58u);
  r.disableEffects(0x58);
  EXPECT_EQ(r.getEffectFlags(), 0u);

  const std::pair<u8, float> aspects[] = {{SC_ASPECT_RATIO_4x3, 4.0f / 3.0f}, {SC_ASPECT_RATIO_16x9, 16.0f / 9.0f}};
  for (const auto& a : aspects) {
    SCHostSetAspectRatio(a.first);
    const kRendererParams params = r.getParams();
    EXPECT_FLOAT_EQ(params.getAspectRatio(), a.second);
    EXPECT_EQ(params.getBackBufferWidth(), 640u);
    EXPECT_EQ(params.getBackBufferHeight(), 480u);
    EXPECT_EQ(params.getFlags(), 0x58u);
    EXPECT_TRUE(params.isValid());
  }
  r.setClearColor(kColour(0.25f, 0.5f, 1.0f, 1.0f));
  NiColorA background;
  r.GetBackgroundColor(background);
  // The kit reports the colour in byte steps.
  EXPECT_NEAR(background.r / 255.0f, 0.25f, 0.01f);
  EXPECT_NEAR(background.b / 255.0f, 1.0f, 0.01f);
}

TEST_F(kNDLRendererTest, HandlesAreMadeAndDestroyedAndFailuresLeaveNothing) {
  kNDLRenderer& r = make();
  kABCHeap& heap = kMemorySystem::getDefaultHeap();
  kTokenPath wall;
  wall.set("textures/wall.nif");

  // Failing loads: nothing is registered or left allocated.
  const std::vector<u8> twoPixels = NiTestSaveAllToBytes({pixels(), pixels()});
  const std::vector<u8> garbage = {'n', 'o', 't', ' ', 'a', ' ', 'n', 'i', 'f'};
  for (const std::vector<u8>* bytes : {&twoPixels, &garbage}) {
    ktBuffer<u8, 16> buffer;
    toBuffer(*bytes, buffer);
    const s32 before = heap.getAllocationBytes();
    const u32 objects = NiRefObject::GetTotalObjectCount();
    EXPECT_EQ(r.createTextureData(buffer, wall), nullptr);
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), objects);
    EXPECT_EQ(heap.getAllocationBytes(), before);
  }
  ktBuffer<u8, 16> empty;
  EXPECT_EQ(r.createTextureData(empty, wall), nullptr);
  EXPECT_EQ(r.createModelData(empty, wall), nullptr);
  EXPECT_TRUE(r.getTexturePalette().getTextures().isEmpty());

  // A texture is registered under its path until it is destroyed.
  ktBuffer<u8, 16> bytes;
  toBuffer(NiTestSaveAllToBytes({pixels()}), bytes);
  kABCTextureData* texture = r.createTextureData(bytes, wall);
  ASSERT_NE(texture, nullptr);
  NiTexture* kitTexture = static_cast<kNDLTextureData*>(texture)->getTexture();
  EXPECT_EQ(r.getTexturePalette().GetTexture("TEXTURES\\WALL.NIF", nullptr), kitTexture);
  toBuffer(NiTestSaveAllToBytes({pixels(6)}), bytes);
  kABCTextureData* cube = r.createTextureData(bytes, kTokenPath());
  ASSERT_NE(cube, nullptr);
  EXPECT_TRUE(NiIsKindOf(NiSourceCubeMap, static_cast<kNDLTextureData*>(cube)->getTexture()));

  // Model data from a stream and from a description.
  toBuffer(NiTestSaveAllToBytes({makeTriangle(), makeTriangle()}), bytes);
  kABCModelData* model = r.createModelData(bytes, wall);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(static_cast<kNDLModelData*>(model)->getGeometryCount(), 2);
  EXPECT_EQ(r.getPropertyPool().getStates().getCount(), 1);
  kABCModelData* made = r.createModelData(kGeometryDesc());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(static_cast<kNDLModelData*>(made)->getGeometryCount(), 1);

  kLightDesc desc;
  desc.setRadius(25.0f);
  kABCLight* light = r.createLight(desc);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(static_cast<kNDLLight*>(light)->getRadius(), 25.0f);
  desc.setType(static_cast<keLightType>(4));
  EXPECT_EQ(r.createLight(desc), nullptr) << "a light of no known type is not made";

  // Models and their groups; a group the caller forgot is cut loose when its model goes.
  kABCModel* instance = r.createModel(*model);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(static_cast<kNDLModel*>(instance)->getGeometries().getCount(), 2);
  kABCGeometryGroup* group = r.createGeometryGroup(*instance, kGeometryMask());
  ASSERT_NE(group, nullptr);
  kABCGeometryGroup* forgotten = r.createGeometryGroup(*instance, kGeometryMask());
  r.destroyGeometryGroup(*group);
  r.destroyModel(*instance);
  EXPECT_EQ(static_cast<kNDLGeometryGroup*>(forgotten)->getModel(), nullptr);
  forgotten->setMaterialValue(eMaterialValueAlpha, 3);
  r.destroyGeometryGroup(*forgotten);

  // What this console cannot make is none.
  EXPECT_EQ(r.createWater(), nullptr);
  EXPECT_EQ(r.createOccluder(kSphere()), nullptr);
  kABCProjectedShadow* shadow = r.createProjectedShadow(eShadowQualityHigh);
  ASSERT_NE(shadow, nullptr);
  r.destroyProjectedShadow(*shadow);
  kABCScreenTexture* screen = r.createScreenTexture(*texture);
  ASSERT_NE(screen, nullptr);
  r.destroyScreenTexture(*screen);

  r.destroyLight(*light);
  r.destroyModelData(*made);
  r.destroyModelData(*model);
  EXPECT_TRUE(r.getPropertyPool().getStates().isEmpty());
  r.destroyTextureData(*cube);
  r.destroyTextureData(*texture);
  EXPECT_TRUE(r.getTexturePalette().getTextures().isEmpty());
}

kCameraParams lookingAlongX() {
  return kCameraParams(kVectorF3(-10, 0, 0), kVectorF3(0, 0, 0), kUnitVectorF3(), 1.0f, 100.0f, 1.0f, 4.0f / 3.0f,
                       kViewport(0, 1, 0, 1, 0, 1), kCameraParams::PROJECTION_PERSPECTIVE);
}

TEST_F(kNDLRendererTest, AlphaTestDecidesBlending) {
  struct Case {
    float fade;
    u16 flags;
    bool blended;
  };
  const Case cases[] = {
      {1.0f, 0x0000, false}, {0.999f, 0x0000, true}, {1.0f, 0x0001, true},
      {1.0f, 0x2001, false}, {0.5f, 0x2000, true},   {0.0f, 0x0000, true},
  };
  kNDLRenderer& r = make();
  std::unique_ptr<kNDLModelData> data(triangles(r, 1));
  for (const Case& c : cases) {
    kNDLModel model(*data);
    NiAlphaProperty* alpha = model.getPropertyStates()[0]->getState()->GetAlpha();
    ASSERT_NE(alpha, nullptr);
    // The model's state is a private copy from here on.
    model.getPropertyStates()[0]->setMaterialValue(eMaterialValueFade, 0);
    alpha = model.getPropertyStates()[0]->getState()->GetAlpha();
    alpha->SetAlphaFactor(c.fade);
    alpha->SetFlags(c.flags);
    EXPECT_EQ(kNDLRenderer::isBlended(*model.getGeometries()[0]), c.blended) << c.fade << " " << c.flags;
  }
}

TEST_F(kNDLRendererTest, ClearMasksWithinAFrame) {
  struct Case {
    std::vector<u32> clearFlags;  // one pass each, in one frame
    std::vector<u32> masks;       // what reached the kit
  };
  const Case cases[] = {
      {{4, 4}, {7}},  // the second full clear of a frame clears nothing (the target stays bound)
      {{1}, {1}},
      {{2}, {6}},
      {{3, 4}, {7}},  // a colour clear marks the frame: a later full clear is skipped
      {{0, 2}, {6}},
  };
  for (const Case& c : cases) {
    CountingRenderer& r = make();
    r.startFrame();
    r.clears.clear();
    for (u32 flags : c.clearFlags) {
      r.startRender(lookingAlongX(), flags, 0);
      r.endRender();
    }
    EXPECT_EQ(r.clears, c.masks) << c.clearFlags.size() << " passes from " << c.clearFlags[0];
    r.endFrame();
    r.startFrame();
    r.clears.clear();
    r.startRender(lookingAlongX(), 4, 0);
    EXPECT_EQ(r.clears, std::vector<u32>{7}) << "a new frame clears again";
    r.endRender();
    r.endFrame();
  }
}

TEST_F(kNDLRendererTest, PassesDrawStateLeadersInBatches) {
  CountingRenderer& r = make();
  std::unique_ptr<kNDLModelData> data(triangles(r, 3));
  kNDLModel plain(*data);
  kNDLModel split(*data);
  kNDLGeometryGroup faded(split, [] {
    kGeometryMask m;
    m.setBit(1);
    return m;
  }());
  faded.setMaterialValue(eMaterialValueFade, 128);
  ASSERT_EQ(split.getStateLeaders().getCount(), 2);
  // The plain model is nearer the camera: its chain draws first.
  plain.setWorldTransform(kTransform(kVectorF3(1, 0, 0), kQuatF4()));
  split.setWorldTransform(kTransform(kVectorF3(5, 0, 0), kQuatF4()));

  r.startFrame();
  r.startRender(lookingAlongX(), 7, 0);
  r.renderModel(plain, true);
  r.renderModel(split, true);
  EXPECT_EQ(r.getRenderQueue().getOpaque().getCount(), 2) << "one opaque leader per chain";
  EXPECT_EQ(r.getRenderQueue().getBlended().getCount(), 1);
  r.endRender();
  EXPECT_EQ(r.getRenderQueue().getOpaque().getCount(), 0);
  EXPECT_EQ(r.getRenderFlags(), 0u);
  r.endFrame();

  // Every geometry once; a chain's members with the head's state, the blended one last.
  ASSERT_EQ(r.draws.size(), 6u);
  for (const CountingRenderer::Draw& d : r.draws) EXPECT_NE(d.state, nullptr);
  EXPECT_EQ(r.draws.back().state, split.getGeometries()[1]->getNiPropertyState());
  EXPECT_EQ(r.draws[0].state, r.draws[1].state);
  EXPECT_EQ(r.draws[1].state, r.draws[2].state);
  EXPECT_EQ(r.draws[3].state, r.draws[4].state);
  // The pass leaves its instance's placement on the shared kit geometry.
  EXPECT_EQ(data->getGeometry(1)->getGeometry()->GetPropertyState(), split.getGeometries()[1]->getNiPropertyState());
  EXPECT_FALSE(r.getPropertyPool().getFog()->GetFlags() & 1) << "fog is off after a pass";
}

TEST_F(kNDLRendererTest, SkipFlagQueuesAndDrawsNothing) {
  CountingRenderer& r = make();
  std::unique_ptr<kNDLModelData> data(triangles(r, 2));
  kNDLModel model(*data);
  r.startFrame();
  r.clears.clear();
  r.startRender(lookingAlongX(), 7, 0x100);
  r.renderModel(model, true);
  EXPECT_EQ(r.getRenderQueue().getOpaque().getCount(), 0);
  r.endRender();
  r.endFrame();
  EXPECT_TRUE(r.draws.empty());
  EXPECT_TRUE(r.clears.empty()) << "nothing is bound";
  EXPECT_EQ(r.getRenderFlags(), 0u);
}

TEST_F(kNDLRendererTest, RenderFlagsAndCameraFrusta) {
  kNDLRenderer& r = make();
  struct Case {
    u32 given;
    u32 kept;
  };
  const Case flags[] = {
      {0x01, 0}, {0x04, 0}, {0x08, 0}, {0x80, 0}, {0x10, 0x10}, {0x20 | 0x40, 0x60}, {0x900, 0x900}, {0x02, 0x02},
  };
  for (const Case& c : flags) EXPECT_EQ(r.filterStartRenderFlags(c.given), c.kept) << c.given;

  kCameraParams ortho = lookingAlongX();
  ortho.setProjectionType(kCameraParams::PROJECTION_ORTHOGRAPHIC);
  ortho.setFovVerticalRad(2.0f);
  r.setCamera(ortho, false);
  EXPECT_TRUE(r.getNiFrustum().m_bOrtho);
  EXPECT_FLOAT_EQ(r.getNiFrustum().m_fTop, 1.0f);
  EXPECT_FLOAT_EQ(r.getNiFrustum().m_fBottom, -1.0f);
  EXPECT_FLOAT_EQ(r.getNiFrustum().m_fRight, 4.0f / 3.0f);
  kCameraParams perspective = lookingAlongX();
  perspective.setFovVerticalRad(2.0f);
  r.setCamera(perspective, false);
  EXPECT_FALSE(r.getNiFrustum().m_bOrtho);
  EXPECT_FLOAT_EQ(r.getNiFrustum().m_fTop, std::tan(1.0f));
  EXPECT_FLOAT_EQ(r.getNiFrustum().m_fFar, 100.0f);
}

// Glowing geometry is collected for the glow bloom alone. Without its instance a pass asking
// for the collection collects nothing and keeps glow maps in the kit's texture pipeline, so
// that glowing geometry still shows its glow map.
TEST_F(kNDLRendererTest, WithoutTheGlowBloomNoPassCollectsGlow) {
  CountingRenderer& r = make();
  std::unique_ptr<kNDLModelData> data(triangles(r, 2));
  ktBuffer<u8, 16> bytes;
  toBuffer(NiTestSaveAllToBytes({pixels()}), bytes);
  kABCTextureData* texture = r.createTextureData(bytes, kTokenPath());
  ASSERT_NE(texture, nullptr);
  {
    kNDLModel model(*data);
    kNDLGeometry& glowing = *model.getGeometries()[0];
    ASSERT_TRUE(glowing.getPropertyState()->setTextureMap(eTextureMapGlow, static_cast<kNDLTextureData*>(texture)->getTexture(),
                                                          0, NiTexturingProperty::WRAP_S_WRAP_T,
                                                          NiTexturingProperty::FILTER_BILERP));
    glowing.refreshState();
    ASSERT_TRUE(glowing.isGlowing());
    for (u32 flags : {u32(kNDLRenderer::eRenderCollectGlow), u32(0)}) {
      SCOPED_TRACE(flags);
      r.draws.clear();
      r.startFrame();
      r.startRender(lookingAlongX(), 7, flags);
      EXPECT_EQ(r.getRenderFlags(), 0u);
      EXPECT_TRUE(r.GetTexturePipelineFlag()) << "glow maps stay in the pipeline";
      r.renderModel(model, true);
      r.endRender();
      r.endFrame();
      EXPECT_EQ(r.draws.size(), 2u);
      EXPECT_TRUE(r.getGlowList().isEmpty());
    }
  }
  r.destroyTextureData(*texture);
}

TEST_F(kNDLRendererTest, FogLastsUntilThePassEnds) {
  struct Case {
    float depth, nearDistance, farDistance;
    float keptDepth;
    bool ownRange;
  };
  const Case cases[] = {{0.5f, 10, 20, 0.5f, true}, {-1.0f, 10, 10, 0.0f, false}};
  kNDLRenderer& r = make();
  NiFogProperty* fog = r.getPropertyPool().getFog();
  ASSERT_NE(fog, nullptr);
  for (const Case& c : cases) {
    r.startFrame();
    r.startRender(lookingAlongX(), 7, 0);
    r.renderFog(kColour(0.25f, 0.5f, 0.75f, 0.0f), c.depth, c.nearDistance, c.farDistance, true);
    EXPECT_TRUE(fog->GetFog());
    EXPECT_EQ(fog->GetFogFunction(), 0) << "no copy on this console";
    EXPECT_EQ(fog->GetUseOwnRange(), c.ownRange);
    EXPECT_EQ(fog->GetDepth(), c.keptDepth);
    EXPECT_EQ(fog->GetFogColor().b, 0.75f);
    EXPECT_EQ(fog->GetFogFar(), c.farDistance);
    r.endRender();
    EXPECT_FALSE(fog->GetFog());
    r.endFrame();
  }
}

}  // namespace
