#include "game/LazyEyeSystem/aBaseLazyEye.h"

#include "engine/core/AnimationSystem/kAnimationParams.h"
#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/ChildElementSystem/aChildElementComponent.h"
#include "game/LookAtTargetSystem/aLookAtTarget.h"
#include "game/PropSystem/aPropElementSource.h"
#include "platform/os/os.h"

const kFrameworkTypeInfo aBaseLazyEyeArchetype::s_typeinfo = {"aBaseLazyEyeArchetype",
                                                              &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aBaseLazyEye::s_typeinfo = {"aBaseLazyEye", &kGameObject::s_typeinfo};
const kToken aBaseLazyEye::ANIMATION_SEARCHING("Searching");
const kToken aBaseLazyEye::ANIMATION_ATTACKING("Attacking");
const kToken aBaseLazyEye::ANIMATION_SLEEPING("Sleeping");

namespace {
const kToken DDFVALUE_PROP_XML_FILE("propXMLFile");
const kToken DDFVALUE_COLLISION_SPHERE_RADIUS("collisionSphereRadius");
const kToken DDFVALUE_CASTS_SEARCH_BEAM("castsSearchBeam");
const kToken DDFVALUE_LOOK_AT_TARGET_NAME("lookAtTargetName");
const kToken FIND_BEAM_PREFIX("findBeam");
const kToken ATTACK_BEAM_PREFIX("attackBeam");
}  // namespace

K_IMPLEMENT_REGISTER_FACTORY(aStandardLazyEyeArchetype)

bool aBaseLazyEyeArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                                       kString& error) {
  return kGameObjectArchetype::initialise(record, manager, level, error) && loadPropElement(record, level, error) &&
         readEyeItems(record, level, error);
}

bool aBaseLazyEyeArchetype::loadPropElement(const kArchetypeRecord& record, kiGameLevel& level, kString& error) {
  const kToken file = getValueFromRecord<kToken>(record, DDFVALUE_PROP_XML_FILE, error);
  if (!error.isEmpty()) return false;
  m_pPropElement = aPropElementSource::loadFile(file, level);
  if (m_pPropElement == nullptr) {
    error = "Failed to create the prop element.";
    return false;
  }
  return true;
}

bool aBaseLazyEyeArchetype::readEyeItems(const kArchetypeRecord& record, kiGameLevel& level, kString& error) {
  const float radius = getValueFromRecord<float>(record, DDFVALUE_COLLISION_SPHERE_RADIUS, error);
  if (!error.isEmpty()) return false;
  kWorld* world = level.getWorld();
  kCollisionComponent* collision = world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr;
  m_pCollisionElement = collision != nullptr
                            ? collision->loadCollisionSphere(radius, getObjectMask().toMask(), ktPrimitiveMask<u32>())
                            : nullptr;
  if (m_pCollisionElement == nullptr) {
    error = "Failed to create the collision element.";
    return false;
  }
  // A beam missing a setting keeps what was read (the rest stay zero) and does not fail the
  // kind; the eye then cannot make that beam. Say which setting is missing.
  const kToken* prefixes[] = {&FIND_BEAM_PREFIX, &ATTACK_BEAM_PREFIX};
  aBeamComponentFoundation* foundations[] = {&m_findBeam, &m_attackBeam};
  for (s32 i = 0; i < 2; ++i) {
    kString beamError;
    if (!foundations[i]->initialise(record, *prefixes[i], level, beamError))
      OSReport("aBaseLazyEyeArchetype: %s beam: %s\n", prefixes[i]->str(), beamError.str());
  }
  return true;
}

kGameObject* aBaseLazyEyeArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return makeEye<aBaseLazyEye>(record, error);
}

void aBaseLazyEyeArchetype::onLoad() const {
  if (m_pPropElement != nullptr) m_pPropElement->preloadAssets();
}

void aBaseLazyEyeArchetype::onDeload() const {
  if (m_pPropElement != nullptr) m_pPropElement->unPreloadAssets();
}

kGameObject* aStandardLazyEyeArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return makeEye<aStandardLazyEye>(record, error);
}

aBaseLazyEye::~aBaseLazyEye() {
  kGameObjectManager* manager = getGameObjectManager();
  if (m_pLookAtTarget != nullptr && manager != nullptr) manager->deregisterReference(*m_pLookAtTarget, *this);
  m_pLookAtTarget = nullptr;
  if (m_pCollisionInstance != nullptr) {
    m_pCollisionInstance->setListener(nullptr);
    m_pCollisionInstance->submitDestroyTransaction();
    m_pCollisionInstance = nullptr;
  }
  if (m_pEyeProp != nullptr) m_pEyeProp->submitDestroyTransaction();
  m_pEyeProp = nullptr;
  aLookAtTarget::releasePathProp(m_pPathProp);
}

s32 aBaseLazyEye::getThunk(const char* name) const {
  if (name != nullptr) {
    const kToken asked(name);
    if (asked == kToken("kiEventListener")) return kGameObject::getThunk(name);
    if (asked == kToken("kABCCollisionListener")) return aInterfaceThunk<kABCCollisionListener>(*this);
    if (asked == kToken("kiGameObjectReferent")) return aInterfaceThunk<kiGameObjectReferent>(*this);
    if (asked == kToken("aiBeamComponentOwner")) return aInterfaceThunk<aiBeamComponentOwner>(*this);
  }
  return -1;
}

bool aBaseLazyEye::initialise(const kGameObjectRecord& record, const aBaseLazyEyeArchetype& archetype, kString& error) {
  if (!kGameObject::initialise(record, archetype, error)) return false;
  if (!aLookAtTarget::takePathProp(record, m_pPathProp, error)) return false;
  m_initialTransform = getTransform();
  kInstance* eye = archetype.getPropElement() != nullptr ? archetype.getPropElement()->createInstance(getTransform())
                                                         : nullptr;
  if (eye != nullptr && !eye->isKindOf(kPropInstance::s_typeinfo)) {
    eye->submitDestroyTransaction();
    eye = nullptr;
  }
  m_pEyeProp = static_cast<kPropInstance*>(eye);
  if (m_pEyeProp == nullptr) {
    error = "Failed to create the prop instance.";
    return false;
  }
  kInstance* sphere = archetype.getCollisionElement() != nullptr
                          ? archetype.getCollisionElement()->createInstance(getTransform())
                          : nullptr;
  if (sphere != nullptr && !sphere->isKindOf(kCollisionInstance::s_typeinfo)) {
    sphere->submitDestroyTransaction();
    sphere = nullptr;
  }
  m_pCollisionInstance = static_cast<kCollisionInstance*>(sphere);
  if (m_pCollisionInstance == nullptr) {
    error = "Failed to create the collision box instance.";
    return false;
  }
  m_pCollisionInstance->setListener(this);
  kGameObjectManager* manager = getGameObjectManager();
  if (manager == nullptr) {
    error = "Failed to create the beams: no object manager.";
    return false;
  }
  if (!m_findBeam.initialise(*this, this, archetype.getFindBeamFoundation(), *manager, getID(), getTransform(), error))
    return false;
  if (!m_attackBeam.initialise(*this, this, archetype.getAttackBeamFoundation(), *manager, getID(), getTransform(),
                               error))
    return false;
  m_castsSearchBeam = kGameObjectArchetype::getValueFromRecord<bool>(record, DDFVALUE_CASTS_SEARCH_BEAM, error);
  return error.isEmpty();
}

void aBaseLazyEye::onPostCreate(const kGameObjectRecord& record, kString& error) {
  kGameObject::onPostCreate(record, error);
  kString itemError;
  const kToken name = kGameObjectArchetype::getValueFromRecord<kToken>(record, DDFVALUE_LOOK_AT_TARGET_NAME, itemError);
  if (!itemError.isEmpty()) {
    error += itemError;
    return;
  }
  kGameObjectManager* manager = getGameObjectManager();
  kGameObject* target = manager != nullptr && !name.isEmpty() ? manager->getGameObject(name) : nullptr;
  if (target == nullptr) return;
  m_pLookAtTarget = target;
  manager->registerReference(*target, *this);
}

kQuatF4 aBaseLazyEye::facing(const kVectorF3& direction) {
  const kVectorF3 a(0.0f, -1.0f, 0.0f);
  kVectorF3 h = a + direction;
  if (h.squaredLength() < kMath::K_ZERO_MARGIN) return kQuatF4(0.0f, 0.0f, 1.0f, 0.0f);
  h = h * (1.0f / kMath::sqrt(h.squaredLength()));
  const kVectorF3 axis = a.crossed(h);
  return kQuatF4(axis.x, axis.y, axis.z, a.dot(h));
}

void aBaseLazyEye::tick(float frameTime) {
  kGameObject::tick(frameTime);
  kTransform placed;
  if (aLookAtTarget::followPathProp(m_pPathProp, m_initialTransform, placed)) setTransform(placed);
  if (m_pLookAtTarget != nullptr && m_state != SLEEPING) {
    const kVectorF3 towards = m_pLookAtTarget->getPosition() - getPosition();
    const float squared = towards.squaredLength();
    const kVectorF3 direction =
        squared < kMath::K_ZERO_MARGIN ? kVectorF3(0.0f, 0.0f, 0.0f) : towards * (1.0f / kMath::sqrt(squared));
    setRotation(facing(direction));
  }
  m_findBeam.tick(frameTime);
  m_attackBeam.tick(frameTime);
}

void aBaseLazyEye::onFinalizeTransform(const kTransform& transform) {
  kGameObject::onFinalizeTransform(transform);
  if (m_pPathProp != nullptr) m_pPathProp->submitTransformTransaction(transform);
  if (m_pEyeProp != nullptr) m_pEyeProp->submitTransformTransaction(transform);
  if (m_pCollisionInstance != nullptr) m_pCollisionInstance->submitTransformTransaction(transform);
  m_findBeam.onFinalizeTransform(transform);
  m_attackBeam.onFinalizeTransform(transform);
}

void aBaseLazyEye::playEyeAnimation(const kToken& name) {
  if (m_pEyeProp == nullptr) return;
  kAnimationParams params;
  params.m_playSpeed = 1.0f;
  params.m_blendTime = 0.1f;
  params.m_loop = true;
  m_pEyeProp->playAnimation(name, params);
}

void aBaseLazyEye::setState(const eLazyEyeState& state) {
  if (state == m_state) return;
  switch (state) {
    case SEARCHING:
      m_findBeam.startBeam();
      m_attackBeam.stopBeam();
      playEyeAnimation(ANIMATION_SEARCHING);
      break;
    case SLEEPING:
      m_findBeam.stopBeam();
      m_attackBeam.stopBeam();
      playEyeAnimation(ANIMATION_SLEEPING);
      break;
    case ATTACKING:
      m_findBeam.stopBeam();
      m_attackBeam.startBeam();
      playEyeAnimation(ANIMATION_ATTACKING);
      break;
    default:
      break;
  }
  m_state = state;
}

void aBaseLazyEye::detachReference(kGameObject& object) {
  if (&object == m_pLookAtTarget) m_pLookAtTarget = nullptr;
}

void aBaseLazyEye::targetHit(const kCollisionInstance&) {
  if (m_state != SLEEPING) handleTargetSpotted();
}

u32 aBaseLazyEye::getBoneIDFromName(const kToken& name) const {
  return m_pPathProp != nullptr ? m_pPathProp->getBoneId(name) : aChildElementComponent::NO_BONE;
}

void aStandardLazyEye::onActivate() {
  aBaseLazyEye::onActivate();
  setState(ATTACKING);
}
