#pragma once
// The flutter eye: a hover creature (an actor with a cocoon prop) that a hero carries on a
// bone. It keeps fuel (drained over time and faster while lifting, refilled by pickups and
// fuel fountains, or kept full by the infinite-fuel cheat) and, while the hero's state
// machine engages its drive, lifts the hero and lets it glide forward as it sinks.
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kTransform.h"

class aAudioComponent;
class kActorElement;
class kActorInstance;
class kArchetypeRecord;
class kGameObject;
class kPropElement;
class kPropInstance;
class kiGameLevel;

class aDezizerEviFoundation {
 public:
  static const kToken DDFVALUE_FLUTTER_EYE_PROP_FILE_NAME;
  static const kToken DDFVALUE_FLUTTER_EYE_PROP_COCOON_FILE_NAME;
  static const kToken DDFVALUE_FLUTTER_EYE_PROP_BONE_NAME;
  static const kToken DDFVALUE_FLUTTER_EYE_MAX_FUEL;
  static const kToken DDFVALUE_FLUTTER_EYE_FUEL_USAGE_PER_SECOND;
  static const kToken DDFVALUE_FLUTTER_EYE_FUEL_USAGE_SCALE_WHILE_LIFTING;
  static const kToken DDFVALUE_FUEL_FOUNTAIN_GIVE_FUEL_RATE_PER_SECOND;
  static const kToken DDFVALUE_LIFT_MAX_SPEED;
  static const kToken DDFVALUE_LIFT_ACCELERATION;
  static const kToken DDFVALUE_GRAVITY_ACCELERATION;

  aDezizerEviFoundation() = default;
  virtual ~aDezizerEviFoundation() = default;

  bool initialise(const kArchetypeRecord& record, kiGameLevel& level, kString& error);
  bool initialiseVisualData(const kTokenPath& eye, const kTokenPath& cocoon, kiGameLevel& level, kString& error);
  const kToken& getPropElementBoneName() const { return boneName; }

  kToken boneName;
  kActorElement* flutterEyeElement = nullptr;
  kPropElement* cocoonElement = nullptr;
  float maxFuel = 0.0f;
  float fuelUsagePerSecond = 0.0f;
  float fountainFuelRatePerSecond = 0.0f;
  float fuelUsageScaleWhileLifting = 0.0f;
  // Read from the lift maximum speed's item: the two are always equal.
  float gravityMaxSpeed = 0.0f;
  float liftMaxSpeed = 0.0f;
  float gravityAcceleration = 0.0f;
  float liftAcceleration = 0.0f;
};

class aDezizerEvi : public kiAnimationStateListener {
 public:
  static const kToken FLUTTER_EYE_EXPAND_ANIMATION_NAME;
  static const kToken FLUTTER_EYE_FOLD_ANIMATION_NAME;
  static const kToken FLUTTER_EYE_POD_IDLE_ANIMATION_NAME;
  static const kToken FLUTTER_EYE_GLIDE_ANIMATION_NAME;
  static const kToken DEFAULT_ANIMATION;
  // Share of the sinking speed the hero glides forward by.
  static constexpr float GLIDE_FACTOR = 0.25f;

  aDezizerEvi() = default;
  virtual ~aDezizerEvi();
  aDezizerEvi(const aDezizerEvi&) = delete;
  aDezizerEvi& operator=(const aDezizerEvi&) = delete;

  bool initialise(kGameObject& owner, const kTransform& transform, const aDezizerEviFoundation& foundation,
                  aAudioComponent& audio, bool castsShadows, bool infiniteFuel, kString& error);
  bool createVisualInstance(const kTransform& transform, const bool& castsShadows, kString& error);
  void processResetMessage(bool keepFuel);
  void tick(float dt);
  void giveFuel(float amount);
  const float& getFuelLevel() const { return m_fuel; }
  const float& getMaximumFuelLevel() const;
  void setCurrentlyLifting(bool lifting) { m_currentlyLifting = lifting; }
  void setIsUsingDezizerEviDrive(bool on);
  void setInsideFuelFountainZone(bool inside, float level);
  void applyInfiniteDezizerEviFuelCheat();
  void setTransform(const kTransform& transform);
  void setVisible(bool visible);
  void visualInstancePlayAnimation(const kToken& name, bool looping);
  void onAnimationEnd(const kToken& animation) override;

  bool isCurrentlyLifting() const { return m_currentlyLifting; }
  bool isUsingDrive() const { return m_usingDrive; }
  bool isInfiniteFuel() const { return m_infiniteFuel; }
  float getLiftVelocity() const { return m_liftVelocity; }
  float getFountainFuelLevel() const { return m_fountainFuelLevel; }
  kActorInstance* getActorInstance() const { return m_pActor; }
  kPropInstance* getCocoonInstance() const { return m_pCocoon; }

 private:
  void play(const kToken& name, bool looping, float blendTime, s32 blendMode);

  kGameObject* m_pOwner = nullptr;
  kActorInstance* m_pActor = nullptr;
  kPropInstance* m_pCocoon = nullptr;
  aAudioComponent* m_pAudio = nullptr;
  const aDezizerEviFoundation* m_pFoundation = nullptr;
  float m_fuel = 0.0f;
  float m_fountainFuelLevel = 0.0f;
  float m_liftVelocity = 0.0f;
  bool m_currentlyLifting = false;
  bool m_usingDrive = false;
  bool m_insideFountain = false;
  bool m_infiniteFuel = false;
  // The visibility last asked of the instances (they are made visible).
  bool m_visibleRequested = true;
};
