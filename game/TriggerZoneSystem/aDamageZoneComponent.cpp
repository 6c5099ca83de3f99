#include "game/TriggerZoneSystem/aDamageZoneComponent.h"

#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"

const kFrameworkTypeInfo aDamageZoneComponent::s_typeinfo = {"aDamageZoneComponent", nullptr};
const char* const aDamageZoneComponent::DDFVALUE_DAMAGE_AMOUNT = "damageAmount";
const char* const aDamageZoneComponent::DDFVALUE_INSTANT_KILL = "instantKill";
const char* const aDamageZoneComponent::DDFVALUE_CONTINUOUSLY_DAMAGING = "continuouslyDamaging";
const char* const aDamageZoneComponent::DDFVALUE_DAMAGE_PERIODICITY = "damagePeriodicity";
const char* const aDamageZoneComponent::DDFVALUE_DAMAGE_MASK = "damageMask";
const char* const aDamageZoneComponent::DDFVALUE_KNOCKBACK = "knockback";
const kToken aDamageZoneComponent::KNOCKBACK_HIT3("HeavyHit");
const kToken aDamageZoneComponent::KNOCKBACK_HIT2("HeavyHit");
const kToken aDamageZoneComponent::KNOCKBACK_HIT1("LightHit");
const kToken aDamageZoneComponent::KNOCKBACK_SLIDEBACK("LightHit");

namespace {
const kToken MESSAGE_HIT("message_hit");
const kToken MESSAGE_INSTANT_KILL("message_instantKill");
}  // namespace

s32 aDamageZoneComponent::getThunk(const char* name) const {
  if (name == nullptr || kToken(name) != kToken("aiTriggerZoneComponentOwner")) return -1;
  return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const aiTriggerZoneComponentOwner*>(this)) -
                          reinterpret_cast<const char*>(this));
}

kToken aDamageZoneComponent::reactionFor(float knockback) {
  if (knockback >= 1.0f) return KNOCKBACK_HIT3;
  if (knockback > 0.75f) return KNOCKBACK_HIT2;
  if (knockback > 0.5f) return KNOCKBACK_HIT1;
  if (knockback > 0.25f) return KNOCKBACK_SLIDEBACK;
  return kToken();
}

bool aDamageZoneComponent::initialise(const kGameObjectRecord& record, kGameObject& zoneObject, kiGameLevel& level,
                                      const kTransform& transform, kString& error) {
  using kRecordItems::readItem;
  m_pZoneObject = &zoneObject;
  if (!m_triggerZone.initialise(record, *this, level, transform, error)) return false;
  if (!readItem(record, DDFVALUE_DAMAGE_AMOUNT, m_damageAmount, error)) return false;
  if (!readItem(record, DDFVALUE_INSTANT_KILL, m_instantKill, error)) return false;
  m_continuouslyDamaging = false;
  if (!m_instantKill && !readItem(record, DDFVALUE_CONTINUOUSLY_DAMAGING, m_continuouslyDamaging, error)) return false;
  if (!readItem(record, DDFVALUE_DAMAGE_PERIODICITY, m_damagePeriodicity, error)) return false;
  ktArray<kToken> types;
  if (!readItem(record, DDFVALUE_DAMAGE_MASK, types, error)) return false;
  float knockback = 0.0f;
  if (!readItem(record, DDFVALUE_KNOCKBACK, knockback, error)) return false;
  for (const kToken& type : types) m_damageMask += type;
  const kToken reaction = reactionFor(knockback);
  if (!reaction.isEmpty()) m_damageMask += reaction;
  m_damageTimer = 0.0f;
  m_hitArguments = kMessageVariantArray(m_pZoneObject->getID(), static_cast<s32>(m_damageMask.toMask()),
                                        kVectorF3(0.0f, 0.0f, 1.0f), m_damageAmount, kToken());
  return true;
}

void aDamageZoneComponent::hit(kGameObject& object) const { object.processMessage(MESSAGE_HIT, m_hitArguments); }

void aDamageZoneComponent::onEnterTriggerZone(kGameObject& object) {
  if (m_instantKill) {
    object.processMessage(MESSAGE_INSTANT_KILL, kMessageVariantArray(static_cast<s32>(m_damageMask.toMask())));
    return;
  }
  hit(object);
}

void aDamageZoneComponent::tick(float dt) {
  m_triggerZone.tick(dt);
  if (!m_continuouslyDamaging) return;
  m_damageTimer += dt;
  if (m_damageTimer < m_damagePeriodicity) return;
  // Counted afresh each time: a hit may make its receiver leave the set.
  const ktArray<kGameObject*>& inside = m_triggerZone.getPrevious();
  for (s32 i = 0; i < inside.getCount(); ++i) hit(*inside[i]);
  m_damageTimer = 0.0f;
}

void aDamageZoneComponent::onLevelProgressionBackTrackInitialiseState() {
  m_triggerZone.clearCurrentState();
  m_damageTimer = m_damagePeriodicity;
}

void aDamageZoneComponent::onLevelProgressionBackTrackPostInitialiseState() {
  m_triggerZone.setLevelProgressionBackTrackState();
}

void aDamageZoneComponent::onLevelProgressionAdvance() { m_triggerZone.recordLevelProgressionAdvanceState(); }

void aDamageZoneComponent::setDamageEnabled(bool enabled) { m_triggerZone.setEnabled(enabled); }

void aDamageZoneComponent::onFinalizeTransform(const kTransform& transform) {
  m_triggerZone.onFinalizeTransform(transform);
}
