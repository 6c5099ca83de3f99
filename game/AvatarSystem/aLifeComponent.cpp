#include "game/AvatarSystem/aLifeComponent.h"

#include "engine/core/Math/kMath.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/MessageSystem/kiMessageHandler.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "game/DamageSystem/aDamageMask.h"

const float aLifeComponent::NO_TIME_LIMIT = kMath::K_FLOAT_MAX;
const kToken aLifeComponent::DDFVALUE_MAX_HEALTH("maxHealth");
const kToken aLifeComponent::DDFVALUE_DEFAULT_DEATH_CALLBACK_FUNCTION("defaultDeathCallbackFunction");
const kToken aLifeComponent::DDFVALUE_DEATH_CALLBACK_FUNCTIONS("deathCallbackFunctions");
const kToken aLifeComponent::DDFVALUE_HEALTH_FOUNTAIN_RATE("healthFountainGiveHealthRatePerSecond");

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
  initialMaxHealth = value;
  const kToken defaultCallback =
      kGameObjectArchetype::getValueFromRecord<kToken>(record, DDFVALUE_DEFAULT_DEATH_CALLBACK_FUNCTION, error);
  if (!error.isEmpty()) return false;
  const ktArray<kToken>& callbacks =
      kGameObjectArchetype::getValueFromRecord<ktArray<kToken>>(record, DDFVALUE_DEATH_CALLBACK_FUNCTIONS, error);
  if (!error.isEmpty()) return false;
  healthFountainRate = kGameObjectArchetype::getValueFromRecord<float>(record, DDFVALUE_HEALTH_FOUNTAIN_RATE, error);
  if (!error.isEmpty()) return false;
  if (!deathCallbackMapper.initialise(callbacks, defaultCallback, error)) return false;
  health = maxHealth = initialMaxHealth;
  invincibilityTimers.clear();
  healthChanged = healthChangeUnreported = false;
  insideHealthFountain = false;
  return true;
}

void aLifeComponent::processResetMessage(bool partial) {
  if (!partial) {
    health = maxHealth = initialMaxHealth;
    invincibilityTimers.clear();
  }
  healthChanged = healthChangeUnreported = false;
  insideHealthFountain = false;
}

void aLifeComponent::tick(float seconds) {
  healthChanged = false;
  for (s32 i = invincibilityTimers.getCount() - 1; i >= 0; --i) {
    float& remaining = invincibilityTimers[i].data();
    if (kMath::fabsf(remaining - NO_TIME_LIMIT) <= kMath::K_EPSILON) continue;
    remaining -= seconds;
    if (remaining <= 0.0f) invincibilityTimers.removeAt(i);
  }
  if (health < healthFountainCap && insideHealthFountain) {
    health = kMath::minimum(health + healthFountainRate * seconds, healthFountainCap);
    markHealthChanged();
  }
}

void aLifeComponent::sendDeathCallback(const aDamageMask& mask, float argument) {
  const kToken& name = deathCallbackMapper.getString(mask);
  if (name == aPrioritizedDamageMaskToStringMapper::NO_STRING || messageHandler == nullptr) return;
  kMessageVariantArray arguments;
  arguments.add(kMessageVariant(argument));
  messageHandler->processMessage(name, arguments);
}

void aLifeComponent::receiveDamage(float damage, const aDamageMask& mask) {
  if (invincibilityTimers.getCount() > 0 || health <= 0.0f) return;
  health = kMath::maximum(health - damage, 0.0f);
  // The flag is set before the callback, which may look at it.
  markHealthChanged();
  if (health <= 0.0f) sendDeathCallback(mask, damage);
}

void aLifeComponent::die(const aDamageMask& mask) {
  if (health <= 0.0f) return;
  health = 0.0f;
  markHealthChanged();
  sendDeathCallback(mask, maxHealth);
}

void aLifeComponent::receiveHealing(float amount) {
  health = kMath::minimum(health + amount, maxHealth);
  markHealthChanged();
}

void aLifeComponent::setHealthAndMaximum(float newHealth, float newMaxHealth) {
  maxHealth = newMaxHealth;
  health = kMath::minimum(newHealth, maxHealth);
  markHealthChanged();
}

bool aLifeComponent::takeUnreportedHealthChange() {
  const bool changed = healthChangeUnreported;
  healthChangeUnreported = false;
  return changed;
}

void aLifeComponent::setInsideHealthFountainZone(bool inside, float cap) {
  insideHealthFountain = inside;
  healthFountainCap = kMath::minimum(cap, maxHealth);
}

float aLifeComponent::getHealthRatio() const {
  if (maxHealth <= 0.0f) return 0.0f;
  return kMath::clamp(health / maxHealth, 0.0f, 1.0f);
}

bool aLifeComponent::isDead() const { return health <= kMath::K_EPSILON; }

void aLifeComponent::startInvincibility(const kToken& name, float seconds) { invincibilityTimers.replace(name, seconds); }

void aLifeComponent::addToInvincibilityTime(const kToken& name, float seconds) {
  ktArrayMap<kToken, float>::tPair* pair = invincibilityTimers.find(name);
  if (pair != invincibilityTimers.end()) {
    pair->data() += seconds;
  } else {
    invincibilityTimers.replace(name, seconds);
  }
}

void aLifeComponent::stopInvincibility(const kToken& name) {
  ktArrayMap<kToken, float>::tPair* pair = invincibilityTimers.find(name);
  if (pair != invincibilityTimers.end()) invincibilityTimers.remove(pair);
}

bool aLifeComponent::getInvincibilityTime(const kToken& name, float& seconds) const {
  const ktArrayMap<kToken, float>::tPair* pair = invincibilityTimers.find(name);
  if (pair == invincibilityTimers.end()) return false;
  seconds = pair->data();
  return true;
}
