#pragma once
// The main camera of a flying level, fixed to the rail: each tick it takes the rail transform
// of the previous frame, stands behind and above the rail point in the rail's frame, looks
// ahead along the frame's -Y with a 90-degree view and rolls with the frame. Its focus target
// does not place it. While no rail exists it keeps its last view.
#include "engine/core/CameraSystem/kCamera.h"
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/framework/GameCameraSystem/kiGameCamera.h"
#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"
#include "game/CameraSystem/aAlphaPropHandlerComponent.h"
#include "game/CameraSystem/aCameraFocusSupport.h"

class aFlyingLevelCamera : public kiGameCamera, public kiGameObjectReferent {
  K_DECLARE_GAME_CAMERA_FACTORY(aFlyingLevelCamera)

 public:
  static const kTypeInfo s_typeinfo;
  // In the rail frame.
  static const kVectorF3 CAMERA_OFFSET;
  static constexpr float LOOK_AHEAD = 120.0f;
  static constexpr float FOV_DEGREES = 90.0f;
  static constexpr float FAR_DISTANCE = 10000.0f;
  // Half the alpha-prop segment, centred on the camera along the frame's Y.
  static constexpr float ALPHA_PROP_REACH = 100.0f;

  aFlyingLevelCamera() = default;
  ~aFlyingLevelCamera() override;

  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  void del() override { delete this; }
  s32 getThunk(const char* name) const override;
  bool initialise(const kToken& name, const kCameraPreferences& preferences) override;
  void tick(float dt) override;
  void onFocusTransitionStart(const kCameraParams&) override { m_alphaPropHandler.setEnabled(true); }
  void onFocusTransitionEnd() override {}
  void onDefocusTransitionStart() override { m_alphaPropHandler.setEnabled(false); }
  void onDefocusTransitionEnd() override {}
  bool createOnFocusTransition(kiGameCameraTransition*& transition) const override;
  bool createOnDefocusTransition(kiGameCameraTransition*& transition) const override;
  kCamera* getTessericCamera() const override { return &m_engineCamera; }
  void addCameraEffect(kABCCameraEffect* effect, s32 order) override { m_engineCamera.addCameraEffect(effect, order); }
  void removeCameraEffect(kABCCameraEffect* effect) override { m_engineCamera.removeCameraEffect(effect); }
  // The rail alone places the camera: a reset only clears the faded props.
  void reset() override { m_alphaPropHandler.reset(); }
  void reset(const kTransform&) override { m_alphaPropHandler.reset(); }
  void setFocusTarget(kGameObject& target) override;
  void releaseFocusTarget() override;
  kGameObject* getFocusTarget() const override { return m_pFocusTarget; }
  // The look-ahead point of the rail; without a rail, the same distance along the last view.
  kVectorF3 getFocusPoint() const override;

  void detachReference(kGameObject& object) override;
  // Writes the rail-attached view into params and ticks the alpha-prop handler; without a
  // rail nothing changes.
  void updateCameraParams(kCameraParams& params, float dt);

  const aAlphaPropHandlerComponent& getAlphaPropHandler() const { return m_alphaPropHandler; }

 private:
  mutable kCamera m_engineCamera;
  aAlphaPropHandlerComponent m_alphaPropHandler;
  kGameObject* m_pFocusTarget = nullptr;
  aCameraFocusReference m_reference;
};

K_DECLARE_REGISTER_FACTORY(aFlyingLevelCamera);
