#pragma once
// The glow bloom: glowing geometry drawn flat in its glow colour into an offscreen target,
// shrunk to a quarter and an eighth, blurred, enlarged and added over the scene, all with the
// renderer's full-screen quad.
#include "engine/core/DisplaySystem/kBloomParams.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "kit/main/NiProperty.h"
#include "kit/main/NiTexturingProperty.h"
#include "kit/renderer/NiRenderTargetGroup.h"
#include "kit/renderer/NiRenderedTexture.h"

class kNDLGeometry;
class kNDLRenderer;

class kNDLRendererWiiBloom : public NiMemObject {
 public:
  static kNDLRendererWiiBloom* createInstance(kNDLRenderer* renderer);
  static void destroyInstance(kNDLRendererWiiBloom* instance) { delete instance; }

  explicit kNDLRendererWiiBloom(kNDLRenderer* renderer);
  virtual ~kNDLRendererWiiBloom();
  kNDLRendererWiiBloom(const kNDLRendererWiiBloom&) = delete;
  kNDLRendererWiiBloom& operator=(const kNDLRendererWiiBloom&) = delete;

  // The glow pass over the scene in offscreen target 0.
  void renderWiiBloom(const ktArray<kNDLGeometry*>& glowList, const kBloomParams& params);
  // Draws one geometry flat in its own glow colour (the colour given is not used).
  void renderBloomedGeometry(kNDLGeometry& geometry, const kColour& colour);
  // Offscreen target 0 to the kit's default target group.
  void renderBloomed();

  NiRenderedTexture* getGlowTexture() const { return m_spGlowTexture; }
  NiRenderedTexture* getBlurTexture(u32 i) const { return i < 2 ? m_aspBlurTextures[i] : nullptr; }
  NiMaterialProperty* getGlowMaterial() const { return m_spMaterial; }
  NiTexturingProperty* getGlowTexturing() const { return m_spTexturing; }

 private:
  static NiRenderedTexture* createTexture(kNDLRenderer* renderer, u32 width, u32 height);

  kNDLRenderer* m_pRenderer;
  NiRenderedTexturePtr m_spGlowTexture;
  NiRenderTargetGroupPtr m_spGlowTarget;
  NiRenderedTexturePtr m_aspBlurTextures[2];
  NiRenderTargetGroupPtr m_aspBlurTargets[2];
  NiVertexColorPropertyPtr m_spVertexColor;
  NiMaterialPropertyPtr m_spMaterial;
  NiTexturingPropertyPtr m_spTexturing;
  NiShadePropertyPtr m_spShade;
};
