#include "game/PropSystem/aPropComponent.h"

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/CollisionSystem/kSweepData.h"
#include "engine/core/CollisionSystem/ktCollisionResult.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kContactData.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/WorldSystem/kRenderGroup.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/ProjectileSystem/aiSpawnedChild.h"

namespace {
const kToken DDFVALUE_ANIMATION_NAMES("animationNames");
const kToken DDFVALUE_IDLE_SOUND_CUE_NAME("idleSoundCueName");
const kToken DDFVALUE_ANIMATION_SOUND_CUE_NAMES("animationSoundCueNames");
const kToken DDFVALUE_BREAKABLE("breakable");
const kToken DDFVALUE_HAS_COLLISION("hasCollision");
const kToken DDFVALUE_LEDGE_GRAB("ledgeGrab");
const kToken DDFVALUE_CAMERA_SOLID("cameraSolid");
const kToken DDFVALUE_WHACKABLE("whackable");
const kToken DDFVALUE_WHACKABLE_PLAYER("whackablePlayer");
const kToken DDFVALUE_WHACKABLE_NPC("whackableNPC");
const kToken DDFVALUE_EXTENTS("extents");
const kToken DDFVALUE_DAMAGE_MASK("damageMask");
const kToken DDFVALUE_SPAWN_NAME("spawnName");
const kToken DDFVALUE_SPAWN_LIST("spawnList");
const kToken DDFVALUE_SPAWN_ON_HIT("spawnOnHit");
const kToken DDFVALUE_LANDS_ON_MASK("landsOnMask");
const kToken DDFVALUE_BREAK_WHEN_LANDS_ON_MASK("breakWhenLandsOnMask");
const kToken DDFVALUE_AFFECTED_BY_GRAVITY("affectedByGravity");
const kToken DDFVALUE_ENVIRONMENTAL_CUE_RADIUS("environmentalCueRadius");
const kToken DDFVALUE_BREAKABLE_CUE_XML_FILE("breakableCueXmlFile");
const kToken DDFVALUE_SWITCHABLE_CUE_XML_FILE("switchableCueXmlFile");
const kToken OBJECT_TYPE_MOVING_SOLID("MovingSolid");
const kToken ATTACH_BONE_DEFAULT("DEFAULT");
const kToken ANIMATION_DEFAULT("Default");

kCollisionComponent* propCollisionComponent(kiGameLevel& level) {
  kWorld* world = level.getWorld();
  return world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr;
}

kPropElement* propLoadElement(kiGameLevel& level, const kToken& file) {
  kWorld* world = level.getWorld();
  kWorldAnimatedComponent* animated = world != nullptr ? world->getWorldComponent<kWorldAnimatedSystem>() : nullptr;
  if (animated == nullptr) return nullptr;
  return animated->loadPropElement(kTokenPath(file), kWorldAnimatedComponent::cDefaultRadius,
                                   kWorldAnimatedComponent::cDefaultMaxRing, ANIMATION_DEFAULT);
}

// The game object behind a collision listener, or null for world geometry.
kGameObject* propObjectOf(kABCCollisionListener* listener) {
  if (listener == nullptr || listener->getThunk("kABCCollisionListener") < 0) return nullptr;
  kGameObject* object = dynamic_cast<kGameObject*>(listener);
  return object != nullptr && object->typeinfo().isKindOf(kGameObject::s_typeinfo) ? object : nullptr;
}

kTransform propSpawnTransform(const kGameObject& owner) {
  return kTransform(owner.getPosition(), kQuatF4::identity(), 1.0f);
}
}  // namespace

// ---- archetype side ---------------------------------------------------------------------------

bool aPropArchetypeComponent::initialise(aiPropArchetypeComponent& holder, const kArchetypeRecord& record,
                                         kGameObjectManager&, kiGameLevel& level, const kObjectMask& objectMask,
                                         kString& error) {
  using kRecordItems::readItem;
  if (!m_audioFoundation.initialise(level, error)) return false;

  ktArray<kToken> cues;
  if (!readItem(record, DDFVALUE_ANIMATION_NAMES, m_animationNames, error) ||
      !readItem(record, DDFVALUE_IDLE_SOUND_CUE_NAME, m_idleSoundCueName, error) ||
      !readItem(record, DDFVALUE_ANIMATION_SOUND_CUE_NAMES, cues, error))
    return false;
  for (s32 i = 0; i < cues.getCount() && i < m_animationNames.getCount(); ++i)
    if (!cues[i].isEmpty()) m_animationSoundCues.replace(m_animationNames[i], cues[i]);

  bool breakable = false, hasCollision = false, ledgeGrab = false, cameraSolid = false, whackable = false;
  bool whackablePlayer = false, whackableNPC = false;
  if (!readItem(record, DDFVALUE_BREAKABLE, breakable, error) ||
      !readItem(record, DDFVALUE_HAS_COLLISION, hasCollision, error) ||
      !readItem(record, DDFVALUE_LEDGE_GRAB, ledgeGrab, error) ||
      !readItem(record, DDFVALUE_CAMERA_SOLID, cameraSolid, error) ||
      !readItem(record, DDFVALUE_WHACKABLE, whackable, error))
    return false;
  if (whackable) {
    whackablePlayer = whackableNPC = true;
  } else if (!readItem(record, DDFVALUE_WHACKABLE_PLAYER, whackablePlayer, error) ||
             !readItem(record, DDFVALUE_WHACKABLE_NPC, whackableNPC, error)) {
    return false;
  }
  m_flags = 0;
  if (hasCollision) m_flags |= FLAG_HAS_COLLISION;
  if (breakable) m_flags |= FLAG_BREAKABLE;
  if (whackableNPC) m_flags |= FLAG_WHACKABLE_NPC;
  if (whackablePlayer) m_flags |= FLAG_WHACKABLE_PLAYER;

  m_pCollisionComponent = propCollisionComponent(level);
  kVectorF3 extents;
  if (hasCollision) {
    if (!readItem(record, DDFVALUE_EXTENTS, extents, error)) return false;
    kObjectMask collider = objectMask;
    if (whackablePlayer) collider += kToken("PlayerWhackable");
    if (whackableNPC) collider += kToken("NPCWhackable");
    if (ledgeGrab) collider += kToken("LedgeGrab");
    if (cameraSolid) collider += kToken("CameraSolid");
    m_pCollisionBox = m_pCollisionComponent != nullptr
                          ? m_pCollisionComponent->loadCollisionBox(extents, collider.toMask(), 0u)
                          : nullptr;
    if (m_pCollisionBox == nullptr) {
      error = "Failed to create a Collision Box Element.";
      return false;
    }
  }

  if (!kRecordItems::addMask(record, DDFVALUE_DAMAGE_MASK, m_damageMask, error)) return false;

  kToken spawnName;
  if (!readItem(record, DDFVALUE_SPAWN_NAME, spawnName, error) ||
      !readItem(record, DDFVALUE_SPAWN_LIST, m_spawnList, error))
    return false;
  if (!spawnName.isEmpty() && m_spawnList.find(spawnName) == m_spawnList.end()) m_spawnList.add(spawnName);
  for (s32 i = 0; i < m_spawnList.getCount(); ++i) holder.addPrerequisite(m_spawnList[i]);

  bool spawnOnHit = false;
  if (!readItem(record, DDFVALUE_SPAWN_ON_HIT, spawnOnHit, error)) return false;
  if (spawnOnHit) m_flags |= FLAG_SPAWN_ON_HIT;
  if (!kRecordItems::addMask(record, DDFVALUE_LANDS_ON_MASK, m_landsOnMask, error)) return false;
  if (breakable) {
    kObjectMask breakMask;
    if (!kRecordItems::addMask(record, DDFVALUE_BREAK_WHEN_LANDS_ON_MASK, breakMask, error)) return false;
    m_landsOnMask |= breakMask;
    m_breakWhenLandsOnMask |= breakMask;
  }

  if (m_pCollisionBox != nullptr && extents.squaredLength() > 0.0f && hasCollision) {
    bool gravity = false;
    if (!readItem(record, DDFVALUE_AFFECTED_BY_GRAVITY, gravity, error)) return false;
    if (gravity) m_flags |= FLAG_AFFECTED_BY_GRAVITY;
  } else {
    m_flags &= static_cast<u8>(~FLAG_AFFECTED_BY_GRAVITY);
  }

  float radius = 0.0f;
  if (!readItem(record, DDFVALUE_ENVIRONMENTAL_CUE_RADIUS, radius, error)) return false;
  m_pCueSphere = m_pCollisionComponent != nullptr
                     ? m_pCollisionComponent->loadCollisionSphere(
                           radius, 0u, kObjectMask::getMaskFromToken(kToken("Player")).toMask())
                     : nullptr;
  if (m_pCueSphere == nullptr) {
    error = "Failed to create a prop's environmental cue collision sphere element.";
    return false;
  }

  if (isBreakable()) {
    kToken file;
    if (!readItem(record, DDFVALUE_BREAKABLE_CUE_XML_FILE, file, error)) return false;
    m_pBreakableCue = propLoadElement(level, file);
    if (m_pBreakableCue == nullptr) {
      error = "Breakable Cue Element could not be loaded";
      return false;
    }
    initBreakableCueLocalTransforms(extents, m_breakableCueTransforms);
  }
  if (isWhackablePlayer() && !isBreakable()) {
    kToken file;
    if (!readItem(record, DDFVALUE_SWITCHABLE_CUE_XML_FILE, file, error)) return false;
    m_pSwitchableCue = propLoadElement(level, file);
    if (m_pSwitchableCue == nullptr) {
      error = "Switchable Cue Element could not be loaded";
      return false;
    }
  }
  return true;
}

void aPropArchetypeComponent::initBreakableCueLocalTransforms(const kVectorF3& extents, ktArray<kTransform>& out) {
  const float X = extents.x + BREAKABLE_CUE_MARGIN;
  const float Y = extents.y + BREAKABLE_CUE_MARGIN;
  const float Z = extents.z + BREAKABLE_CUE_MARGIN;
  const kVectorF3 corners[8] = {{-X, -Y, -Z}, {-X, -Y, Z}, {X, -Y, Z}, {X, -Y, -Z},
                                {-X, Y, Z},   {X, Y, Z},   {X, Y, -Z}, {-X, Y, -Z}};
  for (s32 i = 0; i < 8; ++i) {
    const float half = static_cast<float>(i % 4) * kMath::K_PI * 0.25f;
    float s = 0.0f, c = 1.0f;
    kMath::sinCos(half, s, c);
    kQuatF4 rotation(0.0f, s, 0.0f, c);
    if (i >= 4) rotation = rotation * kQuatF4(1.0f, 0.0f, 0.0f, 0.0f);
    kTransform t(corners[i], rotation, 1.0f);
    out.add(t);
  }
}

void aPropArchetypeComponent::onLoad() const {
  if (m_pCollisionBox != nullptr) m_pCollisionBox->preloadAssets();
  if (m_pCueSphere != nullptr) m_pCueSphere->preloadAssets();
  if (m_pBreakableCue != nullptr) m_pBreakableCue->preloadAssets();
  m_audioFoundation.onLoad();
}

void aPropArchetypeComponent::onDeload() const {
  if (m_pCollisionBox != nullptr) m_pCollisionBox->unPreloadAssets();
  if (m_pCueSphere != nullptr) m_pCueSphere->unPreloadAssets();
  if (m_pBreakableCue != nullptr) m_pBreakableCue->unPreloadAssets();
  m_audioFoundation.onDeload();
}

bool aPropArchetypeComponent::getAnimationSoundCueName(const kToken& animation, kToken& cue) const {
  const auto* found = m_animationSoundCues.find(animation);
  if (found == m_animationSoundCues.end()) return false;
  cue = found->data();
  return true;
}

// ---- object side ------------------------------------------------------------------------------

const kTypeInfo aPropComponent::s_typeinfo = {"aPropComponent", nullptr};
const kToken aPropComponent::MESSAGE_ON_ACTION_BUTTON("onActionButton");
const kToken aPropComponent::MESSAGE_ON_HIT("onHit");
const kToken aPropComponent::MESSAGE_ON_ANIMATION_TAG("onAnimationTag");
const kToken aPropComponent::MESSAGE_ON_ANIMATION_LOOP("onAnimationLoop");
const kToken aPropComponent::MESSAGE_ON_ANIMATION_END("onAnimationEnd");
const kToken aPropComponent::MESSAGE_ON_DESTROY("onDestroy");

aPropComponent::~aPropComponent() {
  if (m_pOwnStackable != nullptr) {
    if (m_pSupporting != nullptr) m_pSupporting->supportedPropRemoved(*m_pOwnStackable);
    for (s32 i = 0; i < m_supported.getCount(); ++i) {
      aiStackableProp* prop = m_supported[i];
      m_supported[i] = nullptr;
      if (prop != nullptr) prop->supportingPropRemoved();
    }
    m_supported.clear();
  }
  m_pSupporting = nullptr;
  if (m_pPropInstance != nullptr) {
    if (m_pRenderGroup != nullptr) m_pPropInstance->destroyGroup(*m_pRenderGroup);
    m_pRenderGroup = nullptr;
    if (m_registeredListener) m_pPropInstance->unregisterListener(*this);
    if (m_pAudioComponent != nullptr) m_pAudioComponent->stopListeningForAnimationTagSoundCues(*m_pPropInstance);
    m_pPropInstance->submitDestroyTransaction();
    m_pPropInstance = nullptr;
  }
  for (kCollisionInstance** instance : {&m_pCollisionInstance, &m_pCueSphereInstance}) {
    if (*instance == nullptr) continue;
    (*instance)->setListener(nullptr);
    (*instance)->submitDestroyTransaction();
    *instance = nullptr;
  }
  if (m_pAudioComponent != nullptr && aAudioSystem::created())
    aAudioSystem::get()->releaseAudioComponent(*m_pAudioComponent, true, RELEASE_FADE);
  m_pAudioComponent = nullptr;
}

s32 aPropComponent::getThunk(const char* name) const {
  return name != nullptr && kToken(name) == kToken("kABCCollisionListener") ? 0 : -1;
}

bool aPropComponent::initialise(kGameObject& owner, const kGameObjectRecord&, const aPropArchetypeComponent& archetype,
                                kPropInstance& propInstance, kString& error) {
  m_pOwner = &owner;
  m_pArchetype = &archetype;
  m_pPropInstance = &propInstance;
  m_pRenderGroup = propInstance.createGroup(0u, ktMask<u32, 4>());
  m_pOwnStackable = owner.getInterface<aiStackableProp>("aiStackableProp");

  if (aAudioSystem::created()) {
    m_pAudioComponent = aAudioSystem::get()->createAudioComponent();
    if (m_pAudioComponent == nullptr) {
      error = "Audio component creation failed";
      return false;
    }
    if (!m_pAudioComponent->initialise(archetype.getAudioFoundation(), owner.getTransform(), error)) return false;
    m_pAudioComponent->listenForAnimationTagSoundCues(propInstance);
  }
  if (!m_registeredListener) {
    propInstance.registerListener(*this);
    m_registeredListener = true;
  }
  playAnimation(ANIMATION_DEFAULT, true, 1.0f);

  if (archetype.hasFlag(aPropArchetypeComponent::FLAG_HAS_COLLISION)) {
    kCollisionBox* box = archetype.getCollisionBox();
    kInstance* instance = box != nullptr ? box->createInstance(owner.getTransform()) : nullptr;
    m_pCollisionInstance = static_cast<kCollisionInstance*>(instance);
    if (m_pCollisionInstance == nullptr) {
      error = "Failed to create the Collision Instance.";
      return false;
    }
    kABCCollisionListener* listener = owner.getInterface<kABCCollisionListener>("kABCCollisionListener");
    if (listener == nullptr) {
      error = "PropComponent owner must implement kABCCollisionListener and register the interface";
      return false;
    }
    m_pCollisionInstance->setListener(listener);
  }
  m_fallVelocity = kVectorF3();

  kCollisionSphere* sphere = archetype.getEnvironmentalCueSphere();
  m_pCueSphereInstance =
      sphere != nullptr ? static_cast<kCollisionInstance*>(sphere->createInstance(owner.getTransform())) : nullptr;
  if (m_pCueSphereInstance == nullptr) {
    error = "Failed to create prop's environmental cue sphere instance";
    return false;
  }
  m_pCueSphereInstance->setListener(this);

  if (archetype.hasFlag(aPropArchetypeComponent::FLAG_AFFECTED_BY_GRAVITY) && owner.getAttachee() == nullptr)
    m_flags |= FLAG_FALLING;
  disableEnvironmentalCues();
  return true;
}

bool aPropComponent::processResetMessage() {
  m_hitCount = 0;
  m_currentAnimation = kToken();
  m_currentParams = kAnimationParams();
  m_flashTime = 0.0f;
  m_playersNear.clear();
  m_fallVelocity = kVectorF3();
  m_supported.clear();
  m_pSupporting = nullptr;
  m_flags = FLAG_ENABLED;
  return true;
}

void aPropComponent::tick(float dt) {
  if (m_pAudioComponent != nullptr) m_pAudioComponent->tick(dt);
  if (isFalling() && m_pArchetype->hasFlag(aPropArchetypeComponent::FLAG_HAS_COLLISION)) updateFall(dt);
  if (m_fallVelocity.squaredLength() > 0.0f) {
    kVectorF3 step = m_fallVelocity;
    step *= dt;
    m_pOwner->addImpulse(step);
  }
  if ((m_flags & FLAG_SUPPORT_LOST) != 0) {
    m_flags &= static_cast<u8>(~FLAG_SUPPORT_LOST);
    // A prop told here forgets this one without calling back, so the list holds still.
    for (s32 i = 0; i < m_supported.getCount(); ++i) m_supported[i]->supportingPropRemoved();
    m_supported.clear();
  }
  if (m_flashTime > 0.0f) {
    m_flashTime -= dt;
    if (m_flashTime <= 0.0f && m_pPropInstance != nullptr && m_pRenderGroup != nullptr)
      m_pRenderGroup->restoreMaterialColour(eMaterialColourEmissive);
  }
  updateEnvironmentalCues();
}

void aPropComponent::updateFall(float dt) {
  kVectorF3 gravityStep(0.0f, 0.0f, -GRAVITY * dt);
  m_fallVelocity += gravityStep;
  const kVectorF3 position = m_pOwner->getPosition();
  kVectorF3 move = m_fallVelocity;
  move *= dt;
  kVectorF3 target = position;
  target += move;

  kCollisionInstance* landing = nullptr;
  kVectorF3 landingPoint = position;
  kCollisionComponent* collision = m_pArchetype->getCollisionComponent();
  if (m_pCollisionInstance != nullptr && m_pCollisionInstance->getGeom() != nullptr && collision != nullptr) {
    ktArray<ktCollisionResult<kSweepData>> hits;
    ktArray<ktCollisionResult<kContactData>> overlaps;
    collision->sweepGeom(*m_pCollisionInstance->getGeom(), target, m_pArchetype->getLandsOnMask().toMask(), 0u,
                         m_pCollisionInstance->getListener(), hits, overlaps);
    for (s32 i = 0; i < overlaps.getCount(); ++i) {
      const kContactData& contact = overlaps[i].data;
      if (contact.getNormal().getZ() <= 0.0f) continue;
      kVectorF3 push = contact.getNormal();
      push *= contact.getDepth();
      landingPoint += push;
      landing = overlaps[i].instance;
      break;
    }
    if (landing == nullptr) {
      float best = 1.0f;
      for (s32 i = 0; i < hits.getCount(); ++i) {
        const kSweepData& hit = hits[i].data;
        if (hit.getNormal().getZ() <= 0.0f || hit.getTime() > best) continue;
        best = hit.getTime();
        landing = hits[i].instance;
      }
      if (landing != nullptr) {
        kVectorF3 travel = move;
        travel *= best;
        landingPoint += travel;
      }
    }
  }
  if (landing == nullptr) return;

  m_flags &= static_cast<u8>(~FLAG_FALLING);
  m_fallVelocity = kVectorF3();
  m_pOwner->setPosition(landingPoint);
  kGameObject* object = propObjectOf(landing->getListener());
  if (object == nullptr) return;

  if ((static_cast<u32>(landing->getColliderMask()) & m_pArchetype->getBreakWhenLandsOnMask().toMask()) != 0u) {
    if (m_pArchetype->isBreakable()) destroySelf();
    return;
  }
  if (object->isObjectType(OBJECT_TYPE_MOVING_SOLID)) m_pOwner->attachToObjectSpace(*object, ATTACH_BONE_DEFAULT, false);
  aiStackableProp* stackable = object->getInterface<aiStackableProp>("aiStackableProp");
  if (stackable == nullptr || m_pOwnStackable == nullptr) return;
  for (const kGameObject* up = object; up != nullptr; up = up->getAttachee())
    if (up == m_pOwner) return;
  stackable->supportedPropAdded(*m_pOwnStackable);
  m_pSupporting = stackable;
  m_pOwner->attachToObjectSpace(*object, ATTACH_BONE_DEFAULT, false);
}

void aPropComponent::supportedPropAdded(aiStackableProp& prop) {
  if (m_supported.find(&prop) == m_supported.end()) m_supported.add(&prop);
}

void aPropComponent::supportedPropRemoved(aiStackableProp& prop) {
  aiStackableProp** found = m_supported.find(&prop);
  if (found != m_supported.end()) m_supported.remove(found);
}

void aPropComponent::unStackProp() {
  if (m_pSupporting == nullptr || m_pOwnStackable == nullptr) return;
  m_pSupporting->supportedPropRemoved(*m_pOwnStackable);
  m_pSupporting = nullptr;
}

void aPropComponent::startFall() {
  if (!m_pArchetype->hasFlag(aPropArchetypeComponent::FLAG_AFFECTED_BY_GRAVITY)) return;
  m_pOwner->detach();
  m_pSupporting = nullptr;
  m_flags |= FLAG_FALLING | FLAG_SUPPORT_LOST;
  m_pOwner->detachAttachments();
}

bool aPropComponent::shouldRegisterHitEvent() const {
  return m_pArchetype != nullptr && (m_pArchetype->isWhackablePlayer() || m_pArchetype->isWhackableNPC());
}

void aPropComponent::broadcast(const kToken& message, const kMessageVariantArray& args) const {
  if (m_pOwner->shouldBroadcast()) m_pOwner->broadcastMessage(message, args);
}

void aPropComponent::spawn(const kToken& archetype) const {
  kGameObjectManager* manager = m_pOwner->getGameObjectManager();
  if (manager == nullptr || archetype.isEmpty()) return;
  tellSpawnedChildItsCreator(manager->createGameObject(archetype, propSpawnTransform(*m_pOwner)), m_pOwner->getID());
}

void aPropComponent::onHit(s32 attackerId, s32 damageBits, const kVectorF3&, float, const kToken&) {
  if (isBroken() || (m_flags & FLAG_ENABLED) == 0) return;
  if ((static_cast<u32>(damageBits) & m_pArchetype->getDamageMask().toMask()) == 0u) return;
  kGameObjectManager* manager = m_pOwner->getGameObjectManager();
  kGameObject* attacker = manager != nullptr ? manager->getGameObject(attackerId) : nullptr;
  kMessageVariantArray args;
  args.add(kMessageVariant(m_pOwner));
  args.add(kMessageVariant(attacker));
  broadcast(MESSAGE_ON_HIT, args);

  m_flashTime = FLASH_SECONDS;
  if (m_pRenderGroup != nullptr) m_pRenderGroup->setMaterialColour(eMaterialColourEmissive, kColour(1.0f, 1.0f, 0.0f, 1.0f));

  const ktArray<kToken>& animations = m_pArchetype->getAnimationNames();
  const s32 n = animations.getCount();
  if (m_hitCount >= n) m_hitCount = 0;
  const s32 stage = m_hitCount;
  m_hitCount = stage + 1;
  if (m_pPropInstance == nullptr) return;
  if (stage < n) {
    const ktArray<kToken>& spawns = m_pArchetype->getSpawnList();
    if (m_pArchetype->hasFlag(aPropArchetypeComponent::FLAG_SPAWN_ON_HIT) && stage < spawns.getCount())
      spawn(spawns[stage]);
    playAnimation(animations[stage], false, 1.0f);
  }
  if (m_hitCount >= n) onFatalHit();
}

bool aPropComponent::onFatalHit() {
  const ktArray<kToken>& animations = m_pArchetype->getAnimationNames();
  const s32 last = animations.getCount() - 1;
  if (m_pPropInstance != nullptr && m_pArchetype->isBreakable()) {
    const ktArray<kToken>& spawns = m_pArchetype->getSpawnList();
    if (m_pArchetype->hasFlag(aPropArchetypeComponent::FLAG_SPAWN_ON_HIT) && last >= 0 && last < spawns.getCount())
      spawn(spawns[last]);
    if (last >= 0) playAnimation(animations[last], false, 1.0f);
    m_flags |= FLAG_BROKEN;
    return true;
  }
  m_hitCount = 0;
  return false;
}

void aPropComponent::destroySelf() {
  if (m_destroyed) return;
  m_destroyed = true;
  if (m_pArchetype->isBreakable() && !m_pArchetype->hasFlag(aPropArchetypeComponent::FLAG_SPAWN_ON_HIT)) {
    const ktArray<kToken>& spawns = m_pArchetype->getSpawnList();
    for (s32 i = 0; i < spawns.getCount(); ++i) spawn(spawns[i]);
  }
  if (kGameObjectManager* manager = m_pOwner->getGameObjectManager()) manager->destroyGameObject(*m_pOwner);
  kMessageVariantArray args;
  args.add(kMessageVariant(m_pOwner));
  broadcast(MESSAGE_ON_DESTROY, args);
}

void aPropComponent::playAnimation(const kToken& name, bool loop, float speed) {
  kAnimationParams params;
  params.m_playSpeed = speed;
  params.m_loop = loop;
  if (m_pPropInstance != nullptr) {
    if (!loop) {
      m_flags |= FLAG_ONE_SHOT_PLAYING;
      m_flags &= static_cast<u8>(~(FLAG_ONE_SHOT_FINISHED | FLAG_END_PENDING));
    }
    m_pPropInstance->playAnimation(name, params);
  }
  m_currentAnimation = name;
  m_currentParams = params;
  kToken cue;
  if (m_pAudioComponent != nullptr && m_pArchetype->getAnimationSoundCueName(name, cue))
    m_pAudioComponent->playSoundCue(cue, 1.0f);
}

void aPropComponent::onAnimationTag(const kToken&, const kToken& tag, float) {
  kMessageVariantArray args;
  args.add(kMessageVariant(m_pOwner));
  args.add(kMessageVariant(tag));
  broadcast(MESSAGE_ON_ANIMATION_TAG, args);
}

void aPropComponent::onAnimationLoop(const kToken& animation) {
  kMessageVariantArray args;
  args.add(kMessageVariant(m_pOwner));
  args.add(kMessageVariant(animation));
  broadcast(MESSAGE_ON_ANIMATION_LOOP, args);
}

void aPropComponent::onAnimationEnd(const kToken& animation) {
  kMessageVariantArray args;
  args.add(kMessageVariant(m_pOwner));
  args.add(kMessageVariant(animation));
  broadcast(MESSAGE_ON_ANIMATION_END, args);
  if ((m_flags & FLAG_ONE_SHOT_PLAYING) != 0) m_flags |= FLAG_ONE_SHOT_FINISHED;
  if (isBroken()) destroySelf();
}

void aPropComponent::onActivate() {
  if (m_pAudioComponent != nullptr && !m_pArchetype->getIdleSoundCueName().isEmpty())
    m_pAudioComponent->playLoopingTrack(m_pArchetype->getIdleSoundCueName(), IDLE_FADE_IN, 0);
  if ((m_flags & FLAG_END_PENDING) != 0) {
    kMessageVariantArray args;
    args.add(kMessageVariant(m_pOwner));
    args.add(kMessageVariant(m_currentAnimation));
    broadcast(MESSAGE_ON_ANIMATION_END, args);
  }
  enableEnvironmentalCues();
}

void aPropComponent::onDeactivate() {
  if (m_pAudioComponent != nullptr) m_pAudioComponent->stopLoopingTrack(0.0f, 0);
  if ((m_flags & FLAG_ONE_SHOT_FINISHED) != 0)
    m_flags &= static_cast<u8>(~FLAG_ONE_SHOT_PLAYING);
  else
    m_flags |= FLAG_ONE_SHOT_PLAYING;
  if ((m_flags & FLAG_ONE_SHOT_PLAYING) != 0) {
    m_flags |= FLAG_ONE_SHOT_FINISHED | FLAG_END_PENDING;
    m_flags &= static_cast<u8>(~FLAG_ONE_SHOT_PLAYING);
    kMessageVariantArray args;
    args.add(kMessageVariant(m_pOwner));
    args.add(kMessageVariant(m_currentAnimation));
    broadcast(MESSAGE_ON_ANIMATION_END, args);
  }
  disableEnvironmentalCues();
}

void aPropComponent::onAction(kGameObject& actor) {
  kMessageVariantArray args;
  args.add(kMessageVariant(m_pOwner));
  args.add(kMessageVariant(&actor));
  broadcast(MESSAGE_ON_ACTION_BUTTON, args);
}

void aPropComponent::onFinalizeTransform(const kTransform& transform) {
  if (m_pAudioComponent != nullptr) m_pAudioComponent->setTransform(transform);
  if (m_pCollisionInstance != nullptr) m_pCollisionInstance->submitTransformTransaction(transform);
  if (m_pCueSphereInstance != nullptr) m_pCueSphereInstance->submitTransformTransaction(transform);
}

void aPropComponent::enableCollisions() {
  if (m_pCollisionInstance != nullptr) m_pCollisionInstance->setEnabled(true);
}

void aPropComponent::disableCollisions() {
  if (m_pCollisionInstance != nullptr) m_pCollisionInstance->setEnabled(false);
}

void aPropComponent::enable() {
  m_flags |= FLAG_ENABLED;
  disableEnvironmentalCues();
}

void aPropComponent::disable() { m_flags &= static_cast<u8>(~FLAG_ENABLED); }

void aPropComponent::addEnvironmentalCueTriggerListener(aiEnvironmentalCueTriggerListener* listener) {
  m_cueListeners.addTail(listener);
}

void aPropComponent::removeEnvironmentalCueTriggerListener(aiEnvironmentalCueTriggerListener* listener) {
  for (auto it = m_cueListeners.begin(); it != m_cueListeners.end(); ++it) {
    if (*it != listener) continue;
    m_cueListeners.remove(it);
    return;
  }
}

void aPropComponent::onCollide(kCollisionInstance&, kCollisionInstance&, kABCCollisionListener* otherListener,
                               const kContactData&) {
  kGameObject* object = propObjectOf(otherListener);
  if (object == nullptr) return;
  m_playersNear.replace(object->getID(), true);
}

void aPropComponent::updateEnvironmentalCues() {
  for (s32 i = m_playersNear.getCount() - 1; i >= 0; --i) {
    if (m_playersNear[i].data())
      m_playersNear[i].data() = false;
    else
      m_playersNear.removeAt(i);
  }
  const bool cuesOn = (m_flags & FLAG_CUES_ON) != 0;
  const bool enabled = (m_flags & FLAG_ENABLED) != 0;
  if ((cuesOn && m_playersNear.getCount() == 0) || !enabled)
    disableEnvironmentalCues();
  else if (!cuesOn && m_playersNear.getCount() > 0)
    enableEnvironmentalCues();
}

void aPropComponent::enableEnvironmentalCues() {
  m_flags |= FLAG_CUES_ON;
  for (auto it = m_cueListeners.begin(); it != m_cueListeners.end(); ++it) (*it)->onEnvironmentalCuesEnabled();
}

void aPropComponent::disableEnvironmentalCues() {
  m_flags &= static_cast<u8>(~FLAG_CUES_ON);
  for (auto it = m_cueListeners.begin(); it != m_cueListeners.end(); ++it) (*it)->onEnvironmentalCuesDisabled();
}
