// Render targets over rendered textures, screen textures and precached geometry on the console
// renderer, through the GX recorder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "kit/main/NiDynamicEffectState.h"
#include "kit/main/NiTextureEffect.h"
#include "kit/main/NiTriBasedGeom.h"
#include "kit/ngc/NiNGCGeometryData.h"
#include "kit/ngc/NiNGCRenderedTextureData.h"
#include "kit/renderer/NiRenderedTexture.h"
#include "kit/renderer/NiScreenTexture.h"
#include "kit/renderer/NiSourceTexture.h"
#include "tests/kit/ngc/NiNGCTestRenderer.h"

namespace ni_ngc_render_targets_test {

NiRenderedTexture* Rendered(NiRenderer* r, u32 w, u32 h) {
  NiTexture::FormatPrefs prefs;
  return NiRenderedTexture::Create(nullptr, w, h, r, prefs);
}

TEST(NiNGCRenderTargets, GroupLimitsAttachmentsAndEntries) {
  NiNGCTestRenderer r;
  EXPECT_EQ(NiRenderTargetGroup::Create(nullptr, 5, r.Get()), nullptr);
  EXPECT_EQ(NiRenderTargetGroup::Create(nullptr, 2, r.Get()), nullptr);
  EXPECT_EQ(NiRenderTargetGroup::Create(nullptr, 1, nullptr), nullptr);
  NiRenderTargetGroupPtr empty = NiRenderTargetGroup::Create(nullptr, 0u, r.Get());
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetWidth(0, 0), 0u);  // no buffers: the (absent) depth-stencil buffer's
  NiRenderTargetGroupPtr g = NiRenderTargetGroup::Create(nullptr, 1, r.Get());
  Ni2DBufferPtr buffer = Ni2DBuffer::Create(nullptr, 32, 16);
  g->SetRendererData(new (nullptr, __FILE__, __LINE__) NiRenderTargetGroup::RendererData);
  EXPECT_FALSE(g->AttachBuffer(buffer, 1, 0));
  EXPECT_EQ(g->GetRendererData(), nullptr);  // discarded all the same
  EXPECT_FALSE(g->AttachBuffer(buffer, 0, 4));
  EXPECT_TRUE(g->AttachBuffer(buffer, 0, 2));
  EXPECT_EQ(g->GetBufferFragmentCount(0), 3u);
  EXPECT_EQ(g->GetBuffer(0, 2), buffer);
  EXPECT_EQ(g->GetWidth(0, 2), 32u);
  EXPECT_EQ(g->GetHeight(0, 0), 0u);
  EXPECT_EQ(g->GetPixelFormat(0, 2), nullptr);
  g->SetBufferResolveFragments(0, 2, NiRenderTargetGroup::ResolveFragments(7));
  EXPECT_EQ(g->GetBufferResolveFragments(0, 2), 7u);
  EXPECT_EQ(g->GetBufferResolveFragments(9, 9), 0u);
  EXPECT_EQ(g->GetDepthStencilBuffer(), nullptr);
  EXPECT_EQ(g->GetDepthStencilPixelFormat(), nullptr);
  EXPECT_EQ(NiDepthStencilBuffer::CreateCompatible(nullptr, r->GetDefaultBackBuffer(), r.Get()), nullptr);
  NiRenderTargetGroupPtr made = NiRenderTargetGroup::Create(nullptr, buffer, r.Get(), true, true);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetDepthStencilBuffer(), nullptr);
  // Buffer data needs a pixel format; the back buffer's is 24-bit RGB.
  EXPECT_EQ(r->GetDefaultRenderTargetGroup()->GetPixelFormat(0, 0)->GetBitsPerPixel(), 24u);
  EXPECT_FALSE(buffer->FastCopy(r->GetDefaultBackBuffer(), nullptr, 0, 0));
  EXPECT_FALSE(buffer->CreateRendererData(NiPixelFormat::RGBA32, Ni2DBuffer::MULTISAMPLE_NONE));
}

TEST(NiNGCRenderTargets, RenderedTexturesOfAnySizeInTheFrameBuffer) {
  NiNGCTestRenderer r;
  EXPECT_EQ(NiRenderedTexturePtr(Rendered(r.Get(), 8, 8)), nullptr);  // no memory for the image
  EXPECT_EQ(NiTexture::GetListHead(), nullptr);
  r.m_kAllocator.physicalMemory = true;
  NiRenderedTexturePtr t = Rendered(r.Get(), 100, 60);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetWidth(), 100u);
  EXPECT_EQ(t->GetMipCount(), 1u);
  auto* data = static_cast<NiNGCRenderedTextureData*>(t->GetRendererData());
  ASSERT_NE(data, nullptr);
  EXPECT_FALSE(data->IsMipMapped());
  EXPECT_EQ(data->GetImageSize(), 24000u);  // 25 x 15 tiles of 64 bytes after a 96-byte header
  const TPLDescriptor* d = data->GetTexDescriptor(0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->textureHeader->width, 100u);
  EXPECT_EQ(d->textureHeader->height, 60u);
  EXPECT_EQ(d->textureHeader->format, u32(GX_TF_RGBA8));
  EXPECT_EQ(d->textureHeader->minFilter, 1u);
  EXPECT_EQ(d->textureHeader->data, data->GetImage());
  std::vector<u8> zeros(24000, 0);
  EXPECT_EQ(std::memcmp(data->GetImage(), zeros.data(), zeros.size()), 0);  // black before any resolve
  auto* bufferData = static_cast<NiNGCRenderedTexture2DBufferRendererData*>(t->GetBuffer()->GetRendererData());
  ASSERT_NE(bufferData, nullptr);
  EXPECT_EQ(bufferData->m_pkRenderedTexture, t);
  EXPECT_EQ(bufferData->GetPixelFormat(), &bufferData->m_kPixelFormat);

  struct Case {
    u32 w, h;
    bool made;
  } cases[] = {{1, 1, true}, {3, 7, true}, {640, 528, true}, {0, 4, false}, {4, 0, false}, {641, 4, false}, {4, 529, false}};
  for (const Case& c : cases) EXPECT_EQ(NiRenderedTexturePtr(Rendered(r.Get(), c.w, c.h)) != nullptr, c.made) << c.w << "x" << c.h;
  NiTexture::FormatPrefs prefs;
  EXPECT_EQ(NiRenderedTexture::Create(nullptr, 8, 8, r.Get(), prefs, Ni2DBuffer::MultiSamplePreference(1)), nullptr);
  EXPECT_EQ(NiRenderedTexture::Create(nullptr, 8, 8, nullptr, prefs), nullptr);
}

TEST(NiNGCRenderTargets, BeginResolveAndEndCopyTheFrameBufferIntoTheTexture) {
  for (bool preserve : {false, true}) {
    NiNGCTestRenderer r;
    r.m_kAllocator.physicalMemory = true;
    NiRenderedTexturePtr t = Rendered(r.Get(), 100, 60);
    NiRenderTargetGroupPtr g = NiRenderTargetGroup::Create(nullptr, t->GetBuffer(), r.Get(), nullptr);
    ASSERT_NE(g, nullptr);
    r->SetPreserveEFBOnCopy(preserve);
    r->SetBackgroundColor(NiColorA(0.0f, 1.0f, 0.0f, 1.0f));
    ASSERT_TRUE(r->BeginFrame());
    GXHostClearRecording();
    ASSERT_TRUE(r->BeginUsingRenderTargetGroup(g, NiRenderer::CLEAR_ALL));
    EXPECT_EQ(r->GetCurrentRenderTargetGroup(), g);
    // The clear covers the texture's region only.
    auto sources = NiNGCTestEvents(GXHostCall::GXSetDispCopySrc);
    ASSERT_GE(sources.size(), 2u);
    EXPECT_EQ(sources[0].args[2], 100u);
    EXPECT_EQ(sources[0].args[3], 60u);
    // The camera's viewport is sized to the texture.
    ASSERT_TRUE(r->SetScreenSpaceCameraData());
    auto viewports = NiNGCTestEvents(GXHostCall::GXSetScissor);
    ASSERT_FALSE(viewports.empty());
    EXPECT_EQ(viewports.back().args[2], 100u);
    EXPECT_EQ(viewports.back().args[3], 60u);
    r->GetZBufferState()->SetZWrite(false);
    GXHostClearRecording();
    ASSERT_TRUE(r->EndUsingRenderTargetGroup());
    EXPECT_EQ(r->GetCurrentRenderTargetGroup(), nullptr);
    auto copies = NiNGCTestEvents(GXHostCall::GXCopyTex);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].args[2], preserve ? 0u : 1u);  // clear unless preserving
    auto dst = NiNGCTestEvents(GXHostCall::GXSetTexCopyDst);
    ASSERT_EQ(dst.size(), 1u);
    EXPECT_EQ(dst[0].args[0], 100u);
    EXPECT_EQ(dst[0].args[2], u32(GX_TF_RGBA8));
    EXPECT_EQ(NiNGCTestEvents(GXHostCall::GXInvalidateTexAll).size(), 1u);
    EXPECT_EQ(r->GetZBufferState()->GetZWrite(), !preserve);
    // The copied image is the clear colour.
    const u8* image = static_cast<NiNGCRenderedTextureData*>(t->GetRendererData())->GetImage();
    EXPECT_EQ(image[0], 0xFF);  // alpha
    EXPECT_EQ(image[32], 0xFF);  // green
    EXPECT_EQ(image[1], 0x00);  // red

    // The back buffer copies nothing when its group ends.
    ASSERT_TRUE(r->BeginUsingDefaultRenderTargetGroup(0));
    GXHostClearRecording();
    ASSERT_TRUE(r->EndUsingRenderTargetGroup());
    EXPECT_TRUE(NiNGCTestEvents(GXHostCall::GXCopyTex).empty());
    ASSERT_TRUE(r->EndFrame());
    ASSERT_TRUE(r->DisplayFrame());
  }
}

TEST(NiNGCRenderTargets, AGroupWhoseTextureLostItsDataIsNotUsed) {
  NiNGCTestRenderer r;
  r.m_kAllocator.physicalMemory = true;
  NiRenderedTexturePtr t = Rendered(r.Get(), 16, 16);
  NiRenderTargetGroupPtr g = NiRenderTargetGroup::Create(nullptr, t->GetBuffer(), r.Get(), nullptr);
  NiTexture::RendererData* old = t->GetRendererData();
  t->SetRendererData(nullptr);
  ASSERT_TRUE(r->BeginFrame());
  EXPECT_FALSE(r->BeginUsingRenderTargetGroup(g, 0));
  EXPECT_FALSE(r->IsRenderTargetGroupActive());
  // A group that outlives its texture keeps the buffer, but not the texture's data.
  NiRenderTargetGroupPtr orphan;
  {
    NiRenderedTexturePtr gone = Rendered(r.Get(), 8, 8);
    orphan = NiRenderTargetGroup::Create(nullptr, gone->GetBuffer(), r.Get(), nullptr);
  }
  ASSERT_NE(orphan, nullptr);
  EXPECT_FALSE(r->BeginUsingRenderTargetGroup(orphan, 0));
  NiRenderTargetGroupPtr bare = NiRenderTargetGroup::Create(nullptr, 1, r.Get());
  EXPECT_FALSE(r->BeginUsingRenderTargetGroup(bare, 0));
  ASSERT_TRUE(r->EndFrame());
  delete old;
}

TEST(NiNGCRenderTargets, ScreenTexturesWithoutATextureOrOnScreenRectanglesDrawNothing) {
  NiNGCTestRenderer r;
  r.m_kAllocator.physicalMemory = true;
  NiRenderedTexturePtr target = Rendered(r.Get(), 8, 8);
  NiTexturingPropertyPtr empty = new (nullptr, __FILE__, __LINE__) NiTexturingProperty;
  NiTexturingPropertyPtr textured = new (nullptr, __FILE__, __LINE__) NiTexturingProperty;
  textured->SetMap(NiTexturingProperty::BASE_INDEX,
                   new (nullptr, __FILE__, __LINE__) NiTexturingProperty::Map(target, 0));
  struct Case {
    const char* what;
    NiTexturingProperty* texturing;
    s16 top, left;
    u32 vertices;
  } cases[] = {{"no property", nullptr, 0, 0, 0},
               {"no base map", empty, 0, 0, 0},
               {"off the screen", textured, 0, 700, 0},
               {"on the screen", textured, -8, -8, 4}};
  for (const Case& c : cases) {
    NiScreenTexturePtr screen = new (nullptr, __FILE__, __LINE__) NiScreenTexture(c.texturing);
    screen->AddNewScreenRect(c.top, c.left, 16, 16, 0, 0);
    GXDrawDone();
    GXHostClearRecording();
    r->Do_RenderScreenTexture(screen);
    u32 drawn = 0;
    for (const GXHostEvent& e : NiNGCTestEvents(GXHostCall::Draw)) drawn += e.vertexCount;
    EXPECT_EQ(drawn, c.vertices) << c.what;
  }
  // The one drawn was cut to the screen: its quad ends at the right and bottom edges.
  u32 n = 0;
  const GXHostVertex* v = GXHostGetVertices(&n);
  ASSERT_EQ(n, 4u);
  EXPECT_EQ(v[2].position[0], 640.0f);
  EXPECT_EQ(v[2].position[1], 480.0f - 480.0f);
  EXPECT_EQ(v[0].position[0], 632.0f);
}

}  // namespace ni_ngc_render_targets_test
