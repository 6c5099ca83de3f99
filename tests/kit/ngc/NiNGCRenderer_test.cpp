#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kit/ngc/NiNGCGeometryData.h"
#include "kit/ngc/NiNGCSourceTextureData.h"
#include "tests/kit/ngc/NiNGCTestRenderer.h"

namespace {

std::vector<GXHostEvent> events(GXHostCall call) { return NiNGCTestEvents(call); }

u32 stateCalls() {
  u32 count = 0;
  for (GXHostCall call : {GXHostCall::GXSetBlendMode, GXHostCall::GXSetDither, GXHostCall::GXSetFog,
                          GXHostCall::GXSetCullMode, GXHostCall::GXSetZMode})
    count += static_cast<u32>(events(call).size());
  return count;
}

f32 asFloat(u32 bits) {
  f32 f;
  std::memcpy(&f, &bits, 4);
  return f;
}

class NiNGCRendererTest : public ::testing::Test {
 protected:
  NiNGCTestRenderer r;
};

TEST_F(NiNGCRendererTest, InitializeSetsUpVideoMemoryAndTheDefaultTarget) {
  EXPECT_EQ(NiRenderer::GetRenderer(), r.Get());
  EXPECT_EQ(NiNGCRenderer::GetRenderer(), r.Get());
  EXPECT_EQ(r->GetBackbufferWidth(), 640u);
  EXPECT_EQ(r->GetBackbufferHeight(), 480u);
  EXPECT_EQ(r->GetBackbufferBitsPerPixel(), 24u);
  EXPECT_EQ(r->GetFlags(), 0x469u);
  EXPECT_EQ(r->GetXFBLines(), 480u);
  // The FIFO comes from the MEM1 heap; both frame buffers hold 640 x 480 two-byte pixels.
  EXPECT_NE(NiNGCRenderer::ms_pvFIFO, nullptr);
  EXPECT_EQ(MEMFindContainHeap(NiNGCRenderer::ms_pvFIFO), s_kOSMemory_MEM1HeapHandle);
  EXPECT_GE(MEMGetSizeForMBlockExpHeap(NiNGCRenderer::ms_pvFIFO), 0x40000u);
  EXPECT_EQ(NiNGCRenderer::ms_pvFBDisplay, NiNGCRenderer::ms_pvFB0Addr);
  EXPECT_EQ(NiNGCRenderer::ms_pvFBCopy, NiNGCRenderer::ms_pvFB1Addr);
  EXPECT_EQ(VIHostGetDisplayedFrame().frameBuffer, NiNGCRenderer::ms_pvFB0Addr);
  EXPECT_TRUE(VIHostIsBlack());
  Ni2DBuffer* back = r->GetDefaultBackBuffer();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetWidth(), 640u);
  EXPECT_EQ(r->GetDefaultRenderTargetGroup()->GetBufferCount(), 1u);
  EXPECT_EQ(NiRenderTargetGroup::Create(nullptr, 2, r.Get()), nullptr);
  EXPECT_TRUE(r->GetClearEnabled());
  const u8* bg = r->GetBackgroundBytes();
  EXPECT_EQ(bg[3], 255);
  // The screen alpha blends.
  EXPECT_EQ(r->GetScreenPropertyState().GetAlpha()->GetFlags(), 0x00ED);
  u32 words[GX_HOST_MAX_ARGS], count = 0;
  ASSERT_TRUE(GXHostGetRegister(GXHostCall::GXSetVtxAttrFmt, GX_VTXFMT1, GX_VA_NBT, words, &count));
  EXPECT_EQ(words[2], static_cast<u32>(GX_NRM_NBT));
  // Destruction blanks the picture and gives the FIFO back.
  r.Destroy();
  EXPECT_TRUE(VIHostIsBlack());
  EXPECT_EQ(NiNGCRenderer::ms_pvFIFO, nullptr);
  EXPECT_EQ(MEMGetTotalFreeSizeForExpHeap(s_kOSMemory_MEM1HeapHandle), r.HeapFreeAtStart());
  EXPECT_EQ(NiRenderer::GetRenderer(), nullptr);
}

TEST_F(NiNGCRendererTest, TheClosestPixelFormatFollowsTheLayoutAndWhetherAlphaIsWanted) {
  using Prefs = NiTexture::FormatPrefs;
  struct Case {
    Prefs::PixelLayout layout;
    Prefs::AlphaFormat alpha;
    const NiPixelFormat* expected;
  };
  const Case cases[] = {
      {Prefs::TRUE_COLOR_32, Prefs::ALPHA_NONE, &NiPixelFormat::RGBA32},
      {Prefs::HIGH_COLOR_16, Prefs::ALPHA_NONE, &NiNGCSourceTextureData::RGB565},
      {Prefs::HIGH_COLOR_16, Prefs::ALPHA_SMOOTH, &NiNGCSourceTextureData::RGBA4443},
      {Prefs::HIGH_COLOR_16, Prefs::ALPHA_DEFAULT, &NiNGCSourceTextureData::RGBA4443},
      {Prefs::PALETTIZED_8, Prefs::ALPHA_BINARY, &NiPixelFormat::PAL8},
      {Prefs::PIX_DEFAULT, Prefs::ALPHA_NONE, &NiPixelFormat::RGB24},
      {Prefs::PIX_DEFAULT, Prefs::ALPHA_DEFAULT, &NiPixelFormat::RGBA32},
      {Prefs::COMPRESSED, Prefs::ALPHA_NONE, nullptr},
      {Prefs::PALETTIZED_4, Prefs::ALPHA_NONE, nullptr},
      {static_cast<Prefs::PixelLayout>(99), Prefs::ALPHA_NONE, nullptr},
  };
  for (const Case& c : cases) {
    Prefs prefs;
    prefs.m_ePixelLayout = c.layout;
    prefs.m_eAlphaFormat = c.alpha;
    EXPECT_EQ(r->FindClosestPixelFormat(prefs), c.expected) << c.layout << " " << c.alpha;
  }
  // The 16-bit formats as the console's textures lay them out.
  EXPECT_EQ(NiNGCSourceTextureData::RGB565.GetBits(NiPixelFormat::COMP_GREEN), 6);
  EXPECT_EQ(NiNGCSourceTextureData::RGBA4443.GetBits(NiPixelFormat::COMP_ALPHA), 3);
  EXPECT_EQ(NiNGCSourceTextureData::RGBA4443.GetBitsPerPixel(), 16);
}

TEST(NiNGCRendererSetUp, AnUnknownTvFormatKeepsTheMessageAndFallsBackToNtsc) {
  NiRenderer::ms_acErrorString[0] = '\0';
  VIHostReset();
  VIHostSetTvFormat(VI_DEBUG);
  NiTestAllocator allocator;
  NiInitOptions options{&allocator};
  NiStaticDataManager::Init(&options);
  std::vector<u8> heap(NiNGCTestRenderer::kHeapSize + 32);
  void* base = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(heap.data()) + 31) & ~uintptr_t(31));
  s_kOSMemory_MEM1HeapHandle = MEMCreateExpHeapEx(base, NiNGCTestRenderer::kHeapSize, 0);
  GXHostReset();
  VIHostSetPacing(FALSE);
  VIHostSetTvFormat(VI_DEBUG);
  {
    NiPointer<NiNGCRenderer> renderer = new (nullptr, __FILE__, __LINE__) NiNGCRenderer;
    renderer->Initialize(640, 480, nullptr, false, true);
    EXPECT_STREQ(NiRenderer::ms_acErrorString, "Invalid VI mode detected.");
    EXPECT_EQ(renderer->GetRenderMode(), &GXNtsc480IntDf);
  }
  MEMDestroyExpHeap(s_kOSMemory_MEM1HeapHandle);
  s_kOSMemory_MEM1HeapHandle = nullptr;
  GXHostReset();
  VIHostReset();
  NiStaticDataManager::Shutdown();
  EXPECT_EQ(allocator.live, 0);
}

TEST_F(NiNGCRendererTest, ClearValuesAndClearRectangles) {
  r->SetBackgroundColor(NiColorA(1.0f, 0.5f, 0.0f, 1.0f));
  const u8* bg = r->GetBackgroundBytes();
  EXPECT_EQ(bg[0], 255);
  EXPECT_EQ(bg[1], 127);
  EXPECT_EQ(bg[2], 0);
  NiColorA c;
  r->GetBackgroundColor(c);
  EXPECT_EQ(c, NiColorA(255.0f, 127.0f, 0.0f, 255.0f));
  r->SetDepthClear(2.0e7f);
  EXPECT_EQ(r->GetDepthClearValue(), 0xFFFFFFu);
  EXPECT_EQ(r->GetDepthClear(), 0.0f);
  EXPECT_EQ(events(GXHostCall::GXSetCopyClear).back().args[1], 0xFFFFFFu);

  struct Case {
    NiRect<float> rect;
    u32 x, y, w, h;
  } cases[] = {
      {{0.1f, 0.6f, 0.9f, 0.4f}, 64, 48, 320, 240},
      {{0.0078125f, 0.015625f, 0.9921875f, 0.984375f}, 4, 2, 6, 4},
  };
  for (const Case& k : cases) {
    GXHostClearRecording();
    r->Do_ClearBuffer(&k.rect, NiRenderer::CLEAR_ALL);
    const auto src = events(GXHostCall::GXSetDispCopySrc);
    ASSERT_EQ(src.size(), 2u);
    EXPECT_EQ(src[0].args[0], k.x);
    EXPECT_EQ(src[0].args[1], k.y);
    EXPECT_EQ(src[0].args[2], k.w);
    EXPECT_EQ(src[0].args[3], k.h);
    EXPECT_EQ(src[1].args[2], 640u);  // back to the whole EFB
    EXPECT_EQ(events(GXHostCall::GXCopyDisp).size(), 1u);
  }
  // A clear of colour only switches colour updates off for it and depth writes off.
  GXHostClearRecording();
  r->Do_ClearBuffer(nullptr, NiRenderer::CLEAR_ZBUFFER);
  const auto updates = events(GXHostCall::GXSetColorUpdate);
  ASSERT_EQ(updates.size(), 2u);
  EXPECT_EQ(updates[0].args[0], 0u);
  EXPECT_EQ(updates[1].args[0], 1u);
  EXPECT_TRUE(r->GetZBufferState()->GetZWrite());
}

TEST_F(NiNGCRendererTest, CameraDataSetsViewportScissorAndViewMatrix) {
  const NiFrustum frustum(-0.5f, 0.5f, 0.5f, -0.5f, 1.0f, 100.0f, false);
  const u32 viewRevision = r->GetLightState()->GetViewRevision();
  r->Do_SetCameraData(NiPoint3(1, 2, 3), NiPoint3(0, 0, -1), NiPoint3(0, 1, 0), NiPoint3(1, 0, 0), frustum,
                      NiRect<float>(0.0f, 1.0f, 1.0f, 0.0f), 0, 1);
  const auto viewports = events(GXHostCall::GXSetViewport);
  ASSERT_EQ(viewports.size(), 1u);
  EXPECT_EQ(asFloat(viewports[0].args[2]), 640.0f);
  EXPECT_EQ(asFloat(viewports[0].args[3]), 480.0f);
  const auto scissor = events(GXHostCall::GXSetScissor);
  ASSERT_EQ(scissor.size(), 1u);
  EXPECT_EQ(scissor[0].args[3], 480u);
  EXPECT_EQ(events(GXHostCall::GXSetProjection).back().args[16], static_cast<u32>(GX_PERSPECTIVE));
  // Rows right, up, -direction with the location moved to the origin.
  CMtxPtr v = r->GetViewMatrix();
  EXPECT_EQ(v[0][3], -1.0f);
  EXPECT_EQ(v[1][3], -2.0f);
  EXPECT_EQ(v[2][2], 1.0f);
  EXPECT_EQ(v[2][3], -3.0f);
  EXPECT_EQ(r->GetLightState()->GetViewRevision(), viewRevision + 1);

  // The screen-space camera: a half viewport from the left.
  GXHostClearRecording();
  const NiRect<float> half(0.0f, 0.5f, 1.0f, 0.0f);
  r->Do_SetScreenSpaceCameraData(&half);
  EXPECT_EQ(asFloat(events(GXHostCall::GXSetViewport)[0].args[2]), 320.0f);
  EXPECT_EQ(r->GetCameraWorldLocation(), NiPoint3(0.5f, 0.5f, -1.0f));
}

TEST(NiNGCRendererFields, AFieldRenderedModeJittersTheViewport) {
  GXRenderModeObj mode = GXNtsc480IntDf;
  mode.field_rendering = 1;
  mode.xfbHeight = 448;
  NiNGCTestRenderer r(&mode);
  r->Do_SetCameraData(NiPoint3::ZERO, NiPoint3(0, 0, -1), NiPoint3::UNIT_Y, NiPoint3::UNIT_X,
                      NiFrustum(-1, 1, 1, -1, 1, 10, true), NiRect<float>(0.0f, 1.0f, 1.0f, 0.0f), 0, 1);
  EXPECT_TRUE(events(GXHostCall::GXSetViewport).empty());
  const auto jitter = events(GXHostCall::GXSetViewportJitter);
  ASSERT_EQ(jitter.size(), 1u);
  EXPECT_EQ(asFloat(jitter[0].args[3]), 448.0f);
  EXPECT_EQ(events(GXHostCall::GXSetProjection).back().args[16], static_cast<u32>(GX_ORTHOGRAPHIC));
}

// ---- Frame cycle ----------------------------------------------------------------------------

TEST_F(NiNGCRendererTest, TheRenderQueuesArithmeticAndPanics) {
  NiNGCRenderer::RenderQueue q;
  const NiNGCRenderer::RenderQItem item{nullptr, nullptr};
  EXPECT_THROW(q.DeQueue(), NiNGCPanic);
  EXPECT_THROW(q.Front(), NiNGCPanic);
  OSHostResetInterrupts();
  q.EnQueue(&item);
  EXPECT_EQ(q.m_usFront, 0);
  EXPECT_EQ(q.m_usBack, 0);
  EXPECT_EQ(q.GetCount(), 1u);
  for (int i = 0; i < 4; ++i) q.EnQueue(&item);
  EXPECT_EQ(q.GetCount(), 5u);
  try {
    q.EnQueue(&item);
    FAIL();
  } catch (const NiNGCPanic& e) {
    EXPECT_STREQ(e.what(), "NiNGCRenderer RenderQueue Overflow");
  }
  q.m_usFront = 3;
  q.m_usBack = 1;
  EXPECT_EQ(q.GetCount(), 4u);
  q.RemoveAll();
  EXPECT_EQ(q.GetCount(), 0u);
}

TEST_F(NiNGCRendererTest, FramesAlternateTokensAndFrameBuffersAndTheDisplaySwapsAtRetrace) {
  void* fb0 = NiNGCRenderer::ms_pvFB0Addr;
  void* fb1 = NiNGCRenderer::ms_pvFB1Addr;
  NiNGCRenderer::ms_turnOffBlackScreen = true;
  std::vector<u16> tokens;
  std::vector<void*> copies;
  for (int frame = 0; frame < 3; ++frame) {
    tokens.push_back(NiNGCRenderer::ms_usNewToken);
    copies.push_back(NiNGCRenderer::ms_pvFBCopy);
    ASSERT_TRUE(r->BeginFrame());
    ASSERT_TRUE(r->EndFrame());
    ASSERT_TRUE(r->DisplayFrame());
    VIWaitForRetrace();
  }
  EXPECT_EQ(tokens, (std::vector<u16>{1, 0, 1}));
  EXPECT_EQ(copies, (std::vector<void*>{fb1, fb0, fb1}));
  EXPECT_EQ(NiNGCRenderer::ms_uiFrameID, 3u);
  const auto syncs = events(GXHostCall::GXSetDrawSync);
  ASSERT_EQ(syncs.size(), 3u);
  // Each frame's copy went out and the display followed it.
  EXPECT_EQ(VIHostGetDisplayedFrame().frameBuffer, fb1);
  EXPECT_FALSE(VIHostIsBlack());
  EXPECT_EQ(NiNGCRenderer::ms_kRenderQueue.GetCount(), 0u);
  EXPECT_FALSE(NiNGCRenderer::ms_bRenderBPSet);
}

TEST_F(NiNGCRendererTest, ADisplayedFrameTurnsDepthWritesOnForTheClearingCopy) {
  ASSERT_FALSE(r->GetZBufferState()->GetZWrite());
  ASSERT_TRUE(r->BeginFrame() && r->EndFrame() && r->DisplayFrame());
  EXPECT_TRUE(r->GetZBufferState()->GetZWrite());
  const auto z = events(GXHostCall::GXSetZMode);
  ASSERT_EQ(z.size(), 1u);
  EXPECT_EQ(z[0].args[2], 1u);
  EXPECT_EQ(events(GXHostCall::GXCopyDisp).back().args[2], 1u);
  // Preserving the EFB copies without clearing.
  r->SetPreserveEFBOnCopy(true);
  VIWaitForRetrace();
  ASSERT_TRUE(r->BeginFrame() && r->EndFrame() && r->DisplayFrame());
  EXPECT_EQ(events(GXHostCall::GXCopyDisp).back().args[2], 0u);
}

TEST_F(NiNGCRendererTest, TheBreakPointHoldsAFrameWhoseBufferIsOnScreenUntilARetraceSwapsIt) {
  // A frame copying into the displayed buffer: the break point holds it.
  const NiNGCRenderer::RenderQItem held{nullptr, NiNGCRenderer::ms_pvFBDisplay};
  NiNGCRenderer::ms_kRenderQueue.EnQueue(&held);
  NiNGCRenderer::BPCallback();
  EXPECT_TRUE(NiNGCRenderer::ms_bRenderBPWait);
  EXPECT_EQ(NiNGCRenderer::ms_kRenderQueue.GetCount(), 1u);
  // No new token reached: the retrace changes nothing.
  NiNGCRenderer::VIPreCallback(0);
  NiNGCRenderer::VIPostCallback(0);
  EXPECT_EQ(NiNGCRenderer::ms_kRenderQueue.GetCount(), 1u);
  // A new token swaps the display; the post-retrace releases the held frame.
  GXSetDrawSync(1);
  GXDrawDone();
  NiNGCRenderer::VIPreCallback(0);
  EXPECT_TRUE(NiNGCRenderer::ms_bRenderBPGo);
  EXPECT_EQ(NiNGCRenderer::ms_pvFBDisplay, NiNGCRenderer::ms_pvFB1Addr);
  NiNGCRenderer::VIPostCallback(0);
  EXPECT_EQ(NiNGCRenderer::ms_kRenderQueue.GetCount(), 0u);
  EXPECT_FALSE(NiNGCRenderer::ms_bRenderBPWait);
  EXPECT_FALSE(NiNGCRenderer::ms_bRenderBPGo);
  // A break point with nothing queued resets the machinery.
  NiNGCRenderer::ms_bRenderBPSet = true;
  NiNGCRenderer::BPCallback();
  EXPECT_FALSE(NiNGCRenderer::ms_bRenderBPSet);
}

TEST_F(NiNGCRendererTest, BeginFrameSleepsWithTwoQueuedFramesUntilOneLeaves) {
  NiNGCRenderer::RenderQItem a{nullptr, NiNGCRenderer::ms_pvFB1Addr};
  NiNGCRenderer::ms_kRenderQueue.EnQueue(&a);
  const u32 before = VIGetRetraceCount();
  EXPECT_TRUE(r->Do_BeginFrame());  // one frame queued: no wait
  EXPECT_EQ(VIGetRetraceCount(), before);
  NiNGCRenderer::ms_kRenderQueue.EnQueue(&a);
  // The break point callback, raised while the thread sleeps, dequeues one frame.
  VISetPostRetraceCallback([](u32) { NiNGCRenderer::BPCallback(); });
  EXPECT_TRUE(r->Do_BeginFrame());
  EXPECT_GT(VIGetRetraceCount(), before);
  EXPECT_EQ(NiNGCRenderer::ms_kRenderQueue.GetCount(), 1u);
}

class Counted : public NiNGCGeometryData {
 public:
  explicit Counted(int* deleted) : m_piDeleted(deleted) {}
  ~Counted() override { ++*m_piDeleted; }
  int* m_piDeleted;
};

TEST_F(NiNGCRendererTest, PurgedGeometryIsDeletedOnlyThreeFramesAfterItsLastUse) {
  int deleted = 0;
  NiNGCRenderer::ms_uiFrameID = 10;
  Counted* young = new (nullptr, __FILE__, __LINE__) Counted(&deleted);
  young->m_uiLastFrameID = 10;
  NiNGCRenderer::DeferGeometryData(young);
  for (u32 frame : {10u, 11u, 12u}) {
    NiNGCRenderer::ms_uiFrameID = frame;
    NiNGCRenderer::DeferredFree(false);
    EXPECT_EQ(deleted, 0) << frame;
  }
  EXPECT_GT(NiNGCRenderer::ms_pkPurgedGeometry->GetAllocatedSize(), 0u);
  NiNGCRenderer::ms_uiFrameID = 13;
  NiNGCRenderer::DeferredFree(false);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(NiNGCRenderer::ms_pkPurgedGeometry->GetAllocatedSize(), 0u);  // storage released

  // Old data goes at once; forcing deletes young data too.
  Counted* old = new (nullptr, __FILE__, __LINE__) Counted(&deleted);
  old->m_uiLastFrameID = 10;
  NiNGCRenderer::DeferGeometryData(old);
  EXPECT_EQ(deleted, 2);
  Counted* kept = new (nullptr, __FILE__, __LINE__) Counted(&deleted);
  kept->m_uiLastFrameID = 13;
  NiNGCRenderer::DeferGeometryData(kept);
  NiNGCRenderer::DeferredFree(true);
  EXPECT_EQ(deleted, 3);
}

TEST_F(NiNGCRendererTest, TheFrameProtocolDrawsToTheBackBuffer) {
  ASSERT_TRUE(r->BeginFrame());
  ASSERT_TRUE(r->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
  EXPECT_EQ(r->GetCurrentRenderTargetGroup(), r->GetDefaultRenderTargetGroup());
  EXPECT_EQ(events(GXHostCall::GXCopyDisp).size(), 1u);  // the clear
  ASSERT_TRUE(r->EndUsingRenderTargetGroup());
  EXPECT_EQ(r->GetCurrentRenderTargetGroup(), nullptr);
  ASSERT_TRUE(r->EndFrame());
  ASSERT_TRUE(r->DisplayFrame());
}

// ---- Render states ----------------------------------------------------------------------

TEST_F(NiNGCRendererTest, StatesSendOnlyChangesAndRestoreResendsEveryCache) {
  NiPropertyState props;
  NiAlphaPropertyPtr alpha = new (nullptr, __FILE__, __LINE__) NiAlphaProperty;
  NiDitherPropertyPtr dither = new (nullptr, __FILE__, __LINE__) NiDitherProperty;
  NiFogPropertyPtr fog = new (nullptr, __FILE__, __LINE__) NiFogProperty;
  NiStencilPropertyPtr stencil = new (nullptr, __FILE__, __LINE__) NiStencilProperty;
  NiZBufferPropertyPtr z = new (nullptr, __FILE__, __LINE__) NiZBufferProperty;
  alpha->SetAlphaBlending(true);
  dither->SetSetting(true);
  fog->SetFlags(1);
  fog->SetFogColor(NiColor(1.0f, 0.5f, 0.0f));
  stencil->SetFlags(3 << 10);
  const auto draw = [&] {
    r->GetAlphaState()->SetState(alpha);
    r->GetDitherState()->SetState(dither);
    r->GetFogState()->SetState(fog, 1.0f, 100.0f);
    r->GetStencilState()->SetState(stencil);
    r->GetZBufferState()->SetState(z);
  };
  draw();
  EXPECT_EQ(stateCalls(), 5u);
  GXHostClearRecording();
  draw();
  EXPECT_EQ(stateCalls(), 0u);
  EXPECT_EQ(r->GetFogState()->GetStart(), 1.0f);
  EXPECT_EQ(r->GetFogState()->GetEnd(), 100.0f);
  r->RestoreStates();
  EXPECT_EQ(stateCalls(), 5u);
  EXPECT_EQ(events(GXHostCall::GXSetCullMode).back().args[0], static_cast<u32>(GX_CULL_NONE));
  EXPECT_EQ(events(GXHostCall::GXSetFog).back().args[0], static_cast<u32>(GX_FOG_PERSP_LIN));
  EXPECT_EQ(events(GXHostCall::GXSetAlphaCompare).size(), 1u);  // the texture pipeline's
}

TEST_F(NiNGCRendererTest, AlphaAndDepthTablesAndTheirOutOfRangeValues) {
  NiAlphaPropertyPtr alpha = new (nullptr, __FILE__, __LINE__) NiAlphaProperty;
  NiNGCAlphaState& a = *r->GetAlphaState();
  // A factor below 1 blends by source alpha whatever the flags say.
  alpha->SetAlphaFactor(0.5f);
  alpha->SetSrcBlendMode(NiAlphaProperty::BLEND_ONE);
  a.SetState(alpha);
  EXPECT_TRUE(a.GetBlendEnabled());
  EXPECT_EQ(a.GetSrcBlend(), GX_BL_SRCALPHA);
  EXPECT_EQ(a.GetDstBlend(), GX_BL_INVSRCALPHA);
  // Blend values past the table read as the defaults.
  alpha->SetAlphaFactor(1.0f);
  alpha->SetAlphaBlending(true);
  alpha->SetSrcBlendMode(NiAlphaProperty::BLEND_DESTCOLOR);
  alpha->SetDestBlendMode(13);
  a.SetState(alpha);
  EXPECT_EQ(a.GetSrcBlend(), GX_BL_DSTCLR);
  EXPECT_EQ(a.GetDstBlend(), GX_BL_INVSRCALPHA);
  alpha->SetSrcBlendMode(15);
  a.SetState(alpha);
  EXPECT_EQ(a.GetSrcBlend(), GX_BL_SRCALPHA);

  struct Case {
    u16 flags;
    bool test, write;
    GXCompare compare;
  } cases[] = {
      {0x0002, false, false, GX_ALWAYS},              // writes need the test
      {0x0003 | (1 << 2), true, true, GX_LESS},
      {0x0001 | (7 << 2), true, false, GX_NEVER},
      {0x0003 | (9 << 2), true, true, GX_LEQUAL},     // past the table: less or equal
      {0x0003 | (15 << 2), true, true, GX_LEQUAL},
  };
  NiZBufferPropertyPtr z = new (nullptr, __FILE__, __LINE__) NiZBufferProperty;
  for (const Case& k : cases) {
    z->SetFlags(k.flags);
    r->GetZBufferState()->SetState(z);
    EXPECT_EQ(r->GetZBufferState()->GetZTest(), k.test) << k.flags;
    EXPECT_EQ(r->GetZBufferState()->GetZWrite(), k.write) << k.flags;
    EXPECT_EQ(r->GetZBufferState()->GetZCompare(), k.compare) << k.flags;
  }
  // Stencil draw modes 0 and 1 cull front faces, 2 back faces, 3 none.
  NiStencilPropertyPtr stencil = new (nullptr, __FILE__, __LINE__) NiStencilProperty;
  const GXCullMode culls[] = {GX_CULL_FRONT, GX_CULL_FRONT, GX_CULL_BACK, GX_CULL_NONE};
  for (u16 mode : {3, 0, 1, 2}) {
    stencil->SetFlags(static_cast<u16>(mode << 10));
    r->GetStencilState()->SetState(stencil);
    r->GetStencilState()->RestoreState();
    EXPECT_EQ(events(GXHostCall::GXSetCullMode).back().args[0], static_cast<u32>(culls[mode]));
  }
}

}  // namespace
