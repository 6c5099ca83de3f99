#pragma once
// A placed object a collector takes by touching it: a prop, a collision sphere that gathers the
// objects touching it and an audio component. After its prevention time it offers its message
// to each touching aiPickupCollector; the first that accepts gets it, at once or after the
// pickup has flown to it. Collected, it hides and either respawns (fading in) or is removed.
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/AudioSystem/aAudioSystem.h"

class aiPickupCollector;
class kCollisionElement;
class kCollisionInstance;
class kPropElement;
class kPropInstance;

class aPickupArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aPickupArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  void onLoad() const override;
  void onDeload() const override;

  const aAudioComponentFoundation& getAudioFoundation() const { return m_audioFoundation; }
  kCollisionElement* getCollisionElement() const { return m_pCollisionElement; }
  kPropElement* getPropElement() const { return m_pPropElement; }
  const kToken& getPickupMessage() const { return m_pickupMessage; }
  const kToken& getMessageString() const { return m_messageString; }
  float getCollectionPreventionTime() const { return m_collectionPreventionTime; }
  const kObjectMask& getCollidesWithMask() const { return m_collidesWithMask; }
  const kToken& getSpawnOnCollect() const { return m_spawnOnCollect; }
  const kToken& getAnimationName() const { return m_animationName; }
  float getFlyToPlayerRadiusSquared() const { return m_flyToPlayerRadiusSquared; }
  float getFlyToPlayerAccel() const { return m_flyToPlayerAccel; }
  float getRespawnTime() const { return m_respawnTime; }
  float getRespawnFadeTime() const { return m_respawnFadeTime; }
  const kToken& getEffectAttachBone() const { return m_effectAttachBone; }
  const kToken& getSoundCueNameIdleLoop() const { return m_soundCueNameIdleLoop; }
  const kToken& getSoundCueNameSpawn() const { return m_soundCueNameSpawn; }
  const kToken& getSoundCueNameFly() const { return m_soundCueNameFly; }
  bool getEffectAttachOnPickup() const { return m_effectAttachOnPickup; }
  bool getShouldFlyToPlayer() const { return m_shouldFlyToPlayer; }
  bool getShouldBeRemovedWhenCollected() const { return m_shouldBeRemovedWhenCollected; }
  bool getDontChangeAlphaProperties() const { return m_dontChangeAlphaProperties; }
  bool isLightReceiver() const { return m_lightReceiver; }

 protected:
  // A pickup of the kind T, made on this archetype's heap and initialised from the record
  // with this archetype as A; null (the object deleted) when that fails.
  template <class T, class A>
  kGameObject* instantiatePickup(const kGameObjectRecord& record, kString& error) const {
    T* pickup = new (kMemorySystem::whatHeap(this)) T();
    if (pickup == nullptr) return nullptr;
    if (!pickup->initialise(record, static_cast<const A&>(*this), error)) {
      pickup->del();
      return nullptr;
    }
    return pickup;
  }

 private:
  aAudioComponentFoundation m_audioFoundation;
  kCollisionElement* m_pCollisionElement = nullptr;
  kPropElement* m_pPropElement = nullptr;
  kToken m_pickupMessage;
  kToken m_messageString;
  float m_collectionPreventionTime = 0.0f;
  kObjectMask m_collidesWithMask;
  kToken m_spawnOnCollect;
  kToken m_animationName;
  float m_flyToPlayerRadiusSquared = 0.0f;
  float m_flyToPlayerAccel = 0.0f;
  float m_respawnTime = 0.0f;
  float m_respawnFadeTime = 0.0f;
  kToken m_effectAttachBone;
  kToken m_soundCueNameIdleLoop;
  kToken m_soundCueNameSpawn;
  kToken m_soundCueNameFly;
  bool m_effectAttachOnPickup = false;
  bool m_shouldFlyToPlayer = false;
  bool m_shouldBeRemovedWhenCollected = false;
  bool m_dontChangeAlphaProperties = false;
  bool m_lightReceiver = false;
};

class aPickup : public kGameObject, public kABCCollisionListener, public kiGameObjectReferent {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  enum eState : s32 { STATE_WAITING = 0, STATE_FLYING = 1, STATE_COLLECTED = 2 };
  // A flying pickup plays its fly cue only for a collector at least this far (squared).
  static constexpr float FLY_CUE_MIN_DISTANCE_SQUARED = 100.0f;

  ~aPickup() override;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;
  void onPostCreate(const kGameObjectRecord& record, kString& error) override;
  void tick(float dt) override;
  void onFinalizeTransform(const kTransform& transform) override;
  void onActivate() override;
  void onDeactivate() override;
  void onLevelProgressionBackTrackInitialiseState() override;
  void onLevelProgressionBackTrackPostInitialiseState() override;
  void onLevelProgressionAdvance() override;

  void onCollide(kCollisionInstance& own, kCollisionInstance& other, kABCCollisionListener* otherListener,
                 const kContactData& contact) override;
  void detachReference(kGameObject& object) override;
  virtual void onPickupAccepted(kGameObject& collector);
  virtual void onPickupCollected(kGameObject& collector);
  virtual bool canCollectorCollectThisPickup(aiPickupCollector& collector);
  virtual void collectorProcessCollectingThisPickup(aiPickupCollector& collector);
  virtual void onEffectSpawned(kGameObject& effect);

  virtual bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error);

  void setAlpha(float alpha);
  kInstanceWithPropertiesBase& getPropInstanceWithProperties() { return m_prop; }
  kPropInstance* getPropInstance() const;
  const aPickupArchetype& getPickupArchetype() const { return *m_pPickupArchetype; }
  aAudioComponent* getAudioComponent() const { return m_pAudioComponent; }
  kCollisionInstance* getCollisionInstance() const { return m_pCollisionInstance; }
  const kTransform& getSpawnTransform() const { return m_spawnTransform; }
  float getMessageValue() const { return m_messageValue; }
  const ktArray<s32>& getTouchers() const { return m_touchers; }
  float getPreventionTimer() const { return m_preventionTimer; }
  s32 getState() const { return m_state; }
  kGameObject* getCollector() const { return m_pCollector; }
  float getFlyingSpeed() const { return m_flyingSpeed; }
  float getRespawnTimer() const { return m_respawnTimer; }
  float getFadeTimer() const { return m_fadeTimer; }

 protected:
  void destroySelf();
  void setPropVisible(bool visible);

 private:
  // Waiting again at full strength: sphere on, prop shown, touches and collector forgotten.
  void makeWhole();
  void dropCollector();

  const aPickupArchetype* m_pPickupArchetype = nullptr;
  kTransform m_spawnTransform;
  aAudioComponent* m_pAudioComponent = nullptr;
  kCollisionInstance* m_pCollisionInstance = nullptr;
  kInstanceWithPropertiesBase m_prop;
  float m_messageValue = 0.0f;
  ktArray<s32> m_touchers;
  float m_preventionTimer = 0.0f;
  s32 m_state = STATE_WAITING;
  kGameObject* m_pCollector = nullptr;
  float m_flyingSpeed = 0.0f;
  float m_respawnTimer = 0.0f;
  float m_fadeTimer = 0.0f;
};

K_DECLARE_REGISTER_FACTORY(aPickupArchetype);
