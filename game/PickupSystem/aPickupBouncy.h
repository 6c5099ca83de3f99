#pragma once
// A pickup thrown out when it is made: it leaves its spawn point with a random upward velocity,
// falls, bounces off the categories it is told to by casting rays through the level's
// collision, comes to rest (riding a moving solid it rests on), blinks before its life runs out
// and then goes. Collected, it is always destroyed.
#include "engine/core/Math/kVectorF3.h"
#include "game/PickupSystem/aPickup.h"

class kCollisionComponent;

class aPickupBouncyArchetype : public aPickupArchetype {
  K_DECLARE_FACTORY(aPickupBouncyArchetype, aPickupArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;

  const kObjectMask& getBouncesOffMask() const { return m_bouncesOffMask; }
  const kToken& getSoundCueNameBounce() const { return m_soundCueNameBounce; }
  kCollisionComponent* getCollisionComponent() const { return m_pCollisionComponent; }
  float getFlashDuration() const { return m_flashDuration; }
  float getFlashDelta() const { return m_flashDelta; }
  float getLife() const { return m_life; }
  float getInitialSpeed() const { return m_initialSpeed; }
  float getSpeedVariance() const { return m_speedVariance; }
  float getGravity() const { return m_gravity; }
  float getBounce() const { return m_bounce; }

 private:
  kObjectMask m_bouncesOffMask;
  kToken m_soundCueNameBounce;
  kCollisionComponent* m_pCollisionComponent = nullptr;
  float m_flashDuration = 0.0f;
  float m_flashDelta = 0.0f;
  float m_life = 0.0f;
  float m_initialSpeed = 0.0f;
  float m_speedVariance = 0.0f;
  float m_gravity = 0.0f;
  float m_bounce = 0.0f;
};

class aPickupBouncy : public aPickup {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  // Seconds during which a second bounce plays no cue.
  static constexpr float BOUNCE_CUE_COOLDOWN = 0.25f;
  // Lives longer than this get up to half a second either way.
  static constexpr float LIFE_VARIED_ABOVE = 2.0f;
  static constexpr float FLASH_ALPHA_ON = 0.9f;
  static constexpr float FLASH_ALPHA_OFF = 0.3f;
  // The rest test: little upward speed and little sideways speed left after a bounce.
  static constexpr float REST_VERTICAL_SPEED = 20.0f;
  static constexpr float REST_HORIZONTAL_SPEED_SQUARED = 20.0f;
  // How far short of a hit the pickup stops.
  static constexpr float HIT_BACK_OFF = 0.0001f;

  ~aPickupBouncy() override = default;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  void onPostCreate(const kGameObjectRecord& record, kString& error) override { aPickup::onPostCreate(record, error); }
  void onFinalizeTransform(const kTransform& transform) override { aPickup::onFinalizeTransform(transform); }
  void tick(float dt) override;
  void onDeactivate() override;
  void onPickupCollected(kGameObject& collector) override;

  bool initialise(const kGameObjectRecord& record, const aPickupBouncyArchetype& archetype, kString& error);
  // One ray along this frame's travel; true when it hits.
  bool updateCollision(float dt);
  void processBounce(float dt, kCollisionInstance* hit, const kVectorF3& point, const kVectorF3& normal,
                     float timeToHit);

  const aPickupBouncyArchetype& getBouncyArchetype() const { return *m_pBouncyArchetype; }
  const kVectorF3& getVelocity() const { return m_velocity; }
  void setVelocity(const kVectorF3& velocity) { m_velocity = velocity; }
  float getLifeTimer() const { return m_lifeTimer; }
  float getBounceSoundCooldown() const { return m_bounceSoundCooldown; }
  float getFlashTimer() const { return m_flashTimer; }
  bool getFlashState() const { return m_flashState; }
  bool isResting() const { return m_resting; }
  bool isBouncing() const { return m_bouncing; }

 private:
  const aPickupBouncyArchetype* m_pBouncyArchetype = nullptr;
  kVectorF3 m_velocity{0.0f, 0.0f, 0.0f};
  float m_lifeTimer = 0.0f;
  float m_bounceSoundCooldown = 0.0f;
  float m_flashTimer = 0.0f;
  bool m_flashState = false;
  bool m_resting = false;
  bool m_bouncing = false;
};

K_DECLARE_REGISTER_FACTORY(aPickupBouncyArchetype);
