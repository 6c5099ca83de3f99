#pragma once
// The material part of a procedural geometry: five colours, the geometry flags and nine
// byte-sized material values. The renderer makes model data from it; the vertices, faces
// and textures follow through the model data's own calls.
#include "engine/core/DisplaySystem/kRendererObjects.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"

class kGeometryDesc {
 public:
  static constexpr s32 MATERIAL_COLOURS = 5;
  static constexpr s32 MATERIAL_VALUES = 9;
  // Depth write, depth test, counter-clockwise faces, depth-test mode 8, vertex-colour mode 1.
  static constexpr u32 DEFAULT_FLAGS = 0x10846u;
  // The two multi-bit fields of the flags: depth-test mode and vertex-colour mode.
  static constexpr u32 DEPTH_TEST_MODE_FIELD = 0xFF00u;
  static constexpr u32 VERTEX_COLOUR_MODE_FIELD = 0x70000u;
  enum keGeometryFlag : u32 {
    eGeometryDynamic = 0x01,
    eGeometryDepthWrite = 0x02,
    eGeometryDepthTest = 0x04,
    eGeometryEmissive = 0x08,
    eGeometryWireframe = 0x10,
    eGeometryDrawCCW = 0x40,
    eGeometryDrawCW = 0x80,
  };

  kGeometryDesc();

  // Setting a flag inside one of the two fields replaces the whole field.
  void setGeometryFlag(u32 flag, bool on);
  void setMaterialValue(keMaterialValue which, u8 value) { m_values[which] = value; }
  void setMaterialColour(keMaterialColour which, const kColour& colour) { m_colours[which] = colour; }

  ktPrimitiveMask<u32> getGeometryFlags() const { return m_flags; }
  // Replaces every flag at once (archives restore the mask this way).
  void setGeometryFlags(ktPrimitiveMask<u32> flags) { m_flags = flags; }
  bool isDynamic() const { return m_flags.testFlag(eGeometryDynamic); }
  u8 getMaterialValue(keMaterialValue which) const { return m_values[which]; }
  const kColour& getMaterialColour(keMaterialColour which) const { return m_colours[which]; }

 protected:
  kColour m_colours[MATERIAL_COLOURS];
  ktPrimitiveMask<u32> m_flags;
  u8 m_values[MATERIAL_VALUES];
};

inline kGeometryDesc::kGeometryDesc()
    : m_colours{kColour(0.5f, 0.5f, 0.5f, 1.0f), kColour(0.5f, 0.5f, 0.5f, 1.0f), kColour(0.0f, 0.0f, 0.0f, 1.0f),
                kColour(0.0f, 0.0f, 0.0f, 1.0f), kColour(1.0f, 1.0f, 1.0f, 1.0f)},
      m_flags(DEFAULT_FLAGS),
      m_values{255, 0, 118, 0, 0, 0, 100, 0, 255} {}

inline void kGeometryDesc::setGeometryFlag(u32 flag, bool on) {
  if (flag & DEPTH_TEST_MODE_FIELD) m_flags.clearFlag(DEPTH_TEST_MODE_FIELD);
  if (flag & VERTEX_COLOUR_MODE_FIELD) m_flags.clearFlag(VERTEX_COLOUR_MODE_FIELD);
  if (on) {
    m_flags.setFlag(flag);
  } else {
    m_flags.clearFlag(flag);
  }
}
