#pragma once
// The console's display renderer: the engine's renderer back end and, at the same time, the
// kit's active console renderer. It sets up the video mode, pushes cleared frames through the
// kit at start-up and runs the kit's frame cycle; model and texture assets become display
// data here, with their render properties pooled and their textures registered by path.
// While glow bloom is active a scene is drawn offscreen and reaches the back buffer through
// renderBloomed; projected shadows, screen textures and debug lines draw through the same
// full-screen quad and kit passes. Made by the kit's allocation beside its heap, like every
// display object.
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/DisplaySystem/kABCRenderer.h"
#include "engine/core/DisplaySystem/kBloomParams.h"
#include "engine/core/DisplaySystem/kNDLDebug.h"
#include "engine/core/StandardLibrary/ktAutoPtr.h"
#include "kit/main/NiTexturingProperty.h"
#include "kit/renderer/NiScreenElements.h"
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
class kNDLRendererProjectedShadow;
class kNDLRendererWiiBloom;
class kNDLTextureData;
class NiMaterial;
class NiTexture;
struct OSFontHeader;

// Integer Gaussian weights of a seven-tap symmetric kernel whose taps sum to total: weights[0]
// is the centre, weights[1..3] the taps at distance 1 to 3 on each side. A sigma of 0 or less
// puts the whole total on the centre.
void generateWeights7x7(int* weights, int total, float sigma);
// Draws text in the console font within a title-safe area of a tenth on each side; words that
// would cross the right limit move to the next line.
void DrawString(u32 x, u32 y, const char* text, OSFontHeader* font, s32 screenWidth, s32 screenHeight);
// One glyph cell of the font's sheet at (x, y).
void DrawCell(int x, int y, int cellX, int cellY, OSFontHeader* font);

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
  void destroyModel(kABCModel& model) override;
  kABCGeometryGroup* createGeometryGroup(kABCModel& model, const kGeometryMask& mask) override;
  void destroyGeometryGroup(kABCGeometryGroup& group) override { delete &group; }
  kABCLight* createLight(const kLightDesc& desc) override;
  void destroyLight(kABCLight& light) override { delete &light; }
  kABCShadowMap* createShadowMap(const kShadowMapDesc&) override { return nullptr; }
  void destroyShadowMap(kABCShadowMap& map) override { delete &map; }
  kABCProjectedShadow* createProjectedShadow(keShadowQuality quality) override;
  void destroyProjectedShadow(kABCProjectedShadow& shadow) override;
  kABCWater* createWater() override { return nullptr; }
  void destroyWater(kABCWater& water) override { delete &water; }
  kABCScreenTexture* createScreenTexture(kABCTextureData& texture) override;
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
  void renderScreenTexture(kABCScreenTexture& texture) override;
  // The pool's fog for the rest of the pass (every state carries it); the copy into an
  // offscreen target needs an effect this console lacks, so it is never made.
  void renderFog(const kColour& colour, float depth, float nearDistance, float farDistance, bool copy) override;

  void debugLine(const kVectorF3&, const kVectorF3&, const kColour&) override {}
  void debugLines(const ktBuffer<kVectorF2, 16>& points, const kColour& colour) override {
    m_debug.debugLines(points, colour);
  }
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
  void renderDebug(const kCameraParams& camera) override;
  void renderErrorText(const kString& text, s32 x, s32 y, const kColour& colour) override;

  void setBloomParams(const kBloomParams& params) override { m_bloomParams = params; }
  void renderBloomed() override;
  void startShadowMapRender(kABCLight&, const kCameraParams&, keShadowFace, u32) override {}
  void endShadowMapRender() override {}
  void blurShadowMapFace(kABCLight&, keShadowFace) override {}
  void startProjectedShadowRender(kABCProjectedShadow& shadow, const kCameraParams& camera, const kSphere& bound,
                                   float darkness) override;
  void endProjectedShadowRender() override;
  void startProjectedShadowApply(kABCProjectedShadow& shadow, const kCameraParams& camera) override;
  void endProjectedShadowApply() override;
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
  static constexpr s32 OFFSCREEN_SLOTS = 4;

  // How a full-screen quad meets what is drawn: 0 replaces, 1 alpha-blends, anything else adds.
  enum keBlendMode : s32 { eBlendNone = 0, eBlendAlpha = 1, eBlendAdditive = 2 };
  // 1 filters bilinearly, anything else takes the nearest texel.
  enum keFilterMode : s32 { eFilterNearest = 0, eFilterBilinear = 1 };
  typedef void (kNDLRenderer::*tModelHandler)(kNDLModel&);

  // The pass start proper; a given target is bound as it is and redirects nothing.
  void startRenderInternal(const kCameraParams& camera, u32 clearFlags, u32 renderFlags, NiRenderTargetGroup* target,
                           NiMaterial* material);
  // Model handlers: the normal pass queues, a projected-shadow render pass draws the model
  // flat into the shadow's texture, an apply pass makes it a receiver.
  void renderProjectedShadowModel(kNDLModel& model);
  void applyProjectedShadowModel(kNDLModel& model);
  void setModelHandler(tModelHandler handler) { m_modelHandler = handler; }
  // Draws a state leader as the normal pass does: alone, or its sharing chain as one batch.
  void renderStateLeader(kNDLGeometry& geometry);
  // The same with the leader's current property state and no lights or projected textures.
  void drawFlat(kNDLGeometry& leader);

  // ---- render targets ----
  void createRenderTargets();
  void copyRenderTargetGroup(kNDLRenderTargetGroup* source, kNDLRenderTargetGroup* destination);
  kNDLRenderTargetGroup* getOffscreenGroup(s32 slot) const {
    return slot >= 0 && slot < OFFSCREEN_SLOTS ? m_offscreen[slot].get() : nullptr;
  }
  // The group a pass draws into: the back buffer's at index -1, else the offscreen slot's.
  kNDLRenderTargetGroup* getCurrentTargetGroup() const;
  s32 getCurrentTargetIndex() const { return m_currentTarget; }
  bool isGlowRedirected() const { return m_glowRedirect; }
  bool isGlowPending() const { return m_glowPending; }

  // ---- full-screen quads and blurs ----
  void setupScreenQuad();
  void renderFullscreenQuad(NiTexture* texture, NiMaterial* material, keBlendMode blend, keFilterMode filter,
                            bool useViewport, const kViewport& viewport);
  void renderFullscreenQuad(NiTexture* first, NiTexture* second, NiMaterial* material, keBlendMode blend,
                            keFilterMode firstFilter, keFilterMode secondFilter, bool useViewport,
                            const kViewport& viewport);
  void renderFullscreenQuad(NiTexturingProperty* texturing, NiMaterial* material, keBlendMode blend, bool useViewport,
                            const kViewport& viewport);
  // Seven-tap separable blur; the image ends in the source. The last three are not used.
  void gaussBlurTexture(NiTexture* source, NiRenderTargetGroup* sourceTarget, NiTexture* scratch,
                        NiRenderTargetGroup* scratchTarget, float strength, keFilterMode filter, u32 count,
                        const NiColor& colour);
  // Two bilinear copies through the scratch texture, leaving a border of radius texels.
  void blurTexture(NiTexture* source, NiRenderTargetGroup* sourceTarget, NiTexture* scratch,
                   NiRenderTargetGroup* scratchTarget, u32 radius);
  // The weights total of a blur strength: a negative or non-finite strength counts as 0.
  static s32 blurTotal(float strength);
  NiScreenElements* getScreenQuad() const { return m_spScreenQuad; }
  NiTexturingProperty* getBlurKernel() const { return m_spBlurKernel; }
  NiMaterial* getStandardMaterial() const { return m_pStandardMaterial; }
  const kBloomParams& getBloomParams() const { return m_bloomParams; }
  kNDLRendererWiiBloom* getWiiBloom() const { return m_pWiiBloom; }
  kNDLRendererProjectedShadow* getProjectedShadowInstance() const { return m_pProjectedShadow; }
  bool isInProjectedShadowPass() const { return m_inShadowPass; }

  // ---- debug drawing and text ----
  void renderLines(const ktBuffer<kVectorF2, 16>& points, const kColour& colour);
  void renderText(const char* text, u32 x, u32 y, const kColour& colour);
  kNDLDebug& getDebug() { return m_debug; }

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
 public:
  // Binds the geometry's placement, states and skin onto its shared kit geometry.
  void prepareGeometryForDraw(kNDLGeometry& geometry) { prepareGeometry(geometry); }
  // Draws a strips or shape geometry with the kit's current states.
  void drawKitGeometry(NiTriBasedGeom* geometry) { drawGeometry(geometry); }
  // Makes the geometry's states current, then draws it.
  void renderGeometry(kNDLGeometry& geometry);

 private:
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
  bool m_glowRedirect = false;
  bool m_shaderBloomRedirect = false;
  bool m_copyRedirect = false;
  bool m_inShadowPass = false;
  void* m_pFontBuffer = nullptr;
  kString m_lastErrorText;
  kBloomParams m_bloomParams;
  NiMaterial* m_pStandardMaterial = nullptr;
  NiMaterial* m_pCurrentMaterial = nullptr;
  tModelHandler m_modelHandler = &kNDLRenderer::queueModel;
  ktAutoPtr<kNDLRenderTargetGroup> m_offscreen[OFFSCREEN_SLOTS];
  s32 m_currentTarget = -1;
  s32 m_previousTarget = -1;
  kNDLRendererWiiBloom* m_pWiiBloom = nullptr;
  kNDLRendererProjectedShadow* m_pProjectedShadow = nullptr;
  NiScreenElementsPtr m_spScreenQuad;
  NiTexturingPropertyPtr m_spScreenQuadTexturing;
  NiAlphaPropertyPtr m_spScreenQuadAlpha;
  NiTexturingPropertyPtr m_spBlurKernel;
  NiTexturingPropertyPtr m_spCopyTexturing;
  kNDLDebug m_debug;
};
