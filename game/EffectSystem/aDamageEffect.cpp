#include "game/EffectSystem/aDamageEffect.h"

#include <cmath>

#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/Math/kContactData.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/BodySystem/aiBodyComponentOwner.h"

const kFrameworkTypeInfo aDamageEffectArchetype::s_typeinfo = {"aDamageEffectArchetype", &aEffectArchetype::s_typeinfo};
const kFrameworkTypeInfo aDamageEffect::s_typeinfo = {"aDamageEffect", &aEffect::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aDamageEffectArchetype)

namespace damagenames {

const kToken CONTACT_ON_TAG("CONTACTON");
const kToken CONTACT_OFF_TAG("CONTACTOFF");
const kToken FUNCNAME_MESSAGE_HIT("message_hit");
const kToken FUNCNAME_MESSAGE_SLIDE_BACK("message_slideBack");
const kToken DDFVALUE_DEFAULT_RADIUS("defaultRadius");
const kToken DDFVALUE_MAX_SCALE("maxScale");
const kToken DDFVALUE_VULNERABLE_MASK("vulnerableMask");
const kToken DDFVALUE_INNER_RADIUS("innerRadius");
const kToken DDFVALUE_HEIGHT("height");
const kToken DDFVALUE_DAMAGE("damage");
const kToken DDFVALUE_PROCEDURAL_KNOCK_BACK_DURATION_FACTOR("proceduralKnockBackDurationFactor");
const kToken DDFVALUE_PROCEDURAL_KNOCK_BACK_SPEED_SCALE("proceduralKnockBackSpeedScale");
const kToken DDFVALUE_SCALE_NODE_NAME("scaleNodeName");
const kToken DDFVALUE_IMMUNE_MASK("immuneMask");
const kToken DDFVALUE_DAMAGE_MASK("damageMask");
const kToken DDFVALUE_USES_ANIMATION_CONTACT_TAGS("usesAnimationContactTags");

}  // namespace damagenames

// ---- archetype ------------------------------------------------------------------------------

bool aDamageEffectArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                        kiGameLevel& level, kString& error) {
  if (!aEffectArchetype::initialise(record, manager, level, error)) return false;
  float maxScale = 0.0f;
  if (!kRecordItems::readItem(record, damagenames::DDFVALUE_DEFAULT_RADIUS, m_defaultRadius, error) ||
      !kRecordItems::readItem(record, damagenames::DDFVALUE_MAX_SCALE, maxScale, error))
    return false;
  if (!(maxScale >= 1.0f)) {
    error = "Failed to load collision element. Max Scale must be at least 1.0";
    return false;
  }
  kObjectMask vulnerable;
  if (!kRecordItems::readMask(record, damagenames::DDFVALUE_VULNERABLE_MASK, vulnerable, error)) return false;
  kWorld* world = level.getWorld();
  kCollisionComponent* collision = world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr;
  m_pCollisionElement = collision != nullptr ? collision->loadCollisionSphere(m_defaultRadius * maxScale,
                                                                              getObjectMask().toMask(), vulnerable.toMask())
                                             : nullptr;
  if (m_pCollisionElement == nullptr) {
    error = "Collision sphere element creation failed.";
    return false;
  }
  if (!kRecordItems::readItem(record, damagenames::DDFVALUE_INNER_RADIUS, m_innerRadius, error)) return false;
  if (!(m_innerRadius >= 0.0f && m_innerRadius < m_defaultRadius)) {
    error = "Failed to set inner radius. Must be less then the default radius and cannot be negative";
    return false;
  }
  if (!kRecordItems::readItem(record, damagenames::DDFVALUE_HEIGHT, m_height, error)) return false;
  if (!(m_height >= 0.0f)) {
    error = "Failed to set the height. Cannot be negative, if you do not wish to test for height set to 0";
    return false;
  }
  if (!kRecordItems::readItem(record, damagenames::DDFVALUE_DAMAGE, m_damage, error)) return false;
  if (!(m_damage >= 0.0f)) {
    error = "Failed to load the damage value. Cannot be negative.";
    return false;
  }
  kObjectMask immune;
  if (!kRecordItems::readItem(record, damagenames::DDFVALUE_PROCEDURAL_KNOCK_BACK_DURATION_FACTOR,
                              m_proceduralKnockBackDurationFactor, error) ||
      !kRecordItems::readItem(record, damagenames::DDFVALUE_PROCEDURAL_KNOCK_BACK_SPEED_SCALE, m_proceduralKnockBackSpeedScale,
                              error) ||
      !kRecordItems::readItem(record, damagenames::DDFVALUE_SCALE_NODE_NAME, m_scaleNodeName, error) ||
      !kRecordItems::readMask(record, damagenames::DDFVALUE_IMMUNE_MASK, immune, error) ||
      !kRecordItems::readMask(record, damagenames::DDFVALUE_DAMAGE_MASK, m_damageMask, error) ||
      !kRecordItems::readItem(record, damagenames::DDFVALUE_USES_ANIMATION_CONTACT_TAGS, m_usesAnimationContactTags, error))
    return false;
  m_immuneMask = immune.toMask();
  return error.isEmpty();
}

kGameObject* aDamageEffectArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  aDamageEffect* effect = new (kMemorySystem::whatHeap(this)) aDamageEffect();
  if (effect == nullptr) return nullptr;
  if (!effect->initialise(record, *this, error)) {
    effect->del();
    return nullptr;
  }
  return effect;
}

void aDamageEffectArchetype::onLoad() const {
  aEffectArchetype::onLoad();
  if (m_pCollisionElement != nullptr) m_pCollisionElement->preloadAssets();
}

void aDamageEffectArchetype::onDeload() const {
  if (m_pCollisionElement != nullptr) m_pCollisionElement->unPreloadAssets();
  aEffectArchetype::onDeload();
}

// ---- damage effect --------------------------------------------------------------------------

aDamageEffect::~aDamageEffect() {
  if (m_pCollisionInstance != nullptr) {
    m_pCollisionInstance->setListener(nullptr);
    m_pCollisionInstance->submitDestroyTransaction();
    m_pCollisionInstance = nullptr;
  }
  m_hitInstances.clear();
}

s32 aDamageEffect::getThunk(const char* name) const {
  if (name != nullptr && kToken(name) == kToken("kABCCollisionListener"))
    return aInterfaceThunk<kABCCollisionListener>(*this);
  return aEffect::getThunk(name);
}

bool aDamageEffect::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype,
                               kString& error) {
  m_pArchetype = static_cast<const aDamageEffectArchetype*>(&archetype);
  if (!aEffect::initialise(record, archetype, error)) return false;
  m_currentScale = 1.0f;
  m_contactActive = false;
  m_hitInstances.clear();
  kInstance* made = m_pArchetype->getCollisionElement() != nullptr
                        ? m_pArchetype->getCollisionElement()->createInstance(getTransform())
                        : nullptr;
  if (made == nullptr) {
    error = "Failed to create collision instance.";
    return false;
  }
  m_pCollisionInstance = static_cast<kCollisionInstance*>(made);
  m_pCollisionInstance->setListener(this);
  m_scaleBone = NO_BONE;
  return true;
}

void aDamageEffect::tick(float) {
  kPropInstance* prop = getPropInstance();
  if (m_scaleBone == NO_BONE || prop == nullptr || !prop->isActive()) return;
  kAnimatedModel* model = prop->getAnimatedModel();
  m_currentScale = model != nullptr && model->updateForTransform(m_scaleBone, true)
                       ? model->getBoneTransform(m_scaleBone).getScale()
                       : 1.0f;
}

void aDamageEffect::onAnimationStart(const kToken& name) {
  aEffect::onAnimationStart(name);
  if (m_pArchetype->getScaleNodeName().isEmpty()) return;
  kPropInstance* prop = getPropInstance();
  kAnimatedModel* model = prop != nullptr ? prop->getAnimatedModel() : nullptr;
  m_scaleBone = model != nullptr ? model->getBoneIndex(m_pArchetype->getScaleNodeName()) : NO_BONE;
}

void aDamageEffect::onAnimationLoop(const kToken& name) {
  aEffect::onAnimationLoop(name);
  m_currentScale = 1.0f;
  m_contactActive = false;
  m_hitInstances.clear();
}

void aDamageEffect::onAnimationTag(const kToken& name, const kToken& tag, float time) {
  aEffect::onAnimationTag(name, tag, time);
  if (tag == damagenames::CONTACT_ON_TAG) m_contactActive = true;
  if (tag == damagenames::CONTACT_OFF_TAG) m_contactActive = false;
}

bool aDamageEffect::shouldExitEarly(kCollisionInstance& other, const kGameObject* target) const {
  if (!m_contactActive && m_pArchetype->usesAnimationContactTags()) return true;
  if (m_hitInstances.exists(&other)) return true;
  if (target == nullptr) return true;
  return (static_cast<u32>(other.getColliderMask()) & m_pArchetype->getImmuneMask()) != 0u;
}

bool aDamageEffect::testAgainstHeight(kCollisionInstance& other, float distance) const {
  const float height = m_pArchetype->getHeight();
  if (height == 0.0f) return true;
  const float radius = other.getBoundingRadius();
  if (distance <= radius) return true;
  const kVectorF3 local = getRotation().inverted().rotated(other.getPosition() - getPosition());
  return std::fabs(local.z) - radius <= height;
}

void aDamageEffect::onCollide(kCollisionInstance& own, kCollisionInstance& other, kABCCollisionListener* otherListener,
                              const kContactData& contact) {
  kGameObject* target = dynamic_cast<kGameObject*>(otherListener);
  if (shouldExitEarly(other, target)) return;
  const float distance = (other.getPosition() - own.getPosition()).length();
  const float radius = other.getBoundingRadius();
  const float outer = m_pArchetype->getDefaultRadius() * m_currentScale;
  const float inner = m_pArchetype->getInnerRadius() * m_currentScale;
  if (!(distance - radius <= outer && distance + radius >= inner)) return;
  if (!testAgainstHeight(other, distance)) return;
  kToken bodyPart;
  if (const aiBodyComponentOwner* body = target->getInterface<aiBodyComponentOwner>("aiBodyComponentOwner"))
    body->getBodyPartName(&other, bodyPart);
  m_hitInstances.insert(&other, 0u);
  const s32 attacker = getCreatorId() != kGameObjectManager::INVALID_OBJECT_ID ? getCreatorId() : getID();
  const kVectorF3 direction = -static_cast<const kVectorF3&>(contact.getNormal());
  target->processMessage(damagenames::FUNCNAME_MESSAGE_HIT,
                         kMessageVariantArray(attacker, m_pArchetype->getDamageMask().toS32(), direction,
                                              m_pArchetype->getDamage(), bodyPart));
  const float factor = m_pArchetype->getProceduralKnockBackDurationFactor();
  if (factor > 0.0f)
    target->processMessage(damagenames::FUNCNAME_MESSAGE_SLIDE_BACK,
                           kMessageVariantArray(factor, m_pArchetype->getProceduralKnockBackSpeedScale(), direction));
}
