#include "game/PropSystem/aShatteringProp.h"

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/External/kSystem.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/WorldSystem/kElement.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/ActionableSystem/aInterfaceThunk.h"

const kFrameworkTypeInfo aShatteringPropArchetype::s_typeinfo = {"aShatteringPropArchetype",
                                                                 &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aShatteringProp::s_typeinfo = {"aShatteringProp", &kGameObject::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aShatteringPropArchetype)

namespace {
const kToken DDFVALUE_MECHANIC_EFFECT_XML("mechanicEffectXML");
const kToken DDFVALUE_SHATTER_EFFECT("shatterEffect");
const kToken DDFVALUE_PRE_SHATTERED_ELEMENTS("preShatteredElements");
const kToken DDFVALUE_DEBRIS_ELEMENTS("debrisElements");
const kToken DDFVALUE_SHATTERING_DAMAGE_MASKS("shatteringDamageMasks");
const kToken DDFVALUE_MECHANIC_EFFECT_POSITIONS("mechanicEffectPositions");
const kToken DDFVALUE_SHATTER_EVENT("shatterEvent");
const kToken DDFVALUE_DEBRIS_CEILING("debrisCeiling");
const kToken DDFVALUE_DEBRIS_FLOOR("debrisFloor");
const kToken FUNCNAME_MESSAGE_HIT("message_hit");

// The float items of the object's record, in the order they are read.
struct tShatterFloat {
  const char* key;
  float aShatteringProp::*field;
};

// A value from 0 to 1 from the console library's generator.
float shatterUnit() { return static_cast<float>(kSystem::rand()) / 32767.0f; }
}  // namespace

// ---- archetype --------------------------------------------------------------------------------

bool aShatteringPropArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                          kiGameLevel& level, kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  kToken file;
  if (!kRecordItems::readItem(record, DDFVALUE_MECHANIC_EFFECT_XML, file, error)) return false;
  kWorld* world = level.getWorld();
  kWorldAnimatedComponent* animated = world != nullptr ? world->getWorldComponent<kWorldAnimatedSystem>() : nullptr;
  const kTokenPath path(file);
  if (animated != nullptr && !path.isEmpty())
    m_pMechanicEffect = animated->loadPropElement(path, kWorldAnimatedComponent::cDefaultRadius,
                                                  kWorldAnimatedComponent::cDefaultMaxRing, kToken("Default"));
  if (m_pMechanicEffect == nullptr) {
    // Names from the data go in as arguments, never as the format.
    error = kString::format("Archetype %s could not load its mechanic indicator %s", getDDFRecordName().str(),
                            file.str());
    return false;
  }
  if (!kRecordItems::readItem(record, DDFVALUE_SHATTER_EFFECT, m_shatterEffect, error)) return false;
  addPrerequisite(m_shatterEffect);
  return true;
}

void aShatteringPropArchetype::onLoad() const {
  if (m_pMechanicEffect != nullptr) m_pMechanicEffect->preloadAssets();
}

void aShatteringPropArchetype::onDeload() const {
  if (m_pMechanicEffect != nullptr) m_pMechanicEffect->unPreloadAssets();
}

kGameObject* aShatteringPropArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  aShatteringProp* prop = new (kMemorySystem::whatHeap(this)) aShatteringProp();
  if (prop == nullptr) {
    error = "Out of memory for a shattering prop.";
    return nullptr;
  }
  if (!prop->initialise(record, *this, error)) {
    prop->del();
    return nullptr;
  }
  return prop;
}

// ---- debris -----------------------------------------------------------------------------------

bool aShatteringPropDebris::initialise(kRenderableInstance& instance, float minHorizontal, float maxHorizontal,
                                       float minVertical, float maxVertical, float minSpin, float maxSpin,
                                       float gravityAcceleration, float terminal, float dampening, float bounce) {
  handle.m_pInstance = &instance;
  handle.m_alpha = 255;
  gravity = -gravityAcceleration;
  terminalVelocity = -terminal;
  impactDampening = dampening;
  bounciness = bounce;
  const float h = minHorizontal + (maxHorizontal - minHorizontal) * shatterUnit();
  const float heading = kMath::K_TWO_PI * shatterUnit();
  float s = 0.0f, c = 1.0f;
  kMath::sinCos(heading, s, c);
  // (0, h, 0) turned about Z by the heading.
  horizontalVelocity = kVectorF3(-s * h, c * h, 0.0f);
  launchVerticalSpeed = verticalSpeed = minVertical + (maxVertical - minVertical) * shatterUnit();
  const float az = shatterUnit() - 0.05f;
  const float ay = shatterUnit() - 0.05f;
  const float ax = shatterUnit() - 0.05f;
  spinAxis = kVectorF3(ax, ay, az);
  if (ax == 0.0f && ay == 0.0f && az == 0.0f) spinAxis = kVectorF3(0.0f, 0.0f, 1.0f);
  spinAxis.normalize();
  spinSpeed = minSpin + (maxSpin - minSpin) * shatterUnit();
  spinAngle = kMath::K_TWO_PI * shatterUnit();
  return true;
}

void aShatteringPropDebris::tick(float dt, float ceiling, float floor) {
  kRenderableInstance* instance = handle.m_pInstance;
  if (instance == nullptr) return;
  kTransform transform = instance->getTransform();
  spinAngle += spinSpeed * dt;
  if (spinAngle > kMath::K_TWO_PI) spinAngle -= kMath::K_TWO_PI;
  float s = 0.0f, c = 1.0f;
  kMath::sinCos(spinAngle * 0.5f, s, c);
  kQuatF4 rotation(spinAxis.x * s, spinAxis.y * s, spinAxis.z * s, c);
  rotation.normalize();
  transform.setRotate(rotation);
  kVectorF3 position = transform.getTranslate();
  position.x += horizontalVelocity.x * dt;
  position.y += horizontalVelocity.y * dt;
  position.z += verticalSpeed * dt;
  const float halfHeight = 0.5f * instance->getBoundingRadius();
  if (position.z + halfHeight > ceiling) {
    position.z = ceiling - halfHeight;
    verticalSpeed = 0.0f;
    spinSpeed *= impactDampening;
  }
  if (position.z - halfHeight < floor) {
    position.z = floor + halfHeight;
    launchVerticalSpeed *= bounciness;
    verticalSpeed = launchVerticalSpeed;
    horizontalVelocity *= impactDampening;
    spinSpeed *= impactDampening;
  }
  transform.setTranslate(position);
  instance->submitTransformTransaction(transform);
  verticalSpeed = kMath::maximum(verticalSpeed + gravity * dt, terminalVelocity);
}

void aShatteringPropDebris::release() {
  kRenderableInstance* instance = handle.m_pInstance;
  handle.~kInstanceWithPropertiesBase();
  new (&handle) kInstanceWithPropertiesBase();
  if (instance != nullptr) instance->submitDestroyTransaction();
}

// ---- the prop ---------------------------------------------------------------------------------

aShatteringProp::~aShatteringProp() {
  destroyMechanicIndicators();
  releaseDebris();
  m_debrisElements.clear();
}

s32 aShatteringProp::getThunk(const char* name) const {
  if (name == nullptr) return -1;
  const kToken wanted(name);
  if (wanted == kToken("kABCCollisionListener")) return aInterfaceThunk<kABCCollisionListener>(*this);
  if (wanted == kToken("aiAlphaProp")) return aInterfaceThunk<aiAlphaProp>(*this);
  if (wanted == kToken("kiEventListener")) return kGameObject::getThunk(name);
  return -1;
}

bool aShatteringProp::initialise(const kGameObjectRecord& record, const aShatteringPropArchetype& archetype,
                                 kString& error) {
  using kRecordItems::readItem;
  if (!kGameObject::initialise(record, archetype, error)) return false;
  ktArray<kChildElement> intact;
  if (!readItem(record, DDFVALUE_PRE_SHATTERED_ELEMENTS, intact, error)) return false;
  kiGameLevel* level = archetype.getGameLevel();
  float radius = 0.0f;
  if (level == nullptr ||
      !m_childElements.initialise(record, *level, nullptr, aChildElementComponent::ANIM_NODE, intact, getTransform(),
                                  getObjectMask().toMask(), 0u, static_cast<kABCCollisionListener*>(this), false,
                                  radius, error) ||
      !error.isEmpty())
    return false;
  setActivationRadius(kMath::maximum(getActivationRadius(), radius));
  if (!readItem(record, DDFVALUE_DEBRIS_ELEMENTS, m_debrisElements, error)) return false;
  if (!kRecordItems::addMask(record, DDFVALUE_SHATTERING_DAMAGE_MASKS, m_shatteringDamageMask, error)) return false;

  ktArray<kVectorF3> offsets;
  if (!readItem(record, DDFVALUE_MECHANIC_EFFECT_POSITIONS, offsets, error)) return false;
  kPropElement* indicator = archetype.getMechanicEffectPropElement();
  for (const kVectorF3& offset : offsets) {
    kTransform at = getTransform();
    kVectorF3 position = at.getTranslate();
    position += offset;
    at.setTranslate(position);
    kInstance* instance = indicator != nullptr ? indicator->createInstance(at) : nullptr;
    if (instance != nullptr) m_indicators.add(static_cast<kPropInstance*>(instance));
  }
  if (!readItem(record, DDFVALUE_SHATTER_EVENT, m_shatterEvent, error)) return false;
  kVectorF3 ceiling, floor;
  if (!readItem(record, DDFVALUE_DEBRIS_CEILING, ceiling, error) ||
      !readItem(record, DDFVALUE_DEBRIS_FLOOR, floor, error))
    return false;
  m_debrisCeiling = getPosition().z + ceiling.z;
  m_debrisFloor = getPosition().z + floor.z;

  static const tShatterFloat floats[] = {
      {"debrisMinimumHorizontalVelocity", &aShatteringProp::m_minHorizontal},
      {"debrisMaximumHorizontalVelocity", &aShatteringProp::m_maxHorizontal},
      {"debrisMinimumVerticalVelocity", &aShatteringProp::m_minVertical},
      {"debrisMaximumVerticalVelocity", &aShatteringProp::m_maxVertical},
      {"debrisMinimumSpinVelocityInDegreesPerSecond", &aShatteringProp::m_minSpin},
      {"debrisMaximumSpinVelocityInDegreesPerSecond", &aShatteringProp::m_maxSpin},
      {"gravityAccelerationSpeed", &aShatteringProp::m_gravity},
      {"debrisTerminalVelocity", &aShatteringProp::m_terminalVelocity},
      {"impactForceDampening", &aShatteringProp::m_impactDampening},
      {"bounciness", &aShatteringProp::m_bounciness},
      {"shatterEffectScaling", &aShatteringProp::m_shatterEffectScaling},
      {"beginFadeOutAfterSeconds", &aShatteringProp::m_beginFadeOutAfter},
      {"fadeOutLastsSeconds", &aShatteringProp::m_fadeOutLasts},
  };
  for (const tShatterFloat& item : floats)
    if (!readItem(record, kToken(item.key), this->*item.field, error)) return false;
  m_minSpin *= kMath::K_DEG_TO_RAD;
  m_maxSpin *= kMath::K_DEG_TO_RAD;
  m_fadeOutLasts = kMath::maximum(m_fadeOutLasts, MINIMUM_FADE_SECONDS);
  return true;
}

void aShatteringProp::showIntact(bool intact) {
  m_childElements.setAlphaOfRenderableInstances(intact ? 1.0f : 0.0f);
  m_childElements.setEnabledCollisionInstances(intact);
}

void aShatteringProp::showIndicators(bool show) {
  for (kPropInstance* indicator : m_indicators)
    indicator->submitPropertyChangeTransaction(kInstance::ePropertyVisible, show);
}

void aShatteringProp::onActivate() {
  kGameObject::onActivate();
  registerMessage(FUNCNAME_MESSAGE_HIT, ktMessageFunc(*this, &aShatteringProp::message_hit));
  showIntact(!m_shattered);
  if (m_shatterEvent.isEmpty()) return;
  listenForEvent(m_shatterEvent, eEventStatusStart, ktMessageFunc(*this, &aShatteringProp::event_shatter));
  kiGameLevel* level = getGameLevel();
  const kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  if (events != nullptr && events->getCurrentEventCount(m_shatterEvent) > 0) initiateShattering();
}

void aShatteringProp::message_hit(s32, s32 damageBits, const kVectorF3&, float, const kToken&) {
  if ((static_cast<u32>(damageBits) & m_shatteringDamageMask.toMask()) != 0u) initiateShattering();
}

void aShatteringProp::event_shatter(s32, s32) { initiateShattering(); }

void aShatteringProp::initiateShattering() {
  if (m_shattered) return;
  showIntact(false);
  const aShatteringPropArchetype* archetype = getShatteringArchetype();
  kGameObjectManager* manager = getGameObjectManager();
  if (manager != nullptr && archetype != nullptr && !archetype->getShatterEffect().isEmpty()) {
    kTransform at = getTransform();
    at.setScale(m_shatterEffectScaling);
    manager->createGameObject(archetype->getShatterEffect(), at);
  }
  createDebris();
  showIndicators(false);
  m_fading = true;
  m_shattered = true;
}

void aShatteringProp::createDebris() {
  m_debris.reserve(m_debris.getCount() + m_debrisElements.getCount());
  const kTransform& base = getTransform();
  for (const kChildElement& child : m_debrisElements) {
    kElement* element = child.getElement();
    if (element == nullptr || element->typeinfo().isKindOf(kCollisionElement::s_typeinfo)) continue;
    kInstance* instance = element->createInstance(child.getLocalTransform() * base);
    if (instance == nullptr) continue;
    if (!instance->isKindOf(kRenderableInstance::s_typeinfo)) {
      instance->submitDestroyTransaction();
      continue;
    }
    aShatteringPropDebris* piece = m_debris.add(aShatteringPropDebris());
    if (piece == nullptr) {
      instance->submitDestroyTransaction();
      continue;
    }
    piece->initialise(*static_cast<kRenderableInstance*>(instance), m_minHorizontal, m_maxHorizontal, m_minVertical,
                      m_maxVertical, m_minSpin, m_maxSpin, m_gravity, m_terminalVelocity, m_impactDampening,
                      m_bounciness);
  }
}

void aShatteringProp::releaseDebris() {
  for (aShatteringPropDebris& piece : m_debris) piece.release();
  m_debris.clear();
}

void aShatteringProp::destroyMechanicIndicators() {
  for (kPropInstance* indicator : m_indicators) indicator->submitDestroyTransaction();
  m_indicators.clear();
}

void aShatteringProp::tick(float dt) {
  kGameObject::tick(dt);
  m_childElements.tick(dt, getTransform());
  for (aShatteringPropDebris& piece : m_debris) piece.tick(dt, m_debrisCeiling, m_debrisFloor);
  if (!m_fading) return;
  m_fadeElapsed += dt;
  if (m_fadeElapsed <= m_beginFadeOutAfter) return;
  const float t = kMath::minimum((m_fadeElapsed - m_beginFadeOutAfter) / m_fadeOutLasts, 1.0f);
  const float alpha = 1.0f - t;
  if (alpha <= 0.0f) {
    releaseDebris();
    m_fading = false;
    return;
  }
  const u8 byte = static_cast<u8>(255.0f * alpha);
  for (aShatteringPropDebris& piece : m_debris) piece.handle.setAlpha(byte);
}

void aShatteringProp::onDeactivate() {
  kGameObject::onDeactivate();
  releaseDebris();
  m_fadeElapsed = 0.0f;
  m_fading = false;
  m_childElements.onDeactivate();
}

void aShatteringProp::onLevelProgressionAdvance() {
  kGameObject::onLevelProgressionAdvance();
  m_shatteredAtCheckpoint = m_shattered;
  if (m_shattered) destroyMechanicIndicators();
}

void aShatteringProp::onLevelProgressionBackTrackInitialiseState() {
  kGameObject::onLevelProgressionBackTrackInitialiseState();
  if (m_shattered && !m_shatteredAtCheckpoint) showIndicators(true);
  if (m_shattered != m_shatteredAtCheckpoint) {
    showIntact(!m_shatteredAtCheckpoint);
    m_shattered = m_shatteredAtCheckpoint;
  }
  releaseDebris();
  m_fadeElapsed = 0.0f;
  m_fading = false;
}
