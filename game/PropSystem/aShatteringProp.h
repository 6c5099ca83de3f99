#pragma once
// A breakable object shown as pre-shattered pieces with optional mechanic indicators: a hit
// of one of its shattering damage types, or the start of its shatter event, hides the
// pieces, makes the shatter effect and throws out debris that spins, bounces between a floor
// and a ceiling height and fades away. The broken state is kept across checkpoints.
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"
#include "engine/framework/DDFSystem/kChildElement.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "game/AlphaPropSystem/aiAlphaProp.h"
#include "game/ChildElementSystem/aChildElementComponent.h"
#include "game/DamageSystem/aDamageMask.h"

class kPropElement;
class kPropInstance;

class aShatteringPropArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aShatteringPropArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  void onLoad() const override;
  void onDeload() const override;

  const kToken& getShatterEffect() const { return m_shatterEffect; }
  kPropElement* getMechanicEffectPropElement() const { return m_pMechanicEffect; }

 private:
  kToken m_shatterEffect;
  kPropElement* m_pMechanicEffect = nullptr;
};

// One flying piece: a plain record updated in place.
struct aShatteringPropDebris {
  kVectorF3 horizontalVelocity;
  kVectorF3 spinAxis;
  kInstanceWithPropertiesBase handle;
  float launchVerticalSpeed = 0.0f;
  float verticalSpeed = 0.0f;
  float spinSpeed = 0.0f;
  float spinAngle = 0.0f;
  float gravity = 0.0f;
  float terminalVelocity = 0.0f;
  float impactDampening = 0.0f;
  float bounciness = 0.0f;

  // Draws its random values from kSystem::rand in a fixed order.
  bool initialise(kRenderableInstance& instance, float minHorizontal, float maxHorizontal, float minVertical,
                  float maxVertical, float minSpin, float maxSpin, float gravityAcceleration, float terminal,
                  float dampening, float bounce);
  void tick(float dt, float ceiling, float floor);
  // Gives back its render group and its instance.
  void release();
};

class aShatteringProp : public kGameObject, public kABCCollisionListener, public aiAlphaProp {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static constexpr float MINIMUM_FADE_SECONDS = 0.0001f;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  aShatteringProp() = default;
  ~aShatteringProp() override;

  s32 getThunk(const char* name) const override;
  void onPostCreate(const kGameObjectRecord& record, kString& error) override {
    kGameObject::onPostCreate(record, error);
  }
  void tick(float dt) override;
  void onFinalizeTransform(const kTransform& transform) override { kGameObject::onFinalizeTransform(transform); }
  void onActivate() override;
  void onDeactivate() override;
  void onLevelProgressionBackTrackInitialiseState() override;
  void onLevelProgressionBackTrackPostInitialiseState() override {
    kGameObject::onLevelProgressionBackTrackPostInitialiseState();
  }
  void onLevelProgressionAdvance() override;
  void onCollide(kCollisionInstance&, kCollisionInstance&, kABCCollisionListener*, const kContactData&) override {}
  void alphaOut() override { m_childElements.getAlphaPropComponent().alphaOut(); }
  void alphaIn() override { m_childElements.getAlphaPropComponent().alphaIn(); }

  bool initialise(const kGameObjectRecord& record, const aShatteringPropArchetype& archetype, kString& error);
  void initiateShattering();
  void createDebris();
  void destroyMechanicIndicators();
  void message_hit(s32 attackerId, s32 damageBits, const kVectorF3& direction, float damage, const kToken& bodyPart);
  void event_shatter(s32 instigator, s32 count);
  const aShatteringPropArchetype* getShatteringArchetype() const {
    return static_cast<const aShatteringPropArchetype*>(getArchetype());
  }

  bool isShattered() const { return m_shattered; }
  bool isShatteredAtCheckpoint() const { return m_shatteredAtCheckpoint; }
  bool isFading() const { return m_fading; }
  float getFadeElapsed() const { return m_fadeElapsed; }
  float getFadeOutLasts() const { return m_fadeOutLasts; }
  float getDebrisCeiling() const { return m_debrisCeiling; }
  float getDebrisFloor() const { return m_debrisFloor; }
  const ktArray<aShatteringPropDebris>& getDebris() const { return m_debris; }
  const ktArray<kPropInstance*>& getMechanicIndicators() const { return m_indicators; }
  const aDamageMask& getShatteringDamageMask() const { return m_shatteringDamageMask; }
  aChildElementComponent& getChildElements() { return m_childElements; }

 private:
  void showIntact(bool intact);
  void showIndicators(bool show);
  void releaseDebris();

  aChildElementComponent m_childElements;
  ktArray<kChildElement> m_debrisElements;
  ktArray<aShatteringPropDebris> m_debris;
  ktArray<kPropInstance*> m_indicators;
  kToken m_shatterEvent;
  aDamageMask m_shatteringDamageMask;
  float m_debrisCeiling = 0.0f;
  float m_debrisFloor = 0.0f;
  float m_minHorizontal = 0.0f, m_maxHorizontal = 0.0f;
  float m_minVertical = 0.0f, m_maxVertical = 0.0f;
  float m_minSpin = 0.0f, m_maxSpin = 0.0f;
  float m_gravity = 0.0f;
  float m_terminalVelocity = 0.0f;
  float m_impactDampening = 0.0f;
  float m_bounciness = 0.0f;
  float m_shatterEffectScaling = 1.0f;
  float m_beginFadeOutAfter = 1.0f;
  float m_fadeOutLasts = 1.0f;
  float m_fadeElapsed = 0.0f;
  bool m_shattered = false;
  bool m_fading = false;
  bool m_shatteredAtCheckpoint = false;
};

K_DECLARE_REGISTER_FACTORY(aShatteringPropArchetype);
