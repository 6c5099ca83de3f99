#pragma once
// The per-object engine of everything that flies as a projectile: gravity and one-tick
// impulses, a swept sphere (or a ray without radius) against the world and the characters,
// hits, pass-through, death, bounces and landings, riding the moving solid it landed on,
// impact, flash and trail objects, launch and bounce sounds, the life count-down with its
// warning animation, and the hit and miss reports to the gameplay statistics.
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"

class aAudioComponent;
class aProjectileFoundationComponent;
class aiProjectileComponent;
class kAnimatedInstance;
class kCollisionInstance;
class kGameObject;
class kGameObjectRecord;

class aProjectileComponent : public kiAnimationStateListener {
 public:
  static constexpr u32 NO_TRAIL_NODE = 255;
  static constexpr float BOUNCE_SOUND_COOLDOWN = 0.25f;
  // How far in front of a surface a swept or cast contact is placed.
  static constexpr float CONTACT_OFFSET = 0.011f;
  static const kToken EVENT_PROJECTILE_COLLIDED;
  static const kToken EVENT_PROJECTILE_MISSED;
  static const kToken CONTACT_ON_TAG;
  static const kToken CONTACT_OFF_TAG;

  aProjectileComponent() = default;
  ~aProjectileComponent() override;
  aProjectileComponent(const aProjectileComponent&) = delete;
  aProjectileComponent& operator=(const aProjectileComponent&) = delete;

  // kiAnimationStateListener
  void onAnimationStart(const kToken& animation) override;
  void onAnimationEnd(const kToken& animation) override;
  void onAnimationTag(const kToken& animation, const kToken& tag, float time) override;

  virtual void tick(float dt);
  virtual void updatePosition(float dt);
  virtual void updateLandedSurface(float dt);
  virtual bool updateCollision(float dt);

  bool initialise(kGameObject& owner, const kGameObjectRecord& record, const aProjectileFoundationComponent& foundation,
                  kAnimatedInstance& instance, kString& error);
  void processResetMessage();
  void fireProjectile(const kVectorF3& velocity);
  void deflectProjectile(const kVectorF3& velocity, const kToken& effect);
  void addImpulse(const kVectorF3& v) { impulse += v; }
  // Ends the projectile as a miss.
  void doTimeOut();
  void updateLife(float dt);
  void doTrailEffect(float dt);
  bool doSweep(float dt);
  bool doRaycast(float dt);
  void processCollision(float dt, kCollisionInstance* hit, const kVectorF3& point, const kVectorF3& normal,
                        float timeOfImpact);
  void processBounce(float dt, kCollisionInstance* hit, const kVectorF3& point, const kVectorF3& normal,
                     float timeOfImpact);
  // Decides death at an impact; true when an impact object is due.
  bool shouldDoImpactEffect(const kCollisionInstance& hit, const kVectorF3& point, const kVectorF3& normal);
  void doImpactEffect(const kCollisionInstance& hit, const kVectorF3& point, const kVectorF3& normal);
  void onFinalizeTransform(const kTransform& transform);
  void onDestroy() {}
  void stopProjectile() { launched = false; }

  const kVectorF3& getVelocity() const { return velocity; }
  // The axis gravity pulls against.
  const kVectorF3& getUpAxis() const { return up; }
  void setVelocity(const kVectorF3& v) { velocity = v; }
  const kVectorF3& getImpulse() const { return impulse; }
  float getDamage() const { return damage; }
  u32 getDamageMask() const { return damageMask; }
  float getLife() const { return life; }
  bool isLaunched() const { return launched; }
  bool isContactActive() const { return contactActive; }
  bool hasPlayedWarning() const { return warningPlayed; }
  s32 getCreatorID() const { return creatorID; }
  kGameObject* getOwner() const { return owner; }
  const aProjectileFoundationComponent* getFoundation() const { return foundation; }
  kCollisionInstance* getLandedInstance() const { return landedInstance; }
  kGameObject* getLandedObject() const { return landedObject; }
  aAudioComponent* getAudioComponent() const { return audioComponent; }
  s32 getContactedCount() const { return contactedInstances.getCount(); }
  u32 getTrailNodeIndex() const { return trailNodeIndex; }
  float getBounceSoundCooldown() const { return bounceSoundCooldown; }

  // Per-shot settings the owner writes (modified and deflected shots, its creator).
  float damage = 0.0f;
  u32 damageMask = 0;
  float life = 0.0f;
  s32 creatorID = -1;
  u32 collidesWithAvatarMask = 0;
  u32 immuneMask = 0;
  // Set by the carried objects that fly as their throws: no impact destroys them, and one
  // without a bounce stops where it meets something, landing there when the surface faces up.
  bool thrownObject = false;

 protected:
  // Death as a miss: time-out or the end of an animation.
  void dieAsMiss();
  // The owner marked for destruction and the flight stopped.
  void destroyOwner();
  // An object of the archetype at the transform, told its creator.
  void createEffect(const kToken& archetype, const kTransform& transform) const;
  kGameObject* objectBehind(const kCollisionInstance& instance) const;
  bool isSolid(const kCollisionInstance& instance) const;
  void startStatisticsEvent(const kToken& name, bool withKill, bool killed, bool wasAlive) const;

  kGameObject* owner = nullptr;
  aiProjectileComponent* ownerCallbacks = nullptr;
  const aProjectileFoundationComponent* foundation = nullptr;
  kAnimatedInstance* animatedInstance = nullptr;
  kCollisionInstance* landedInstance = nullptr;
  kGameObject* landedObject = nullptr;
  kVectorF3 velocity;
  kVectorF3 impulse;
  float trailTimer = 0.0f;
  u32 trailNodeIndex = NO_TRAIL_NODE;
  kVectorF3 up = kVectorF3(0.0f, 0.0f, 1.0f);
  ktArray<kCollisionInstance*> contactedInstances;
  aAudioComponent* audioComponent = nullptr;
  float bounceSoundCooldown = 0.0f;
  bool launched = false;
  bool contactActive = false;
  bool moveThrough = false;
  bool useWarningAnimation = false;
  float warningAnimationTime = 0.0f;
  kToken warningAnimation;
  bool warningPlayed = false;
};
