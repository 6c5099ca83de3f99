#pragma once
// The pieces of the orbital camera: the context they share, its collision sweeps, and the
// components that move the track point (drag, look-ahead) and propose (rho, theta, phi)
// changes to the offset (line of sight, manual control, pan, distance, tilt). The camera
// commits the proposals in that order through its sweeps.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/PlayerSystem/kVectorF3Spherical.h"
#include "platform/types.h"

class aiPlayer;
class aiTrackedObject;
class aiQVOCCollisionComponent;
class aiQVOCLineOfSightComponent;
class kCollisionComponent;
class kGameObject;
struct kCameraPreferences;

// The shorter signed turn from one azimuth to another; a half turn goes the negative way.
float aQVOCShorterAngle(float from, float to);

struct aQVOrbitalCameraContext {
  typedef ktArrayMap<kToken, float> tOverrides;

  aiQVOCCollisionComponent* collisionComponent = nullptr;
  aiQVOCLineOfSightComponent* lineOfSightComponent = nullptr;
  // Each pair is (include, exclude).
  kObjectMask sweepMasks[2];
  kObjectMask rayMasks[2];
  float defaultRhoDistance = 60.0f;
  float defaultPhiAngle = 1.38f;
  kVectorF3 defaultOffset;
  kVectorF3 followTargetOffset;
  float collisionRadius = 3.0f;
  float rhoSpeed = 50.0f;
  float lineOfSightClearDistance = 30.0f;
  const kCameraPreferences* preferences = nullptr;
  kGameObject* focusTarget = nullptr;
  aiPlayer* player = nullptr;
  aiTrackedObject* trackedObject = nullptr;
  kCollisionComponent* worldCollision = nullptr;
  tOverrides desiredRhoDistances;
  tOverrides desiredPhiAngles;

  // The nearest ray hit along the rays' masks: its distance, or length when nothing is hit.
  float freeRayLength(const kVectorF3& origin, const kVectorF3& direction, float length, bool* hit = nullptr) const;
  // The fraction of the way from start to end that a sphere of the radius sweeps before it
  // hits the sweep masks; 1 when it hits nothing.
  float sweepFraction(const kVectorF3& start, const kVectorF3& end, float radius, bool* hit = nullptr) const;
  kVectorF3 targetPosition() const;
  static void setOverride(tOverrides& overrides, const kToken& name, float value);
  static void removeOverride(tOverrides& overrides, const kToken& name);
  // The smallest value, or the fallback when there is none.
  static float smallestOverride(const tOverrides& overrides, float fallback);
};

class aiQVOCCollisionComponent {
 public:
  // Whether a sphere of the collision radius moves from a + s to b + e without a hit.
  virtual bool canSweepWithoutColliding(const kVectorF3& a, const kVectorF3& b, const kVectorF3Spherical& s,
                                        const kVectorF3Spherical& e) const = 0;
  // How far towards b + e the sphere gets from a + s, sliding along what it meets.
  virtual kVectorF3 sweepToDesiredPosition(const kVectorF3& a, const kVectorF3& b, const kVectorF3Spherical& s,
                                           const kVectorF3Spherical& e) const = 0;
  virtual s32 getThunk(const char* name) const = 0;

 protected:
  ~aiQVOCCollisionComponent() = default;
};

class aQVOCCollisionComponent : public aiQVOCCollisionComponent {
 public:
  static constexpr s32 MAX_PASSES = 3;
  bool canSweepWithoutColliding(const kVectorF3& a, const kVectorF3& b, const kVectorF3Spherical& s,
                                const kVectorF3Spherical& e) const override;
  kVectorF3 sweepToDesiredPosition(const kVectorF3& a, const kVectorF3& b, const kVectorF3Spherical& s,
                                   const kVectorF3Spherical& e) const override;
  s32 getThunk(const char* name) const override;
  void reset() {}

  aQVOrbitalCameraContext* context = nullptr;
};

class aQVOCDragTrackPointComponent {
 public:
  void reset();
  void tick(float dt, bool trackGround);
  const kVectorF3& getOutput() const { return output; }

  aQVOrbitalCameraContext* context = nullptr;
  kVectorF3 previousOutput;
  kVectorF3 output;
  bool heightLocked = false;
  float lockedHeight = 0.0f;
  float movingTime = 0.0f;
  // How far the height may trail the target's own (set by the camera from its lens and
  // distance, so a fast climb or rise never leaves the view); unbounded when not positive.
  float maxHeightLag = 0.0f;
};

class aQVOCLookAheadComponent {
 public:
  void reset();
  void tick(float dt);
  const kVectorF3& getOffset() const { return offset; }

  aQVOrbitalCameraContext* context = nullptr;
  kVectorF3 offset;
  kVectorF3 facing{0.0f, -1.0f, 0.0f};
};

class aQVOCManualControlComponent {
 public:
  static const kToken SOURCE_MANUAL_CONTROL;
  void reset();
  void tick(float dt, const kVectorF3& trackPoint, const kVectorF3Spherical& offset, const kVectorF3& target);
  float getRhoDistanceChange() const { return rhoChange; }
  float getThetaAngleChange() const { return thetaChange; }
  float getPhiAngleChange() const { return phiChange; }
  void getOffsetChanges(float& rho, float& theta, float& phi) const;

  aQVOrbitalCameraContext* context = nullptr;
  bool resetting = false;
  float resetTheta = 0.0f;
  float desiredPhi = 1.38f;
  float rhoChange = 0.0f;
  float thetaChange = 0.0f;
  float phiChange = 0.0f;
};

class aQVOCPanWithMovementComponent {
 public:
  void reset();
  void tick(float dt, const kVectorF3& facing, const kVectorF3& trackPoint, const kVectorF3Spherical& offset,
            const kVectorF3& target);
  void setPanningEnabled(bool enabled) { panningEnabledCount += enabled ? 1 : -1; }
  float getThetaAngleChange() const { return thetaChange; }
  void getOffsetChanges(float& rho, float& theta, float& phi) const;
  // The share of the pan for a run at a: 0 straight away from the camera, 1 towards it.
  static float panFactor(float a);

  aQVOrbitalCameraContext* context = nullptr;
  kVectorF3 lastTargetPosition;
  float thetaChange = 0.0f;
  long panningEnabledCount = 0;
};

class aQVOCMaintainDistanceComponent {
 public:
  void reset() { rhoChange = 0.0f; }
  void tick(float dt, const kVectorF3& trackPoint, const kVectorF3Spherical& offset, const kVectorF3& target);
  void getOffsetChanges(float& rho, float& theta, float& phi) const;

  aQVOrbitalCameraContext* context = nullptr;
  float rhoChange = 0.0f;
};

class aQVOCTiltManagementComponent {
 public:
  void reset() { phiChange = 0.0f; }
  void tick(float dt, const kVectorF3& trackPoint, const kVectorF3Spherical& offset);
  void getOffsetChanges(float& rho, float& theta, float& phi) const;

  aQVOrbitalCameraContext* context = nullptr;
  float phiChange = 0.0f;
};

class aiQVOCLineOfSightComponent {
 public:
  // Whether the target point, or one of its two side points, can be seen from the camera.
  virtual bool hasLineOfSight(const kVectorF3& camera, const kVectorF3& direction, const kVectorF3& target) const = 0;
  virtual s32 getThunk(const char* name) const = 0;
  virtual ~aiQVOCLineOfSightComponent() = default;
};

class aQVOCLineOfSightComponent : public aiQVOCLineOfSightComponent {
 public:
  static const kToken SOURCE_LINE_OF_SIGHT_CONTROL;
  static const kVectorF3 LINE_OF_SIGHT_CHECK_STATIC_LEFT_SIDE_OFFSET;
  static const kVectorF3 LINE_OF_SIGHT_CHECK_STATIC_RIGHT_SIDE_OFFSET;

  bool hasLineOfSight(const kVectorF3& camera, const kVectorF3& direction, const kVectorF3& target) const override;
  s32 getThunk(const char* name) const override;

  void reset();
  void tick(float dt, const kVectorF3& camera, const kVectorF3Spherical& offset, const kVectorF3& target,
            bool otherControl);
  // The azimuth a reset should take: s's own when it is clear, else the nearest clear one.
  float getBestThetaOffsetForReset(const kVectorF3Spherical& s) const;
  bool canGetToNewThetaPositionWithoutSnagging(const kVectorF3& camera, const kVectorF3Spherical& current,
                                               const kVectorF3Spherical& wanted, const kVectorF3& target) const;
  bool isResetRequested() const { return resetRequested; }
  void getOffsetChanges(float& rho, float& theta, float& phi) const;

  aQVOrbitalCameraContext* context = nullptr;
  float blockedTime = 0.0f;
  float blockedTotalTime = 0.0f;
  float repositionTheta = 0.0f;
  float rhoChange = 0.0f;
  float thetaChange = 0.0f;
  float phiChange = 0.0f;
  bool resetRequested = false;
  bool repositioning = false;
  bool fallRepositioning = false;
  float cooldown = 0.0f;

 private:
  void trySwing(const kVectorF3& camera, const kVectorF3Spherical& offset, const kVectorF3& target);
  void repositionCamera(float dt, const kVectorF3& camera, const kVectorF3Spherical& offset, const kVectorF3& target);
};
