#pragma once
// A mesh described in code: material, vertex positions, texture-coordinate sets, vertex
// colours, triangles, the radius and rings its instances get, and one texture per texture
// map slot. A world's visual component turns it into a geometry element. Flag 0x01
// (dynamic) gives every instance model data of its own that it may rewrite each frame.
#include "engine/core/DisplaySystem/kGeometryDesc.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/Math/kTriangleI3.h"
#include "engine/core/Math/kUVCoordF2.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/ScribeSystem/kABCScribable.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktBuffer.h"
#include "engine/core/StandardLibrary/ktFixedArray.h"

class kScribe;

class kGeometrySetup : public kGeometryDesc, public kABCScribable {
 public:
  static constexpr u32 TEXTURE_MAPS = 11;
  typedef ktBuffer<kUVCoordF2, 16> tUVSet;

  kGeometrySetup() = default;
  kGeometrySetup(const kGeometrySetup& other) : kGeometrySetup() { copyFrom(other); }
  kGeometrySetup& operator=(const kGeometrySetup& other) {
    if (this != &other) copyFrom(other);
    return *this;
  }
  ~kGeometrySetup() override = default;

  // Copies every field; false when memory ran out (the setup is then partly copied).
  bool copyFrom(const kGeometrySetup& other);

  bool setVertices(const ktBuffer<kVectorF3, 16>& vertices);
  bool setTriangles(const ktBuffer<kTriangleI3, 16>& triangles);
  bool setColours(const ktBuffer<kColour, 16>& colours);
  // A set past the last one first adds empty sets up to it.
  bool setUVCoords(u32 set, const ktBuffer<kUVCoordF2, 16>& coords);
  // Out-of-range slots are ignored.
  void setTexture(keTextureMap map, const kTokenPath& path, u32 flags);
  void setRadius(float radius) { m_radius = radius; }
  void setRings(s32 rings) { m_rings = rings; }

  const ktBuffer<kVectorF3, 16>& getVertices() const { return m_vertices; }
  const ktArray<tUVSet>& getUVSets() const { return m_uvSets; }
  const ktBuffer<kColour, 16>& getColours() const { return m_vertexColours; }
  const ktBuffer<kTriangleI3, 16>& getTriangles() const { return m_triangles; }
  float getRadius() const { return m_radius; }
  s32 getRings() const { return m_rings; }
  const kTokenPath& getTexturePath(u32 slot) const { return m_texturePaths[slot]; }
  u32 getTextureFlags(u32 slot) const { return m_textureFlags[slot]; }

  // Whether the renderer can be given the mesh: every triangle index below the vertex
  // count, the vertex colours and every non-empty UV set one per vertex. Says why not.
  bool validate(kString& why) const;

  void scribecall_onPostLoad(kScribe&) override {}
  void scribecall_transcribe(kScribe& scribe);
  void transcribe(kScribe& scribe, s32 revision);

 private:
  ktBuffer<kVectorF3, 16> m_vertices;
  ktArray<tUVSet> m_uvSets;
  ktBuffer<kColour, 16> m_vertexColours;
  ktBuffer<kTriangleI3, 16> m_triangles;
  float m_radius = 10.0f;
  s32 m_rings = 4;
  ktFixedArray<kTokenPath, TEXTURE_MAPS> m_texturePaths;
  u32 m_textureFlags[TEXTURE_MAPS] = {};
};
