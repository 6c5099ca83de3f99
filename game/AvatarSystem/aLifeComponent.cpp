#include "game/AvatarSystem/aLifeComponent.h"

#include "engine/core/Math/kMath.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"

const float aLifeComponent::NO_TIME_LIMIT = kMath::K_FLOAT_MAX;
const kToken aLifeComponent::DDFVALUE_MAX_HEALTH("maxHealth");

bool aLifeComponent::initialise(kGameObjectManager& manager, kiGameLevel& gameLevel, kiMessageHandler& handler,
                                s32 id, const kGameObjectRecord& record, kString& error) {
  objectManager = &manager;
  level = &gameLevel;
  messageHandler = &handler;
  ownerId = id;
  const float value = kGameObjectArchetype::getValueFromRecord<float>(record, DDFVALUE_MAX_HEALTH, error);
  if (!error.isEmpty()) return false;
  if (value <= 0.0f) {
    error = "Maximum health can not be zero or negative";
    return false;
  }
  initialMaxHealth = maxHealth = health = value;
  return true;
}

void aLifeComponent::processResetMessage(bool partial) {
  if (!partial) {
    health = maxHealth = initialMaxHealth;
    invincibilityTimers.clear();
  }
  healthChanged = false;
}

void aLifeComponent::tick(float seconds) {
  healthChanged = false;
  for (s32 i = invincibilityTimers.getCount() - 1; i >= 0; --i) {
    float& remaining = invincibilityTimers[i].data();
    if (kMath::fabsf(remaining - NO_TIME_LIMIT) <= kMath::K_EPSILON) continue;
    remaining -= seconds;
    if (remaining <= 0.0f) invincibilityTimers.removeAt(i);
  }
}

void aLifeComponent::receiveDamage(float damage, const aDamageMask&) {
  if (invincibilityTimers.getCount() > 0 || health <= 0.0f) return;
  health = kMath::maximum(health - damage, 0.0f);
  healthChanged = true;
}

void aLifeComponent::die(const aDamageMask&) {
  if (health <= 0.0f) return;
  health = 0.0f;
  healthChanged = true;
}

void aLifeComponent::receiveHealing(float amount) {
  health = kMath::minimum(health + amount, maxHealth);
  healthChanged = true;
}

float aLifeComponent::getHealthRatio() const {
  if (maxHealth <= 0.0f) return 0.0f;
  return kMath::clamp(health / maxHealth, 0.0f, 1.0f);
}

bool aLifeComponent::isDead() const { return health <= kMath::K_EPSILON; }

void aLifeComponent::startInvincibility(const kToken& name, float seconds) { invincibilityTimers.replace(name, seconds); }

void aLifeComponent::addToInvincibilityTime(const kToken& name, float seconds) {
  invincibilityTimers.get(name) += seconds;
}

void aLifeComponent::stopInvincibility(const kToken& name) {
  ktArrayMap<kToken, float>::tPair* pair = invincibilityTimers.find(name);
  if (pair != invincibilityTimers.end()) invincibilityTimers.remove(pair);
}
