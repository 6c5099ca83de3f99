#pragma once
// The hero's picking up, carrying, throwing and dropping of throwable objects. The hero's
// state machine drives the phases through named actions and hears back through events; the
// tuning of a hero kind is its foundation, read once from the archetype's DDF record.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"

class aMovementComponent;
class aVisualsComponent;
class aiThrowableObject;
class kArchetypeRecord;
class kGameObject;
class kGameObjectManager;
class kGeom;
class kStateEngine;

class aThrowObjectsComponentFoundation {
 public:
  static const kToken DDFVALUE_HEAVY_DROP_VELOCITY;
  static const kToken DDFVALUE_LIGHT_THROW_VELOCITY;
  static const kToken DDFVALUE_DEFAULT_LIGHT_DROP_VELOCITY;
  static const kToken DDFVALUE_OBJECT_CANT_DROP_ON_MASK;

  aThrowObjectsComponentFoundation() = default;
  virtual ~aThrowObjectsComponentFoundation() = default;

  bool initialise(const kArchetypeRecord& record, kString& error);
  kObjectMask getObjectsCantDropOnMask() const { return m_cantDropOnMask; }

  kVectorF3 heavyObjectDropVelocity;
  kVectorF3 lightObjectThrowVelocity;
  kVectorF3 defaultLightObjectDropVelocity;

 private:
  kObjectMask m_cantDropOnMask;
};

class aThrowObjectsComponent : public kiGameObjectReferent {
 public:
  enum ePhase : s32 { eIdle = 0, eReachingSmall = 1, eReachingLarge = 2, eCarryingSmall = 3, eCarryingLarge = 4 };

  static const kToken TOKEN_HEAVY_THROWABLE_NODE;
  static const kToken TOKEN_LIGHT_THROWABLE_NODE;
  static const kToken EVENT_PICKUP_SMALL_OBJECT;
  static const kToken EVENT_PICKUP_LARGE_OBJECT;
  static const kToken EVENT_DROP_THROWABLE_OBJECT;
  static const kToken EVENT_FORCED_DROP_THROWABLE_OBJECT;
  static const kToken VAR_CAN_PICKUP_THROWABLE_OBJECT;
  // Half-extent of the box swept to test for space in front of the hero.
  static constexpr float SPACE_TEST_HALF_EXTENT = 2.5f;

  aThrowObjectsComponent() = default;
  virtual ~aThrowObjectsComponent();
  aThrowObjectsComponent(const aThrowObjectsComponent&) = delete;
  aThrowObjectsComponent& operator=(const aThrowObjectsComponent&) = delete;

  void initialise(const aThrowObjectsComponentFoundation& foundation, kGameObject& owner, aVisualsComponent& visuals,
                  kStateEngine& stateEngine, aMovementComponent& movement, kGameObjectManager& manager,
                  float hoverHeight, float pickUpRadius);

  // The throwable protocol, through the hero.
  void beginThrowableObjectPickUp(const kTransform& transform, aiThrowableObject& object);
  void throwableHasForcedDrop(aiThrowableObject& object, bool flag);
  bool canPickUpThrowableObject(const aiThrowableObject& object) const;
  kVectorF3 getWorldSpaceAttachmentPoint(const kTransform& transform) const;
  aiThrowableObject* getCurrentHeldThrowableObject() const { return m_pHeld; }

  // Each tick: a small object just taken in hand closes in on its place in the hand.
  void tick(float dt);
  // State-machine actions.
  void onReach();
  void onObjectAttach();
  void onObjectSlide();
  void onCancelPickUp();
  void onThrow();
  void onDrop();
  void onDetach();

  bool canThrow() const;
  bool canDrop() const;
  bool checkSpaceIsAvailable(const kGeom& geom, const kVectorF3& target) const;

  void reset();
  void detachReference(kGameObject& object) override;

  s32 getPhase() const { return m_phase; }

 private:
  kGameObject* heldObject() const;
  void release();
  void setEvent(const kToken& event) const;
  s32 heroId() const;
  kVectorF3 inHeroFrame(const kVectorF3& v) const;
  // Detaches the held object, tells it it was thrown with the velocity, and lets it go.
  void letGo(const kVectorF3& velocity);

  const aThrowObjectsComponentFoundation* m_pFoundation = nullptr;
  kGameObject* m_pOwner = nullptr;
  aVisualsComponent* m_pVisuals = nullptr;
  kStateEngine* m_pStateEngine = nullptr;
  aMovementComponent* m_pMovement = nullptr;
  kGameObjectManager* m_pManager = nullptr;
  float m_hoverHeight = 0.0f;
  float m_pickUpRadius = 0.0f;
  s32 m_phase = eIdle;
  aiThrowableObject* m_pHeld = nullptr;
  // A small object's placement by the hand when it was taken, and the time left until it
  // reaches its place in the hand.
  kTransform m_settleFrom;
  float m_settleTimeLeft = 0.0f;
};
