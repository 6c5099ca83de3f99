#pragma once
// A character's health: current and maximum health, named invincibility timers, healing
// from health fountains and the moment of death, at which the character gets exactly one
// death-callback message, named by the killing damage types through a prioritised mapper.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "game/DamageSystem/aPrioritizedDamageMaskToStringMapper.h"

class aDamageMask;
class kGameObjectManager;
class kGameObjectRecord;
class kiGameLevel;
class kiMessageHandler;

class aLifeComponent {
 public:
  static const float NO_TIME_LIMIT;
  static const kToken DDFVALUE_MAX_HEALTH;
  static const kToken DDFVALUE_DEFAULT_DEATH_CALLBACK_FUNCTION;
  static const kToken DDFVALUE_DEATH_CALLBACK_FUNCTIONS;
  static const kToken DDFVALUE_HEALTH_FOUNTAIN_RATE;

  aLifeComponent() = default;

  // Reads "maxHealth" (positive), the death callbacks and the fountain rate, stopping at the
  // first failure, and starts at full health with no timers.
  bool initialise(kGameObjectManager& manager, kiGameLevel& level, kiMessageHandler& handler, s32 ownerId,
                  const kGameObjectRecord& record, kString& error);
  // Full (false): full health, no timers. Partial (true): health and timers stay.
  void processResetMessage(bool partial);
  // Runs the timers down (unlimited ones stay) and heals inside a fountain.
  void tick(float seconds);
  // Ignored while a timer runs or once dead; health never goes below 0. The blow that
  // kills sends the death callback with the damage.
  void receiveDamage(float damage, const aDamageMask& mask);
  // Kills at once, timers or not; the death callback gets the maximum health.
  void die(const aDamageMask& mask);
  void receiveHealing(float amount);
  // Both at once, for play variants that start a character weakened (health is capped at the
  // maximum).
  void setHealthAndMaximum(float newHealth, float newMaxHealth);
  // The fountain heals up to the cap, never past the maximum health.
  void setInsideHealthFountainZone(bool inside, float cap);

  // Whether the health changed in the current tick.
  bool hasHealthChanged() const { return healthChanged; }
  // True once for the changes made since the last call (a reset drops them). The tick's own
  // flag is cleared by the tick, so a change made after the owner read it in that tick would
  // never be reported through it.
  bool takeUnreportedHealthChange();
  float getHealthRatio() const;
  bool isDead() const;
  float getHealth() const { return health; }
  float getMaxHealth() const { return maxHealth; }
  const kToken& getDeathCallbackName(const aDamageMask& mask) const { return deathCallbackMapper.getString(mask); }

  void startInvincibility(const kToken& name, float seconds);
  void addToInvincibilityTime(const kToken& name, float seconds);
  void stopInvincibility(const kToken& name);
  s32 getInvincibilityTimerCount() const { return invincibilityTimers.getCount(); }
  // The named timer's remaining seconds; false when it does not run.
  bool getInvincibilityTime(const kToken& name, float& seconds) const;

 private:
  void sendDeathCallback(const aDamageMask& mask, float argument);
  void markHealthChanged() { healthChanged = healthChangeUnreported = true; }

  kGameObjectManager* objectManager = nullptr;
  kiGameLevel* level = nullptr;
  kiMessageHandler* messageHandler = nullptr;
  s32 ownerId = -1;
  float health = 0.0f;
  float maxHealth = 0.0f;
  float initialMaxHealth = 0.0f;
  float healthFountainCap = 0.0f;
  float healthFountainRate = 0.0f;
  bool healthChanged = false;
  bool healthChangeUnreported = false;
  bool insideHealthFountain = false;
  ktArrayMap<kToken, float> invincibilityTimers;
  aPrioritizedDamageMaskToStringMapper deathCallbackMapper;
};
