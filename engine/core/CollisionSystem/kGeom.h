#pragma once
// A placed collision shape in world space: a sphere, an axis-aligned box or a triangle.
// Every shape is convex, so the distance from a point moving along a line to it is a convex
// function of time; sweeps rely on that.
#include "engine/core/Math/kAABB.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/MemorySystem/kObject.h"
#include "platform/types.h"

class kGeom : public kObject {
 public:
  enum keGeomType : s32 { eGeomSphere = 0, eGeomBox = 1, eGeomTriangle = 2 };

  static kGeom sphere(const kVectorF3& centre, float radius);
  static kGeom box(const kVectorF3& minimum, const kVectorF3& maximum);
  // The face normal follows the winding a, b, c (counter-clockwise seen from its front).
  static kGeom triangle(const kVectorF3& a, const kVectorF3& b, const kVectorF3& c);

  kGeom() : m_type(eGeomSphere), m_radius(0.0f) {}

  keGeomType getType() const { return m_type; }
  // A sphere's centre or radius; a box's centre; a triangle's first corner.
  const kVectorF3& getCentre() const { return m_points[0]; }
  float getRadius() const { return m_radius; }
  // Moves the shape so that its centre (or first corner) is at the position.
  void setCentre(const kVectorF3& centre);
  const kVectorF3& getPoint(s32 i) const { return m_points[i]; }
  const kVectorF3& getNormal() const { return m_normal; }
  kAABB getBounds() const;

  // The point of the shape nearest p (p itself inside a sphere or box).
  kVectorF3 closestPoint(const kVectorF3& p) const;
  // True when the shape touches the sphere.
  bool intersectsSphere(const kVectorF3& centre, float radius) const;

 private:
  keGeomType m_type;
  // Sphere: centre. Box: centre, minimum, maximum. Triangle: the three corners.
  kVectorF3 m_points[3];
  kVectorF3 m_normal;
  float m_radius;
};
