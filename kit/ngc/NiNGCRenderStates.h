#pragma once
// The graphics processor's render states as the console renderer last sent them, one object
// per kind. Each SetState sends only what differs from its cache; RestoreState sends the
// cache again after foreign code (system menu, video player, debug drawing) used the GPU.
#include "kit/main/NiProperty.h"
#include "kit/system/NiMemObject.h"
#include "platform/gx/gx.h"

class NiNGCAlphaState : public NiMemObject {
 public:
  void SetState(const NiAlphaProperty* property);
  // Source-alpha blending with an always-passing alpha test, depth compared after texturing.
  void SetSrcAlphaInvSrcAlpha();
  void RestoreState();

  GXBlendFactor GetSrcBlend() const { return m_eSrcBlend; }
  GXBlendFactor GetDstBlend() const { return m_eDstBlend; }
  bool GetBlendEnabled() const { return m_bBlendEnabled; }

  // Indexed by the alpha property's blend function; values past the table read as the
  // property's defaults (source alpha, one minus source alpha).
  static const GXBlendFactor ms_map[11];
  static GXBlendFactor Map(u32 function, GXBlendFactor fallback) {
    return function < 11 ? ms_map[function] : fallback;
  }

 private:
  void Blend(GXBlendFactor src, GXBlendFactor dst);

  GXBlendFactor m_eSrcBlend = GX_BL_ONE;
  GXBlendFactor m_eDstBlend = GX_BL_ZERO;
  bool m_bBlendEnabled = false;
};

class NiNGCDitherState : public NiMemObject {
 public:
  void SetState(const NiDitherProperty* property);
  void SetDitherOff();
  void RestoreState();
  bool GetDither() const { return m_bDither; }

 private:
  bool m_bDither = false;
};

class NiNGCFogState : public NiMemObject {
 public:
  // Linear fog between the camera's near and far distances (or the property's own range).
  void SetState(const NiFogProperty* property, f32 nearValue, f32 farValue);
  void SetFogOff();
  void RestoreState();
  bool GetFogOn() const { return m_bFogOn; }
  f32 GetStart() const { return m_fStart; }
  f32 GetEnd() const { return m_fEnd; }

 private:
  void Send(GXFogType type) const;

  f32 m_fNear = 0.0f;
  f32 m_fFar = 0.0f;
  f32 m_fEnd = 0.0f;
  f32 m_fDepth = 0.0f;
  f32 m_fStart = 0.0f;
  u8 m_aucColor[4] = {0, 0, 0, 0};
  bool m_bFogOn = false;
};

// Only face culling: the console has no stencil buffer.
class NiNGCStencilState : public NiMemObject {
 public:
  void SetState(const NiStencilProperty* property);
  void RestoreState();
  u32 GetDrawMode() const { return m_uiDrawMode; }

  static const GXCullMode ms_aeDrawMap[4];

 private:
  u32 m_uiDrawMode = 0;
};

class NiNGCZBufferState : public NiMemObject {
 public:
  // Test and writes both start as the negation of the argument.
  explicit NiNGCZBufferState(bool off) : m_bZWrite(!off), m_bZTest(!off) {}
  void SetState(const NiZBufferProperty* property);
  void SetZBufferOff();
  void RestoreState();
  // Depth writes on, keeping test and function: the display copy clears depth only then.
  void SetZWriteOn();

  bool GetZWrite() const { return m_bZWrite; }
  bool GetZTest() const { return m_bZTest; }
  GXCompare GetZCompare() const { return m_eZCompare; }
  // Writes as given, sent only when they change.
  void SetZWrite(bool on);

  // Indexed by the z-buffer property's test function; values past the table read as the
  // property's default (less or equal).
  static const GXCompare ms_aeZCompare[8];
  static GXCompare Map(u32 function) { return function < 8 ? ms_aeZCompare[function] : GX_LEQUAL; }

 private:
  bool m_bZWrite;
  bool m_bZTest;
  GXCompare m_eZCompare = GX_LEQUAL;
};

// The screenshot hooks of the console's development kit: nothing to do on this system.
inline void SCREENSHOTService(void*, void*, u32) {}
inline void SCREENSHOTSetRenderModeObj(const GXRenderModeObj*) {}
