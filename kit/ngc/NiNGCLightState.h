#pragma once
// Lighting for one drawn object: which scene lights take the graphics processor's seven
// hardware light slots, their colours and view-space positions, the lighting channel's
// material and ambient colours, and the dominant (bump) light the bump-map stages read.
// Slots persist from object to object; a slot is recomputed only when its light's revision,
// the material's diffuse colour or the camera changed.
#include "kit/main/NiColor.h"
#include "kit/main/NiPoint3.h"
#include "kit/system/NiMemObject.h"
#include "platform/gx/gx.h"
#include "platform/mtx/mtx.h"

class NiDynamicEffectState;
class NiLight;
class NiPropertyState;

class NiNGCLightState : public NiMemObject {
 public:
  struct Light {
    NiColor m_kColor = NiColor::WHITE;
    s32 m_iLightIndex = -1;
    u32 m_uiLightRevision = 0;
    bool m_bUsed = false;
    u32 m_uiViewRevision = 0;
    GXLightObj m_kLightObj = {};
  };

  NiNGCLightState();
  ~NiNGCLightState();
  NiNGCLightState(const NiNGCLightState&) = delete;
  NiNGCLightState& operator=(const NiNGCLightState&) = delete;

  // useVertexColors: in, the geometry has vertex colours; out, false when they are ignored.
  void SetState(NiDynamicEffectState* effects, const NiPropertyState* properties, bool& useVertexColors,
                bool hasNormals, NiPoint3 worldPosition);
  void SetLightOn(const NiLight* light, bool specular, const NiColor& diffuse, bool bump);
  void UpdateLight(const NiLight* light, u32 slot, bool specular, const NiColor& diffuse);
  void UpdateLightPositionAndDirection(const NiLight* light, u32 slot);
  void UpdateBumpLightSettings(const NiLight* light, GXLightID id);
  void SetLightOffMaterialSource(bool vertexColors);
  void PurgeLight(const NiLight* light);

  static GXLightID GetBumpLightID() { return ms_eBumpLightID; }
  static f32 GetBumpIntensity() { return ms_fBumpTotalIntensity; }
  static const NiPoint3& GetBumpLightLocation() { return ms_kBumpLightLocation; }

  // The camera moved: every slot's position is recomputed on its next use.
  void SetViewMatrix(CMtxPtr view) {
    C_MTXCopy(view, m_kViewMatrix);
    ++m_uiViewRevision;
  }
  s32 GetMaxLights() const { return m_iMaxLights; }
  s32 GetNumLights() const { return m_iNumLights; }
  const Light& GetSlot(u32 i) const { return m_pkLights[i]; }
  u8 GetLightMask() const { return m_ucLightMask; }
  u32 GetViewRevision() const { return m_uiViewRevision; }

 private:
  void UpdateColor(const NiLight* light, u32 slot);

  s32 m_iMaxLights = 7;
  s32 m_iNumLights = 0;
  Light* m_pkLights;
  Mtx m_kViewMatrix;
  GXLightID* m_peLightIDs;
  u8 m_ucLightMask = 0;
  u32 m_uiViewRevision = 0;
  NiPoint3 m_kObjectPosition = NiPoint3::ZERO;
  f32 m_fBumpMaxIntensity = 0.0f;
  u32 m_uiBumpPositionalCount = 0;

  static GXLightID ms_eBumpLightID;
  static f32 ms_fBumpTotalIntensity;
  static NiPoint3 ms_kBumpLightLocation;
};
