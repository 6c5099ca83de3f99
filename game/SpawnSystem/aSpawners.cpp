#include "game/SpawnSystem/aSpawners.h"

#include <cstdio>

#include "engine/core/AnimationSystem/kAnimationParams.h"
#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SoundSystem/kSoundElement.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/GameObjectSystem/kiConstraint.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/ProjectileSystem/aiSpawnedChild.h"
#include "game/PropSystem/aPropElementSource.h"
#include "game/SpawnSystem/aAnimationTagCommands.h"
#include "game/ThrowableSystem/aiThrowableObjectHandler.h"

using kRecordItems::readItem;

const kFrameworkTypeInfo aBaseSpawnerArchetype::s_typeinfo = {"aBaseSpawnerArchetype",
                                                              &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aActionableSpawnerArchetype::s_typeinfo = {"aActionableSpawnerArchetype",
                                                                    &aBaseSpawnerArchetype::s_typeinfo};
const kFrameworkTypeInfo aEventTriggeredSpawnerArchetype::s_typeinfo = {"aEventTriggeredSpawnerArchetype",
                                                                        &aBaseSpawnerArchetype::s_typeinfo};
const kFrameworkTypeInfo aBaseSpawner::s_typeinfo = {"aBaseSpawner", &kGameObject::s_typeinfo};
const kFrameworkTypeInfo aActionableSpawner::s_typeinfo = {"aActionableSpawner", &aBaseSpawner::s_typeinfo};
const kFrameworkTypeInfo aEventTriggeredSpawner::s_typeinfo = {"aEventTriggeredSpawner", &aBaseSpawner::s_typeinfo};
const char* const aBaseSpawner::CHILD_INFIX = "_CHILD_";

K_IMPLEMENT_REGISTER_FACTORY(aBaseSpawnerArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aActionableSpawnerArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aEventTriggeredSpawnerArchetype)

namespace {

template <class T, class A>
kGameObject* instantiateSpawner(const A& archetype, const kGameObjectRecord& record, kString& error) {
  T* spawner = new (kMemorySystem::whatHeap(&archetype)) T();
  if (spawner == nullptr) return nullptr;
  if (!spawner->initialise(record, archetype, error)) {
    spawner->del();
    return nullptr;
  }
  return spawner;
}

kEventManager* eventsOf(const kGameObject& object) {
  kiGameLevel* level = object.getGameLevel();
  return level != nullptr ? level->getEventManager() : nullptr;
}

// The transform with its translation moved by the offset turned (not scaled) by its rotation.
kTransform offsetBy(const kTransform& transform, const kVectorF3& offset) {
  kTransform at = transform;
  at.setTranslate(at.getTranslate() + at.getRotate().rotated(offset));
  return at;
}

}  // namespace

// ---- archetype -------------------------------------------------------------------------------

bool aBaseSpawnerArchetype::loadBox(const kArchetypeRecord& record, const char* key, kCollisionElement*& element,
                                    kString& error) {
  kVectorF3 extents;
  if (!readItem(record, kToken(key), extents, error)) return false;
  if (extents.squaredLength() <= 0.0f) return true;
  kWorld* world = getGameLevel() != nullptr ? getGameLevel()->getWorld() : nullptr;
  kCollisionComponent* collision = world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr;
  element = collision != nullptr ? collision->loadCollisionBox(extents, getObjectMask().toMask(), 0u) : nullptr;
  if (element == nullptr) {
    error = "Failed to create a collision element.";
    return false;
  }
  return true;
}

bool aBaseSpawnerArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                                       kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  m_pPropElement = aPropElementSource::load(record, kToken("propElement"), kToken("propXMLFile"), level, error);
  if (!error.isEmpty() || !loadBox(record, "extents", m_pCollisionElement, error) ||
      !loadBox(record, "collisionExtentsToPlaceAroundSpawnPoint", m_pSpawnPointCollisionElement, error) ||
      !m_sound.initialise(level, error))
    return false;
  kToken effectFile;
  if (!readItem(record, kToken("mechanicEffectXML"), effectFile, error)) return false;
  m_pMechanicEffectElement = aPropElementSource::loadFile(effectFile, level);
  if (m_pMechanicEffectElement == nullptr) {
    error = kString::format("Spawner archetype %s failed to load its mechanic effect prop element from the actor file %s",
                            getDDFRecordName().str(), effectFile.str());
    return false;
  }
  if (!readItem(record, kToken("spawnedObjectDDFName"), m_spawnedObjectDDFName, error) ||
      !readItem(record, kToken("propOffset"), m_propOffset, error) ||
      !readItem(record, kToken("extentsOffset"), m_extentsOffset, error) ||
      !readItem(record, kToken("idleAnimationName"), m_idleAnimation, error) ||
      !readItem(record, kToken("spawnAnimationName"), m_spawnAnimation, error) ||
      !readItem(record, kToken("spawnAnimationSoundCueName"), m_spawnAnimationSoundCue, error) ||
      !readItem(record, kToken("spawnSoundCueName"), m_spawnSoundCue, error) ||
      !readItem(record, kToken("spawnBoneName"), m_spawnBone, error) ||
      !readItem(record, kToken("spawnEffect"), m_spawnEffect, error) ||
      !readItem(record, kToken("destroyEffect"), m_destroyEffect, error))
    return false;
  if (!addPrerequisite(m_spawnedObjectDDFName)) return false;
  // The effects are dressing: a level without them still spawns.
  if (!m_spawnEffect.isEmpty()) addPrerequisite(m_spawnEffect);
  if (!m_destroyEffect.isEmpty()) addPrerequisite(m_destroyEffect);
  return true;
}

kGameObject* aBaseSpawnerArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return instantiateSpawner<aBaseSpawner>(*this, record, error);
}

void aBaseSpawnerArchetype::onLoad() const {
  for (kElement* element : {static_cast<kElement*>(m_pPropElement), static_cast<kElement*>(m_pCollisionElement),
                            static_cast<kElement*>(m_pMechanicEffectElement),
                            static_cast<kElement*>(m_pSpawnPointCollisionElement)})
    if (element != nullptr) element->preloadAssets();
  m_sound.onLoad();
}

void aBaseSpawnerArchetype::onDeload() const {
  m_sound.onDeload();
  for (kElement* element : {static_cast<kElement*>(m_pPropElement), static_cast<kElement*>(m_pCollisionElement),
                            static_cast<kElement*>(m_pMechanicEffectElement),
                            static_cast<kElement*>(m_pSpawnPointCollisionElement)})
    if (element != nullptr) element->unPreloadAssets();
}

// ---- base spawner ----------------------------------------------------------------------------

aBaseSpawner::~aBaseSpawner() {
  // A creation that stopped part way made only some of these.
  if (m_pPropInstance != nullptr) {
    m_pPropInstance->unregisterListener(*this);
    m_pPropInstance->submitDestroyTransaction();
  }
  if (m_pCollisionInstance != nullptr) m_pCollisionInstance->submitDestroyTransaction();
  if (m_pSpawnPointCollisionInstance != nullptr) m_pSpawnPointCollisionInstance->submitDestroyTransaction();
  if (m_pSoundInstance != nullptr) m_pSoundInstance->submitDestroyTransaction();
  for (tMechanicEffect& effect : m_mechanicEffects) effect.instance->submitDestroyTransaction();
  if (kGameObjectManager* manager = getGameObjectManager()) {
    for (kGameObject* spawned : m_spawned) manager->deregisterReference(*spawned, *this);
    if (m_pConstraintObject != nullptr) manager->deregisterReference(*m_pConstraintObject, *this);
  }
}

void aBaseSpawner::releaseReference(kGameObject& object) {
  kGameObjectManager* manager = getGameObjectManager();
  if (manager == nullptr || &object == m_pConstraintObject) return;
  for (kGameObject* spawned : m_spawned)
    if (spawned == &object) return;
  manager->deregisterReference(object, *this);
}

bool aBaseSpawner::initialise(const kGameObjectRecord& record, const aBaseSpawnerArchetype& archetype,
                              kString& error) {
  m_pArchetype = &archetype;
  if (!kGameObject::initialise(record, archetype, error)) return false;
  const kTransform& here = getTransform();
  if (kPropElement* prop = archetype.getPropElement()) {
    m_pPropInstance = static_cast<kPropInstance*>(prop->createInstance(offsetBy(here, archetype.getPropOffset())));
    if (m_pPropInstance == nullptr) {
      error = "Failed to initialise the prop.";
      return false;
    }
    m_pPropInstance->registerListener(*this);
  }
  if (kCollisionElement* box = archetype.getCollisionElement()) {
    m_pCollisionInstance =
        static_cast<kCollisionInstance*>(box->createInstance(offsetBy(here, archetype.getExtentsOffset())));
    if (m_pCollisionInstance == nullptr) {
      error = "Failed to initialise the collision.";
      return false;
    }
  }
  if (kCollisionElement* box = archetype.getSpawnPointCollisionElement()) {
    m_pSpawnPointCollisionInstance = static_cast<kCollisionInstance*>(box->createInstance(here));
    if (m_pSpawnPointCollisionInstance == nullptr) {
      error = "Failed to initialise the collision.";
      return false;
    }
    m_pSpawnPointCollisionInstance->setEnabled(false);
  }
  m_pSoundInstance = aAnimationTagCommands::makeSoundInstance(archetype.getSound(), here, error);
  if (m_pSoundInstance == nullptr) return false;

  kVectorF3 spawnPoint;
  if (!readItem(record, kToken("spawnPoint"), spawnPoint, error)) return false;
  m_spawnTransform = here;
  m_spawnTransform.setTranslate(here.getTranslate() + here.getRotate().rotated(spawnPoint * here.getScale()));

  if (!readItem(record, kToken("timeBetweenSpawningObjects"), m_interval, error) ||
      !readItem(record, kToken("minimumNumberOfActiveSpawnedObjects"), m_minimum, error) ||
      !readItem(record, kToken("maximumNumberOfActiveSpawnedObjects"), m_maximum, error))
    return false;
  // A negative count would pass the two checks below and then spawn without bound.
  if (m_minimum < 0) {
    error = "The minimum number of spawned objects is below 0.";
    return false;
  }
  if (m_maximum < m_minimum) {
    error = "The minimum number of spawned objects is greater than the maximum number.";
    return false;
  }
  if (m_maximum < 1) {
    error = "The maximum number of spawned objects is 0.";
    return false;
  }
  bool startsNotSpawning = false;
  if (!readItem(record, kToken("startsNotSpawning"), startsNotSpawning, error) ||
      !readItem(record, kToken("toggleWhileEvent"), m_toggleEvent, error) ||
      !readItem(record, kToken("mechanicEffectPositions"), m_mechanicEffectPositions, error))
    return false;
  m_startsNotSpawning = startsNotSpawning;
  m_spawnTimer = m_interval;
  m_toggleCount = 0;
  return true;
}

void aBaseSpawner::onPostCreate(const kGameObjectRecord& record, kString& error) {
  kGameObject::onPostCreate(record, error);
  kToken constraintName;
  if (readItem(record, kToken("constraintObjectToApplyToSpawnedObjects"), constraintName, error) &&
      !constraintName.isEmpty()) {
    kGameObjectManager* manager = getGameObjectManager();
    kGameObject* holder = manager != nullptr ? manager->getGameObject(constraintName) : nullptr;
    m_pConstraint = holder != nullptr ? holder->getInterface<kiConstraint>("kiConstraint") : nullptr;
    if (m_pConstraint != nullptr) {
      m_pConstraintObject = holder;
      manager->registerReference(*holder, *this);
    }
  }
  if (!m_showsMechanicEffects || m_pArchetype->getMechanicEffectElement() == nullptr) return;
  for (const kVectorF3& position : m_mechanicEffectPositions) {
    kTransform at = getTransform();
    at.setTranslate(at.getTranslate() + position);
    kInstance* effect = m_pArchetype->getMechanicEffectElement()->createInstance(at);
    if (effect != nullptr) m_mechanicEffects.add(tMechanicEffect{effect, kTransform(position, kQuatF4())});
  }
}

void aBaseSpawner::setSpawning(bool spawning) {
  m_spawning = spawning;
  if (spawning) m_spawnTimer = m_interval;
}

void aBaseSpawner::onActivate() {
  kGameObject::onActivate();
  if (m_spawned.getCount() < m_minimum) m_spawnTimer = m_interval;
  if (m_toggleEvent.isEmpty()) {
    setSpawning(true);
    return;
  }
  listenForEvent(m_toggleEvent, eEventStatusStart, ktMessageFunc(*this, &aBaseSpawner::event_toggleStart));
  listenForEvent(m_toggleEvent, eEventStatusEnd, ktMessageFunc(*this, &aBaseSpawner::event_toggleEnd));
  const kEventManager* events = eventsOf(*this);
  m_toggleCount = events != nullptr ? events->getCurrentEventCount(m_toggleEvent) : 0;
  setSpawning(m_toggleCount == 0 ? !m_startsNotSpawning : m_startsNotSpawning);
}

void aBaseSpawner::event_toggleStart(s32, s32) {
  if (m_toggleCount == 0) setSpawning(m_startsNotSpawning);
  ++m_toggleCount;
}

void aBaseSpawner::event_toggleEnd(s32, s32) {
  if (--m_toggleCount == 0) setSpawning(!m_startsNotSpawning);
}

void aBaseSpawner::tick(float dt) {
  kGameObject::tick(dt);
  if (m_spawned.getCount() < m_minimum && m_spawning) {
    m_spawnTimer = m_spawnTimer - dt > 0.0f ? m_spawnTimer - dt : 0.0f;
    if (m_spawnTimer <= 0.0f) {
      attemptToSpawnObject();
      if (m_spawned.getCount() < m_minimum) m_spawnTimer = m_interval;
    }
  }
  if (m_pSpawnPointCollisionInstance != nullptr && m_pPropInstance != nullptr)
    m_pSpawnPointCollisionInstance->submitTransformTransaction(spawnBoneTransform());
}

kTransform aBaseSpawner::spawnBoneTransform() {
  if (m_pPropInstance == nullptr) return m_spawnTransform;
  kTransform bone;
  const u32 id = m_pPropInstance->getBoneId(m_pArchetype->getSpawnBone());
  if (id == kAnimatedInstance::NO_BONE || !m_pPropInstance->getModelSpaceBoneTransform(id, bone)) bone = kTransform();
  return bone * m_pPropInstance->getTransform();
}

void aBaseSpawner::attemptToSpawnObject() {
  if (!m_spawning || m_waitingForSpawnAnimation) return;
  const kToken& animation = m_pArchetype->getSpawnAnimation();
  if (!animation.isEmpty() && m_pPropInstance != nullptr) {
    kAnimationParams params;
    params.m_playSpeed = 1.0f;
    params.m_blendTime = 0.1f;
    m_pPropInstance->playAnimation(animation, params);
    m_waitingForSpawnAnimation = true;
    if (m_pSpawnPointCollisionInstance != nullptr) m_pSpawnPointCollisionInstance->setEnabled(true);
  } else {
    spawnObject();
  }
  m_spawnTimer = m_interval;
}

void aBaseSpawner::spawnObject() {
  kGameObjectManager* manager = getGameObjectManager();
  if (manager == nullptr) return;
  while (m_spawned.getCount() > 0 && m_spawned.getCount() >= m_maximum) {
    kGameObject* oldest = m_spawned[0];
    m_spawned.removeAt(0);
    if (!m_pArchetype->getDestroyEffect().isEmpty())
      manager->createGameObject(m_pArchetype->getDestroyEffect(), oldest->getTransform());
    releaseReference(*oldest);
    manager->destroyGameObject(*oldest);
  }
  char number[16];
  std::snprintf(number, sizeof(number), "%u", m_childCounter++);
  const kString name = kString::format("%s%s%s", getName().str(), CHILD_INFIX, number);
  const kTransform at = m_pArchetype->getSpawnBone().isEmpty() ? m_spawnTransform : spawnBoneTransform();
  kGameObject* made = manager->createGameObjectWithName(m_pArchetype->getSpawnedObjectDDFName(), at,
                                                        kToken(name.str()));
  spawnEffect();
  playCue(m_pArchetype->getSpawnSoundCue());
  if (made != nullptr) {
    manager->registerReference(*made, *this);
    m_spawned.add(made);
    if (aiSpawnedChild* child = made->getInterface<aiSpawnedChild>("aiSpawnedChild")) {
      child->setCreator(getID());
      if (m_pConstraint != nullptr) child->overrideConstraint(m_pConstraint);
    }
  }
  if (m_pSpawnPointCollisionInstance != nullptr) m_pSpawnPointCollisionInstance->setEnabled(false);
}

void aBaseSpawner::spawnEffect() {
  const kToken& effect = m_pArchetype->getSpawnEffect();
  kGameObjectManager* manager = getGameObjectManager();
  if (effect.isEmpty() || manager == nullptr) return;
  manager->createGameObject(effect, m_pArchetype->getSpawnBone().isEmpty() ? m_spawnTransform : spawnBoneTransform());
}

void aBaseSpawner::playCue(const kToken& cue) {
  if (!cue.isEmpty() && m_pSoundInstance != nullptr) m_pSoundInstance->playSound(cue);
}

void aBaseSpawner::onAnimationTag(const kToken&, const kToken& tag, float) {
  static const kToken s_spawn("SPAWN");
  static const kToken s_effect("EFFECT");
  if (tag == s_spawn) spawnObject();
  if (tag == s_effect) spawnEffect();
  kToken cue;
  if (aAnimationTagCommands::matches(tag, "PLAYSOUND", cue)) playCue(cue);
}

void aBaseSpawner::onAnimationStart(const kToken& animation) {
  if (animation == m_pArchetype->getSpawnAnimation()) playCue(m_pArchetype->getSpawnAnimationSoundCue());
}

void aBaseSpawner::onAnimationEnd(const kToken&) {
  if (m_pPropInstance != nullptr && !m_pArchetype->getIdleAnimation().isEmpty()) {
    kAnimationParams params;
    params.m_playSpeed = 1.0f;
    params.m_blendTime = 0.1f;
    params.m_loop = true;
    m_pPropInstance->playAnimation(m_pArchetype->getIdleAnimation(), params);
  }
  m_waitingForSpawnAnimation = false;
}

void aBaseSpawner::detachReference(kGameObject& object) {
  if (&object == m_pConstraintObject) {
    m_pConstraintObject = nullptr;
    m_pConstraint = nullptr;
  }
  for (s32 i = 0; i < m_spawned.getCount(); ++i)
    if (m_spawned[i] == &object) {
      m_spawned.removeAt(i);
      if (m_spawnTimer <= 0.0f) m_spawnTimer = m_interval;
      return;
    }
}

void aBaseSpawner::onFinalizeTransform(const kTransform& transform) {
  kGameObject::onFinalizeTransform(transform);
  if (m_pPropInstance != nullptr) m_pPropInstance->submitTransformTransaction(transform);
  if (m_pCollisionInstance != nullptr) m_pCollisionInstance->submitTransformTransaction(transform);
  if (m_pSoundInstance != nullptr) m_pSoundInstance->submitTransformTransaction(transform);
}

// ---- actionable spawner ----------------------------------------------------------------------

bool aActionableSpawnerArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                             kiGameLevel& level, kString& error) {
  return aBaseSpawnerArchetype::initialise(record, manager, level, error) && m_actionable.initialise(record, error);
}

kGameObject* aActionableSpawnerArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                kString& error) const {
  return instantiateSpawner<aActionableSpawner>(*this, record, error);
}

s32 aActionableSpawner::getThunk(const char* name) const {
  if (name != nullptr && kToken(name) == kToken("aiActionable")) return aInterfaceThunk<aiActionable>(*this);
  if (name != nullptr && kToken(name) == kToken("kiEventListener")) return aBaseSpawner::getThunk(name);
  return -1;
}

bool aActionableSpawner::initialise(const kGameObjectRecord& record, const aActionableSpawnerArchetype& archetype,
                                    kString& error) {
  if (!aBaseSpawner::initialise(record, archetype, error)) return false;
  kiGameLevel* level = archetype.getGameLevel();
  if (level == nullptr) {
    error = "An actionable spawner needs a level.";
    return false;
  }
  if (!m_actionable.initialise(*this, record, getTransform(), *level, archetype.getActionableFoundation(), error))
    return false;
  setShowsMechanicEffects(true);
  return true;
}

void aActionableSpawner::tick(float dt) {
  aBaseSpawner::tick(dt);
  m_actionable.tick(dt);
}

void aActionableSpawner::onFinalizeTransform(const kTransform& transform) {
  aBaseSpawner::onFinalizeTransform(transform);
  m_actionable.onFinalizeTransform(transform);
}

void aActionableSpawner::onAction(kGameObject&) { attemptToSpawnObject(); }

bool aActionableSpawner::shouldAllowAction(kGameObject& actor) const {
  const aiThrowableObjectHandler* holder = actor.getInterface<aiThrowableObjectHandler>("aiThrowableObjectHandler");
  if (holder != nullptr && holder->getCurrentHeldThrowableObject() != nullptr) return false;
  return !isWaitingForSpawnAnimationToComplete() && isCurrentlySpawningObjects();
}

// ---- event-triggered spawner -----------------------------------------------------------------

kGameObject* aEventTriggeredSpawnerArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                    kString& error) const {
  return instantiateSpawner<aEventTriggeredSpawner>(*this, record, error);
}

bool aEventTriggeredSpawner::initialise(const kGameObjectRecord& record,
                                        const aEventTriggeredSpawnerArchetype& archetype, kString& error) {
  if (!aBaseSpawner::initialise(record, archetype, error) ||
      !readItem(record, kToken("triggerSpawnEvent"), m_triggerSpawnEvent, error))
    return false;
  setShowsMechanicEffects(false);
  return true;
}

void aEventTriggeredSpawner::onActivate() {
  aBaseSpawner::onActivate();
  listenForEvent(m_triggerSpawnEvent, eEventStatusStart,
                 ktMessageFunc(*this, &aEventTriggeredSpawner::event_triggerSpawnStart));
}

void aEventTriggeredSpawner::event_triggerSpawnStart(s32, s32) { attemptToSpawnObject(); }
