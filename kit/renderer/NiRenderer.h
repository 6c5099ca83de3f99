#pragma once
// The abstract renderer: the frame protocol and its guard states, the property and effect
// state of the geometry being drawn, and the operations a concrete renderer implements.
// Exactly one renderer is active at a time; kit objects that need one without being handed
// one read it here, and their destructors ask it to drop its data through the Remove services.
#include "kit/main/NiColor.h"
#include "kit/main/NiFrustum.h"
#include "kit/main/NiObject.h"
#include "kit/main/NiRect.h"
#include "kit/main/NiTArray.h"
#include "kit/renderer/Ni2DBuffer.h"
#include "kit/renderer/NiTexture.h"

class NiDepthStencilBuffer;
class NiDynamicEffect;
class NiDynamicEffectState;
class NiDynamicTexture;
class NiFragmentMaterial;
class NiGeometry;
class NiGeometryData;
class NiLines;
class NiMaterialDescriptor;
class NiMaterialProperty;
class NiPalette;
class NiParticles;
class NiPixelData;
class NiPixelFormat;
class NiPropertyState;
class NiRenderTargetGroup;
class NiRenderedCubeMap;
class NiRenderedTexture;
class NiScreenTexture;
class NiShader;
class NiSkinInstance;
class NiSkinPartition;
class NiSourceCubeMap;
class NiSourceTexture;
class NiTriShape;
class NiTriStrips;

class NiRenderer : public NiObject {
  NiDeclareRTTI;

 public:
  enum FrameState : u32 { FRAME_IDLE = 0, FRAME_DRAWING = 1, FRAME_READY_TO_DISPLAY = 3 };
  enum ClearFlags : u32 { CLEAR_BACKBUFFER = 1, CLEAR_STENCIL = 2, CLEAR_ZBUFFER = 4, CLEAR_ALL = 7 };

  // The first renderer constructed becomes the active one.
  NiRenderer();
  // Clears the active renderer, whichever it was.
  ~NiRenderer() override;

  virtual const char* GetDriverInfo() const = 0;
  virtual u32 GetFlags() const = 0;
  virtual void SetDepthClear(float depth) = 0;
  virtual float GetDepthClear() const = 0;
  virtual void SetBackgroundColor(const NiColor& color) = 0;
  virtual void SetBackgroundColor(const NiColorA& color) = 0;
  virtual void GetBackgroundColor(NiColorA& color) const = 0;
  virtual void SetStencilClear(unsigned int clear) = 0;
  virtual unsigned int GetStencilClear() const = 0;
  virtual bool ValidateRenderTargetGroup(NiRenderTargetGroup* group) = 0;
  virtual bool IsDepthBufferCompatible(Ni2DBuffer* buffer, NiDepthStencilBuffer* depth) = 0;
  virtual NiRenderTargetGroup* GetDefaultRenderTargetGroup() const = 0;
  virtual const NiRenderTargetGroup* GetCurrentRenderTargetGroup() const = 0;
  virtual NiDepthStencilBuffer* GetDefaultDepthStencilBuffer() const = 0;
  virtual Ni2DBuffer* GetDefaultBackBuffer() const = 0;
  virtual const NiPixelFormat* FindClosestPixelFormat(NiTexture::FormatPrefs& prefs) const = 0;
  // 32 depth bits and 8 stencil bits.
  virtual const NiPixelFormat* FindClosestDepthStencilFormat(const NiPixelFormat* front) const;
  virtual const NiPixelFormat* FindClosestDepthStencilFormat(const NiPixelFormat* front, unsigned int depthBits,
                                                             unsigned int stencilBits) const = 0;
  virtual unsigned int GetMaxBuffersPerRenderTargetGroup() const = 0;
  virtual bool GetIndependentBufferBitDepths() const = 0;
  virtual void UseLegacyPipelineAsDefaultMaterial() = 0;
  virtual bool PrecacheTexture(NiTexture* texture, bool pixelData, bool releasePixelData) = 0;
  virtual bool SetMipmapSkipLevel(unsigned int level) = 0;
  virtual unsigned int GetMipmapSkipLevel() const = 0;
  virtual bool PrecacheGeometry(NiGeometry*, unsigned int, unsigned int, unsigned int) { return false; }
  virtual void PurgeGeometryData(NiGeometryData* data) = 0;
  virtual void PurgeMaterial(NiMaterialProperty* material) = 0;
  virtual void PurgeEffect(NiDynamicEffect* effect) = 0;
  virtual void PurgeScreenTextureRendererData(NiScreenTexture* texture) = 0;
  virtual void PurgeSkinPartitionRendererData(NiSkinPartition* partition) = 0;
  virtual void PurgeSkinInstance(NiSkinInstance* skin) = 0;
  virtual bool PurgeTexture(NiTexture* texture) = 0;
  virtual bool PurgeAllTextures(bool purgeLocked) = 0;
  virtual NiPixelData* TakeScreenShot(const NiRect<unsigned int>* rect, const NiRenderTargetGroup* group) = 0;
  virtual bool FastCopy(const Ni2DBuffer* src, Ni2DBuffer* dest, const NiRect<unsigned int>* srcRect,
                        unsigned int destX, unsigned int destY) = 0;
  virtual bool Copy(const Ni2DBuffer* src, Ni2DBuffer* dest, const NiRect<unsigned int>* srcRect,
                    const NiRect<unsigned int>* destRect, Ni2DBuffer::CopyFilterPreference filter) = 0;
  virtual bool GetLeftRightSwap() const = 0;
  virtual bool SetLeftRightSwap(bool swap) = 0;
  virtual float GetMaxFogValue() const = 0;
  virtual void SetMaxFogValue(float fog) = 0;
  virtual NiShader* GetErrorShader() const { return nullptr; }
  virtual void SetErrorShader(NiShader*) {}
  virtual bool PreloadTexture(NiTexture*) { return true; }
  virtual bool CreateSourceTextureRendererData(NiSourceTexture* texture) = 0;
  virtual bool CreateRenderedTextureRendererData(NiRenderedTexture* texture,
                                                 Ni2DBuffer::MultiSamplePreference msaa) = 0;
  virtual bool CreateSourceCubeMapRendererData(NiSourceCubeMap* cubeMap) = 0;
  virtual bool CreateRenderedCubeMapRendererData(NiRenderedCubeMap* cubeMap) = 0;
  virtual bool CreateDynamicTextureRendererData(NiDynamicTexture* texture) = 0;
  virtual void CreatePaletteRendererData(NiPalette* palette) = 0;
  virtual bool CreateDepthStencilRendererData(NiDepthStencilBuffer* buffer, const NiPixelFormat* format,
                                              Ni2DBuffer::MultiSamplePreference msaa) = 0;
  virtual void* LockDynamicTexture(const NiTexture::RendererData* data, int& pitch) = 0;
  virtual bool UnLockDynamicTexture(const NiTexture::RendererData* data) = 0;
  virtual NiShader* GetFragmentShader(NiMaterialDescriptor* descriptor) = 0;
  virtual void SetDefaultProgramCache(NiFragmentMaterial*) {}
  virtual void SetDefaultProgramCache(NiFragmentMaterial* material, bool autoWriteToDisk, bool writeDebugFile,
                                      bool loadOnly, bool locked, const char* workingDir) = 0;
  virtual void Do_LockRenderer() {}
  virtual void Do_UnlockRenderer() {}
  virtual bool Do_BeginFrame() = 0;
  virtual bool Do_EndFrame() = 0;
  virtual bool Do_DisplayFrame() = 0;
  virtual void Do_ClearBuffer(const NiRect<float>* rect, unsigned int mode) = 0;
  virtual void Do_SetCameraData(const NiPoint3& location, const NiPoint3& direction, const NiPoint3& up,
                                const NiPoint3& right, const NiFrustum& frustum, const NiRect<float>& viewport,
                                float a, float b) = 0;
  virtual void Do_SetScreenSpaceCameraData(const NiRect<float>* viewport) = 0;
  virtual bool Do_BeginUsingRenderTargetGroup(NiRenderTargetGroup* group, unsigned int mode) = 0;
  virtual void Do_ResolveRenderTargetGroup(unsigned int mode) = 0;
  virtual bool Do_EndUsingRenderTargetGroup() = 0;
  virtual void Do_BeginBatch(NiPropertyState* properties, NiDynamicEffectState* effects) {
    m_pkCurrentPropertyState = properties;
    m_pkCurrentEffectState = effects;
  }
  virtual void Do_EndBatch() {}
  // Takes the shape's states, then draws it inside a frame with a group in use.
  virtual void Do_BatchRenderShape(NiTriShape* shape);
  virtual void Do_BatchRenderStrips(NiTriStrips* strips);
  virtual void Do_RenderShape(NiTriShape* shape) = 0;
  virtual void Do_RenderTristrips(NiTriStrips* strips) = 0;
  virtual void Do_RenderPoints(NiParticles* particles) = 0;
  virtual void Do_RenderLines(NiLines* lines) = 0;
  virtual void Do_RenderScreenTexture(NiScreenTexture* texture) = 0;

  // The frame protocol: each call runs its Do_ operation only in the state it belongs to and
  // is ignored otherwise. The results say whether the operation ran and succeeded.
  bool BeginFrame();
  bool EndFrame();
  bool DisplayFrame();
  bool BeginUsingRenderTargetGroup(NiRenderTargetGroup* group, unsigned int clearMode);
  bool BeginUsingDefaultRenderTargetGroup(unsigned int clearMode);
  bool EndUsingRenderTargetGroup();
  bool ClearBuffer(const NiRect<float>* rect, unsigned int clearMode);
  bool SetCameraData(const NiPoint3& location, const NiPoint3& direction, const NiPoint3& up, const NiPoint3& right,
                     const NiFrustum& frustum, const NiRect<float>& viewport, float a = 0.0f, float b = 1.0f);
  bool SetScreenSpaceCameraData(const NiRect<float>* viewport = nullptr);
  bool RenderShape(NiTriShape* shape);
  bool RenderTristrips(NiTriStrips* strips);
  bool RenderLines(NiLines* lines);

  FrameState GetFrameState() const { return m_eFrameState; }
  u32 GetFrameCount() const { return m_uiFrameCount; }
  bool IsRenderTargetGroupActive() const { return m_bRenderTargetGroupActive; }
  NiPropertyState* GetCurrentPropertyState() const { return m_pkCurrentPropertyState; }
  NiDynamicEffectState* GetCurrentEffectState() const { return m_pkCurrentEffectState; }
  void SetCurrentPropertyState(NiPropertyState* state) { m_pkCurrentPropertyState = state; }
  void SetCurrentEffectState(NiDynamicEffectState* state) { m_pkCurrentEffectState = state; }

  // Removal services for kit destructors: no-ops without an active renderer.
  static void RemoveEffect(NiDynamicEffect* effect);
  static void RemoveGeometryData(NiGeometryData* data);
  static void RemoveMaterial(NiMaterialProperty* material);
  static void RemoveScreenTextureRendererData(NiScreenTexture* texture);
  static void RemoveSkinPartitionRendererData(NiSkinPartition* partition);
  static void RemoveSkinInstance(NiSkinInstance* skin);

  // Warnings produce no output in this system.
  static void Warning(const char* format, ...);
  static NiRenderer* GetRenderer() { return ms_pkRenderer; }
  static void _SDMShutdown() { ms_pkRenderer = nullptr; }

  // Deletes the maps both arrays hold and releases their storage.
  void DestroyMaps();

  static NiRenderer* ms_pkRenderer;
  static char ms_acErrorString[256];

 protected:
  // Texture maps the renderer owns; each is deleted through its virtual destructor.
  class OwnedMap {
   public:
    virtual ~OwnedMap() = default;
  };

  bool InsideFrame() const { return m_eFrameState == FRAME_DRAWING; }
  bool InsideGroup() const { return InsideFrame() && m_bRenderTargetGroupActive; }

  NiPropertyState* m_pkCurrentPropertyState = nullptr;
  NiDynamicEffectState* m_pkCurrentEffectState = nullptr;
  FrameState m_eFrameState = FRAME_IDLE;
  u32 m_uiFrameCount = 0;
  bool m_bRenderTargetGroupActive = false;
  NiTPrimitiveArray<OwnedMap*> m_kMapArray;
  NiTPrimitiveArray<OwnedMap*> m_kMapArray2;

  static bool ms_bNullTargetWarned;
};
