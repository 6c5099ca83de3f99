#pragma once
// A renderer for tests: records its Do_ calls, can be told to fail them, and accepts or refuses
// texture data on request.
#include <string>
#include <vector>

#include "kit/renderer/NiRenderer.h"
#include "kit/renderer/NiSourceTexture.h"

// A renderer that records its Do_ calls and can be told to fail them.
class TestRenderer : public NiRenderer {
 public:
  std::vector<std::string> calls;
  bool fail = false;
  NiRenderTargetGroup* defaultGroup = reinterpret_cast<NiRenderTargetGroup*>(this);
  u32 depthBits = 0, stencilBits = 0;
  std::vector<const void*> purged;

  const char* GetDriverInfo() const override { return "test"; }
  u32 GetFlags() const override { return 0; }
  void SetDepthClear(float) override {}
  float GetDepthClear() const override { return 1; }
  void SetBackgroundColor(const NiColor&) override {}
  void SetBackgroundColor(const NiColorA&) override {}
  void GetBackgroundColor(NiColorA&) const override {}
  void SetStencilClear(unsigned int) override {}
  unsigned int GetStencilClear() const override { return 0; }
  bool ValidateRenderTargetGroup(NiRenderTargetGroup*) override { return true; }
  bool IsDepthBufferCompatible(Ni2DBuffer*, NiDepthStencilBuffer*) override { return true; }
  NiRenderTargetGroup* GetDefaultRenderTargetGroup() const override { return defaultGroup; }
  const NiRenderTargetGroup* GetCurrentRenderTargetGroup() const override { return nullptr; }
  NiDepthStencilBuffer* GetDefaultDepthStencilBuffer() const override { return nullptr; }
  Ni2DBuffer* GetDefaultBackBuffer() const override { return nullptr; }
  const NiPixelFormat* FindClosestPixelFormat(NiTexture::FormatPrefs&) const override { return nullptr; }
  using NiRenderer::FindClosestDepthStencilFormat;
  const NiPixelFormat* FindClosestDepthStencilFormat(const NiPixelFormat*, unsigned int depth,
                                                     unsigned int stencil) const override {
    const_cast<TestRenderer*>(this)->depthBits = depth;
    const_cast<TestRenderer*>(this)->stencilBits = stencil;
    return nullptr;
  }
  unsigned int GetMaxBuffersPerRenderTargetGroup() const override { return 1; }
  bool GetIndependentBufferBitDepths() const override { return false; }
  void UseLegacyPipelineAsDefaultMaterial() override {}
  bool PrecacheTexture(NiTexture*, bool, bool) override { return false; }
  bool SetMipmapSkipLevel(unsigned int) override { return false; }
  unsigned int GetMipmapSkipLevel() const override { return 0; }
  void PurgeGeometryData(NiGeometryData* d) override { purged.push_back(d); }
  void PurgeMaterial(NiMaterialProperty* m) override { purged.push_back(m); }
  void PurgeEffect(NiDynamicEffect* e) override { purged.push_back(e); }
  void PurgeScreenTextureRendererData(NiScreenTexture*) override {}
  void PurgeSkinPartitionRendererData(NiSkinPartition*) override {}
  void PurgeSkinInstance(NiSkinInstance*) override {}
  bool PurgeTexture(NiTexture*) override { return false; }
  bool PurgeAllTextures(bool) override { return false; }
  NiPixelData* TakeScreenShot(const NiRect<unsigned int>*, const NiRenderTargetGroup*) override { return nullptr; }
  bool FastCopy(const Ni2DBuffer*, Ni2DBuffer*, const NiRect<unsigned int>*, unsigned int, unsigned int) override {
    return false;
  }
  bool Copy(const Ni2DBuffer*, Ni2DBuffer*, const NiRect<unsigned int>*, const NiRect<unsigned int>*,
            Ni2DBuffer::CopyFilterPreference) override {
    return false;
  }
  bool GetLeftRightSwap() const override { return false; }
  bool SetLeftRightSwap(bool) override { return false; }
  float GetMaxFogValue() const override { return 1; }
  void SetMaxFogValue(float) override {}
  // Textures: accepted (with renderer data of the texture's size) unless refuseTextures.
  bool refuseTextures = false;
  u32 texturesCreated = 0, cubeMapsCreated = 0, palettesCreated = 0;
  bool CreateSourceTextureRendererData(NiSourceTexture* texture) override;
  bool CreateRenderedTextureRendererData(NiRenderedTexture*, Ni2DBuffer::MultiSamplePreference) override {
    return false;
  }
  bool CreateSourceCubeMapRendererData(NiSourceCubeMap*) override { return !refuseTextures && ++cubeMapsCreated; }
  bool CreateRenderedCubeMapRendererData(NiRenderedCubeMap*) override { return false; }
  bool CreateDynamicTextureRendererData(NiDynamicTexture*) override { return false; }
  void CreatePaletteRendererData(NiPalette*) override { ++palettesCreated; }
  bool CreateDepthStencilRendererData(NiDepthStencilBuffer*, const NiPixelFormat*,
                                      Ni2DBuffer::MultiSamplePreference) override {
    return false;
  }
  void* LockDynamicTexture(const NiTexture::RendererData*, int&) override { return nullptr; }
  bool UnLockDynamicTexture(const NiTexture::RendererData*) override { return false; }
  NiShader* GetFragmentShader(NiMaterialDescriptor*) override { return nullptr; }
  using NiRenderer::SetDefaultProgramCache;
  void SetDefaultProgramCache(NiFragmentMaterial*, bool, bool, bool, bool, const char*) override {}
  bool Do_BeginFrame() override { return Record("BeginFrame"); }
  bool Do_EndFrame() override { return Record("EndFrame"); }
  bool Do_DisplayFrame() override { return Record("DisplayFrame"); }
  void Do_ClearBuffer(const NiRect<float>*, unsigned int) override { Record("Clear"); }
  void Do_SetCameraData(const NiPoint3&, const NiPoint3&, const NiPoint3&, const NiPoint3&, const NiFrustum&,
                        const NiRect<float>&, float, float) override {
    Record("Camera");
  }
  void Do_SetScreenSpaceCameraData(const NiRect<float>*) override { Record("ScreenCamera"); }
  bool Do_BeginUsingRenderTargetGroup(NiRenderTargetGroup*, unsigned int) override { return Record("BeginGroup"); }
  void Do_ResolveRenderTargetGroup(unsigned int) override {}
  bool Do_EndUsingRenderTargetGroup() override { return Record("EndGroup"); }
  void Do_RenderShape(NiTriShape*) override { Record("Shape"); }
  void Do_RenderTristrips(NiTriStrips*) override { Record("Strips"); }
  void Do_RenderPoints(NiParticles*) override {}
  void Do_RenderLines(NiLines*) override { Record("Lines"); }
  void Do_RenderScreenTexture(NiScreenTexture*) override {}

 private:
  bool Record(const char* call) {
    calls.push_back(call);
    return !fail;
  }
};

// Renderer data that records the texture's size.
class TestTextureData : public NiTexture::RendererData {
 public:
  explicit TestTextureData(NiSourceTexture* texture) : RendererData(texture) {
    m_uiWidth = texture->GetWidth() + 1000;
    m_uiHeight = texture->GetHeight() + 1000;
  }
};

inline bool TestRenderer::CreateSourceTextureRendererData(NiSourceTexture* texture) {
  if (refuseTextures) return false;
  ++texturesCreated;
  texture->SetRendererData(new (texture, nullptr, 0) TestTextureData(texture));
  return true;
}
