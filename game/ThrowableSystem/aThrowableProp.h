#pragma once
// Throwable objects that are props as well: they stack, fall, take hits and play the
// environmental cues of a prop, and tell scripts when they are picked up and thrown. The
// large kind is lifted with both hands, walked up to and settled where it lands; the small
// kind is carried in one hand, animates while held and thrown, and faces its flight.
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "game/PropSystem/aPropComponent.h"
#include "game/ThrowableSystem/aThrowableObject.h"

class aThrowablePropArchetype : public aThrowableObjectArchetype, public aiPropArchetypeComponent {
  K_DECLARE_FACTORY(aThrowablePropArchetype, aThrowableObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  aThrowablePropArchetype() = default;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  // The throwable object's keys, then the prop's.
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  void onLoad() const override;
  void onDeload() const override;
  bool addPrerequisite(const kToken& name) override { return kGameObjectArchetype::addPrerequisite(name); }

  const aPropArchetypeComponent& getPropArchetypeComponent() const { return m_prop; }

 private:
  aPropArchetypeComponent m_prop;
};

class aThrowableProp : public aThrowableObject,
                       public aiEnvironmentalCueTriggerListener,
                       public aiStackableProp,
                       public kABCCollisionListener {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken MESSAGE_ON_OBJECT_PICKUP;
  static const kToken MESSAGE_ON_OBJECT_THROW;
  enum eCarryState : s32 { eResting = 0, eHeld = 1, eThrown = 2 };

  aThrowableProp() = default;
  ~aThrowableProp() override;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;
  void tick(float dt) override;
  void onFinalizeTransform(const kTransform& transform) override;
  void onActivate() override;
  void onDeactivate() override;
  void onLevelProgressionBackTrackInitialiseState() override;

  // A prop with another standing on it stays where it is.
  bool shouldAllowAction(kGameObject& actor) const override;
  void onAction(kGameObject& actor) override;
  void hasBeenPickedUp(aiThrowableObjectHandler& holder) override;
  void hasBeenThrown(s32 throwerId, const kVectorF3& velocity) override;
  void hasBeenDropped() override;
  void onProjectileLand(const kVectorF3& point, const kVectorF3& normal) override;
  kVectorF3 getPickUpPoint(const kVectorF3&, const float&) const override { return kVectorF3(); }
  bool requiresTwoHands() const override { return false; }
  kCollisionInstance* getCollisionInstance() const override { return m_prop.getCollisionInstance(); }

  void onCollide(kCollisionInstance&, kCollisionInstance&, kABCCollisionListener*, const kContactData&) override {}
  void onEnvironmentalCuesEnabled() override { m_environmentalCuesEnabled = true; }
  void onEnvironmentalCuesDisabled() override { m_environmentalCuesEnabled = false; }
  bool isFalling() const override { return m_prop.isFalling(); }
  void supportedPropAdded(aiStackableProp& prop) override { m_prop.supportedPropAdded(prop); }
  void supportedPropRemoved(aiStackableProp& prop) override { m_prop.supportedPropRemoved(prop); }
  void supportingPropRemoved() override { m_prop.supportingPropRemoved(); }
  virtual void onHit(s32 attackerId, s32 damageBits, const kVectorF3& direction, float damage, const kToken& bodyPart);

  bool initialise(const kGameObjectRecord& record, const aThrowablePropArchetype& archetype, kString& error);

  s32 getCarryState() const { return m_carryState; }
  bool areEnvironmentalCuesEnabled() const { return m_environmentalCuesEnabled; }
  aPropComponent& getPropComponent() { return m_prop; }
  const aPropComponent& getPropComponent() const { return m_prop; }

 protected:
  // The holder ignores no contacts any more.
  void clearHolderIgnoreListener();
  void forceHolderToDrop() override;

  aPropComponent m_prop;
  s32 m_carryState = eResting;
  bool m_environmentalCuesEnabled = false;
  bool m_cueListenerAdded = false;
};

// ---- the large kind ---------------------------------------------------------------------------

class aThrowablePropLargeArchetype : public aThrowablePropArchetype {
  K_DECLARE_FACTORY(aThrowablePropLargeArchetype, aThrowablePropArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  // Its pick-up point and its settling need the prop's collision box: refused without one.
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  // The half-size of the prop's collision box.
  const kVectorF3& getExtents() const { return m_extents; }

 private:
  kVectorF3 m_extents;
};

class aThrowablePropLarge : public aThrowableProp {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  // The column the pick-up ray enters reaches this far above the prop's box.
  static const kVectorF3 PICKUP_POINT_TEST_ENLARGE_EXTENTS_BY;
  // The instance bit of projected-shadow casters, off while carried.
  static constexpr u32 PROPERTY_SHADOW = 8u;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  void tick(float dt) override;
  void onLevelProgressionBackTrackInitialiseState() override;
  bool requiresTwoHands() const override { return true; }
  // Where the ray from the caller towards the prop's foot enters its column, backed off
  // towards the caller by the stand-off; the caller's point on a miss.
  kVectorF3 getPickUpPoint(const kVectorF3& from, const float& standOff) const override;
  void moveToAttachmentPoint(float seconds) override;
  void hasBeenPickedUp(aiThrowableObjectHandler& holder) override;
  // Levelled about the vertical before it flies.
  void hasBeenThrown(s32 throwerId, const kVectorF3& velocity) override;
  // Settles onto what it landed on: its box's foot on the surface along the up axis.
  void onProjectileLand(const kVectorF3& point, const kVectorF3& normal) override;

  bool isBlending() const { return m_moveRemaining > 0.0f; }
  float getMoveRemaining() const { return m_moveRemaining; }
  float getMoveDuration() const { return m_moveDuration; }
  // The heading of the rotation with its tilt taken out.
  static kQuatF4 levelled(const kQuatF4& rotation);

 private:
  const aThrowablePropLargeArchetype& largeArchetype() const;

  float m_moveRemaining = 0.0f;
  float m_moveDuration = 0.0f;
};

// ---- the small kind ---------------------------------------------------------------------------

class aThrowablePropSmallArchetype : public aThrowablePropArchetype {
  K_DECLARE_FACTORY(aThrowablePropSmallArchetype, aThrowablePropArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  // The prop's keys, then "animIdleThrown", "animHeld" and "animThrow".
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;

  const kToken& getAnimIdleThrown() const { return m_animIdleThrown; }
  const kToken& getAnimHeld() const { return m_animHeld; }
  const kToken& getAnimThrow() const { return m_animThrow; }

 private:
  kToken m_animIdleThrown;
  kToken m_animHeld;
  kToken m_animThrow;
};

class aThrowablePropSmall : public aThrowableProp, public kiAnimationStateListener {
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  ~aThrowablePropSmall() override;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  void hasBeenPickedUp(aiThrowableObjectHandler& holder) override;
  // Faces its flight and plays its throw animation.
  void hasBeenThrown(s32 throwerId, const kVectorF3& velocity) override;
  // Turns to its new direction of travel.
  void onProjectileImpact(const kCollisionInstance& instance, const kVectorF3& point, const kVectorF3& normal) override;
  // After the throw animation it rests in its thrown idle.
  void onAnimationEnd(const kToken& animation) override;

  bool initialise(const kGameObjectRecord& record, const aThrowablePropSmallArchetype& archetype, kString& error);

 private:
  // Played when named and there is an instance to play it on; loop sets the first flag.
  void play(const kToken& animation, bool loop);

  const aThrowablePropSmallArchetype* m_pSmallArchetype = nullptr;
  bool m_listening = false;
};

K_DECLARE_REGISTER_FACTORY(aThrowablePropLargeArchetype);
K_DECLARE_REGISTER_FACTORY(aThrowablePropSmallArchetype);
