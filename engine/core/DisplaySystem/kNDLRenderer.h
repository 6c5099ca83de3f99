#pragma once
// The console's display renderer. Headless on the host until the display layer draws:
// frames are counted and paced by the virtual video retrace, creating operations return
// none, nothing is drawn, and error texts are reported once each time the text shown
// changes, so a headless run still shows what the player would read. Made by the kit's
// allocation beside its heap, like every display object.
#include "engine/core/DisplaySystem/kABCRenderer.h"
#include "kit/system/NiMemObject.h"

class kABCHeap;

class kNDLRenderer : public kABCRenderer, public NiMemObject {
 public:
  explicit kNDLRenderer(kABCHeap& heap) : m_pHeap(&heap) {}
  ~kNDLRenderer() override = default;

  kRendererParams getParams() override;
  kABCModelData* createModelData(const ktBuffer<u8, 16>&, const kTokenPath&) override { return nullptr; }
  kABCModelData* createModelData(const kGeometryDesc&) override { return nullptr; }
  void destroyModelData(kABCModelData& data) override { delete &data; }
  kABCTextureData* createTextureData(const ktBuffer<u8, 16>&, const kTokenPath&) override { return nullptr; }
  void destroyTextureData(kABCTextureData& data) override { delete &data; }
  kABCModel* createModel(kABCModelData&) override { return nullptr; }
  void destroyModel(kABCModel& model) override { delete &model; }
  kABCGeometryGroup* createGeometryGroup(kABCModel&, const kGeometryMask&) override { return nullptr; }
  void destroyGeometryGroup(kABCGeometryGroup& group) override { delete &group; }
  kABCLight* createLight(const kLightDesc&) override { return nullptr; }
  void destroyLight(kABCLight& light) override { delete &light; }
  kABCShadowMap* createShadowMap(const kShadowMapDesc&) override { return nullptr; }
  void destroyShadowMap(kABCShadowMap& map) override { delete &map; }
  kABCProjectedShadow* createProjectedShadow(keShadowQuality) override { return nullptr; }
  void destroyProjectedShadow(kABCProjectedShadow& shadow) override { delete &shadow; }
  kABCWater* createWater() override { return nullptr; }
  void destroyWater(kABCWater& water) override { delete &water; }
  kABCScreenTexture* createScreenTexture(kABCTextureData&) override { return nullptr; }
  void destroyScreenTexture(kABCScreenTexture& texture) override { delete &texture; }
  kABCOccluder* createOccluder(const kSphere&) override { return nullptr; }
  void destroyOccluder(kABCOccluder&) override {}

  void startFrame() override;
  void endFrame() override;
  void startRender(const kCameraParams& camera, u32 clearFlags, u32 renderFlags) override;
  void endRender() override;
  void suspendUsage() override { ++m_suspendCount; }
  void resumeUsage() override { --m_suspendCount; }
  void flushCache() override {}
  void releaseHardware() override {}
  void obtainHardware() override {}
  void invalidateAllMaterials() override {}
  void timeToVBlank(float&) override {}
  void renderModel(kABCModel&, bool) override {}
  void renderScreenTexture(kABCScreenTexture&) override {}
  void renderFog(const kColour&, float, float, float, bool) override {}

  void debugLine(const kVectorF3&, const kVectorF3&, const kColour&) override {}
  void debugLines(const ktBuffer<kVectorF2, 16>&, const kColour&) override {}
  void debugTriangle(const kVectorF3&, const kVectorF3&, const kVectorF3&, const kColour&) override {}
  void debugSphere(const kVectorF3&, float, const kColour&) override {}
  void debugEllipsoid(const kVectorF3&, const kVectorF3&, const kQuatF4&, const kColour&) override {}
  void debugTriangleList(const kVectorF3&, const ktBuffer<kVectorPF3, 16>&, const ktBuffer<kTriangleI3, 16>&,
                         const kQuatF4&, const kColour&, float) override {}
  void debugTriangleList(const kVectorF3&, const ktBuffer<kVectorPF3, 16>&,
                         const ktBuffer<kTriangleI3NormalF3, 16>&, const kQuatF4&, const kColour&, float) override {}
  void debugBox(const kVectorF3&, float, const kQuatF4&, const kColour&) override {}
  void debugRectangle(const kVectorF3&, const kVectorF3&, const kQuatF4&, const kColour&) override {}
  void debugDisc(const kVectorF3&, float, float, const kQuatF4&, const kColour&) override {}
  void debugFrustum(const kFrustum&, const kColour&) override {}
  void debugTransform(const kTransform&, float) override {}
  void renderDebug(const kCameraParams&) override {}
  void renderErrorText(const kString& text, s32 x, s32 y, const kColour& colour) override;

  void setBloomParams(const kBloomParams&) override {}
  void renderBloomed() override {}
  void startShadowMapRender(kABCLight&, const kCameraParams&, keShadowFace, u32) override {}
  void endShadowMapRender() override {}
  void blurShadowMapFace(kABCLight&, keShadowFace) override {}
  void startProjectedShadowRender(kABCProjectedShadow&, const kCameraParams&, const kSphere&, float) override {}
  void endProjectedShadowRender() override {}
  void startProjectedShadowApply(kABCProjectedShadow&, const kCameraParams&) override {}
  void endProjectedShadowApply() override {}
  void startWaterReflectionCapture(kABCWater&, const kCameraParams&, u32, u32) override {}
  void endWaterReflectionCapture() override {}
  void startWaterRefractionCapture(kABCWater&, const kCameraParams&, u32, u32) override {}
  void endWaterRefractionCapture() override {}
  void renderWater(kABCWater&) override {}
  void setOcclusionHandle(const kOcclusionHandle&) override {}
  void startCubeFaceCapture(u32, const kCameraParams&, kCameraParams&, u32) override {}
  void endCubeFaceCapture(const kTokenPath&) override {}
  void enableEffects(u32 mask) override { m_enabledEffects |= mask; }
  void disableEffects(u32 mask) override { m_enabledEffects &= ~mask; }
  void setRenderLimits(float, u32, const kColour&, const kColour&) override {}

  u32 getFrameCount() const { return m_frames; }
  u32 getEnabledEffects() const { return m_enabledEffects; }
  s32 getSuspendCount() const { return m_suspendCount; }
  kABCHeap& getHeap() const { return *m_pHeap; }

 private:
  kABCHeap* m_pHeap;
  u32 m_frames = 0;
  u32 m_enabledEffects = 0;
  s32 m_suspendCount = 0;
  bool m_inFrame = false;
  kString m_lastErrorText;
};
