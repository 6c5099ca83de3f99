#pragma once
// The dynamic effect that projects a texture onto the scene: projected lights and shadows,
// environment maps and fog maps. Its world projection follows its world transform.
#include "kit/main/NiDynamicEffect.h"
#include "kit/main/NiFrustum.h"
#include "kit/renderer/NiTexture.h"

class NiTextureEffect : public NiDynamicEffect {
  NiDeclareRTTI;

 public:
  enum TextureType : u32 { PROJECTED_LIGHT = 0, PROJECTED_SHADOW = 1, ENVIRONMENT_MAP = 2, FOG_MAP = 3 };
  enum CoordGenType : u32 {
    WORLD_PARALLEL = 0,
    WORLD_PERSPECTIVE = 1,
    SPHERE_MAP = 2,
    SPECULAR_CUBE_MAP = 3,
    DIFFUSE_CUBE_MAP = 4,
  };

  NiTextureEffect();
  // Asks the active renderer to forget the effect.
  ~NiTextureEffect() override;
  static NiObject* CreateObject(const NiMemObject* owner);

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void UpdateWorldData() override;

  // Recomputes the world projection and clipping plane from the model values.
  void UpdateProjection();

  const NiMatrix3& GetModelProjectionMatrix() const { return m_kModelMatrix; }
  void SetModelProjectionMatrix(const NiMatrix3& m) { m_kModelMatrix = m; }
  const NiPoint3& GetModelProjectionTranslation() const { return m_kModelOffset; }
  void SetModelProjectionTranslation(const NiPoint3& t) { m_kModelOffset = t; }
  const NiMatrix3& GetWorldProjectionMatrix() const { return m_kWorldMatrix; }
  const NiPoint3& GetWorldProjectionTranslation() const { return m_kWorldOffset; }
  NiTexture* GetEffectTexture() const { return m_spEffectTexture; }
  void SetEffectTexture(NiTexture* texture) { m_spEffectTexture = texture; }
  u32 GetTextureFilter() const { return m_uiFilterMode; }
  void SetTextureFilter(u32 mode) { m_uiFilterMode = mode; }
  u32 GetTextureClamp() const { return m_uiClampMode; }
  void SetTextureClamp(u32 mode) { m_uiClampMode = mode; }
  u32 GetTextureType() const { return m_uiTextureKind; }
  void SetTextureType(u32 kind) { m_uiTextureKind = kind; }
  u32 GetTextureCoordGen() const { return m_uiCoordGenMode; }
  void SetTextureCoordGen(u32 mode) { m_uiCoordGenMode = mode; }
  u8 GetShadowPairFlag() const { return m_bShadowPairFlag; }
  void SetShadowPairFlag(u8 flag) { m_bShadowPairFlag = flag; }
  bool GetClippingPlaneEnable() const { return m_bClipEnabled != 0; }
  void SetClippingPlaneEnable(bool on) { m_bClipEnabled = on ? 1 : 0; }
  const NiPlane& GetModelClippingPlane() const { return m_kModelClipPlane; }
  void SetModelClippingPlane(const NiPlane& plane) { m_kModelClipPlane = plane; }
  const NiPlane& GetWorldClippingPlane() const { return m_kWorldClipPlane; }
  f32 GetDisplayFactor() const { return m_fDisplayFactor; }
  void SetDisplayFactor(f32 factor) { m_fDisplayFactor = factor; }
  s16 GetValueA() const { return m_sValueA; }
  s16 GetValueB() const { return m_sValueB; }
  void SetValues(s16 a, s16 b) {
    m_sValueA = a;
    m_sValueB = b;
  }

  static void _SDMInit(const NiMemObject* owner);
  static void _SDMShutdown();
  static NiFixedString ms_akTextureTypeStrings[4];

 private:
  NiMatrix3 m_kModelMatrix = NiMatrix3::IDENTITY;
  NiPoint3 m_kModelOffset = NiPoint3::ZERO;
  NiMatrix3 m_kWorldMatrix = NiMatrix3::IDENTITY;
  NiPoint3 m_kWorldOffset = NiPoint3::ZERO;
  NiTexturePtr m_spEffectTexture;
  u32 m_uiFilterMode = 0;
  u32 m_uiClampMode = 3;
  u32 m_uiTextureKind = PROJECTED_LIGHT;
  u32 m_uiCoordGenMode = WORLD_PARALLEL;
  u8 m_bShadowPairFlag = 0;
  u8 m_bClipEnabled = 0;
  NiPlane m_kModelClipPlane;
  NiPlane m_kWorldClipPlane;
  f32 m_fDisplayFactor = 1.0f;
  s16 m_sValueA = 0;
  s16 m_sValueB = -75;
};
NiSmartPointer(NiTextureEffect);
