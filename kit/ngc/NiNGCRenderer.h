#pragma once
// The kit's renderer for the console's graphics processor (GX) and video interface (VI):
// video set-up, the two external frame buffers and the GPU's command FIFO, clears and camera
// data, the cached GPU render states, and the frame cycle that keeps the CPU at most two
// frames ahead of the GPU and never lets the GPU copy into the frame buffer on the screen.
#include "kit/main/NiLines.h"
#include "kit/main/NiProperty.h"
#include "kit/main/NiTriBasedGeom.h"
#include "kit/main/NiRect.h"
#include "kit/main/NiTArray.h"
#include "kit/ngc/NiNGCLightState.h"
#include "kit/ngc/NiNGCRenderStates.h"
#include "kit/ngc/NiNGCTexturePipeline.h"
#include "kit/renderer/NiRenderTargetGroup.h"
#include "kit/renderer/NiRenderer.h"
#include "platform/gx/gx.h"
#include "platform/mtx/mtx.h"
#include "platform/os/os.h"

class NiBltSource;
class NiNGCGeometryData;
class NiNGCRenderedTextureData;
class NiParticles;
class NiScreenTexture;

// A buffer the console renders into: the texture its frame-buffer copies go to, or none for
// the back buffer; its pixel format is its own copy.
class NiNGCRenderedTexture2DBufferRendererData : public Ni2DBuffer::RendererData {
 public:
  NiNGCRenderedTexture2DBufferRendererData(const NiPixelFormat& format, NiRenderedTexture* texture)
      : m_kPixelFormat(format), m_pkRenderedTexture(texture) {
    m_pkPixelFormat = &m_kPixelFormat;
  }

  NiPixelFormat m_kPixelFormat;
  NiRenderedTexture* m_pkRenderedTexture;
};

class NiNGCRenderer : public NiRenderer {
  NiDeclareRTTI;

 public:
  struct RenderQItem {
    void* m_pvFIFOBreakPoint;
    void* m_pvXFB;
  };
  // A ring of five queued frames; misuse stops the program.
  class RenderQueue {
   public:
    enum : u16 { SIZE = 5 };
    void EnQueue(const RenderQItem* item);
    void DeQueue();
    const RenderQItem& Front() const;
    u32 GetCount() const;
    bool IsEmpty() const { return m_usBack == SIZE; }
    void RemoveAll() {
      while (!IsEmpty()) DeQueue();
    }
    u16 m_usBack = SIZE;
    u16 m_usFront = 0;
    RenderQItem m_akItems[SIZE] = {};
  };
  enum RenderAttribute { ATTR_NONE = 0, ATTR_INDEXED = 1, ATTR_DIRECT = 2 };

  NiNGCRenderer();
  ~NiNGCRenderer() override;

  // The active renderer when it is the console's, else null.
  static NiNGCRenderer* GetRenderer();

  void Initialize(u32 width, u32 height, const GXRenderModeObj* mode, bool initVI, bool black);
  u32 GetBackbufferWidth() const { return m_uiBackBufferWidth; }
  u32 GetBackbufferHeight() const { return m_uiBackBufferHeight; }
  u32 GetBackbufferBitsPerPixel() const { return m_pkRenderMode && m_pkRenderMode->aa ? 16 : 24; }
  bool SetUseWBuffer(bool on) { return !on; }
  // Writes a blit source's pixels straight into the EFB from (x, y) on: the rectangle's part of
  // the source, or without one every column and row but the last, clipped to the source and
  // the EFB.
  void ImageBlt(NiBltSource* source, const NiRect<unsigned int>* rect, u32 x, u32 y);
  bool GetTextureMemoryStats(u32&, u32&) { return false; }
  bool GetTextureStats(u32&, u32&, u32&, u32&, u32&, u32&) { return false; }
  u32 GetTextureManagerStatus() { return 0; }
  void PurgeEffect(const NiDynamicEffect* effect);
  void UseClipPlanes(NiPlane**, u32, u32, u32) {}
  bool CreateBltSourceRendererData(NiBltSource* source);
  void BeginBatch(NiPropertyState* properties, NiDynamicEffectState* effects);
  void EndBatch() { m_bBatchActive = false; }
  void RestoreStates();

  // The video render mode in use, or null.
  const GXRenderModeObj* GetRenderMode() const { return m_pkRenderMode; }

  // ---- NiRenderer ----
  const char* GetDriverInfo() const override { return nullptr; }
  u32 GetFlags() const override { return m_uiRendererFlags; }
  void SetDepthClear(float depth) override;
  float GetDepthClear() const override { return 0.0f; }
  void SetBackgroundColor(const NiColor& color) override;
  void SetBackgroundColor(const NiColorA& color) override;
  void GetBackgroundColor(NiColorA& color) const override;
  void SetStencilClear(unsigned int) override {}
  unsigned int GetStencilClear() const override { return 0; }
  bool ValidateRenderTargetGroup(NiRenderTargetGroup*) override { return true; }
  bool IsDepthBufferCompatible(Ni2DBuffer*, NiDepthStencilBuffer*) override { return false; }
  NiRenderTargetGroup* GetDefaultRenderTargetGroup() const override { return m_spDefaultRenderTargetGroup; }
  const NiRenderTargetGroup* GetCurrentRenderTargetGroup() const override { return m_pkCurrentRenderTargetGroup; }
  NiDepthStencilBuffer* GetDefaultDepthStencilBuffer() const override { return nullptr; }
  Ni2DBuffer* GetDefaultBackBuffer() const override;
  const NiPixelFormat* FindClosestPixelFormat(NiTexture::FormatPrefs& prefs) const override;
  using NiRenderer::FindClosestDepthStencilFormat;
  const NiPixelFormat* FindClosestDepthStencilFormat(const NiPixelFormat*, unsigned int, unsigned int) const override {
    return nullptr;
  }
  unsigned int GetMaxBuffersPerRenderTargetGroup() const override { return 1; }
  bool GetIndependentBufferBitDepths() const override { return true; }
  void UseLegacyPipelineAsDefaultMaterial() override {}
  bool PrecacheTexture(NiTexture*, bool, bool) override { return false; }
  bool SetMipmapSkipLevel(unsigned int) override { return false; }
  unsigned int GetMipmapSkipLevel() const override { return 0; }
  void PurgeGeometryData(NiGeometryData* data) override;
  void PurgeMaterial(NiMaterialProperty*) override {}
  void PurgeEffect(NiDynamicEffect*) override {}
  void PurgeScreenTextureRendererData(NiScreenTexture*) override {}
  void PurgeSkinPartitionRendererData(NiSkinPartition*) override {}
  // Hands the deformed arrays to the deferred list; the next draw deforms into new ones.
  void PurgeSkinInstance(NiSkinInstance* skin) override;
  bool PurgeTexture(NiTexture*) override { return false; }
  bool PurgeAllTextures(bool) override { return false; }
  NiPixelData* TakeScreenShot(const NiRect<unsigned int>*, const NiRenderTargetGroup*) override { return nullptr; }
  // The EFB pixels of an inclusive rectangle as RGBA32, each side rounded up to a multiple of
  // 4; the caller owns them. Null for no rectangle or an inverted one.
  NiPixelData* TakeScreenShot(const NiRect<unsigned int>* rect);
  bool FastCopy(const Ni2DBuffer*, Ni2DBuffer*, const NiRect<unsigned int>*, unsigned int, unsigned int) override {
    return false;
  }
  bool Copy(const Ni2DBuffer*, Ni2DBuffer*, const NiRect<unsigned int>*, const NiRect<unsigned int>*,
            Ni2DBuffer::CopyFilterPreference) override {
    return false;
  }
  bool GetLeftRightSwap() const override { return false; }
  bool SetLeftRightSwap(bool) override { return false; }
  float GetMaxFogValue() const override { return 1.0f; }
  void SetMaxFogValue(float) override {}
  bool CreateSourceTextureRendererData(NiSourceTexture* texture) override;
  // False for multisampling, or a texture of no size or larger than the frame buffer: its
  // copies would read outside it.
  bool CreateRenderedTextureRendererData(NiRenderedTexture* texture, Ni2DBuffer::MultiSamplePreference msaa) override;
  bool CreateSourceCubeMapRendererData(NiSourceCubeMap*) override { return true; }
  bool CreateRenderedCubeMapRendererData(NiRenderedCubeMap*) override { return false; }
  bool CreateDynamicTextureRendererData(NiDynamicTexture*) override { return false; }
  void CreatePaletteRendererData(NiPalette*) override {}
  bool CreateDepthStencilRendererData(NiDepthStencilBuffer*, const NiPixelFormat*,
                                      Ni2DBuffer::MultiSamplePreference) override {
    return false;
  }
  void* LockDynamicTexture(const NiTexture::RendererData*, int&) override { return nullptr; }
  bool UnLockDynamicTexture(const NiTexture::RendererData*) override { return false; }
  NiShader* GetFragmentShader(NiMaterialDescriptor*) override { return nullptr; }
  using NiRenderer::SetDefaultProgramCache;
  void SetDefaultProgramCache(NiFragmentMaterial*, bool, bool, bool, bool, const char*) override {}
  bool Do_BeginFrame() override;
  bool Do_EndFrame() override { return true; }
  bool Do_DisplayFrame() override;
  void Do_ClearBuffer(const NiRect<float>* rect, unsigned int mode) override;
  void Do_SetCameraData(const NiPoint3& location, const NiPoint3& direction, const NiPoint3& up, const NiPoint3& right,
                        const NiFrustum& frustum, const NiRect<float>& viewport, float, float) override;
  void Do_SetScreenSpaceCameraData(const NiRect<float>* viewport) override;
  bool Do_BeginUsingRenderTargetGroup(NiRenderTargetGroup* group, unsigned int mode) override;
  void Do_ResolveRenderTargetGroup(unsigned int) override;
  bool Do_EndUsingRenderTargetGroup() override;
  void Do_RenderShape(NiTriShape* shape) override { RenderTriBasedGeom(shape, true); }
  void Do_RenderTristrips(NiTriStrips* strips) override { RenderTriBasedGeom(strips, true); }
  void Do_BatchRenderShape(NiTriShape* shape) override;
  void Do_BatchRenderStrips(NiTriStrips* strips) override;
  void Do_RenderPoints(NiParticles* particles) override;
  void Do_RenderLines(NiLines* lines) override;
  // Rectangles clipped to the frame buffer; nothing without a base texture to draw.
  void Do_RenderScreenTexture(NiScreenTexture* texture) override;
  bool PrecacheGeometry(NiGeometry* geometry, unsigned int textureOffsetMask, unsigned int, unsigned int) override;

  // ---- Geometry drawing ----
  // How an indexed list's vertices are laid out.
  struct ListFormat {
    RenderAttribute position = ATTR_INDEXED;
    RenderAttribute normal = ATTR_INDEXED;
    RenderAttribute color = ATTR_NONE;
    RenderAttribute texture = ATTR_INDEXED;
    u32 textureSets = 0;
    GXVtxFmt format = GX_VTXFMT0;
    u32 VertexBytes() const;
  };
  // Draws one triangle geometry; states are applied only when asked (a batch applies them once).
  void RenderTriBasedGeom(NiTriBasedGeom* geometry, bool applyStates);
  void SetModelTransform(const NiTransform& world);
  void ConfigureVertexArrays(NiGeometryData* data, NiSkinInstance* skin, RenderAttribute& position,
                             RenderAttribute& normal, RenderAttribute& color, RenderAttribute& texture, bool& rebuild,
                             bool& formatChanged, GXVtxFmt& format, bool isNew);
  void UpdateTriShapeDisplayList(NiTriShapeData* data, const ListFormat& format, bool rebuild, bool formatChanged);
  void UpdateTristripsDisplayList(NiTriStripsData* data, const ListFormat& format, bool rebuild,
                                  bool formatChanged);
  void BuildTriStripLineList(const u16* strip, u16 length, const ListFormat& format);
  // ---- Precaching ----
  // Direct lists of the data's vertices; false (the renderer data left as it was) when the
  // list memory cannot be had.
  bool CreateTriShapeDisplayListDirect(NiTriShapeData* data, u32 textureOffsetMask);
  bool CreateTristripsDisplayListDirect(NiTriStripsData* data, u32 textureOffsetMask);
  static void ClearUnkeptData(NiTriBasedGeomData* data);

  static u32 CalculateDLLengthInBytes(bool direct, u16 vertices, u16 textureSets, bool normals, bool colors,
                                      bool textures, u8 compress);
  // The room an indexed list of the given vertices needs when split into that many commands.
  static u32 IndexedListLength(u32 vertices, u32 commands, const ListFormat& format);
  const NiPoint3& GetCameraModelLocation() const { return m_kCamModelLocation; }

  // ---- CPU skinning and tangent frames ----
  // This frame's deformed positions and normals (null when they cannot be had); the flags are
  // set when they were computed now.
  void DeformSkinInstance(NiGeometryData* data, NiSkinInstance* skin, NiPoint3*& positions, NiPoint3*& normals,
                          bool& positionsChanged, bool& normalsChanged);
  // True when the draw sends normal-binormal-tangent triples, which normals then points to.
  bool UpdateDynamicNormals(NiGeometryData* data, NiPoint3* positions, NiPoint3*& normals, bool skinned,
                            bool& formatChanged, bool& normalsChanged);
  static void CalculateNBTArray(NiPoint3* nbt, NiGeometryData* data, u32 textureSet);
  static void FindNBT(NiPoint3* nbt, u32 first, NiPoint3 p0, NiPoint3 p1, NiPoint3 p2, NiPoint3 n0, NiPoint3 n1,
                      NiPoint3 n2, NiPoint2 t0, NiPoint2 t1, NiPoint2 t2);
  CMtxPtr GetModelViewMatrix() const { return m_kModelViewMatrix; }

  // ---- Frame cycle (interrupt callbacks are static) ----
  // Deletes purged geometry data no queued frame can read any more; all of it when forced.
  static void DeferredFree(bool force);
  // Hands geometry data over for deletion: at once when its last use is three or more frames
  // back, else after the frame cycle has passed it.
  static void DeferGeometryData(NiNGCGeometryData* data);
  // Frees an array of the kit's allocator once no queued frame can read it; frees the
  // deferred arrays old enough (every one when forced).
  static void DeferArray(void* array);
  static void FreeDeferredArrays(bool force);
  static void BPCallback();
  static void VIPreCallback(u32 retraceCount);
  static void VIPostCallback(u32 retraceCount);

  // State access for drawing and tests.
  NiNGCAlphaState* GetAlphaState() const { return m_pkAlphaState; }
  NiNGCDitherState* GetDitherState() const { return m_pkDitherState; }
  NiNGCFogState* GetFogState() const { return m_pkFogState; }
  NiNGCLightState* GetLightState() const { return m_pkLightState; }
  NiNGCStencilState* GetStencilState() const { return m_pkStencilState; }
  NiNGCZBufferState* GetZBufferState() const { return m_pkZBufferState; }
  NiNGCTexturePipeline* GetTexturePipeline() const { return m_pkTexturePipeline; }
  // Whether glow maps get a stage.
  bool GetTexturePipelineFlag() const { return m_bTexturePipelineFlag; }
  void SetTexturePipelineFlag(bool on) { m_bTexturePipelineFlag = on; }
  const NiPropertyState& GetScreenPropertyState() const { return m_kScreenPropertyState; }
  void SetPreserveEFBOnCopy(bool preserve) { m_bPreserveEFBOnCopy = preserve; }
  bool GetClearEnabled() const { return m_bClearEnabled; }
  const u8* GetBackgroundBytes() const { return m_aucBackgroundColor; }
  u32 GetDepthClearValue() const { return m_uiDepthClear; }
  u32 GetXFBLines() const { return m_uiXFBLines; }
  CMtxPtr GetViewMatrix() const { return m_kViewMatrix; }
  const NiPoint3& GetCameraWorldLocation() const { return m_kCamWorldLocation; }
  u8 GetPositionQuantShift() const { return m_ucPositionQuantShift; }

  static constexpr u32 ms_uiFIFOSize = 0x40000;
  static constexpr u32 ms_uiMaxQueuedFrames = 2;
  static const GXAttr ms_aeTextureAttrs[8];

  static RenderQueue ms_kRenderQueue;
  static OSThreadQueue ms_WaitingOSThreads;
  static void* ms_pvFIFO;
  static void* ms_pvFB0Addr;
  static void* ms_pvFB1Addr;
  static void* ms_pvFBCopy;
  static void* ms_pvFBDisplay;
  static bool ms_bEFBDestAlpha;
  static bool ms_bRenderBPSet;
  static bool ms_bRenderBPWait;
  static bool ms_bRenderBPGo;
  static u16 ms_usNewToken;
  static u16 ms_usLastToken;
  static u32 ms_uiFrameID;
  static NiTPrimitiveArray<NiNGCGeometryData*>* ms_pkPurgedGeometry;
  static bool ms_turnOffBlackScreen;

 private:
  void InitToDefault();
  NiNGCGeometryData* AttachRendererData(NiGeometryData* data, bool& isNew);
  void LoadModelView();
  void ApplyStates(NiGeometry* geometry, bool colors, bool normals, u32 textureSets);
  static void EmitIndex(u16 index, const ListFormat& format);
  static void EmitTriangles(const u16* triangles, u32 count, bool wireframe, const ListFormat& format);
  // Picks the list buffer to build in; false when nothing is to be built (up to date, or the
  // old list was copied for a new vertex format).
  bool PrepareListBuffer(NiNGCGeometryData* rd, bool rebuild, bool formatChanged, u32 lists,
                         const ListFormat& format, u8 listCode, bool& build);
  void EnsureListMemory(NiNGCGeometryData* rd, u32 lists, const u32* lengths);
  static void CallLists(const NiNGCGeometryData* rd, u32 buffer, u32 lists);
  void SetCopyClear() const;
  // The size drawing refers to: the texture's while rendering to one, else the back buffer's.
  void GetTargetSize(u32& width, u32& height) const;
  // Clears the frame-buffer region of the texture being rendered to.
  void ClearTextureTarget();
  // A zero-sized display copy that clears the copy source.
  void ClearCopy();

  NiNGCAlphaState* m_pkAlphaState;
  NiNGCDitherState* m_pkDitherState;
  NiNGCFogState* m_pkFogState;
  NiNGCLightState* m_pkLightState;
  NiNGCStencilState* m_pkStencilState;
  NiNGCTexturePipeline* m_pkTexturePipeline;
  NiNGCZBufferState* m_pkZBufferState;
  bool m_bWireframe;
  bool m_bBatchActive;
  NiPropertyState m_kScreenPropertyState;
  NiAlphaPropertyPtr m_spScreenAlpha;
  Mtx m_kModelViewMatrix;
  u8 m_aucBackgroundColor[4];
  u32 m_uiDepthClear;
  NiPoint3 m_kCamWorldUp, m_kCamWorldRight, m_kCamModelUp, m_kCamModelRight;
  Mtx m_kViewMatrix;
  f32 m_fFarPlane, m_fNearPlane;
  f32 m_fFrustumLeft, m_fFrustumRight, m_fFrustumTop, m_fFrustumBottom;
  bool m_bOrtho;
  u32 m_uiBackBufferWidth, m_uiBackBufferHeight;
  f32 m_fViewportLeft = 0.0f, m_fViewportWidth = 0.0f, m_fViewportTop = 0.0f, m_fViewportHeight = 0.0f;
  NiNGCRenderedTextureData* m_pkTargetTextureData;
  NiPoint3 m_kCamModelLocation, m_kCamWorldLocation;
  const GXRenderModeObj* m_pkRenderMode;
  u32 m_uiXFBLines;
  alignas(32) u8 m_acClearCopyScratch[1280];
  bool m_bPreserveEFBOnCopy;
  bool m_bClearEnabled;
  bool m_bTexturePipelineFlag;
  u32 m_uiRendererFlags;
  u8 m_ucPositionQuantShift;
  NiRenderTargetGroupPtr m_spDefaultRenderTargetGroup;
  NiRenderTargetGroup* m_pkCurrentRenderTargetGroup;
  void* m_pvScreenShotWork;
  u32 m_uiXFBSize = 0;
};
