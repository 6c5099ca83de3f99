#pragma once
// A collision shape placed in world space: a sphere, an oriented box, an oriented ellipsoid
// or a convex hull, with a bounding sphere around it. A plain structure: game code builds
// its own query spheres by setting centre, radius, scale 1 and kind sphere. Scale exactly 0
// means the shape is not known yet (a hull whose data has not arrived): queries meeting such
// a geom stop and report that they could not complete.
#include "engine/core/Math/kOrthoBasis3.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kTriangleI3NormalF3.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/Math/kVectorF4.h"
#include "engine/core/Math/kVectorPF3.h"
#include "engine/core/StandardLibrary/ktBuffer.h"
#include "platform/types.h"

// A cell rectangle of the hash grid: minimum x, minimum y, maximum x, maximum y, inclusive.
struct kCellRectangle {
  s32 minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool operator==(const kCellRectangle&) const = default;
  // The number of cells, counted in 64 bits (a rectangle may span the whole grid).
  s64 getCellCount() const { return (static_cast<s64>(maxX) - minX + 1) * (static_cast<s64>(maxY) - minY + 1); }
};

class kGeom {
 public:
  enum keShape : s32 { eSphere = 0, eBox = 1, eEllipsoid = 2, eConvexHull = 3 };
  typedef ktBuffer<kVectorPF3, 16> tVertices;
  typedef ktBuffer<kTriangleI3NormalF3, 16> tTriangles;

  // Cell coordinates are kept within this range so that every float converts safely.
  static constexpr s32 MAX_CELL = 1 << 24;

  kGeom()
      : m_radius(0.0f),
        m_orientation(kMathIdentity),
        m_scale(1.0f),
        m_pVertices(nullptr),
        m_pTriangles(nullptr),
        m_type(eSphere) {}

  const kVectorF3& getPosition() const { return m_centre; }
  bool hasShape() const { return m_scale != 0.0f; }

  // Whether the geom touches the sphere.
  bool intersectsSphere(const kVectorF3& centre, float radius) const;
  void loadConvexHull(const kVectorF3& centre, const kQuatF4& rotation, const tVertices& vertices,
                      const tTriangles& triangles, float radius, float scale);

  // The cells the geom covers for the cell size; false (rectangle untouched) for a geom whose
  // centre or extent is not finite, or of an unknown kind.
  bool calculateCoverage(float cell, kCellRectangle& rectangle) const;
  // The world half-sizes in x and y of the rotated box of the half-extents.
  kVectorF3 getBoxCoverage() const;
  // The cells of an axis-aligned rectangle (centre, half-width, half-height); false for
  // input that is not finite.
  static bool getRectangleCoverage(float x, float y, float halfWidth, float halfHeight, float cell,
                                   kCellRectangle& rectangle);

  kVectorF3 m_centre;
  float m_radius;
  kOrthoBasis3 m_orientation;
  float m_scale;
  // Boxes and ellipsoids: half-extents along the local axes, already scaled.
  kVectorF3 m_extents;
  // Convex hulls: the element's buffers, in the hull's unscaled frame.
  const tVertices* m_pVertices;
  const tTriangles* m_pTriangles;
  s32 m_type;
};
