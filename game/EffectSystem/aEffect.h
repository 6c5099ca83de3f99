#pragma once
// Short-lived visual objects: one animated prop playing one animation, with a spawn cue, a
// point light switched by "LIGHT_" animation tags on the prop's "LIGHT" bone, and camera shake
// and controller rumble at the animation's start and every loop. An effect destroys itself at
// its animation's end or after its archetype's number of loops. Spawners hand it their id.
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/core/LightSystem/kLightDesc.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/ProjectileSystem/aiSpawnedChild.h"

class kInstance;
class kLightElement;
class kPropElement;
class kPropInstance;

class aEffectArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aEffectArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  void onLoad() const override;
  void onDeload() const override;

  const aAudioComponentFoundation& getAudioFoundation() const { return m_audioFoundation; }
  kPropElement* getPropElement() const { return m_pPropElement; }
  const kToken& getEffectAnimation() const { return m_effectAnimation; }
  s32 getLoopTimes() const { return m_loopTimes; }
  float getCameraShakeDuration() const { return m_cameraShakeDuration; }
  float getControllerShakeDuration() const { return m_controllerShakeDuration; }
  float getControllerShakeIntensity() const { return m_controllerShakeIntensity; }
  float getControllerShakeTerminalThresholdDistance() const { return m_controllerShakeTerminalThresholdDistance; }
  const kToken& getSoundCueNameSpawn() const { return m_soundCueNameSpawn; }
  bool isCameraShakeEnabled() const { return m_cameraShakeEnabled; }
  bool isControllerShakeEnabled() const { return m_controllerShakeEnabled; }
  bool isLightReceiver() const { return m_lightReceiver; }
  float getVisualScale() const { return m_visualScale; }

 private:
  aAudioComponentFoundation m_audioFoundation;
  kPropElement* m_pPropElement = nullptr;
  kToken m_effectAnimation;
  s32 m_loopTimes = 0;
  float m_randomXRotationFactor = 0.0f;
  float m_randomYRotationFactor = 0.0f;
  float m_randomZRotationFactor = 0.0f;
  float m_cameraShakeDuration = 0.0f;
  float m_cameraShakeIntensity = 0.0f;
  float m_cameraShakeTerminalThresholdDistance = 0.0f;
  float m_controllerShakeDuration = 0.0f;
  float m_controllerShakeIntensity = 0.0f;
  float m_controllerShakeTerminalThresholdDistance = 0.0f;
  kToken m_soundCueNameSpawn;
  bool m_cameraShakeEnabled = false;
  bool m_controllerShakeEnabled = false;
  bool m_lightReceiver = false;
  float m_visualScale = 1.0f;
};

class aEffect : public kGameObject, public kiAnimationStateListener, public aiSpawnedChild {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static constexpr u32 NO_BONE = 255;

  ~aEffect() override;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;
  void tick(float dt) override;
  void onFinalizeTransform(const kTransform& transform) override;
  void onActivate() override;

  virtual bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error);
  void onAnimationStart(const kToken& name) override;
  void onAnimationLoop(const kToken& name) override;
  void onAnimationEnd(const kToken& name) override;
  void onAnimationTag(const kToken& name, const kToken& tag, float time) override;
  void setCreator(s32 creatorId) override { m_creatorId = creatorId; }
  void overrideConstraint(kiConstraint* constraint) override { setConstraint(constraint); }
  void overrideActivationRadius(float radius) override { setActivationRadius(radius); }

  void message_setEmittance(const kVectorF3& colour);

  s32 getCreatorId() const { return m_creatorId; }
  s32 getLoopCount() const { return m_loopCount; }
  kPropInstance* getPropInstance() const;
  aAudioComponent* getAudioComponent() const { return m_pAudioComponent; }
  kInstance* getLightInstance() const { return m_pLightInstance; }
  kLightElement* getLightElement() const { return m_pLightElement; }
  const kLightDesc& getLightDesc() const { return m_lightDesc; }
  bool isLightPending() const { return m_lightPending; }
  u32 getLightBone() const { return m_lightBone; }
  const aEffectArchetype& getEffectArchetype() const { return *m_pEffectArchetype; }

 protected:
  // The camera shake and the players' rumble of a start or a loop.
  void shake();
  void playEffectAnimation();
  void destroySelf();

 private:
  void sendControllerShake();
  void readLightTag(const char* rest);
  void placeLight();
  void makeLight();

  const aEffectArchetype* m_pEffectArchetype = nullptr;
  aAudioComponent* m_pAudioComponent = nullptr;
  s32 m_loopCount = 0;
  kInstanceWithPropertiesBase m_propInstance;
  kInstance* m_pLightInstance = nullptr;
  // One light element per effect, described afresh before each light it makes: a looping
  // effect that switches its light on and off never grows the world's light component.
  kLightElement* m_pLightElement = nullptr;
  kLightDesc m_lightDesc;
  bool m_lightPending = false;
  u32 m_lightBone = NO_BONE;
  s32 m_creatorId = -1;
};

K_DECLARE_REGISTER_FACTORY(aEffectArchetype);
