#include "game/PickupSystem/aPickup.h"

#include "engine/core/AnimationSystem/kAnimationParams.h"
#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/PlayerSystem/aiPickupCollector.h"
#include "game/PropSystem/aPropElementSource.h"

const kFrameworkTypeInfo aPickupArchetype::s_typeinfo = {"aPickupArchetype", &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aPickup::s_typeinfo = {"aPickup", &kGameObject::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aPickupArchetype)

namespace {
const kToken PK_DDFVALUE_SPAWN_ON_COLLECT("spawnOnCollect");
const kToken PK_DDFVALUE_COLLIDES_WITH_MASK("collidesWithMask");
const kToken PK_DDFVALUE_OBJECT_RADIUS("objectRadius");
const kToken PK_DDFVALUE_PICKUP_MESSAGE("pickupMessage");
const kToken PK_DDFVALUE_MESSAGE_STRING("messageString");
const kToken PK_DDFVALUE_COLLECTION_PREVENTION_TIME("collectionPreventionTime");
const kToken PK_DDFVALUE_ANIMATION_NAME("animationName");
const kToken PK_DDFVALUE_EFFECT_ATTACH_ON_PICKUP("effectAttachOnPickup");
const kToken PK_DDFVALUE_EFFECT_ATTACH_BONE("effectAttachBone");
const kToken PK_DDFVALUE_SHOULD_FLY_TO_PLAYER("shouldFlyToPlayer");
const kToken PK_DDFVALUE_FLY_TO_PLAYER_RADIUS("flyToPlayerRadius");
const kToken PK_DDFVALUE_FLY_TO_PLAYER_ACCEL("flyToPlayerAccel");
const kToken PK_DDFVALUE_RESPAWN_TIME("respawnTime");
const kToken PK_DDFVALUE_RESPAWN_FADE_TIME("respawnFadeTime");
const kToken PK_DDFVALUE_SOUND_CUE_NAME_IDLE_LOOP("soundCueNameIdleLoop");
const kToken PK_DDFVALUE_SOUND_CUE_NAME_SPAWN("soundCueNameSpawn");
const kToken PK_DDFVALUE_SOUND_CUE_NAME_FLY("soundCueNameFly");
const kToken PK_DDFVALUE_SHOULD_BE_REMOVED_WHEN_COLLECTED("shouldBeRemovedWhenCollected");
const kToken PK_DDFVALUE_DONT_CHANGE_ALPHA_PROPERTIES("dontChangeAlphaProperties");
const kToken PK_DDFVALUE_LIGHT_RECEIVER("lightReceiver");
const kToken PK_DDFVALUE_MESSAGE_VALUE("messageValue");
const kToken PK_INTERFACE_COLLISION_LISTENER("kABCCollisionListener");
const kToken PK_INTERFACE_PICKUP_COLLECTOR("aiPickupCollector");
constexpr s32 PK_IDLE_LOOP_TRACK = 0;

// The game object behind a collision listener, or null for world geometry.
kGameObject* pickupObjectOf(kABCCollisionListener* listener) {
  if (listener == nullptr || listener->getThunk(PK_INTERFACE_COLLISION_LISTENER.str()) < 0) return nullptr;
  kGameObject* object = dynamic_cast<kGameObject*>(listener);
  return object != nullptr && object->typeinfo().isKindOf(kGameObject::s_typeinfo) ? object : nullptr;
}
}  // namespace

// ---- archetype ------------------------------------------------------------------------------

kGameObject* aPickupArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return instantiatePickup<aPickup, aPickupArchetype>(record, error);
}

bool aPickupArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                                  kString& error) {
  using kRecordItems::readItem;
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  if (!m_audioFoundation.initialise(level, error)) return false;

  if (!readItem(record, PK_DDFVALUE_SPAWN_ON_COLLECT, m_spawnOnCollect, error)) return false;
  if (!m_spawnOnCollect.isEmpty() && !addPrerequisite(m_spawnOnCollect)) {
    error = kString("Effect ") + m_spawnOnCollect.str() + " spawned on pickup collection could not be added to prerequisite list";
    return false;
  }
  if (!kRecordItems::addMask(record, PK_DDFVALUE_COLLIDES_WITH_MASK, m_collidesWithMask, error)) return false;

  float radius = 0.0f;
  if (!readItem(record, PK_DDFVALUE_OBJECT_RADIUS, radius, error)) return false;
  kWorld* world = level.getWorld();
  kCollisionComponent* collision = world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr;
  m_pCollisionElement = collision != nullptr ? collision->loadCollisionSphere(radius, getObjectMask().toMask(),
                                                                              m_collidesWithMask.toMask())
                                             : nullptr;
  if (m_pCollisionElement == nullptr) {
    error = "Failed to create the Collision Sphere Element.";
    return false;
  }

  m_pPropElement = aPropElementSource::load(record, level, error);
  if (!error.isEmpty()) return false;
  if (m_pPropElement == nullptr) {
    error = "Failed to create the Prop Element.";
    return false;
  }

  float radiusToCollect = 0.0f;
  if (!readItem(record, PK_DDFVALUE_PICKUP_MESSAGE, m_pickupMessage, error) ||
      !readItem(record, PK_DDFVALUE_MESSAGE_STRING, m_messageString, error) ||
      !readItem(record, PK_DDFVALUE_COLLECTION_PREVENTION_TIME, m_collectionPreventionTime, error) ||
      !readItem(record, PK_DDFVALUE_ANIMATION_NAME, m_animationName, error) ||
      !readItem(record, PK_DDFVALUE_EFFECT_ATTACH_ON_PICKUP, m_effectAttachOnPickup, error) ||
      !readItem(record, PK_DDFVALUE_EFFECT_ATTACH_BONE, m_effectAttachBone, error) ||
      !readItem(record, PK_DDFVALUE_SHOULD_FLY_TO_PLAYER, m_shouldFlyToPlayer, error) ||
      !readItem(record, PK_DDFVALUE_FLY_TO_PLAYER_RADIUS, radiusToCollect, error))
    return false;
  m_flyToPlayerRadiusSquared = radiusToCollect * radiusToCollect;
  if (!readItem(record, PK_DDFVALUE_FLY_TO_PLAYER_ACCEL, m_flyToPlayerAccel, error) ||
      !readItem(record, PK_DDFVALUE_RESPAWN_TIME, m_respawnTime, error) ||
      !readItem(record, PK_DDFVALUE_RESPAWN_FADE_TIME, m_respawnFadeTime, error) ||
      !readItem(record, PK_DDFVALUE_SOUND_CUE_NAME_IDLE_LOOP, m_soundCueNameIdleLoop, error) ||
      !readItem(record, PK_DDFVALUE_SOUND_CUE_NAME_SPAWN, m_soundCueNameSpawn, error) ||
      !readItem(record, PK_DDFVALUE_SOUND_CUE_NAME_FLY, m_soundCueNameFly, error) ||
      !readItem(record, PK_DDFVALUE_SHOULD_BE_REMOVED_WHEN_COLLECTED, m_shouldBeRemovedWhenCollected, error) ||
      !readItem(record, PK_DDFVALUE_DONT_CHANGE_ALPHA_PROPERTIES, m_dontChangeAlphaProperties, error) ||
      !readItem(record, PK_DDFVALUE_LIGHT_RECEIVER, m_lightReceiver, error))
    return false;
  return true;
}

void aPickupArchetype::onLoad() const {
  if (m_pPropElement != nullptr) m_pPropElement->preloadAssets();
  if (m_pCollisionElement != nullptr) m_pCollisionElement->preloadAssets();
  m_audioFoundation.onLoad();
}

void aPickupArchetype::onDeload() const {
  if (m_pPropElement != nullptr) m_pPropElement->unPreloadAssets();
  if (m_pCollisionElement != nullptr) m_pCollisionElement->unPreloadAssets();
  m_audioFoundation.onDeload();
}

// ---- pickup ---------------------------------------------------------------------------------

aPickup::~aPickup() {
  dropCollector();
  if (kPropInstance* prop = getPropInstance()) prop->submitDestroyTransaction();
  if (m_pAudioComponent != nullptr && aAudioSystem::created())
    aAudioSystem::get()->releaseAudioComponent(*m_pAudioComponent, true, 0.5f);
  m_pAudioComponent = nullptr;
  if (m_pCollisionInstance != nullptr) {
    m_pCollisionInstance->setListener(nullptr);
    m_pCollisionInstance->submitDestroyTransaction();
    m_pCollisionInstance = nullptr;
  }
  m_touchers.clear();
}

s32 aPickup::getThunk(const char* name) const {
  if (name != nullptr && kToken(name) == PK_INTERFACE_COLLISION_LISTENER) return aInterfaceThunk<kABCCollisionListener>(*this);
  return kGameObject::getThunk(name);
}

kPropInstance* aPickup::getPropInstance() const { return static_cast<kPropInstance*>(m_prop.m_pInstance); }

bool aPickup::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) {
  m_pPickupArchetype = static_cast<const aPickupArchetype*>(&archetype);
  if (!kGameObject::initialise(record, archetype, error)) return false;
  m_pAudioComponent = aAudioSystem::created() ? aAudioSystem::get()->createAudioComponent() : nullptr;
  if (m_pAudioComponent == nullptr) {
    error = "Audio component creation failed";
    return false;
  }
  if (!m_pAudioComponent->initialise(m_pPickupArchetype->getAudioFoundation(), getTransform(), error)) return false;

  kInstance* sphere = m_pPickupArchetype->getCollisionElement()->createInstance(getTransform());
  if (sphere == nullptr) {
    error = "Failed to create the Collision Instance.";
    return false;
  }
  m_pCollisionInstance = static_cast<kCollisionInstance*>(sphere);
  m_pCollisionInstance->setListener(this);

  kInstance* made = m_pPickupArchetype->getPropElement()->createInstance(getTransform());
  if (made == nullptr || !made->isKindOf(kPropInstance::s_typeinfo)) {
    if (made != nullptr) made->submitDestroyTransaction();
    error = "Failed to create the prop instance.";
    return false;
  }
  made->submitPropertyChangeTransaction(kInstance::ePropertyShadowCaster, false);
  made->submitPropertyChangeTransaction(kInstance::ePropertyShadowReceiver, false);
  made->submitPropertyChangeTransaction(kInstance::ePropertyLightReceiver, m_pPickupArchetype->isLightReceiver());
  m_prop.m_pInstance = static_cast<kPropInstance*>(made);
  m_prop.m_alphaPropertiesFixed = m_pPickupArchetype->getDontChangeAlphaProperties();

  if (!kRecordItems::readItem(record, PK_DDFVALUE_MESSAGE_VALUE, m_messageValue, error)) return false;

  m_spawnTransform = getTransform();
  makeWhole();
  return true;
}

void aPickup::onPostCreate(const kGameObjectRecord& record, kString& error) { kGameObject::onPostCreate(record, error); }

void aPickup::setPropVisible(bool visible) {
  if (kPropInstance* prop = getPropInstance()) prop->submitPropertyChangeTransaction(kInstance::ePropertyVisible, visible);
}

void aPickup::dropCollector() {
  if (m_pCollector != nullptr) {
    if (kGameObjectManager* manager = getGameObjectManager()) manager->deregisterReference(*m_pCollector, *this);
  }
  m_pCollector = nullptr;
}

void aPickup::makeWhole() {
  if (m_pCollisionInstance != nullptr) m_pCollisionInstance->setEnabled(true);
  setPropVisible(true);
  m_touchers.clear();
  m_preventionTimer = m_pPickupArchetype->getCollectionPreventionTime();
  m_state = STATE_WAITING;
  dropCollector();
}

void aPickup::destroySelf() {
  if (kGameObjectManager* manager = getGameObjectManager()) manager->destroyGameObject(*this);
}

void aPickup::setAlpha(float alpha) { m_prop.setAlpha(static_cast<u8>(static_cast<s32>(alpha * 255.0f))); }

void aPickup::onActivate() {
  kGameObject::onActivate();
  if (kPropInstance* prop = getPropInstance()) {
    kAnimationParams params;
    params.m_loop = true;
    params.m_playSpeed = 1.0f;
    params.m_blendTime = 0.1f;
    prop->playAnimation(m_pPickupArchetype->getAnimationName(), params);
  }
  if (m_pAudioComponent == nullptr) return;
  if (!m_pPickupArchetype->getSoundCueNameSpawn().isEmpty())
    m_pAudioComponent->playSoundCue(m_pPickupArchetype->getSoundCueNameSpawn(), 1.0f);
  if (!m_pPickupArchetype->getSoundCueNameIdleLoop().isEmpty())
    m_pAudioComponent->playLoopingTrack(m_pPickupArchetype->getSoundCueNameIdleLoop(),
                                        aAudioComponent::DEFAULT_LOOPING_CROSSFADE_TIME, PK_IDLE_LOOP_TRACK);
}

void aPickup::onDeactivate() {
  kGameObject::onDeactivate();
  m_prop.onDeactivate();
  if (m_pAudioComponent != nullptr) m_pAudioComponent->stopLoopingTrack(0.0f, PK_IDLE_LOOP_TRACK);
}

void aPickup::onCollide(kCollisionInstance&, kCollisionInstance&, kABCCollisionListener* otherListener,
                        const kContactData&) {
  if (m_state != STATE_WAITING) return;
  kGameObject* object = pickupObjectOf(otherListener);
  if (object == nullptr) return;
  const s32 id = object->getID();
  if (m_touchers.find(id) == m_touchers.end()) m_touchers.add(id);
}

void aPickup::onFinalizeTransform(const kTransform& transform) {
  kGameObject::onFinalizeTransform(transform);
  if (m_pAudioComponent != nullptr) m_pAudioComponent->setTransform(transform);
  if (m_pCollisionInstance != nullptr) m_pCollisionInstance->submitTransformTransaction(transform);
  if (kPropInstance* prop = getPropInstance()) prop->submitTransformTransaction(transform);
}

void aPickup::tick(float dt) {
  kGameObject::tick(dt);
  if (m_pAudioComponent != nullptr) m_pAudioComponent->tick(dt);

  if (m_preventionTimer >= 0.0f) m_preventionTimer -= dt;

  if (m_state == STATE_WAITING && m_preventionTimer <= 0.0f) {
    kGameObjectManager* manager = getGameObjectManager();
    for (s32 i = 0; i < m_touchers.getCount() && manager != nullptr; ++i) {
      if (m_touchers[i] == kGameObjectManager::INVALID_OBJECT_ID) continue;
      kGameObject* object = manager->getGameObject(m_touchers[i]);
      if (object == nullptr || object->isDestroyed()) continue;
      aiPickupCollector* collector = object->getInterface<aiPickupCollector>(PK_INTERFACE_PICKUP_COLLECTOR.str());
      if (collector != nullptr && canCollectorCollectThisPickup(*collector)) onPickupAccepted(*object);
    }
  }

  if (m_respawnTimer > 0.0f) {
    m_respawnTimer -= dt;
    if (m_respawnTimer < 0.0f) m_respawnTimer = 0.0f;
    if (m_respawnTimer == 0.0f) {
      setTransform(m_spawnTransform);
      makeWhole();
      m_flyingSpeed = 0.0f;
      m_fadeTimer = m_pPickupArchetype->getRespawnFadeTime();
    }
  }

  if (m_fadeTimer > 0.0f) {
    m_fadeTimer -= dt;
    if (m_fadeTimer < 0.0f) m_fadeTimer = 0.0f;
    const float left = m_fadeTimer / m_pPickupArchetype->getRespawnFadeTime();
    m_prop.setAlpha(static_cast<u8>(static_cast<s32>(255.0f * (1.0f - (left > 0.0f ? left : 0.0f)))));
  }

  m_touchers.clear();

  if (m_pPickupArchetype->getShouldFlyToPlayer() && m_state == STATE_FLYING && m_pCollector != nullptr) {
    const kVectorF3 d = m_pCollector->getPosition() - getPosition();
    m_flyingSpeed += dt * m_pPickupArchetype->getFlyToPlayerAccel();
    kVectorF3 step = d;
    step *= m_flyingSpeed * m_flyingSpeed;
    if (step.squaredLength() > d.squaredLength() - m_pPickupArchetype->getFlyToPlayerRadiusSquared())
      onPickupCollected(*m_pCollector);
    addImpulse(step);
  }
}

void aPickup::onPickupAccepted(kGameObject& collector) {
  if (m_state != STATE_WAITING) return;
  if (!m_pPickupArchetype->getShouldFlyToPlayer()) {
    onPickupCollected(collector);
    return;
  }
  m_state = STATE_FLYING;
  const kToken& cue = m_pPickupArchetype->getSoundCueNameFly();
  if (!cue.isEmpty() && m_pAudioComponent != nullptr &&
      (collector.getPosition() - getPosition()).squaredLength() >= FLY_CUE_MIN_DISTANCE_SQUARED)
    m_pAudioComponent->playSoundCue(cue, 1.0f);
  dropCollector();
  m_pCollector = &collector;
  if (kGameObjectManager* manager = getGameObjectManager()) manager->registerReference(collector, *this);
}

void aPickup::onPickupCollected(kGameObject& collector) {
  if (aiPickupCollector* taker = collector.getInterface<aiPickupCollector>(PK_INTERFACE_PICKUP_COLLECTOR.str())) {
    collectorProcessCollectingThisPickup(*taker);
    const kToken& effectName = m_pPickupArchetype->getSpawnOnCollect();
    if (!effectName.isEmpty()) {
      kGameObject* effect = nullptr;
      if (m_pPickupArchetype->getEffectAttachOnPickup()) {
        effect = collector.createAttachment(effectName, m_pPickupArchetype->getEffectAttachBone(), false, kTransform());
      } else if (kGameObjectManager* manager = getGameObjectManager()) {
        effect = manager->createGameObject(effectName, getTransform());
      }
      if (effect != nullptr) onEffectSpawned(*effect);
    }
    m_state = STATE_COLLECTED;
    dropCollector();
    m_flyingSpeed = 0.0f;
    if (m_pCollisionInstance != nullptr) m_pCollisionInstance->setEnabled(false);
    setPropVisible(false);
    if (m_pPickupArchetype->getRespawnTime() != 0.0f) m_respawnTimer = m_pPickupArchetype->getRespawnTime();
  }
  if (m_pPickupArchetype->getShouldBeRemovedWhenCollected()) destroySelf();
}

bool aPickup::canCollectorCollectThisPickup(aiPickupCollector& collector) {
  return collector.shouldCollectPickup(m_pPickupArchetype->getPickupMessage());
}

void aPickup::collectorProcessCollectingThisPickup(aiPickupCollector& collector) {
  collector.collectPickup(m_pPickupArchetype->getPickupMessage(), m_messageValue, m_pPickupArchetype->getMessageString());
}

void aPickup::onEffectSpawned(kGameObject&) {}

void aPickup::detachReference(kGameObject& object) {
  if (&object != m_pCollector) return;
  m_state = STATE_WAITING;
  m_flyingSpeed = 0.0f;
  m_pCollector = nullptr;
}

void aPickup::onLevelProgressionBackTrackInitialiseState() {
  kGameObject::onLevelProgressionBackTrackInitialiseState();
  makeWhole();
  // A fade cut short would leave the prop part-transparent for good.
  if (m_fadeTimer > 0.0f) m_prop.setAlpha(255);
  m_flyingSpeed = 0.0f;
  m_respawnTimer = 0.0f;
  m_fadeTimer = 0.0f;
}

void aPickup::onLevelProgressionBackTrackPostInitialiseState() {
  kGameObject::onLevelProgressionBackTrackPostInitialiseState();
}

void aPickup::onLevelProgressionAdvance() {
  kGameObject::onLevelProgressionAdvance();
  if (m_state == STATE_COLLECTED && m_pPickupArchetype->getRespawnTime() == 0.0f) destroySelf();
}
