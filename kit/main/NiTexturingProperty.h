#pragma once
// The texture maps a geometry is drawn with, in fixed slots (base, dark, detail, gloss, glow,
// bump, normal, parallax, three light maps, then decals), plus the base apply mode and an
// optional array of shader maps. Older files laid the slots out differently; loading converts
// them to the current layout.
#include "kit/main/NiFixedString.h"
#include "kit/main/NiMatrix3.h"
#include "kit/main/NiPoint2.h"
#include "kit/main/NiProperty.h"
#include "kit/main/NiTArray.h"
#include "kit/renderer/NiTexture.h"

// A texture-coordinate transform applied to the column (u, v, 1).
class NiTextureTransform : public NiRefObject {
 public:
  enum TransformMethod : u32 { MAYA_DEPRECATED_TRANSFORM = 0, MAX_TRANSFORM = 1, MAYA_TRANSFORM = 2 };

  NiTextureTransform(const NiPoint2& translate = NiPoint2(0, 0), float rotate = 0.0f,
                     const NiPoint2& scale = NiPoint2(1, 1), const NiPoint2& center = NiPoint2(0.5f, 0.5f),
                     TransformMethod method = MAYA_TRANSFORM);

  const NiPoint2& GetTranslate() const { return m_kTranslate; }
  float GetRotate() const { return m_fRotate; }
  const NiPoint2& GetScale() const { return m_kScale; }
  const NiPoint2& GetCenter() const { return m_kCenter; }
  TransformMethod GetTransformMethod() const { return m_eMethod; }
  void SetTranslate(const NiPoint2& value);
  void SetRotate(float value);
  void SetScale(const NiPoint2& value);
  // The matrix, brought up to date first.
  const NiMatrix3& GetMatrix() const;
  bool IsMatrixDirty() const { return m_bMatrixDirty; }
  void UpdateMatrix() const;

  bool operator!=(const NiTextureTransform& other) const;
  void LoadBinary(NiStream& stream);
  void SaveBinary(NiStream& stream) const;

  static const NiTextureTransform IDENTITY;

 private:
  NiPoint2 m_kTranslate;
  float m_fRotate;
  NiPoint2 m_kScale;
  NiPoint2 m_kCenter;
  mutable bool m_bMatrixDirty = true;
  mutable NiMatrix3 m_kMatrix;
  TransformMethod m_eMethod;
};
typedef NiPointer<NiTextureTransform> NiTextureTransformPtr;

class NiTexturingProperty : public NiProperty {
  NiDeclareRTTI;

 public:
  enum { TYPE = 8 };
  static NiObject* CreateObject(const NiMemObject* owner);
  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  int Type() const override { return TYPE; }
  static NiTexturingProperty* GetDefault() { return ms_spDefault; }
  // The default property and the slot names.
  static void _SDMInit(const NiMemObject* owner);
  static void _SDMShutdown();

  enum ApplyMode : u16 { APPLY_REPLACE = 0, APPLY_DECAL = 1, APPLY_MODULATE = 2, APPLY_HILIGHT = 3, APPLY_HILIGHT2 = 4 };
  enum ClampMode : u16 { CLAMP_S_CLAMP_T = 0, CLAMP_S_WRAP_T = 1, WRAP_S_CLAMP_T = 2, WRAP_S_WRAP_T = 3 };
  enum FilterMode : u16 {
    FILTER_NEAREST = 0,
    FILTER_BILERP = 1,
    FILTER_TRILERP = 2,
    FILTER_NEAREST_MIPNEAREST = 3,
    FILTER_NEAREST_MIPLERP = 4,
    FILTER_BILERP_MIPNEAREST = 5,
  };
  enum MapSlot : u32 {
    BASE_INDEX = 0,
    DARK_INDEX = 1,
    DETAIL_INDEX = 2,
    GLOSS_INDEX = 3,
    GLOW_INDEX = 4,
    BUMP_INDEX = 5,
    NORMAL_INDEX = 6,
    PARALLAX_INDEX = 7,
    LIGHT0_INDEX = 8,
    LIGHT1_INDEX = 9,
    LIGHT2_INDEX = 10,
    DECAL_BASE = 11,
    FIXED_SLOTS = 12,
    SHADER_NAME_INDEX = 12,
    NAME_COUNT = 13,
  };
  // The most slots a stream may lay out: the fixed ones and as many decals as the count holds.
  static constexpr u32 MAX_SLOTS = DECAL_BASE + 255;

  class Map : public NiMemObject {
   public:
    enum ClassID : u32 { CLASS_MAP = 0, CLASS_BUMP = 1, CLASS_PARALLAX = 2, CLASS_SHADER = 3 };

    Map() = default;
    Map(NiTexture* texture, u32 texCoordSet, ClampMode clamp = WRAP_S_WRAP_T, FilterMode filter = FILTER_BILERP,
        NiTextureTransform* transform = nullptr);
    Map(const Map& other);
    Map& operator=(const Map&) = delete;
    virtual ~Map() = default;
    virtual void LoadBinary(NiStream& stream);
    virtual void SaveBinary(NiStream& stream);
    virtual u32 GetClassID() const { return CLASS_MAP; }

    bool operator==(const Map& other) const;
    NiTexture* GetTexture() const { return m_spTexture; }
    void SetTexture(NiTexture* texture) { m_spTexture = texture; }
    u16 GetFlags() const { return m_usFlags; }
    u32 GetTextureIndex() const { return m_usFlags & 0xFF; }
    FilterMode GetFilterMode() const { return static_cast<FilterMode>((m_usFlags >> 8) & 0xF); }
    ClampMode GetClampMode() const { return static_cast<ClampMode>((m_usFlags >> 12) & 0x3); }
    void SetTextureIndex(u32 index);
    void SetFilterMode(FilterMode mode);
    void SetClampMode(ClampMode mode);
    s16 GetValueA() const { return m_sValueA; }
    s16 GetValueB() const { return m_sValueB; }
    NiTextureTransform* GetTextureTransform() const { return m_spTextureTransform; }
    void SetTextureTransform(NiTextureTransform* transform) { m_spTextureTransform = transform; }

   protected:
    u16 m_usFlags = 0x3100;
    NiTexturePtr m_spTexture;
    s16 m_sValueA = 0;
    s16 m_sValueB = -75;
    NiTextureTransformPtr m_spTextureTransform;
  };

  class BumpMap : public Map {
   public:
    using Map::Map;
    BumpMap(const BumpMap& other) = default;
    void LoadBinary(NiStream& stream) override;
    void SaveBinary(NiStream& stream) override;
    u32 GetClassID() const override { return CLASS_BUMP; }
    bool SameBumpValues(const BumpMap& other) const;

    float m_fLumaScale = 1.0f;
    float m_fLumaOffset = 0.0f;
    float m_afBumpMatrix[4] = {0.5f, 0.0f, 0.0f, 0.5f};
  };

  class ParallaxMap : public Map {
   public:
    using Map::Map;
    ParallaxMap(const ParallaxMap& other) = default;
    void LoadBinary(NiStream& stream) override;
    void SaveBinary(NiStream& stream) override;
    u32 GetClassID() const override { return CLASS_PARALLAX; }

    float m_fOffset = 0.5f;
  };

  class ShaderMap : public Map {
   public:
    using Map::Map;
    ShaderMap(const ShaderMap& other) = default;
    void LoadBinary(NiStream& stream) override;
    void SaveBinary(NiStream& stream) override;
    u32 GetClassID() const override { return CLASS_SHADER; }

    u32 m_uiID = 0;
  };

  typedef NiTPrimitiveArray<Map*> MapArray;
  typedef NiTPrimitiveArray<ShaderMap*> ShaderArray;

  NiTexturingProperty();
  ~NiTexturingProperty() override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;

  u16 GetFlags() const { return m_usFlags; }
  ApplyMode GetApplyMode() const { return static_cast<ApplyMode>((m_usFlags >> 1) & 0x7); }
  void SetApplyMode(ApplyMode mode) { m_usFlags = static_cast<u16>((m_usFlags & ~0x000E) | ((mode & 0x7) << 1)); }
  bool GetMultiTexture() const { return (m_usFlags & 1) != 0; }
  u32 GetDecalMapCount() const { return (m_usFlags >> 4) & 0xFF; }
  void IncrementDecalCount() { m_usFlags = static_cast<u16>((m_usFlags & ~0x0FF0) | (((GetDecalMapCount() + 1) & 0xFF) << 4)); }
  void InitializeDecalCount() { m_usFlags = static_cast<u16>(m_usFlags & ~0x0FF0); }

  const MapArray& GetMaps() const { return m_kMaps; }
  // The map in the slot; null when empty or beyond the used slots.
  Map* GetMap(u32 slot) const { return slot < m_kMaps.GetSize() ? m_kMaps.GetAt(slot) : nullptr; }
  // The caller owns a map it replaces. The index must be below the slot array's capacity.
  void SetMap(u32 slot, Map* map);
  void SetMultiTexture(Map* map);
  Map* GetBaseMap() const { return GetMap(BASE_INDEX); }
  BumpMap* GetBumpMap() const { return static_cast<BumpMap*>(GetMap(BUMP_INDEX)); }
  Map* GetNormalMap() const { return GetMap(NORMAL_INDEX); }
  ParallaxMap* GetParallaxMap() const { return static_cast<ParallaxMap*>(GetMap(PARALLAX_INDEX)); }
  Map* GetLightMap0() const { return GetMap(LIGHT0_INDEX); }
  Map* GetLightMap1() const { return GetMap(LIGHT1_INDEX); }
  Map* GetLightMap2() const { return GetMap(LIGHT2_INDEX); }

  const ShaderArray* GetShaderMaps() const { return m_pkShaderMaps; }
  ShaderMap* GetShaderMap(u32 index) const {
    return m_pkShaderMaps && index < m_pkShaderMaps->GetSize() ? m_pkShaderMaps->GetAt(index) : nullptr;
  }
  // Deletes a shader map it replaces; grows the array for a map beyond it.
  void SetShaderMap(u32 index, ShaderMap* map);

  static const NiFixedString& GetMapNameFromID(u32 id) { return ms_akMapIDtoNames[id < NAME_COUNT ? id : DECAL_BASE]; }
  static NiFixedString ms_akMapIDtoNames[NAME_COUNT];

 private:
  void RecomputeMultiTexture();
  // Moves the maps from the slot up by the distance, leaving the vacated slots empty.
  void ShiftMaps(u32 from, u32 distance);

  static NiPointer<NiTexturingProperty> ms_spDefault;

  u16 m_usFlags = 0x0004;
  MapArray m_kMaps;
  ShaderArray* m_pkShaderMaps = nullptr;
};
NiSmartPointer(NiTexturingProperty);
