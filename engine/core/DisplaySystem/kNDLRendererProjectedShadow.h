#pragma once
// Projected shadows on the display renderer: each shadow is a small texture into which its
// caster is drawn flat as its light sees it, projected onto receivers through two texture
// effects (the silhouette, and a stencil that keeps the shadow off what lies nearer the light
// than the caster). One shared instance owns the render resources and the cross-indexed
// bookkeeping of which models carry which shadows: a model holds at most two, attached once
// and dropped after a frame in which no apply pass met it.
#include "engine/core/DisplaySystem/kRendererObjects.h"
#include "engine/core/StandardLibrary/kEmptyType.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "kit/main/NiProperty.h"
#include "kit/main/NiTPointerList.h"
#include "kit/main/NiTextureEffect.h"
#include "kit/renderer/NiRenderTargetGroup.h"
#include "kit/renderer/NiRenderedTexture.h"

class kCameraParams;
class kNDLModel;
class kNDLRenderer;
class kNDLRendererProjectedShadow;
class kSphere;

class kNDLProjectedShadow : public kABCProjectedShadow, public NiMemObject {
 public:
  kNDLProjectedShadow(keShadowQuality quality, kNDLRendererProjectedShadow& instance);
  ~kNDLProjectedShadow() override;
  kNDLProjectedShadow(const kNDLProjectedShadow&) = delete;
  kNDLProjectedShadow& operator=(const kNDLProjectedShadow&) = delete;

  void setLight(kABCLight& light) override { m_pLight = &light; }
  void removeLight() override { m_pLight = nullptr; }

  kABCLight* getLight() const { return m_pLight; }
  keShadowQuality getQuality() const { return m_quality; }
  NiRenderedTexture* getTexture() const { return m_spTexture; }
  NiRenderTargetGroup* getTarget() const { return m_spTarget; }
  NiTextureEffect* getShadowProjector() const { return m_spShadowProjector; }
  NiTextureEffect* getStencilProjector() const { return m_spStencilProjector; }

 private:
  kABCLight* m_pLight = nullptr;
  keShadowQuality m_quality;
  NiRenderedTexturePtr m_spTexture;
  NiRenderTargetGroupPtr m_spTarget;
  NiTextureEffectPtr m_spShadowProjector;
  NiTextureEffectPtr m_spStencilProjector;
};

class kNDLRendererProjectedShadow : public NiMemObject {
 public:
  static constexpr u32 PROJECTED_SHADOW_RESOLUTION[3] = {128, 64, 32};
  static constexpr u32 STENCIL_SIZE = 16;
  static constexpr u32 SCRATCH_SIZE = 128;

  struct tSlot {
    kNDLProjectedShadow* shadow = nullptr;
    u32 frame = 0;
  };
  struct kProjectedShadowCollection {
    tSlot slots[2];
  };
  typedef ktHashMap<kNDLModel*, kEmptyType, 1, 307, 64> kModelCollection;
  typedef ktHashMap<kNDLModel*, kProjectedShadowCollection, 1, 503, 128> tModelShadows;
  typedef ktHashMap<kNDLProjectedShadow*, kModelCollection*, 1, 31, 32> tShadowReceivers;

  static kNDLRendererProjectedShadow* createInstance(kNDLRenderer* renderer);
  static void destroyInstance(kNDLRendererProjectedShadow* instance) { delete instance; }

  explicit kNDLRendererProjectedShadow(kNDLRenderer* renderer);
  ~kNDLRendererProjectedShadow();
  kNDLRendererProjectedShadow(const kNDLRendererProjectedShadow&) = delete;
  kNDLRendererProjectedShadow& operator=(const kNDLRendererProjectedShadow&) = delete;

  // A square texture of the quality's side, or null (also for a quality out of range).
  NiRenderedTexture* createProjectedShadowTexture(keShadowQuality quality);
  // A target over the texture, bound once so that it starts black; null without a texture.
  NiRenderTargetGroup* createProjectedShadowTarget(NiRenderedTexture* texture);
  void setupStencilTexture();
  void startProjectedShadowRender(kNDLProjectedShadow& shadow, const kCameraParams& camera, const kSphere& bound,
                                  float darkness);

  // Receivers.
  void applyProjectedShadowModel(kNDLModel& model);
  void removeProjectedShadowsFromOldReceivers();
  void removeProjectedShadowFromModel(kNDLModel& model);
  void removeProjectedShadowFromAll(kNDLProjectedShadow& shadow);

  kNDLProjectedShadow* getCurrentShadow() const { return m_pCurrentShadow; }
  void setCurrentShadow(kNDLProjectedShadow* shadow) { m_pCurrentShadow = shadow; }
  NiMaterialProperty* getShadowMaterial() const { return m_spShadowMaterial; }
  NiTPointerList<NiPropertyPtr>& getShadowProperties() { return m_shadowProperties; }
  NiRenderedTexture* getStencilTexture() const { return m_spStencilTexture; }
  NiRenderedTexture* getScratchTexture() const { return m_spScratchTexture; }
  NiRenderTargetGroup* getScratchTarget() const { return m_spScratchTarget; }
  bool isStencilReady() const { return m_stencilReady; }
  const tModelShadows& getModelShadows() const { return m_modelShadows; }
  // The models a shadow is attached to, or null.
  const kModelCollection* getReceivers(kNDLProjectedShadow& shadow) const;

 private:
  // Removes the shadow's projectors from every geometry of the model.
  static void detachProjectors(kNDLProjectedShadow& shadow, kNDLModel& model);
  // Projectors off the model, and the model out of the shadow's set.
  void detach(kNDLProjectedShadow& shadow, kNDLModel& model);
  kModelCollection* receiversOf(kNDLProjectedShadow& shadow, bool create);

  kNDLRenderer* m_pRenderer;
  tShadowReceivers m_shadowReceivers;
  tModelShadows m_modelShadows;
  kNDLProjectedShadow* m_pCurrentShadow = nullptr;
  NiMaterialPropertyPtr m_spShadowMaterial;
  NiTPointerList<NiPropertyPtr> m_shadowProperties;
  NiRenderedTexturePtr m_spStencilTexture;
  NiRenderedTexturePtr m_spScratchTexture;
  NiRenderTargetGroupPtr m_spStencilTarget;
  NiRenderTargetGroupPtr m_spScratchTarget;
  bool m_stencilReady = false;
};
