#include "game/CheckpointSystem/aCheckpoint.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/UtilitySystem/aRecordUtil.h"
#include "platform/floatcast.h"

const kFrameworkTypeInfo aCheckpoint::s_typeinfo = {"aCheckpoint", &kGameObject::s_typeinfo};
const char* const aCheckpoint::LEVELEVENT_CHECKPOINT_REACHED = "levelEvent_checkpointReached";
const char* const aCheckpoint::GAMEPLAYSTATISTICS_EVENT_CHECKPOINT_REACHED = "gameplayStatistics_checkpointReached";
const char* const aCheckpoint::CHECKPOINT_NAME_DELIMITER = "_";
const char* const aCheckpoint::ACTIVATING_ANIMATION_NAME = "Activating";
const char* const aCheckpoint::DEFAULT_ANIMATION_NAME = "Default";
const char* const aCheckpoint::DDFVALUE_PLAYER_SPAWN_POSITIONS = "playerSpawnPositions";
const char* const aCheckpoint::DDFVALUE_PLAYER_FACE_DIRECTION = "playerFaceDirection";

const kFrameworkTypeInfo aCheckpointArchetype::s_typeinfo = {"aCheckpointArchetype", &kGameObjectArchetype::s_typeinfo};
const char* const aCheckpointArchetype::DDFVALUE_PROP_MESH_NAME = "propMeshName";
const char* const aCheckpointArchetype::DDFVALUE_SOUND_CUE_NAME_ACTIVATE = "soundCueNameActivate";
const char* const aCheckpointArchetype::DDFVALUE_SOUND_CUE_NAME_ACTIVE_LOOPING = "soundCueNameActiveLooping";
const char* const aCheckpointArchetype::DDFVALUE_SOUND_CUE_NAME_INACTIVE_LOOPING = "soundCueNameInactiveLooping";
const char* const aCheckpointArchetype::DDFVALUE_FADE_OUT_TIME = "fadeOutTime";
const char* const aCheckpointArchetype::DDFVALUE_PLAY_ANIMATION_ON_ACTIVATION = "playAnimationOnActivation";

K_IMPLEMENT_REGISTER_FACTORY(aCheckpointArchetype)

aCheckpoint::~aCheckpoint() {
  kPropInstance* prop = getPropInstance();
  m_prop.~kInstanceWithPropertiesBase();
  new (&m_prop) kInstanceWithPropertiesBase();
  if (prop != nullptr) {
    prop->unregisterListener(*this);
    prop->submitDestroyTransaction();
  }
  if (m_pAudioComponent != nullptr && aAudioSystem::created())
    aAudioSystem::get()->releaseAudioComponent(*m_pAudioComponent, true, 0.5f);
  m_pAudioComponent = nullptr;
}

s32 aCheckpoint::getThunk(const char* name) const {
  if (name == nullptr) return -1;
  const kToken wanted(name);
  if (wanted == kToken("aiTriggerZoneComponentOwner")) return aInterfaceThunk<aiTriggerZoneComponentOwner>(*this);
  if (wanted == kToken("kiAnimationStateListener")) return aInterfaceThunk<kiAnimationStateListener>(*this);
  return kGameObject::getThunk(name);
}

kPropInstance* aCheckpoint::getPropInstance() const { return static_cast<kPropInstance*>(m_prop.m_pInstance); }

bool aCheckpoint::parseCheckpointNumber(const char* name, s32& number) {
  const char* last = name != nullptr ? std::strrchr(name, CHECKPOINT_NAME_DELIMITER[0]) : nullptr;
  if (last == nullptr) return false;
  number = static_cast<s32>(std::atoi(last + 1));
  return true;
}

bool aCheckpoint::calculateCheckpointNumber() { return parseCheckpointNumber(getName().str(), m_checkpointNumber); }

void aCheckpoint::toWorldSpawnPositions(const ktArray<kVectorF3>& local, const kTransform& transform,
                                        ktArray<kVectorF3>& world) {
  world.clear();
  world.reserve(local.getCount());
  for (const kVectorF3& p : local) world.add(p * transform);
}

kVectorF3 aCheckpoint::toWorldFaceDirection(const kVectorF3& local, const kTransform& transform) {
  kVectorF3 turned = transform.getRotate().rotated(kVectorF3(local.x, local.y, 0.0f));
  return turned.normalize();
}

bool aCheckpoint::initialise(const kGameObjectRecord& record, const aCheckpointArchetype& archetype, kString& error) {
  m_pCheckpointArchetype = &archetype;
  if (!kGameObject::initialise(record, archetype, error)) return false;
  ktArray<kVectorF3> localSpawns;
  if (!aRecordUtil::readItem(record, DDFVALUE_PLAYER_SPAWN_POSITIONS, localSpawns, error)) return false;
  toWorldSpawnPositions(localSpawns, getTransform(), m_spawnPositions);
  kVectorF3 face(0.0f, 0.0f, 0.0f);
  if (!aRecordUtil::readItem(record, DDFVALUE_PLAYER_FACE_DIRECTION, face, error)) return false;
  m_playerFaceDirection = toWorldFaceDirection(face, getTransform());
  kiGameLevel* level = archetype.getGameLevel();
  if (level == nullptr) {
    error = "Failed to create the collision box element.";
    return false;
  }
  if (!m_triggerZone.initialise(record, *this, *level, getTransform(), error)) return false;
  m_pAudioComponent = aAudioSystem::created() ? aAudioSystem::get()->createAudioComponent() : nullptr;
  if (m_pAudioComponent == nullptr) {
    error = "Audio component creation failed";
    return false;
  }
  if (!m_pAudioComponent->initialise(archetype.getAudioFoundation(), getTransform(), error)) return false;
  kPropElement* element = archetype.getPropElement();
  kPropInstance* prop = element != nullptr ? static_cast<kPropInstance*>(element->createInstance(getTransform())) : nullptr;
  if (prop == nullptr) {
    error = "Failed to create the Prop Instance.";
    return false;
  }
  prop->submitPropertyChangeTransaction(kInstance::ePropertyShadowCaster, false);
  prop->submitPropertyChangeTransaction(kInstance::ePropertyShadowReceiver, false);
  prop->registerListener(*this);
  m_prop.m_pInstance = prop;
  if (!calculateCheckpointNumber()) {
    error = kString::format(
        "The checkpoint (%s) has an invalid name. The name should end with an underscore and a number to mark "
        "progression eg checkpoint_02",
        getName().str());
    return false;
  }
  return true;
}

kVectorF3 aCheckpoint::getSpawnPosition(s32 index) const {
  if (index < 0 || index >= m_spawnPositions.getCount()) return getPosition();
  return m_spawnPositions[index];
}

bool aCheckpoint::markReached() {
  if (m_reached) return false;
  m_reached = true;
  const aCheckpointArchetype* archetype = m_pCheckpointArchetype;
  if (kPropInstance* prop = getPropInstance()) {
    if (archetype != nullptr && archetype->getPlayAnimationOnActivation()) {
      kAnimationParams params;
      params.m_playSpeed = 1.0f;
      params.m_blendTime = 0.1f;
      prop->playAnimation(kToken(ACTIVATING_ANIMATION_NAME), params);
    } else {
      m_fading = true;
      m_fadeTimeLeft = archetype != nullptr ? archetype->getFadeOutTime() : 0.0f;
    }
  }
  if (m_pAudioComponent != nullptr && archetype != nullptr)
    m_pAudioComponent->playLoopingTrack(archetype->getActiveLoopCue(), aAudioComponent::DEFAULT_LOOPING_CROSSFADE_TIME, 0);
  m_triggerZone.setEnabled(false);
  return true;
}

void aCheckpoint::activateCheckpoint() { markReached(); }

void aCheckpoint::onEnterTriggerZone(kGameObject&) {
  if (!markReached()) return;
  if (m_pAudioComponent != nullptr && m_pCheckpointArchetype != nullptr)
    m_pAudioComponent->playSoundCue(m_pCheckpointArchetype->getActivationCue(), 1.0f);
  kiGameLevel* level = getGameLevel();
  kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  if (events != nullptr) {
    kMessageVariantArray args;
    args.add(kMessageVariant(m_checkpointNumber, kMemorySystem::whatHeap(&args)));
    events->startEvent(getID(), kToken(LEVELEVENT_CHECKPOINT_REACHED), args);
  }
}

void aCheckpoint::onAnimationEnd(const kToken& animation) {
  kPropInstance* prop = getPropInstance();
  if (prop != nullptr && animation == kToken(ACTIVATING_ANIMATION_NAME))
    prop->submitPropertyChangeTransaction(kInstance::ePropertyVisible, false);
}

void aCheckpoint::tick(float dt) {
  kGameObject::tick(dt);
  m_triggerZone.tick(dt);
  if (m_pAudioComponent != nullptr) m_pAudioComponent->tick(dt);
  if (!m_fading) return;
  m_fadeTimeLeft -= dt;
  const float fadeTime = m_pCheckpointArchetype != nullptr ? m_pCheckpointArchetype->getFadeOutTime() : 0.0f;
  // A fade time of zero or less hides the marker at once instead of dividing by it.
  m_prop.setAlpha(FloatToColorByte(fadeTime > 0.0f ? m_fadeTimeLeft / fadeTime : 0.0f));
  if (m_fadeTimeLeft <= 0.0f || !(fadeTime > 0.0f)) {
    if (kPropInstance* prop = getPropInstance()) prop->submitPropertyChangeTransaction(kInstance::ePropertyVisible, false);
    m_fading = false;
  }
}

void aCheckpoint::onActivate() {
  kGameObject::onActivate();
  if (m_pAudioComponent != nullptr && m_pCheckpointArchetype != nullptr)
    m_pAudioComponent->playLoopingTrack(
        m_reached ? m_pCheckpointArchetype->getActiveLoopCue() : m_pCheckpointArchetype->getInactiveLoopCue(),
        aAudioComponent::DEFAULT_LOOPING_CROSSFADE_TIME, 0);
}

void aCheckpoint::onDeactivate() {
  kGameObject::onDeactivate();
  m_prop.onDeactivate();
  if (m_pAudioComponent != nullptr) m_pAudioComponent->stopLoopingTrack(0.5f, 0);
}

bool aCheckpointArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                                      kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  if (!m_audioFoundation.initialise(level, error)) return false;
  kToken mesh;
  if (!kRecordItems::readItem(record, DDFVALUE_PROP_MESH_NAME, mesh, error)) return false;
  kWorld* world = level.getWorld();
  kWorldAnimatedComponent* animated = world != nullptr ? world->getWorldComponent<kWorldAnimatedSystem>() : nullptr;
  kTokenPath path;
  path.set(mesh.str());
  m_pPropElement = animated != nullptr ? animated->loadPropElement(path, 10.0f, 0, kToken(aCheckpoint::DEFAULT_ANIMATION_NAME))
                                       : nullptr;
  if (m_pPropElement == nullptr) {
    error = "Failed to create the Prop Element.";
    return false;
  }
  return readSettings(record, error);
}

bool aCheckpointArchetype::readSettings(const kArchetypeRecord& record, kString& error) {
  if (!kRecordItems::readItem(record, DDFVALUE_SOUND_CUE_NAME_ACTIVATE, m_activationCue, error)) return false;
  if (!kRecordItems::readItem(record, DDFVALUE_SOUND_CUE_NAME_ACTIVE_LOOPING, m_activeLoopCue, error)) return false;
  if (!kRecordItems::readItem(record, DDFVALUE_SOUND_CUE_NAME_INACTIVE_LOOPING, m_inactiveLoopCue, error))
    return false;
  if (!kRecordItems::readItem(record, DDFVALUE_FADE_OUT_TIME, m_fadeOutTime, error)) return false;
  if (!kRecordItems::readItem(record, DDFVALUE_PLAY_ANIMATION_ON_ACTIVATION, m_playAnimationOnActivation, error))
    return false;
  return true;
}

kGameObject* aCheckpointArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  aCheckpoint* checkpoint = new (kMemorySystem::whatHeap(this)) aCheckpoint();
  if (checkpoint == nullptr) {
    error = "Out of memory for a checkpoint.";
    return nullptr;
  }
  if (!checkpoint->initialise(record, *this, error)) {
    checkpoint->del();
    return nullptr;
  }
  return checkpoint;
}
