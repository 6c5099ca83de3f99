#pragma once
// A camera's view volume: six outward-facing planes, the eight corner points they come
// from and a bounding sphere. Set the shape with initialise(), place it with lookAt().
#include <cstdint>

#include "engine/core/Math/kPlane.h"
#include "engine/core/Math/kSphere.h"
#include "engine/core/Math/kUnitVectorF3.h"
#include "engine/core/Math/kVectorF3.h"

class kFrustum {
 public:
  enum keFrustumPlane : int32_t { PLANE_LEFT = 0, PLANE_RIGHT = 1, PLANE_TOP = 2, PLANE_BOTTOM = 3, PLANE_NEAR = 4, PLANE_FAR = 5, PLANE_COUNT = 6 };

  kFrustum();
  virtual ~kFrustum();

  // near, far, field of view (perspective, radians) or view height (orthographic), aspect.
  // Nothing is recalculated until lookAt().
  void initialise(float nearDistance, float farDistance, float fovOrHeight, float aspect, bool orthographic);
  void lookAt(const kVectorF3& eye, const kUnitVectorF3& direction, const kUnitVectorF3& up);
  // Eight corners: near top-left, bottom-left, bottom-right, top-right, then the same at
  // the far distance; relative to the view point unless worldSpace.
  void getDefiningPoints(kVectorF3* points, bool worldSpace) const;
  void recalculate();

  const kPlane& getPlane(keFrustumPlane i) const { return m_planes[i]; }
  const kSphere& getBoundingSphere() const { return m_boundingSphere; }
  const kVectorF3& getViewPoint() const { return m_viewPoint; }
  const kUnitVectorF3& getViewDirection() const { return m_viewDirection; }
  const kUnitVectorF3& getUpVector() const { return m_upVector; }
  kVectorF3 getStrafeVector() const;

  float getNear() const { return m_near; }
  float getFar() const { return m_far; }
  float getFieldOfView() const { return m_fov; }
  float getAspect() const { return m_aspect; }
  float getHalfWidthNear() const { return m_halfWidthNear; }
  float getHalfWidthFar() const { return m_halfWidthFar; }
  float getHalfHeightNear() const { return m_halfHeightNear; }
  float getHalfHeightFar() const { return m_halfHeightFar; }
  uint8_t getFlags() const { return m_flags; }

 private:
  kSphere m_boundingSphere;
  kPlane m_planes[PLANE_COUNT];
  kVectorF3 m_viewPoint;
  kUnitVectorF3 m_viewDirection;
  kUnitVectorF3 m_upVector;
  float m_near = 0.0f;
  float m_far = 0.0f;
  float m_fov = 0.0f;
  float m_aspect = 0.0f;
  float m_halfWidthNear = 0.0f;
  float m_halfWidthFar = 0.0f;
  float m_halfHeightNear = 0.0f;
  float m_halfHeightFar = 0.0f;
  uint8_t m_flags = 0;
};
