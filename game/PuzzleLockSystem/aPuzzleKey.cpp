#include "game/PuzzleLockSystem/aPuzzleKey.h"

#include "engine/core/AnimationSystem/kActorElement.h"
#include "engine/core/AnimationSystem/kActorInstance.h"
#include "engine/core/AnimationSystem/kAnimationParams.h"
#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/PropSystem/aPropElementSource.h"
#include "game/PropSystem/aStateMachineObjectSupport.h"
#include "game/PuzzleLockSystem/aiPuzzleKeyHolder.h"
#include "game/ThrowableSystem/aThrowableObject.h"
#include "game/ThrowableSystem/aThrowableObjectSupport.h"
#include "game/ThrowableSystem/aiThrowableObjectHandler.h"

const kFrameworkTypeInfo aPuzzleKeyArchetype::s_typeinfo = {"aPuzzleKeyArchetype", &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aPuzzleKeyNeoArchetype::s_typeinfo = {"aPuzzleKeyNeoArchetype",
                                                               &aPuzzleKeyArchetype::s_typeinfo};
const kFrameworkTypeInfo aPuzzleKey::s_typeinfo = {"aPuzzleKey", &kGameObject::s_typeinfo};
const kFrameworkTypeInfo aPuzzleKeyNeo::s_typeinfo = {"aPuzzleKeyNeo", &aPuzzleKey::s_typeinfo};
const char* const aPuzzleKeyArchetype::ERROR_NO_ELEMENT =
    "Failed to create the prop element, either from an actor XML file and from a level specified element.";
const char* const aPuzzleKeyNeoArchetype::ERROR_NO_PROP_ELEMENT =
    "Failed to create the prop element, either from an actor XML file and from a level specified element. If a "
    "level specified element, ensure it has an animation.";
const char* const aPuzzleKey::ERROR_INSTANCE = "Failed to create the Prop Instance.";

K_IMPLEMENT_REGISTER_FACTORY(aPuzzleKeyArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aPuzzleKeyNeoArchetype)

// ---- archetypes -------------------------------------------------------------------------------

kAnimatedElement* aPuzzleKeyArchetype::loadElement(const kArchetypeRecord& record, kiGameLevel& level,
                                                   kString& error) const {
  kElement* named = nullptr;
  if (!kRecordItems::readItem(record, aPropElementSource::ELEMENT_KEY, named, error)) return nullptr;
  if (named != nullptr && named->typeinfo().isKindOf(kActorElement::s_typeinfo))
    return static_cast<kActorElement*>(named);
  kToken file;
  if (!kRecordItems::readItem(record, aPropElementSource::FILE_KEY, file, error)) return nullptr;
  kTokenPath path;
  path.set(file.str());
  kWorld* world = level.getWorld();
  kWorldAnimatedComponent* animated = world != nullptr ? world->getWorldComponent<kWorldAnimatedSystem>() : nullptr;
  if (path.isEmpty() || animated == nullptr) return nullptr;
  return animated->loadActorElement(path, kWorldAnimatedComponent::cDefaultRadius,
                                    kWorldAnimatedComponent::cDefaultMaxRing);
}

kAnimatedElement* aPuzzleKeyNeoArchetype::loadElement(const kArchetypeRecord& record, kiGameLevel& level,
                                                      kString& error) const {
  return aPropElementSource::load(record, level, error);
}

bool aPuzzleKeyArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                                     kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  m_pElement = loadElement(record, level, error);
  if (!error.isEmpty()) return false;
  if (m_pElement == nullptr) {
    error = noElementError();
    return false;
  }
  if (!m_throwable.initialise(record, *this, manager, level, error)) return false;
  // The projectile foundation has made sure of the collision component.
  kCollisionComponent* collision = m_throwable.projectile.collisionComponent;
  const float radius = kMath::maximum(m_throwable.projectile.radius, PIT_SPHERE_RADIUS);
  m_pPitSphere = collision != nullptr ? collision->loadCollisionSphere(radius, getObjectMask().toMask(), 0u) : nullptr;
  if (m_pPitSphere == nullptr) {
    error = "Failed to create the key's collision sphere.";
    return false;
  }
  if (!kRecordItems::readItem(record, kToken("keyType"), m_keyType, error)) return false;
  return !readsTextureName() || kRecordItems::readItem(record, kToken("textureName"), m_textureName, error);
}

kGameObject* aPuzzleKeyArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aStateMachineObjects::instantiate<aPuzzleKey>(*this, record, error);
}

kGameObject* aPuzzleKeyNeoArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aStateMachineObjects::instantiate<aPuzzleKeyNeo>(*this, record, error);
}

void aPuzzleKeyArchetype::onLoad() const {
  m_throwable.onLoad();
  if (m_pElement != nullptr) m_pElement->preloadAssets();
}

void aPuzzleKeyArchetype::onDeload() const {
  m_throwable.onDeload();
  if (m_pElement != nullptr) m_pElement->unPreloadAssets();
}

// ---- the key ----------------------------------------------------------------------------------

aPuzzleKey::~aPuzzleKey() {
  m_throwable.forceHolderToDrop(false);
  releaseKeyHolder();
  if (m_pPitSphere != nullptr) {
    m_pPitSphere->setListener(nullptr);
    m_pPitSphere->submitDestroyTransaction();
  }
  m_pPitSphere = nullptr;
  if (m_pInstance != nullptr) m_pInstance->submitDestroyTransaction();
  m_pInstance = nullptr;
}

const kTypeInfo& aPuzzleKey::instanceType() const { return kActorInstance::s_typeinfo; }

const kTypeInfo& aPuzzleKeyNeo::instanceType() const { return kPropInstance::s_typeinfo; }

void aPuzzleKey::dressInstance() {
  if (!m_pKeyArchetype->getTextureName().isEmpty())
    static_cast<kActorInstance*>(m_pInstance)->switchTexture(m_pKeyArchetype->getTextureName());
  m_pInstance->playAnimation(kToken("Default"), kAnimationParams());
}

bool aPuzzleKey::initialise(const kGameObjectRecord& record, const aPuzzleKeyArchetype& archetype, kString& error) {
  m_pKeyArchetype = &archetype;
  if (!kGameObject::initialise(record, archetype, error)) return false;
  kInstance* made = aThrowableObjectSupport::createInstanceOf(archetype.getElement(), getTransform(), instanceType());
  if (made == nullptr) {
    error = ERROR_INSTANCE;
    return false;
  }
  m_pInstance = static_cast<kAnimatedInstance*>(made);
  dressInstance();
  setAttachmentPointInstance(m_pInstance, kToken());
  if (archetype.getPitSphere() != nullptr) {
    m_pPitSphere = static_cast<kCollisionInstance*>(archetype.getPitSphere()->createInstance(getTransform()));
    if (m_pPitSphere == nullptr) {
      error = "Failed to create the key's collision sphere.";
      return false;
    }
    m_pPitSphere->setListener(this);
    m_pPitSphere->setEnabled(false);
  }
  kiGameLevel* level = archetype.getGameLevel();
  if (level == nullptr) {
    error = "A puzzle key needs a level.";
    return false;
  }
  return m_throwable.initialise(archetype.getThrowableFoundation(), *this, record, *level, *this, *this, *m_pInstance,
                                getTransform(), error);
}

// The key hands its aiPuzzleKey to its holder itself: it does not answer that name. As the
// listener of its pit sphere it answers "kABCCollisionListener", by which its own flight and its
// holder pass the sphere by.
s32 aPuzzleKey::getThunk(const char* name) const {
  if (name != nullptr && kToken(name) == kToken("kABCCollisionListener"))
    return aInterfaceThunk<kABCCollisionListener>(*this);
  return aThrowableObjectSupport::getThunk(*this, name);
}

void aPuzzleKey::onActivate() {
  kGameObject::onActivate();
  registerMessage(aThrowableObject::MESSAGE_ENTERED_PIT, ktMessageFunc(*this, &aPuzzleKey::message_enteredPit));
}

void aPuzzleKey::message_enteredPit(s32, s32, bool) {
  aThrowableObjectSupport::returnFromPit(*this, m_throwable.getHolder() != nullptr);
  followFlightWithPitSphere();
}

void aPuzzleKey::followFlightWithPitSphere() {
  const bool flying = m_throwable.isInFlight();
  if (m_pPitSphere == nullptr || flying == m_pitSphereOn) return;
  m_pitSphereOn = flying;
  m_pPitSphere->setEnabled(flying);
}

void aPuzzleKey::tick(float dt) {
  kGameObject::tick(dt);
  kTransform transform = getTransform();
  if (m_throwable.tick(dt, transform)) setTransform(transform);
  followFlightWithPitSphere();
  if (followsWhenAttached() && getAttachee() != nullptr) {
    if (kGameObjectManager* manager = getGameObjectManager()) manager->flagDirty(*this);
  }
}

void aPuzzleKey::onFinalizeTransform(const kTransform& transform) {
  kGameObject::onFinalizeTransform(transform);
  m_throwable.onFinalizeTransform(transform);
  if (m_pInstance != nullptr) m_pInstance->submitTransformTransaction(transform);
  if (m_pPitSphere != nullptr) m_pPitSphere->submitTransformTransaction(transform);
}

void aPuzzleKey::onTransformRepositionedInsideConstraints() {
  kGameObject::onTransformRepositionedInsideConstraints();
  if (kGameObjectManager* manager = getGameObjectManager()) manager->destroyGameObject(*this);
}

void aPuzzleKey::onLevelProgressionBackTrackInitialiseState() {
  kGameObject::onLevelProgressionBackTrackInitialiseState();
  hasBeenDropped();
  m_throwable.clearCurrentState();
}

void aPuzzleKey::onLevelProgressionBackTrackPostInitialiseState() {
  kGameObject::onLevelProgressionBackTrackPostInitialiseState();
  m_throwable.setLevelProgressionBackTrackState();
  m_throwable.getActionableComponent().setCanBeActioned(true);
}

void aPuzzleKey::onLevelProgressionAdvance() {
  kGameObject::onLevelProgressionAdvance();
  m_throwable.recordLevelProgressionAdvanceState();
}

void aPuzzleKey::getKeyType(kToken& type) const {
  if (m_pKeyArchetype != nullptr) type = m_pKeyArchetype->getKeyType();
}

bool aPuzzleKey::shouldAllowAction(kGameObject& actor) const {
  if (refusesCarryingActors()) {
    const aiThrowableObjectHandler* handler =
        actor.getInterface<aiThrowableObjectHandler>("aiThrowableObjectHandler");
    if (handler != nullptr && handler->getCurrentHeldThrowableObject() != nullptr) return false;
  }
  return m_throwable.shouldAllowAction(actor);
}

void aPuzzleKey::onAction(kGameObject& actor) {
  m_throwable.onAction(actor);
  aiPuzzleKeyHolder* holder = actor.getInterface<aiPuzzleKeyHolder>("aiPuzzleKeyHolder");
  if (holder == nullptr) return;
  // One holder at a time: one who had it before is told it has gone.
  if (m_pKeyHolder != nullptr && m_pKeyHolder != holder) releaseKeyHolder();
  holder->pickUpPuzzleKey(*this);
  m_pKeyHolder = holder;
}

void aPuzzleKey::releaseKeyHolder() {
  aiPuzzleKeyHolder* holder = m_pKeyHolder;
  m_pKeyHolder = nullptr;
  if (holder != nullptr) holder->onReleasePuzzleKey();
}

void aPuzzleKey::hasBeenThrown(s32 throwerId, const kVectorF3& velocity) {
  setRotation(m_throwable.hasBeenThrown(throwerId, velocity));
  releaseKeyHolder();
}

void aPuzzleKey::hasBeenDropped() {
  m_throwable.hasBeenDropped();
  releaseKeyHolder();
}

void aPuzzleKey::onProjectileImpact(const kCollisionInstance&, const kVectorF3&, const kVectorF3&) {
  const aProjectileComponent& flight = m_throwable.getProjectileComponent();
  setRotation(aThrowableComponent::facingRotation(flight.getVelocity(), flight.getUpAxis()));
}

const kObjectMask& aPuzzleKey::getCollidesWithWorldMask() const {
  static const kObjectMask none;
  return m_pKeyArchetype != nullptr ? m_pKeyArchetype->getThrowableFoundation().projectile.getCollidesWithWorldMask()
                                    : none;
}
