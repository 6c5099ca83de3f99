#include "game/TarvinGrabbableObjectSystem/aSwingingVine.h"

#include <cmath>
#include <cstring>

#include "engine/core/AnimationSystem/kAnimatedModel.h"
#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/TarvinGrabbableObjectSystem/aClimbableSupport.h"
#include "game/TarvinGrabbableObjectSystem/aRopeDynamicsComponent.h"
#include "game/TarvinGrabbableObjectSystem/aiTarvinGrabbableObjectHandler.h"
#include "game/UtilitySystem/aRecordUtil.h"

const kFrameworkTypeInfo aSwingingVineArchetype::s_typeinfo = {"aSwingingVineArchetype",
                                                               &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aSwingingVine::s_typeinfo = {"aSwingingVine", &kGameObject::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aSwingingVineArchetype)

namespace {
// The unit vector of v, or false for a vector too short to have a direction.
bool vineDirection(const kVectorF3& v, kVectorF3& out) {
  const float length = v.length();
  if (!(length > kMath::K_EPSILON)) return false;
  out = v / length;
  return true;
}
}  // namespace

// ---- archetype ----------------------------------------------------------------------------------

bool aSwingingVineArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                                        kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  kWorld* world = level.getWorld();
  const kDDFVariant* element = record.getVariant(kToken("propElement"));
  kElement* given = element != nullptr && element->isType<kElement*>() ? element->get<kElement*>() : nullptr;
  if (given != nullptr && given->typeinfo().isKindOf(kPropElement::s_typeinfo)) {
    m_pPropElement = static_cast<kPropElement*>(given);
  } else {
    kToken file;
    if (!aClimbable::readItem(record, "propXMLFile", file, error)) return false;
    kTokenPath path;
    path.set(file.str());
    kWorldAnimatedComponent* animated = world != nullptr ? world->getWorldComponent<kWorldAnimatedSystem>() : nullptr;
    m_pPropElement =
        animated != nullptr
            ? animated->loadPropElement(path, 300.0f, kWorldAnimatedComponent::cDefaultMaxRing, kToken("Default"))
            : nullptr;
    if (m_pPropElement == nullptr) {
      error = "Prop element creation failed.";
      return false;
    }
  }
  m_pCollisionComponent = world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr;
  if (m_pCollisionComponent == nullptr) {
    error = "Failed to obtain handle to collision component.";
    return false;
  }
  if (!m_audioFoundation.initialise(level, error)) return false;
  return readSettings(record, error);
}

bool aSwingingVineArchetype::readSettings(const kArchetypeRecord& record, kString& error) {
  ktArray<kToken> names;
  if (!aClimbable::readItem(record, "collidesWithMask", names, error)) return false;
  m_collidesWithMask = aRecordUtil::parseStringArrayIntoObjectMask(names);
  if (!aClimbable::readItem(record, "collisionBounds", m_collisionBounds, error)) return false;
  if (!aClimbable::readItem(record, "springCount", m_springCount, error)) return false;
  if (!aClimbable::readItem(record, "springLength", m_springLength, error)) return false;
  if (!aClimbable::readItem(record, "rotationalAcceleration", m_rotationalAcceleration, error)) return false;
  if (!aClimbable::readItem(record, "maxRotationalVelocity", m_maxRotationalVelocity, error)) return false;
  if (!aClimbable::readItem(record, "massesMass", m_massesMass, error)) return false;
  if (!aClimbable::readItem(record, "usesRopeDynamicsComponent", m_usesRopeDynamicsComponent, error)) return false;
  if (!aClimbable::readItem(record, "canBeRotatedByPlayer", m_canBeRotatedByPlayer, error)) return false;
  if (!aClimbable::readItem(record, "grabbingVelocityMagnitude", m_grabbingVelocityMagnitude, error)) return false;
  if (!aClimbable::readItem(record, "playerYOffsetFromBone", m_playerYOffsetFromBone, error)) return false;
  if (!aClimbable::readItem(record, "simulationGravity", m_simulationGravity, error)) return false;
  float value = 0.0f;
  if (!aClimbable::readItem(record, "maxVelocityForSoundScaling", value, error)) return false;
  m_squaredMaxVelocityForSoundScaling = value * value;
  if (!aClimbable::readItem(record, "velocityThresholdForDetectingSwingingHeights", value, error)) return false;
  m_squaredSwingingHeightsThreshold = value * value;
  if (!aClimbable::readItem(record, "soundCueSwingingLoop", m_swingingLoopCue, error)) return false;
  if (!aClimbable::readItem(record, "soundCueSwingingHitHeights", m_swingingHitHeightsCue, error)) return false;
  // The rope divides by the mass, and its count sizes the bone poses.
  if (!(m_massesMass > 0.0f)) {
    error = kString("Archetype ") + getDDFRecordName().str() + ": massesMass must be above 0.";
    return false;
  }
  if (m_springCount < 0) {
    error = kString("Archetype ") + getDDFRecordName().str() + ": springCount must not be negative.";
    return false;
  }
  return true;
}

kGameObject* aSwingingVineArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aClimbable::instantiate<aSwingingVine>(*this, record, "Out of memory for a swinging vine.", error);
}

// ---- creation and destruction -------------------------------------------------------------------

bool aSwingingVine::initialise(const kGameObjectRecord& record, const aSwingingVineArchetype& archetype,
                               kString& error) {
  m_pVineArchetype = &archetype;
  if (!kGameObject::initialise(record, archetype, error)) return false;
  kPropElement* element = archetype.getPropElement();
  kInstance* made = element != nullptr ? element->createInstance(getTransform()) : nullptr;
  if (made == nullptr || !made->isKindOf(kPropInstance::s_typeinfo)) {
    if (made != nullptr) made->submitDestroyTransaction();
    error = "Error instantiating SwingingVine prop.";
    return false;
  }
  return initialiseWithProp(record, archetype, static_cast<kPropInstance*>(made), error);
}

bool aSwingingVine::initialiseWithProp(const kGameObjectRecord& record, const aSwingingVineArchetype& archetype,
                                       kPropInstance* prop, kString& error) {
  if (m_pVineArchetype == nullptr) {
    m_pVineArchetype = &archetype;
    if (!kGameObject::initialise(record, archetype, error)) return false;
  }
  if (prop == nullptr) {
    error = "Error instantiating SwingingVine prop.";
    return false;
  }
  m_pPropInstance = prop;
  setAttachmentPointInstance(m_pPropInstance, kToken("AnimNode"));
  m_pPropInstance->submitPropertyChangeTransaction(kInstance::ePropertyUseOcclusionCulling, false);
  const float n = static_cast<float>(archetype.getSpringCount());
  const float length = archetype.getSpringLength();
  // The rope hangs from the origin: raise the vine so its middle sits where it was placed.
  setPosition(getPosition() + getRotation().rotated(kVectorF3(0.0f, 0.0f, length - 0.5f * n * length)));
  m_pAudioComponent = aAudioSystem::created() ? aAudioSystem::get()->createAudioComponent() : nullptr;
  if (m_pAudioComponent == nullptr) {
    error = "Audio component creation failed";
    return false;
  }
  return m_pAudioComponent->initialise(archetype.getAudioFoundation(), getTransform(), error);
}

aSwingingVine::~aSwingingVine() {
  delete m_pRope;
  m_pRope = nullptr;
  if (m_pPropInstance != nullptr) m_pPropInstance->submitDestroyTransaction();
  m_pPropInstance = nullptr;
  for (auto it = m_grabBoxes.begin(); it != m_grabBoxes.end(); ++it)
    if (it->data() != nullptr) it->data()->submitDestroyTransaction();
  m_grabBoxes.clear();
  if (m_pAudioComponent != nullptr && aAudioSystem::created())
    aAudioSystem::get()->releaseAudioComponent(*m_pAudioComponent, true, 0.5f);
  m_pAudioComponent = nullptr;
}

s32 aSwingingVine::getThunk(const char* name) const {
  if (name == nullptr) return -1;
  const kToken wanted(name);
  if (wanted == kToken("kABCCollisionListener")) return aInterfaceThunk<kABCCollisionListener>(*this);
  if (wanted == kToken("aiSwingingVine")) return aInterfaceThunk<aiSwingingVine>(*this);
  return kGameObject::getThunk(name);
}

// ---- helpers ------------------------------------------------------------------------------------

s32 aSwingingVine::springCount() const { return vineArchetype().getSpringCount(); }
float aSwingingVine::springLength() const { return vineArchetype().getSpringLength(); }

s32 aSwingingVine::boneCount() const {
  return m_pPropInstance != nullptr ? static_cast<s32>(m_pPropInstance->getBoneCount()) : 0;
}

kCollisionInstance* aSwingingVine::getGrabBox(u32 bone) const {
  auto it = m_grabBoxes.find(bone);
  return it != m_grabBoxes.end() ? it->data() : nullptr;
}

s32 aSwingingVine::getGrabBoxCount() const {
  s32 count = 0;
  for (auto it = m_grabBoxes.begin(); it != m_grabBoxes.end(); ++it) ++count;
  return count;
}

float aSwingingVine::swingSquaredSpeed() const {
  const aMass* mass = m_pRope != nullptr ? m_pRope->getMass(springCount() - 1) : nullptr;
  return mass != nullptr ? mass->getVelocity().squaredLength() : 0.0f;
}

float aSwingingVine::loopVolumeFor(float squaredSpeed) const {
  const float full = vineArchetype().getSquaredMaxVelocityForSoundScaling();
  // With no full speed given, any motion plays the loop at full volume.
  float r = full > 0.0f ? squaredSpeed / full : (squaredSpeed > 0.0f ? 1.0f : 0.0f);
  r = kMath::clamp(r, 0.0f, 1.0f);
  if (r < kMath::K_EPSILON) return SILENT_DB;
  return kMath::maximum(SILENT_DB, 20.0f * std::log10(r));
}

s32 aSwingingVine::subStepCount(float dt) { return static_cast<s32>(dt / MAX_SUB_STEP) + 1; }

void aSwingingVine::buildRope() {
  const s32 bones = boneCount();
  for (s32 i = 0; i < bones && m_firstSpringBone == -1; ++i)
    if (std::strstr(m_pPropInstance->getBoneName(static_cast<u32>(i)).str(), "spring") != nullptr)
      m_firstSpringBone = i;
  const aSwingingVineArchetype& a = vineArchetype();
  m_pRope = new (kMemorySystem::whatHeap(this)) aRopeDynamicsComponent(
      a.getSpringCount() + 1, a.getMassesMass(), SPRING_CONSTANT, a.getSpringLength(), SPRING_FRICTION_CONSTANT,
      a.getSimulationGravity(), aRopeDynamicsComponent::AIR_FRICTION_CONSTANT_NO_PLAYER);
  while (m_boneTransforms.getCount() < bones)
    if (m_boneTransforms.add(kTransform()) == nullptr) break;
}

void aSwingingVine::createGrabBoxes() {
  kCollisionComponent* collision = vineArchetype().getCollisionComponent();
  if (collision == nullptr) return;
  kCollisionBox* box =
      collision->loadCollisionBox(vineArchetype().getCollisionBounds(), 0u, vineArchetype().getCollidesWithMask());
  if (box == nullptr) return;
  const s32 last = kMath::minimum(m_firstSpringBone + springCount() - 2, boneCount() - 1);
  for (s32 i = FIRST_GRAB_BONE; i <= last; ++i) {
    if (m_grabBoxes.find(static_cast<u32>(i)) != m_grabBoxes.end()) continue;
    kInstance* made = box->createInstance(getTransform());
    if (made == nullptr) continue;
    kCollisionInstance* instance = static_cast<kCollisionInstance*>(made);
    instance->setListener(this);
    if (m_grabBoxes.insert(static_cast<u32>(i), instance) == m_grabBoxes.end()) instance->submitDestroyTransaction();
  }
}

void aSwingingVine::updateBoneTransforms(float dt) {
  if (m_pRope == nullptr) return;
  const s32 steps = subStepCount(dt);
  const float h = dt / static_cast<float>(steps);
  for (s32 s = 0; s < steps; ++s) m_pRope->operate(h);

  const s32 n = springCount();
  const s32 f = m_firstSpringBone;
  const s32 entries = m_boneTransforms.getCount();
  for (s32 i = 0; i <= n && i < entries; ++i) {
    const aMass* mass = m_pRope->getMass(i);
    if (mass == nullptr) continue;
    kTransform& entry = m_boneTransforms[i];
    kVectorF3 direction;
    if (i < f || i > f + n) {
      // Unrotated: only the translation follows the mass.
    } else if (i == f) {
      const aMass* below = m_pRope->getMass(i + 1);
      if (below != nullptr && vineDirection(mass->getPosition() - below->getPosition(), direction))
        entry.setRotate(kQuatF4::aligned(kVectorF3(0.0f, 0.0f, 1.0f), direction));
    } else {
      const aMass* above = m_pRope->getMass(i - 1);
      if (above != nullptr && vineDirection(mass->getPosition() - above->getPosition(), direction))
        entry.setRotate(kQuatF4::aligned(kVectorF3(0.0f, 0.0f, -1.0f), direction));
    }
    entry.setTranslate(mass->getPosition());
  }
  // Parent-relative poses from the lowest bone up; the second bone carries the rope's drop.
  const float raise = 0.5f * static_cast<float>(n) * springLength();
  for (s32 j = kMath::minimum(f + n - 1, entries - 1); j >= 0; --j) {
    kTransform local = j > 0 ? m_boneTransforms[j] * m_boneTransforms[j - 1].inverted() : m_boneTransforms[0];
    if (j == 1) local.setTranslate(local.getTranslate() + kVectorF3(0.0f, 0.0f, raise));
    m_pPropInstance->overrideLocalSpaceBoneTransform(static_cast<u32>(j), local);
  }
}

void aSwingingVine::placeGrabBoxes() {
  kAnimatedModel* model = m_pPropInstance->getAnimatedModel();
  if (model == nullptr) return;
  const kTransform& instance = m_pPropInstance->getTransform();
  const s32 bones = boneCount();
  for (s32 i = 0; i < bones; ++i) {
    // A bone the model cannot update keeps its box where it was.
    if (!model->updateForTransform(static_cast<u32>(i), true)) continue;
    kCollisionInstance* box = getGrabBox(static_cast<u32>(i));
    if (box == nullptr) continue;
    const kTransform& bone = model->getBoneTransform(static_cast<u32>(i));
    kTransform world(kMathUndefined);
    world = kTransform(bone.getTranslate(), bone.getRotate(), bone.getScale()) * instance;
    box->submitTransformTransaction(world);
  }
}

void aSwingingVine::setGrabBoxesEnabled(bool enabled) {
  for (auto it = m_grabBoxes.begin(); it != m_grabBoxes.end(); ++it)
    if (it->data() != nullptr) it->data()->setEnabled(enabled);
}

// ---- frame --------------------------------------------------------------------------------------

void aSwingingVine::tick(float dt) {
  kGameObject::tick(dt);
  if (m_pPropInstance == nullptr || !m_pPropInstance->isActive()) return;
  const aSwingingVineArchetype& a = vineArchetype();
  if (m_pRope == nullptr && a.usesRopeDynamicsComponent()) buildRope();
  if (!m_boxesCreated) {
    createGrabBoxes();
    m_boxesCreated = true;
  }

  setRotation(getRotation() * aClimbable::aboutZ(m_rotationalVelocity * dt));
  m_pPropInstance->submitTransformTransaction(kTransform(getPosition(), getRotation(), 1.0f));
  if (!m_turnedThisFrame) {
    const float step = a.getRotationalAcceleration() * dt;
    m_rotationalVelocity = m_rotationalVelocity > 0.0f ? kMath::maximum(m_rotationalVelocity - step, 0.0f)
                                                       : kMath::minimum(m_rotationalVelocity + step, 0.0f);
  }
  m_turnedThisFrame = false;

  if (a.usesRopeDynamicsComponent()) updateBoneTransforms(dt);
  placeGrabBoxes();

  const float squaredSpeed = swingSquaredSpeed();
  if (kSoundSystem* sound = kSoundSystem::get())
    if (m_swingingLoopHandle != -1) sound->setSoundVolume(m_swingingLoopHandle, loopVolumeFor(squaredSpeed));
  const bool slow = squaredSpeed < a.getSquaredSwingingHeightsThreshold();
  if (m_slowAtHeights && !slow && m_pAudioComponent != nullptr) {
    // The swing speeds up again after its highest point.
    m_pAudioComponent->stopSoundCue(m_hitHeightsHandle);
    m_hitHeightsHandle = m_pAudioComponent->playSoundCue(a.getSwingingHitHeightsCue(), 1.0f);
  }
  m_slowAtHeights = slow;
  if (m_pAudioComponent != nullptr) m_pAudioComponent->tick(dt);

  const float t = kMath::minimum(20.0f * dt, 1.0f);
  m_playerLocalOffset.x *= 1.0f - t;
  m_playerLocalOffset.y *= 1.0f - t;
  if (m_pRope != nullptr)
    m_pRope->setAirFrictionConstant(m_pAttachedPlayer != nullptr
                                        ? aRopeDynamicsComponent::AIR_FRICTION_CONSTANT_PLAYER
                                        : aRopeDynamicsComponent::AIR_FRICTION_CONSTANT_NO_PLAYER);

  const bool forward = isPlayerSwingingForwardOnVine(false);
  if (m_swingingForward && !forward) {
    // A hold run down to exactly 0 ends the latch too, or it would stay set for good.
    if (m_swingingForwardHold > 0.0f) m_swingingForwardHold -= dt;
    if (m_swingingForwardHold <= 0.0f) {
      m_swingingForward = false;
      m_swingingForwardHold = 0.0f;
    }
  } else {
    m_swingingForward = forward;
    m_swingingForwardHold = 1.0f;
  }
}

// ---- grabbing and the hero's interface ----------------------------------------------------------

void aSwingingVine::onCollide(kCollisionInstance& own, kCollisionInstance& other, kABCCollisionListener*,
                              const kContactData&) {
  kGameObject* object = nullptr;
  aiTarvinGrabbableObjectHandler* handler = aClimbable::findGrabHandler(other, object);
  if (handler == nullptr || !handler->canGrabTarvinGrabbableObject(this)) return;
  m_playerBone = NO_PLAYER_BONE;
  for (auto it = m_grabBoxes.begin(); it != m_grabBoxes.end(); ++it)
    if (it->data() == &own) {
      m_playerBone = static_cast<s32>(it->key());
      break;
    }
  const kVectorF3 forward(0.0f, -1.0f, 0.0f);
  const kVectorF3 theirs = object->getRotation().rotated(forward);
  const kVectorF3 ours = getRotation().rotated(forward);
  m_playerLocalRotation = theirs.dot(ours) > 0.0f ? kQuatF4() : kQuatF4::aligned(forward, kVectorF3(0.0f, 1.0f, 0.0f));
  kVectorF3 local = m_playerLocalRotation.rotated(other.getPosition() * getTransform().inverted());
  local.z = kMath::maximum(local.z, -0.5f * springLength());
  m_playerLocalOffset = kVectorF3(local.x, local.y, local.z);
  if (m_pRope != nullptr) {
    const s32 n = springCount();
    const aMass* low = m_pRope->getMass(n - 1);
    const float sign = low != nullptr && low->getVelocity().y > 0.0f ? 1.0f : -1.0f;
    const float g = vineArchetype().getGrabbingVelocityMagnitude();
    for (s32 i = 1; i <= n - 1; ++i) {
      const aMass* mass = m_pRope->getMass(i);
      if (mass == nullptr) continue;
      kVectorF3 v = mass->getVelocity();
      v.y = sign * static_cast<float>(i) * g;
      m_pRope->setMassVelocity(i, v);
    }
  }
  handler->tryGrabbingTarvinGrabbableObject(this);
  m_swingingForward = false;
}

bool aSwingingVine::attachAtPlayerBone(kGameObject& player, const kTransform& offset) {
  // A bone the prop does not have (the 255 of a box that was not found) attaches nothing.
  if (m_playerBone < 0 || m_playerBone >= boneCount()) return false;
  return player.attachRigidlyToObject(*this, m_pPropInstance->getBoneName(static_cast<u32>(m_playerBone)), offset,
                                      false);
}

void aSwingingVine::finishAttachingPlayerToVine(kGameObject* player) {
  if (player != nullptr) attachAtPlayerBone(*player, getLatestPlayerLocalTransform());
}

kTransform aSwingingVine::getLatestPlayerLocalTransform() {
  const kVectorF3 offset = m_playerLocalOffset + m_playerLocalRotation.rotated(kVectorF3(0.0f, 1.0f, 0.0f)) *
                                                     vineArchetype().getPlayerYOffsetFromBone();
  return kTransform(offset, m_playerLocalRotation, 1.0f);
}

void aSwingingVine::applySwingingForce(const kVectorF3& push) {
  if (m_pRope == nullptr) return;
  const s32 index = m_playerBone - 1;
  // Without gravitation there is no top to swing over: the push is taken whole.
  const bool bounded = m_pRope->getGravitation().squaredLength() > 0.0f;
  const float share =
      bounded ? m_pRope->getPushShareWithin(index, push, m_pRope->getSwingEnergyAt(MAX_SWING_ANGLE_COS)) : 1.0f;
  m_pRope->applyForceToMass(index, push * share);
}

bool aSwingingVine::slideDownVine(float dt, const float& speed) {
  const s32 lowest = m_firstSpringBone + springCount() - 1;
  if (m_playerBone < 2 || m_playerBone > lowest) return false;
  const float half = 0.5f * springLength();
  float z = m_playerLocalOffset.z - dt * speed;
  bool sliding = true;
  if (z < -half) {
    if (m_playerBone > lowest - 1 || m_playerBone + 1 >= boneCount()) {
      z = -half;
      sliding = false;
    } else {
      ++m_playerBone;
      if (m_pAttachedPlayer != nullptr) attachAtPlayerBone(*m_pAttachedPlayer, kTransform());
      z += springLength();
    }
  }
  m_playerLocalOffset.z = z;
  return sliding;
}

void aSwingingVine::moveAroundVine(float dt, float amount) {
  const aSwingingVineArchetype& a = vineArchetype();
  if (!a.canBeRotatedByPlayer()) return;
  const float v = m_rotationalVelocity + dt * amount * a.getRotationalAcceleration();
  m_rotationalVelocity = amount > 0.0f ? kMath::minimum(v, a.getMaxRotationalVelocity())
                                       : kMath::maximum(v, -a.getMaxRotationalVelocity());
  m_turnedThisFrame = true;
}

kVectorF3 aSwingingVine::getLocalVelocityFromPlayerNode() const {
  const aMass* mass = m_pRope != nullptr ? m_pRope->getMass(m_playerBone - 1) : nullptr;
  return mass != nullptr ? mass->getVelocity() : kVectorF3(0.0f, 0.0f, 0.0f);
}

kVectorF3 aSwingingVine::getLocalForwardPlayerFacing() const {
  return m_playerLocalRotation.rotated(kVectorF3(0.0f, -1.0f, 0.0f));
}

bool aSwingingVine::isPlayerSwingingForwardOnVine(bool latched) {
  if (latched) return m_swingingForward;
  return getLocalVelocityFromPlayerNode().dot(getLocalForwardPlayerFacing()) > 0.0f;
}

// ---- attachment, activation, back-tracking ------------------------------------------------------

void aSwingingVine::onAttach(kGameObject& object, kAttachmentPoint& point) {
  kGameObject::onAttach(object, point);
  m_pAttachedPlayer = &object;
  setGrabBoxesEnabled(false);
}

void aSwingingVine::onDetach(kGameObject& object, kAttachmentPoint& point) {
  kGameObject::onDetach(object, point);
  m_pAttachedPlayer = nullptr;
  setGrabBoxesEnabled(true);
}

void aSwingingVine::detachReference(kGameObject& object) {
  if (&object == m_pAttachedPlayer) m_pAttachedPlayer = nullptr;
}

void aSwingingVine::onActivate() {
  kGameObject::onActivate();
  if (m_swingingLoopHandle == -1 && m_pAudioComponent != nullptr)
    m_swingingLoopHandle = m_pAudioComponent->playSoundCue(vineArchetype().getSwingingLoopCue(), 0.0f);
}

void aSwingingVine::onDeactivate() {
  kGameObject::onDeactivate();
  if (m_pAudioComponent != nullptr) m_pAudioComponent->stopAllSoundCues();
  // The loop is gone with the other cues: the next activation starts it again.
  m_swingingLoopHandle = -1;
}

void aSwingingVine::onLevelProgressionBackTrackInitialiseState() {
  kGameObject::onLevelProgressionBackTrackInitialiseState();
  if (m_pRope != nullptr) m_pRope->clearCurrentState();
}
