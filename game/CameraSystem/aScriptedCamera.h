#pragma once
// The camera of fly-throughs: it looks from the position it is given along the direction it
// is given, at 45 degrees and with the far plane it is given, and cuts in and out. It tracks
// nothing and takes no input; its alpha-prop handler is switched with it but never ticked.
#include "engine/core/CameraSystem/kCamera.h"
#include "engine/core/Foundation/kFactory.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kUnitVectorF3.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/framework/GameCameraSystem/kiGameCamera.h"
#include "game/CameraSystem/aAlphaPropHandlerComponent.h"

class aScriptedCamera : public kiGameCamera {
  K_DECLARE_GAME_CAMERA_FACTORY(aScriptedCamera)

 public:
  static const kTypeInfo s_typeinfo;
  static constexpr float DEFAULT_FAR_DISTANCE = 1000.0f;

  ~aScriptedCamera() override = default;

  const kTypeInfo& typeinfo() const override { return s_typeinfo; }
  void del() override { delete this; }
  s32 getThunk(const char* name) const override;
  bool initialise(const kToken& name, const kCameraPreferences& preferences) override;
  void tick(float dt) override;
  void onFocusTransitionStart(const kCameraParams&) override { m_alphaPropHandler.setEnabled(true); }
  void onFocusTransitionEnd() override {}
  void onDefocusTransitionStart() override { m_alphaPropHandler.setEnabled(false); }
  void onDefocusTransitionEnd() override {}
  // Both ways a cut.
  bool createOnFocusTransition(kiGameCameraTransition*& transition) const override;
  bool createOnDefocusTransition(kiGameCameraTransition*& transition) const override;
  kCamera* getTessericCamera() const override { return &m_engineCamera; }
  void addCameraEffect(kABCCameraEffect* effect, s32 order) override { m_engineCamera.addCameraEffect(effect, order); }
  void removeCameraEffect(kABCCameraEffect* effect) override { m_engineCamera.removeCameraEffect(effect); }
  void reset() override { m_alphaPropHandler.reset(); }
  void reset(const kTransform&) override { m_alphaPropHandler.reset(); }
  void setFocusTarget(kGameObject&) override {}
  void releaseFocusTarget() override {}
  kGameObject* getFocusTarget() const override { return nullptr; }
  // A hundred units ahead of the stored pose.
  kVectorF3 getFocusPoint() const override {
    return m_position + m_viewDirection.getReinterpretedAsVectorF3() * 100.0f;
  }

  // The pose shown from the next tick on; the direction is of unit length.
  void setPositionAndOrientation(const kVectorF3& position, const kUnitVectorF3& direction, float farDistance) {
    m_position = position;
    m_viewDirection = direction;
    m_farDistance = farDistance;
  }
  const kVectorF3& getPosition() const { return m_position; }
  const kUnitVectorF3& getViewDirection() const { return m_viewDirection; }
  float getFarDistance() const { return m_farDistance; }
  const aAlphaPropHandlerComponent& getAlphaPropHandler() const { return m_alphaPropHandler; }

 private:
  aAlphaPropHandlerComponent m_alphaPropHandler;
  mutable kCamera m_engineCamera;
  kVectorF3 m_position;
  kUnitVectorF3 m_viewDirection;
  float m_farDistance = DEFAULT_FAR_DISTANCE;
};

K_DECLARE_REGISTER_FACTORY(aScriptedCamera);
