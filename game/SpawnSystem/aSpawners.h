#pragma once
// Placed spawners: each keeps between a minimum and a maximum of one DDF kind alive at its
// spawn point, one per interval, destroying the oldest to make room at the maximum. An
// animated prop dresses each spawn (a spawn animation whose "SPAWN" tag makes the object,
// effects and cues); a toggle event inverts the starting state while it runs. The actionable
// kind also spawns when actioned, the event-triggered kind when its event starts. Spawned
// objects that are spawned children learn their creator and the spawner's constraint.
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"
#include "game/ActionableSystem/aActionableComponent.h"
#include "game/ActionableSystem/aiActionable.h"
#include "game/AudioSystem/aAudioSystem.h"

class kCollisionElement;
class kCollisionInstance;
class kInstance;
class kPropElement;
class kPropInstance;
class kSoundInstance;
class kiConstraint;

class aBaseSpawnerArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aBaseSpawnerArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  // The base's items, then the prop, the two boxes, the sound element, the mechanic effect
  // and the spawn items; the spawned kind (and the effects named) become prerequisites.
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  void onLoad() const override;
  void onDeload() const override;

  kPropElement* getPropElement() const { return m_pPropElement; }
  kCollisionElement* getCollisionElement() const { return m_pCollisionElement; }
  kCollisionElement* getSpawnPointCollisionElement() const { return m_pSpawnPointCollisionElement; }
  const aAudioComponentFoundation& getSound() const { return m_sound; }
  kPropElement* getMechanicEffectElement() const { return m_pMechanicEffectElement; }
  const kToken& getSpawnedObjectDDFName() const { return m_spawnedObjectDDFName; }
  const kVectorF3& getPropOffset() const { return m_propOffset; }
  const kVectorF3& getExtentsOffset() const { return m_extentsOffset; }
  const kToken& getIdleAnimation() const { return m_idleAnimation; }
  const kToken& getSpawnAnimation() const { return m_spawnAnimation; }
  const kToken& getSpawnAnimationSoundCue() const { return m_spawnAnimationSoundCue; }
  const kToken& getSpawnSoundCue() const { return m_spawnSoundCue; }
  const kToken& getSpawnBone() const { return m_spawnBone; }
  const kToken& getSpawnEffect() const { return m_spawnEffect; }
  const kToken& getDestroyEffect() const { return m_destroyEffect; }

 private:
  bool loadBox(const kArchetypeRecord& record, const char* key, kCollisionElement*& element, kString& error);

  kPropElement* m_pPropElement = nullptr;
  kCollisionElement* m_pCollisionElement = nullptr;
  kCollisionElement* m_pSpawnPointCollisionElement = nullptr;
  aAudioComponentFoundation m_sound;
  kPropElement* m_pMechanicEffectElement = nullptr;
  kToken m_spawnedObjectDDFName;
  kVectorF3 m_propOffset;
  kVectorF3 m_extentsOffset;
  kToken m_idleAnimation;
  kToken m_spawnAnimation;
  kToken m_spawnAnimationSoundCue;
  kToken m_spawnSoundCue;
  kToken m_spawnBone;
  kToken m_spawnEffect;
  kToken m_destroyEffect;
};

class aBaseSpawner : public kGameObject, public kiAnimationStateListener, public kiGameObjectReferent {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const char* const CHILD_INFIX;

  aBaseSpawner() = default;
  // Lets go of what creation made; the spawned objects stay in the level.
  ~aBaseSpawner() override;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  bool initialise(const kGameObjectRecord& record, const aBaseSpawnerArchetype& archetype, kString& error);
  void onPostCreate(const kGameObjectRecord& record, kString& error) override;
  void tick(float dt) override;
  void onFinalizeTransform(const kTransform& transform) override;
  void onActivate() override;
  void onDeactivate() override { kGameObject::onDeactivate(); }

  void onAnimationTag(const kToken& animation, const kToken& tag, float time) override;
  void onAnimationStart(const kToken& animation) override;
  void onAnimationEnd(const kToken& animation) override;
  void detachReference(kGameObject& object) override;

  // The guarded spawn of timers, actions and events: only while spawning and no spawn
  // animation plays; with a spawn animation the object comes at its "SPAWN" tag.
  void attemptToSpawnObject();
  // The spawn itself, recycling the oldest at the maximum.
  void spawnObject();
  // The spawn effect alone, at the spawn bone or the spawn point.
  void spawnEffect();

  void event_toggleStart(s32 instigator, s32 running);
  void event_toggleEnd(s32 instigator, s32 running);

  bool isCurrentlySpawningObjects() const { return m_spawning; }
  bool isWaitingForSpawnAnimationToComplete() const { return m_waitingForSpawnAnimation; }
  s32 getSpawnedCount() const { return m_spawned.getCount(); }
  kGameObject* getSpawned(s32 i) const { return m_spawned[i]; }
  float getSpawnTimer() const { return m_spawnTimer; }
  s32 getToggleCount() const { return m_toggleCount; }
  kiConstraint* getConstraint() const { return m_pConstraint; }
  const kTransform& getSpawnTransform() const { return m_spawnTransform; }
  kPropInstance* getPropInstance() const { return m_pPropInstance; }
  kCollisionInstance* getCollisionInstance() const { return m_pCollisionInstance; }
  kCollisionInstance* getSpawnPointCollisionInstance() const { return m_pSpawnPointCollisionInstance; }
  kSoundInstance* getSoundInstance() const { return m_pSoundInstance; }
  s32 getMechanicEffectCount() const { return m_mechanicEffects.getCount(); }
  kInstance* getMechanicEffect(s32 i) const { return m_mechanicEffects[i].instance; }

 protected:
  void setShowsMechanicEffects(bool shows) { m_showsMechanicEffects = shows; }
  const aBaseSpawnerArchetype& archetype() const { return *m_pArchetype; }

 private:
  struct tMechanicEffect {
    kInstance* instance;
    kTransform localTransform;
  };

  // Where the spawn bone is in the world: the prop's transform when the prop has no model or
  // no such bone, the spawn transform without a prop.
  kTransform spawnBoneTransform();
  // Spawning switched on or off; switching it on restarts the interval.
  void setSpawning(bool spawning);
  void playCue(const kToken& cue);
  // Gives up the spawner's reference to the object, unless it still holds the object in its
  // other role (a spawned object that is also the constraint's).
  void releaseReference(kGameObject& object);

  const aBaseSpawnerArchetype* m_pArchetype = nullptr;
  kTransform m_spawnTransform;
  kPropInstance* m_pPropInstance = nullptr;
  kCollisionInstance* m_pCollisionInstance = nullptr;
  kCollisionInstance* m_pSpawnPointCollisionInstance = nullptr;
  kSoundInstance* m_pSoundInstance = nullptr;
  ktArray<kGameObject*> m_spawned;  // oldest first
  ktArray<kVectorF3> m_mechanicEffectPositions;
  ktArray<tMechanicEffect> m_mechanicEffects;
  float m_interval = 0.0f;
  s32 m_minimum = 0;
  s32 m_maximum = 0;
  float m_spawnTimer = 0.0f;
  kToken m_toggleEvent;
  // The constraint's object is watched: when it goes, the spawner has no constraint.
  kiConstraint* m_pConstraint = nullptr;
  kGameObject* m_pConstraintObject = nullptr;
  s32 m_toggleCount = 0;
  u32 m_childCounter = 0;
  bool m_spawning : 1 = false;
  bool m_startsNotSpawning : 1 = false;
  bool m_waitingForSpawnAnimation : 1 = false;
  bool m_showsMechanicEffects : 1 = false;
};

class aActionableSpawnerArchetype : public aBaseSpawnerArchetype {
  K_DECLARE_FACTORY(aActionableSpawnerArchetype, aBaseSpawnerArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  const aActionableArchetypeComponent& getActionableFoundation() const { return m_actionable; }

 private:
  aActionableArchetypeComponent m_actionable;
};

// Also spawns when the player actions it; shows its mechanic effects.
class aActionableSpawner : public aBaseSpawner, public aiActionable {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;

  bool initialise(const kGameObjectRecord& record, const aActionableSpawnerArchetype& archetype, kString& error);
  void tick(float dt) override;
  void onFinalizeTransform(const kTransform& transform) override;

  void onAction(kGameObject& actor) override;
  // Refused to a holder of a throwable and while the spawn animation plays.
  bool shouldAllowAction(kGameObject& actor) const override;
  void onEnteredActionableRadius(kGameObject&) override {}
  void onExitedActionableRadius(kGameObject&) override {}
  void showActionableIndicator(bool show) override { m_actionable.showActionableIndicator(show); }
  kVectorF3 getActionablePoint() override { return m_actionable.getActionablePoint(); }
  bool isAutomaticallyActioned() override { return false; }

  aActionableComponent& getActionable() { return m_actionable; }

 private:
  aActionableComponent m_actionable;
};

class aEventTriggeredSpawnerArchetype : public aBaseSpawnerArchetype {
  K_DECLARE_FACTORY(aEventTriggeredSpawnerArchetype, aBaseSpawnerArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

// Also spawns each time its "triggerSpawnEvent" starts.
class aEventTriggeredSpawner : public aBaseSpawner {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  bool initialise(const kGameObjectRecord& record, const aEventTriggeredSpawnerArchetype& archetype, kString& error);
  void onActivate() override;
  void event_triggerSpawnStart(s32 instigator, s32 running);

 private:
  kToken m_triggerSpawnEvent;
};

K_DECLARE_REGISTER_FACTORY(aBaseSpawnerArchetype);
K_DECLARE_REGISTER_FACTORY(aActionableSpawnerArchetype);
K_DECLARE_REGISTER_FACTORY(aEventTriggeredSpawnerArchetype);
