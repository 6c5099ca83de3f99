#pragma once
// Particle sets: a position per particle, optional colours, and two size values per particle
// (a radius and a scale) whose product is the half-size of the camera-facing quad a renderer
// draws for it.
#include "kit/main/NiGeometry.h"

class NiParticlesData : public NiGeometryData {
  NiDeclareRTTI;

 public:
  // Takes ownership of the size arrays (from _NiMalloc, one value per particle; null reads as
  // 1.0) as well as the vertex arrays.
  NiParticlesData(u16 particles, NiPoint3* positions, NiColorA* colors, f32* radii, f32* sizes)
      : NiGeometryData(particles, positions, nullptr, colors, nullptr, 0, NBT_METHOD_NONE),
        m_pfRadii(radii),
        m_pfSizes(sizes) {}
  ~NiParticlesData() override;

  u32 GetPrimitiveType() const override { return 0; }
  void CalculateNormals() override {}

  // The quad's half-size of one particle.
  f32 GetHalfSize(u32 particle) const {
    return (m_pfRadii ? m_pfRadii[particle] : 1.0f) * (m_pfSizes ? m_pfSizes[particle] : 1.0f);
  }

 protected:
  f32* m_pfRadii = nullptr;
  f32* m_pfSizes = nullptr;
};
NiSmartPointer(NiParticlesData);

class NiParticles : public NiGeometry {
  NiDeclareRTTI;

 public:
  explicit NiParticles(NiParticlesData* data) : NiGeometry(data) {}

 protected:
  const NiRTTI* GetModelDataRTTI() const override { return &NiParticlesData::ms_RTTI; }
};
NiSmartPointer(NiParticles);
