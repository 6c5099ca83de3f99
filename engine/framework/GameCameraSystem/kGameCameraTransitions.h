#pragma once
// The two camera transitions. The instant one holds the old view for its cut time, then
// shows the target camera's view and ends after a further hold time. The blended one eases
// position, orientation, field of view and clip planes from the old view to the target's
// live view over its duration, switching the projection half way, and ends on the target's own
// view. Toward a camera that follows a subject it goes round the subject, and turns toward it
// when it would leave the middle of the picture.
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/framework/GameCameraSystem/kiGameCameraTransition.h"

class kInstantGameCameraTransition : public kiGameCameraTransition {
 public:
  static const kTypeInfo s_typeinfo;

  kInstantGameCameraTransition(float cutTime, float holdTime)
      : m_pTargetCamera(nullptr), m_cutTime(cutTime), m_holdTime(holdTime), m_elapsedTime(0.0f) {}

  s32 getThunk(const char* name) const override;
  void start(const kCameraParams& from, const kiGameCamera& target) override;
  bool hasFinished() const override { return m_elapsedTime >= m_cutTime + m_holdTime; }
  void tick(float dt, kCameraParams& params) override;
  const kTypeInfo& typeinfo() const override { return s_typeinfo; }

 private:
  kCameraParams m_startParams;
  const kiGameCamera* m_pTargetCamera;
  float m_cutTime;
  float m_holdTime;
  float m_elapsedTime;
};

class kBasicGameCameraTransition : public kiGameCameraTransition {
 public:
  static const kTypeInfo s_typeinfo;
  // Not pi: the ease starts just above 0 and reaches 1 exactly at the end.
  static constexpr float EASE_CONSTANT = 3.1f;

  kBasicGameCameraTransition() : m_duration(1.0f), m_pTargetCamera(nullptr), m_elapsedTime(0.0f) {}

  s32 getThunk(const char* name) const override;
  void start(const kCameraParams& from, const kiGameCamera& target) override;
  bool hasFinished() const override { return m_elapsedTime >= m_duration; }
  void tick(float dt, kCameraParams& params) override;
  const kTypeInfo& typeinfo() const override { return s_typeinfo; }

  // Seconds; a duration of 0 or less ends at the first tick on the target's view.
  void setDuration(float duration) { m_duration = duration; }
  float getDuration() const { return m_duration; }
  // The weight of the target's view after elapsed seconds of a blend of the duration.
  static float blendWeight(float elapsed, float duration);
  // Whether the blend has gone round the subject its target follows (known from its first tick).
  bool goesRoundSubject() const { return m_orbit == ORBIT_ROUND; }
  // While it goes round: the straight blend's view of this tick, the frame a player steers in.
  const kCameraParams& getSteeringView() const { return m_steering; }
  // How far off the view's direction, as a share of half the vertical field of view, a followed
  // subject's focus point is kept.
  static constexpr float FOCUS_ANGLE_SHARE = 0.7f;
  // How far from the subject, as a share of its distance from the view, a focus point may lie
  // and still be the subject's place.
  static constexpr float SUBJECT_SHARE = 0.5f;
  // A blend goes round the subject only when neither end stands nearer it than this share of the
  // other's distance: a view from within the subject (first person) has no place about it.
  static constexpr float ORBIT_NEAR_SHARE = 0.1f;
  // It goes round only where the straight way between the two places would come nearer the
  // subject than this share of the distance blended to at that point.
  static constexpr float ORBIT_CLEARANCE_SHARE = 0.5f;

 private:
  enum eOrbit { ORBIT_UNDECIDED, ORBIT_STRAIGHT, ORBIT_ROUND };

  // Whether the blend goes round the target's subject; keeps the centre up to date.
  bool orbitsSubject(const kCameraParams& target);
  // The place and direction of the view w of the way round the centre, with the blended lens.
  void orbit(const kCameraParams& target, float w, float fov, kVectorF3& position, kVectorF3& direction) const;
  // Turns the view so the focus point of a target camera that follows a subject stays near the
  // middle of the picture.
  static void keepFocusInView(const kiGameCamera& target, const kCameraParams& targetParams, kCameraParams& view);

  float m_duration;
  kCameraParams m_startParams;
  const kiGameCamera* m_pTargetCamera;
  float m_elapsedTime;
  eOrbit m_orbit = ORBIT_UNDECIDED;
  // The point the blend goes round, and the start view's place and look about it.
  kVectorF3 m_centre;
  kVectorF3 m_startOffset;
  float m_startYaw = 0.0f;
  float m_startPitch = 0.0f;
  kCameraParams m_steering;
};
