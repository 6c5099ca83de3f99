#pragma once
// A character's health: current and maximum health, named invincibility timers and the
// moment of death. A first version: health, damage, healing and timers; the death-callback
// messages and health fountains come with damage and zones.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"

class aDamageMask;
class kGameObjectManager;
class kGameObjectRecord;
class kiGameLevel;
class kiMessageHandler;

class aLifeComponent {
 public:
  static const float NO_TIME_LIMIT;
  static const kToken DDFVALUE_MAX_HEALTH;

  aLifeComponent() = default;

  // Reads "maxHealth" (positive) from the record and starts at full health.
  bool initialise(kGameObjectManager& manager, kiGameLevel& level, kiMessageHandler& handler, s32 ownerId,
                  const kGameObjectRecord& record, kString& error);
  // Full (false): full health, no timers. Partial (true): health and timers stay.
  void processResetMessage(bool partial);
  void tick(float seconds);
  // Ignored while a timer runs or once dead; health never goes below 0.
  void receiveDamage(float damage, const aDamageMask& mask);
  // Kills at once, timers or not.
  void die(const aDamageMask& mask);
  void receiveHealing(float amount);

  bool hasHealthChanged() const { return healthChanged; }
  float getHealthRatio() const;
  bool isDead() const;
  float getHealth() const { return health; }
  float getMaxHealth() const { return maxHealth; }

  void startInvincibility(const kToken& name, float seconds);
  void addToInvincibilityTime(const kToken& name, float seconds);
  void stopInvincibility(const kToken& name);
  s32 getInvincibilityTimerCount() const { return invincibilityTimers.getCount(); }

 private:
  kGameObjectManager* objectManager = nullptr;
  kiGameLevel* level = nullptr;
  kiMessageHandler* messageHandler = nullptr;
  s32 ownerId = -1;
  float health = 0.0f;
  float maxHealth = 0.0f;
  float initialMaxHealth = 0.0f;
  bool healthChanged = false;
  ktArrayMap<kToken, float> invincibilityTimers;
};
