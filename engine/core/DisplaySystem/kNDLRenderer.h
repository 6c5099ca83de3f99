#pragma once
// The console's display renderer: the engine's renderer back end and, at the same time, the
// kit's active console renderer. It sets up the video mode, pushes cleared frames through the
// kit at start-up and runs the kit's frame cycle; model and texture assets become display
// data here, with their render properties pooled and their textures registered by path.
// Models, geometry groups, render passes, glow bloom, projected shadows, screen textures and
// debug drawing come later: their operations answer none or do nothing, and error texts are
// reported once each time the text shown changes, so a run still shows what the player would
// read. Made by the kit's allocation beside its heap, like every display object.
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/DisplaySystem/kABCRenderer.h"
#include "engine/core/Math/kFrustum.h"
#include "engine/core/DisplaySystem/kNDLPropertyPool.h"
#include "engine/core/DisplaySystem/kNDLTexturePalette.h"
#include "kit/ngc/NiNGCRenderer.h"

class kABCHeap;
class kNDLGeometry;
class kNDLModel;
class kNDLModelData;
class kNDLRenderQueue;
class kNDLRenderTargetGroup;
class kNDLTextureData;

class kNDLRenderer : public kABCRenderer, public NiNGCRenderer {
 public:
  // Effect bits.
  enum : u32 { eEffectProjectedShadows = 0x08, eEffectShadowBlur = 0x10, eEffectGlowBloom = 0x40 };
  static constexpr u32 BACK_BUFFER_WIDTH = 640;
  static constexpr u32 BACK_BUFFER_HEIGHT = 480;
  // Cleared frames pushed at start-up, and by a cache flush.
  static constexpr u32 STARTUP_FRAMES = 3;
  static constexpr u32 FLUSH_FRAMES = 5;
  // Retraces waited out after a video-mode switch.
  static constexpr u32 MODE_SWITCH_RETRACES = 100;
  // The video output grows by up to this many pixels on each side.
  static constexpr u16 MAX_WIDENING = 15;

  // Sets up the video mode and the kit renderer; engine objects it makes come from the heap.
  explicit kNDLRenderer(kABCHeap& heap);
  ~kNDLRenderer() override;

  kRendererParams getParams() override;
  kABCModelData* createModelData(const ktBuffer<u8, 16>& bytes, const kTokenPath& path) override;
  kABCModelData* createModelData(const kGeometryDesc& desc) override;
  void destroyModelData(kABCModelData& data) override { delete &data; }
  kABCTextureData* createTextureData(const ktBuffer<u8, 16>& bytes, const kTokenPath& path) override;
  void destroyTextureData(kABCTextureData& data) override;
  // Model data and models of another back end give none.
  kABCModel* createModel(kABCModelData& data) override;
  void destroyModel(kABCModel& model) override { delete &model; }
  kABCGeometryGroup* createGeometryGroup(kABCModel& model, const kGeometryMask& mask) override;
  void destroyGeometryGroup(kABCGeometryGroup& group) override { delete &group; }
  kABCLight* createLight(const kLightDesc& desc) override;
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
  void suspendUsage() override;
  void resumeUsage() override;
  void flushCache() override;
  void releaseHardware() override {}
  void obtainHardware() override {}
  void invalidateAllMaterials() override {}
  void timeToVBlank(float&) override {}
  // Queues the model's geometries in the current pass; other back ends' models are ignored.
  void renderModel(kABCModel& model, bool whollyInside) override;
  void renderScreenTexture(kABCScreenTexture&) override {}
  // The pool's fog for the rest of the pass (every state carries it); the copy into an
  // offscreen target needs an effect this console lacks, so it is never made.
  void renderFog(const kColour& colour, float depth, float nearDistance, float farDistance, bool copy) override;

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

  // ---- the kit's frame steps ----
  bool Do_BeginFrame() override { return NiNGCRenderer::Do_BeginFrame(); }
  bool Do_EndFrame() override { return NiNGCRenderer::Do_EndFrame(); }
  bool Do_DisplayFrame() override { return NiNGCRenderer::Do_DisplayFrame(); }

  // Render flags of a pass.
  enum : u32 {
    eRenderOcclusion = 0x01,
    eRenderShadowMapFeatures = 0x04,
    eRenderCollectGlow = 0x08,
    eRenderLeftRightSwap = 0x10,
    eRenderReserved = 0x80,
    eRenderSkip = 0x100,
    eRenderNoPostEffects = 0x800,
  };
  // Room the glow list takes at the start of a glow-collecting pass.
  static constexpr s32 GLOW_LIST_RESERVE = 2048;

  // Clears the render flags whose instances are missing or whose effects are off.
  u32 filterStartRenderFlags(u32 flags) const;
  // The kit clear mask of a pass's clear flags; marks the frame as cleared as it goes.
  u32 toClearMask(u32 clearFlags);
  // Queues the state leaders of a model: an opaque leader alone (its chain draws as one
  // batch), a blended leader with every member of its chain by its own test.
  void queueModel(kNDLModel& model);
  // Whether the geometry's alpha property blends.
  static bool isBlended(const kNDLGeometry& geometry);
  // Binds a kit target group with the kit's begin/end protocol, or clears it when bound.
  void setRenderTarget(NiRenderTargetGroup* target, u32 clearMask);
  void setCamera(const kCameraParams& camera, bool leftRightSwap);
  const kCameraParams& getCamera() const { return m_camera; }
  const NiFrustum& getNiFrustum() const { return m_niFrustum; }
  u32 getRenderFlags() const { return m_renderFlags; }
  kNDLRenderQueue& getRenderQueue() const { return *m_pRenderQueue; }
  // The glowing geometry collected by the last glow-collecting pass.
  const ktArray<kNDLGeometry*>& getGlowList() const { return m_glowList; }

  // The kit's background colour (alpha 0).
  virtual void setClearColor(const kColour& colour);

  // The console render mode for the TV format, progressive setting, cable and scan mode;
  // modeSwitch is set when the video mode must change. None for an unknown TV format.
  static const GXRenderModeObj* getGXRenderMode(bool& modeSwitch);
  // The widened copy of the mode in use.
  static const GXRenderModeObj& getStretchedRenderMode() { return s_horizStretchedGXRenderMode; }

  u32 getSupportedFlags() const { return m_supportedEffects; }
  u32 getEffectFlags() const { return m_supportedEffects & m_enabledEffects; }
  u32 getBackBufferWidth() const { return BACK_BUFFER_WIDTH; }
  u32 getBackBufferHeight() const { return BACK_BUFFER_HEIGHT; }
  float getAspectRatio() const;
  // Frames ended since construction.
  u32 getFrameCount() const { return m_frameCounter; }
  u32 getEnabledEffects() const { return m_enabledEffects; }
  s32 getSuspendCount() const { return m_suspendCount; }
  kABCHeap& getHeap() const { return *m_pHeap; }
  kNDLPropertyPool& getPropertyPool() { return m_pool; }
  kNDLTexturePalette& getTexturePalette() const { return *m_spPalette; }
  kNDLRenderTargetGroup* getBackBufferGroup() const { return m_pBackBufferGroup; }
  // The console font's buffer, or null when it could not be had.
  const void* getFontBuffer() const { return m_pFontBuffer; }

 protected:
  // What the platform does when usage is suspended and resumed: nothing on this console.
  virtual void suspendUsagePlatform() {}
  virtual void resumeUsagePlatform() {}

 private:
  void construct();
  void destruct();
  // One frame through the kit that only clears the back buffer.
  void pushClearedFrame();
  void flushPlatform();
  // Binds the geometry's placement, states and skin onto its shared kit geometry.
  void prepareGeometry(kNDLGeometry& geometry);
  // Draws a strips or shape geometry with the kit's current states.
  void drawGeometry(NiTriBasedGeom* geometry);
  // Makes the geometry's states current, then draws it.
  void renderGeometry(kNDLGeometry& geometry);
  void drawList(ktArray<kNDLGeometry*>& list);
  template <class T>
  T* createData(const ktBuffer<u8, 16>& bytes, const kTokenPath& path);

  static GXRenderModeObj s_horizStretchedGXRenderMode;

  kABCHeap* m_pHeap;
  kNDLPropertyPool m_pool;
  NiPointer<kNDLTexturePalette> m_spPalette;
  kNDLRenderQueue* m_pRenderQueue = nullptr;
  kNDLRenderTargetGroup* m_pBackBufferGroup = nullptr;
  u32 m_supportedEffects = 0;
  u32 m_enabledEffects = 0;
  u32 m_frameCounter = 0;
  s32 m_suspendCount = 0;
  bool m_clearedThisFrame = false;
  u32 m_renderFlags = 0;
  kCameraParams m_camera;
  kFrustum m_frustum;
  NiFrustum m_niFrustum;
  ktArray<kNDLGeometry*> m_glowList;
  bool m_glowPending = false;
  void* m_pFontBuffer = nullptr;
  kString m_lastErrorText;
};
