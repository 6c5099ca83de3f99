#pragma once
// The three sensor shapes. In the sensor's own frame they look along +Y, +Z up.
#include "engine/core/Math/kFrustum.h"
#include "engine/core/Math/kPlane.h"
#include "game/SenseSystem/aSenseSystem.h"

class aSphereSensorCollector : public aSensorCollector {
 public:
  void onParamsChanged(const aSenseParams& params) override;
  void onTransformChanged(const kTransform& transform) override;
  bool isInside(const kVectorF3& point) const override;
  kVectorF3 getOrigin() const override { return position; }
  void render() const override;
  const kVectorF3& getPosition() const { return position; }
  float getSquaredRadius() const { return squaredRadius; }

 private:
  kVectorF3 position;
  float squaredRadius = 0.0f;
};

// A range-limited cone whose horizontal and vertical half-angles may differ.
class aSegmentSensorCollector : public aSensorCollector {
 public:
  void onParamsChanged(const aSenseParams& params) override;
  void onTransformChanged(const kTransform& transform) override;
  bool isInside(const kVectorF3& point) const override {
    float distance = 0.0f;
    return detects(point, distance);
  }
  kVectorF3 getOrigin() const override { return position; }
  void render() const override;
  // The edge of the angle is outside; the range itself is inside.
  bool detects(const kVectorF3& point, float& distance) const;

 private:
  kVectorF3 position;
  float squaredRange = 0.0f;
  kVectorF3 forward;
  kPlane horizontalPlane;
  kPlane verticalPlane;
  float cosHalfFovH = 0.0f;
  float cosHalfFovV = 0.0f;
};

class aFrustumSensorCollector : public aSensorCollector {
 public:
  void onParamsChanged(const aSenseParams& params) override;
  void onTransformChanged(const kTransform& transform) override;
  bool isInside(const kVectorF3& point) const override;
  kVectorF3 getOrigin() const override { return frustum.getViewPoint(); }
  void render() const override;
  const kFrustum& getFrustum() const { return frustum; }

 private:
  kFrustum frustum;
  // A vertical opening of 0 or less has no width to see through.
  bool m_blind = true;
};
