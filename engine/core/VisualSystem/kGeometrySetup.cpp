#include "engine/core/VisualSystem/kGeometrySetup.h"

#include "engine/core/ScribeSystem/kScribeImp.h"
#include "engine/core/ScribeSystem/kScribeMathForms.h"

#include <initializer_list>

namespace {
template <class T>
bool copyBuffer(ktBuffer<T, 16>& to, const ktBuffer<T, 16>& from) {
  if (&to == &from) return true;
  if (!to.expandCount(from.getCount())) return false;
  for (u32 i = 0; i < from.getCount(); ++i) to[i] = from[i];
  return true;
}

// Geometry flags stored as bools, in record order.
const struct {
  const char* key;
  u32 flag;
} kFlagKeys[] = {
    {"Dynamic", kGeometryDesc::eGeometryDynamic},   {"ZWrite", kGeometryDesc::eGeometryDepthWrite},
    {"ZTest", kGeometryDesc::eGeometryDepthTest},   {"Emissive", kGeometryDesc::eGeometryEmissive},
    {"Wireframe", kGeometryDesc::eGeometryWireframe}, {"DrawCCW", kGeometryDesc::eGeometryDrawCCW},
    {"DrawCW", kGeometryDesc::eGeometryDrawCW},
};
}  // namespace

bool kGeometrySetup::copyFrom(const kGeometrySetup& other) {
  static_cast<kGeometryDesc&>(*this) = other;
  m_radius = other.m_radius;
  m_rings = other.m_rings;
  for (u32 i = 0; i < TEXTURE_MAPS; ++i) {
    m_texturePaths[i] = other.m_texturePaths[i];
    m_textureFlags[i] = other.m_textureFlags[i];
  }
  if (!copyBuffer(m_vertices, other.m_vertices) || !copyBuffer(m_vertexColours, other.m_vertexColours) ||
      !copyBuffer(m_triangles, other.m_triangles))
    return false;
  if (!m_uvSets.setCount(other.m_uvSets.getCount())) return false;
  for (s32 i = 0; i < other.m_uvSets.getCount(); ++i)
    if (!copyBuffer(m_uvSets[i], other.m_uvSets[i])) return false;
  return true;
}

bool kGeometrySetup::setVertices(const ktBuffer<kVectorF3, 16>& vertices) { return copyBuffer(m_vertices, vertices); }

bool kGeometrySetup::setTriangles(const ktBuffer<kTriangleI3, 16>& triangles) {
  return copyBuffer(m_triangles, triangles);
}

bool kGeometrySetup::setColours(const ktBuffer<kColour, 16>& colours) { return copyBuffer(m_vertexColours, colours); }

bool kGeometrySetup::setUVCoords(u32 set, const ktBuffer<kUVCoordF2, 16>& coords) {
  if (set >= static_cast<u32>(m_uvSets.getCount()) && !m_uvSets.setCount(static_cast<s32>(set) + 1)) return false;
  return copyBuffer(m_uvSets[static_cast<s32>(set)], coords);
}

void kGeometrySetup::setTexture(keTextureMap map, const kTokenPath& path, u32 flags) {
  if (static_cast<u32>(map) >= TEXTURE_MAPS) return;
  m_texturePaths[static_cast<u32>(map)] = path;
  m_textureFlags[static_cast<u32>(map)] = flags;
}

bool kGeometrySetup::validate(kString& why) const {
  const u32 vertices = m_vertices.getCount();
  for (u32 i = 0; i < m_triangles.getCount(); ++i) {
    const kTriangleI3& t = m_triangles[i];
    if (t.i1 >= vertices || t.i2 >= vertices || t.i3 >= vertices) {
      why = kString::format("triangle %u indexes past the %u vertices", i, vertices);
      return false;
    }
  }
  if (m_vertexColours.getCount() != 0 && m_vertexColours.getCount() != vertices) {
    why = kString::format("%u vertex colours for %u vertices", m_vertexColours.getCount(), vertices);
    return false;
  }
  for (s32 s = 0; s < m_uvSets.getCount(); ++s) {
    const u32 count = m_uvSets[s].getCount();
    if (count != 0 && count != vertices) {
      why = kString::format("UV set %d has %u coordinates for %u vertices", s, count, vertices);
      return false;
    }
  }
  return true;
}

void kGeometrySetup::scribecall_transcribe(kScribe& scribe) {
  scribe.registerForPostLoad(*this);
  const s32 revision = scribe.transcribeRevision("kGeometrySetup", 7, 5);
  if (revision >= 5 && revision <= 7) transcribe(scribe, revision);
}

void kGeometrySetup::transcribe(kScribe& scribe, s32 revision) {
  scribe.transcribe("VertexPositions", m_vertices);
  scribe.transcribe("VertexUV", m_uvSets);
  scribe.transcribe("VertexColours", m_vertexColours);
  scribe.transcribe("Triangles", m_triangles);
  scribe.transcribe("Radius", m_radius);
  scribe.transcribe("Rings", m_rings);
  scribe.transcribe("BaseMap", m_texturePaths[eTextureMapBase]);
  scribe.transcribe("NormalMap", m_texturePaths[eTextureMapNormal]);
  scribe.transcribe("ParallaxMap", m_texturePaths[eTextureMapParallax]);
  scribe.transcribe("GlowMap", m_texturePaths[eTextureMapGlow]);
  if (revision >= 6) {
    scribe.transcribe("BumpMap", m_texturePaths[eTextureMapBump]);
    scribe.transcribe("DetailMap", m_texturePaths[eTextureMapDetail]);
  }
  if (revision == 6) scribe.transcribe("LightMap", m_texturePaths[eTextureMapDark]);
  if (revision >= 7) {
    scribe.transcribe("LightMap0", m_texturePaths[eTextureMapLight0]);
    scribe.transcribe("LightMap1", m_texturePaths[eTextureMapLight1]);
    scribe.transcribe("LightMap2", m_texturePaths[eTextureMapLight2]);
    scribe.transcribe("DarkMap", m_texturePaths[eTextureMapDark]);
  }
  if (revision >= 6) scribe.transcribe("SpecularMap", m_texturePaths[eTextureMapSpecular]);
  static const char* const kValueKeys[] = {"Alpha",         "AlphaBlending", "AlphaBlendMode", "AlphaTesting",
                                           "AlphaTestMode", "AlphaTestRef",  "Shininess",      "Specular"};
  for (u32 i = 0; i < 8; ++i) scribe.transcribe(kValueKeys[i], m_values[i]);
  static const char* const kColourKeys[] = {"Ambient", "Diffuse", "Specular", "Emissive", "Bloom"};
  for (u32 i = 0; i < MATERIAL_COLOURS; ++i) scribe.transcribe(kColourKeys[i], m_colours[i]);
  for (const auto& key : kFlagKeys) m_flags.setFlag(key.flag, scribe.transcribeBool(key.key, m_flags.testFlag(key.flag)));
  for (u32 field : {DEPTH_TEST_MODE_FIELD, VERTEX_COLOUR_MODE_FIELD}) {
    u32 bits = m_flags & field;
    scribe.transcribe(field == DEPTH_TEST_MODE_FIELD ? "ZTestMode" : "VertexColorMode", bits);
    if (scribe.loading() && !scribe.failed()) {
      m_flags.clearFlag(field);
      m_flags.setFlag(bits & field);
    }
  }
}
