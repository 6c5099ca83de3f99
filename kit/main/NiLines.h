#pragma once
// Line sets: vertices with one connection flag each, which the renderer reads when it draws
// them. Lines take lights but no texture effects.
#include "kit/main/NiGeometry.h"

class NiLinesData : public NiGeometryData {
  NiDeclareRTTI;

 public:
  NiLinesData() = default;
  // Takes ownership of the flags (from _NiMalloc) as well as the vertex arrays.
  NiLinesData(u16 vertices, NiPoint3* positions, NiColorA* colors, NiPoint2* textures, u16 textureSets,
              DataFlags nbtMethod, u8* flags)
      : NiGeometryData(vertices, positions, nullptr, colors, textures, textureSets, nbtMethod), m_pbFlags(flags) {}
  ~NiLinesData() override;
  static NiObject* CreateObject(const NiMemObject* owner);

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  u32 GetPrimitiveType() const override { return 0; }
  void CalculateNormals() override {}

  u8* GetFlags() const { return m_pbFlags; }

 protected:
  u8* m_pbFlags = nullptr;
};
NiSmartPointer(NiLinesData);

class NiLines : public NiGeometry {
  NiDeclareRTTI;

 public:
  NiLines() = default;
  explicit NiLines(NiLinesData* data) : NiGeometry(data) {}
  static NiObject* CreateObject(const NiMemObject* owner);

  NiObject* CreateClone(NiCloningProcess& process) override;
  void RenderImmediate(NiRenderer* renderer) override;
  // Keeps the lights of a state that also holds texture effects, in a state of its own.
  void UpdateEffectsDownward(NiDynamicEffectState* state) override;

 protected:
  const NiRTTI* GetModelDataRTTI() const override { return &NiLinesData::ms_RTTI; }
};
NiSmartPointer(NiLines);
