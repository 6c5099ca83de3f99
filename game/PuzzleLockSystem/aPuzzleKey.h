#pragma once
// A throwable that carries a key type: the actor that picks it up holds its type until it
// throws, drops or loses it, and puzzle locks of that type open for it. The plain key wears
// an actor (with an optional texture swap); the Neo key wears a prop.
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "game/MiscZoneSystem/aiConveyable.h"
#include "game/ProjectileSystem/aiProjectileComponent.h"
#include "game/ProjectileSystem/aiSpawnedChild.h"
#include "game/PuzzleLockSystem/aiPuzzleKey.h"
#include "game/ThrowableSystem/aThrowableComponent.h"
#include "game/ThrowableSystem/aiThrowableObject.h"

class aiPuzzleKeyHolder;
class kAnimatedElement;
class kAnimatedInstance;
class kCollisionInstance;
class kCollisionSphere;

class aPuzzleKeyArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aPuzzleKeyArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const char* const ERROR_NO_ELEMENT;

  aPuzzleKeyArchetype() = default;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  // "propElement" (or "propXMLFile"), the throwable keys, "keyType", then (plain keys only)
  // "textureName"; false at the first failure. Also the sphere its keys fall into pits by.
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  void onLoad() const override;
  void onDeload() const override;

  kAnimatedElement* getElement() const { return m_pElement; }
  const aThrowableComponentFoundation& getThrowableFoundation() const { return m_throwable; }
  const kToken& getKeyType() const { return m_keyType; }
  const kToken& getTextureName() const { return m_textureName; }
  // Of the flight's radius (a small one for a ray's flight) and the kind's object mask, hearing
  // nothing itself.
  kCollisionSphere* getPitSphere() const { return m_pPitSphere; }
  // The least radius of the pit sphere.
  static constexpr float PIT_SPHERE_RADIUS = 0.1f;

 protected:
  // The element of the item when it is of the kind's class, else the file item's, loaded;
  // null with no error when neither gives one.
  virtual kAnimatedElement* loadElement(const kArchetypeRecord& record, kiGameLevel& level, kString& error) const;
  virtual const char* noElementError() const { return ERROR_NO_ELEMENT; }
  virtual bool readsTextureName() const { return true; }

  aThrowableComponentFoundation m_throwable;
  kToken m_keyType;
  kToken m_textureName;
  kAnimatedElement* m_pElement = nullptr;
  kCollisionSphere* m_pPitSphere = nullptr;
};

class aPuzzleKeyNeoArchetype : public aPuzzleKeyArchetype {
  K_DECLARE_FACTORY(aPuzzleKeyNeoArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const char* const ERROR_NO_PROP_ELEMENT;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;

 protected:
  kAnimatedElement* loadElement(const kArchetypeRecord& record, kiGameLevel& level, kString& error) const override;
  const char* noElementError() const override { return ERROR_NO_PROP_ELEMENT; }
  bool readsTextureName() const override { return false; }
};

// While it flies a key is a small sphere in the level's collision, of its object mask, so that a
// pit it falls into hears it and sends it back; resting or carried it has none.
class aPuzzleKey : public kGameObject,
                   public aiThrowableObject,
                   public aiConveyable,
                   public aiSpawnedChild,
                   public aiPuzzleKey,
                   public kABCCollisionListener {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const char* const ERROR_INSTANCE;

  aPuzzleKey() = default;
  // Its throw handler and its key holder let go; the instance and the pit sphere go if made.
  ~aPuzzleKey() override;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;
  // Also hears the pits it falls into.
  void onActivate() override;
  void tick(float dt) override;
  void onFinalizeTransform(const kTransform& transform) override;
  // Wherever a constraint pushes it back, the key is taken from the level.
  void onTransformRepositionedInsideConstraints() override;
  void onLevelProgressionBackTrackInitialiseState() override;
  void onLevelProgressionBackTrackPostInitialiseState() override;
  void onLevelProgressionAdvance() override;

  // ---- aiPuzzleKey ------------------------------------------------------------------------------
  void getKeyType(kToken& type) const override;

  // ---- aiActionable -----------------------------------------------------------------------------
  // Begins the pick-up and gives the actor's key holder this key.
  void onAction(kGameObject& actor) override;
  // A plain key refuses an actor already carrying something; then the throwable's rule.
  bool shouldAllowAction(kGameObject& actor) const override;
  void onEnteredActionableRadius(kGameObject&) override {}
  void onExitedActionableRadius(kGameObject&) override {}
  void showActionableIndicator(bool show) override { m_throwable.showActionableIndicator(show); }
  kVectorF3 getActionablePoint() override { return m_throwable.getActionablePoint(); }
  bool isAutomaticallyActioned() override { return false; }

  // ---- aiProjectileComponent --------------------------------------------------------------------
  // A bounce turns the key to its new direction of travel.
  void onProjectileImpact(const kCollisionInstance&, const kVectorF3&, const kVectorF3&) override;
  void onProjectileLand(const kVectorF3&, const kVectorF3&) override {}
  void doProjectileTimeOut() override { m_throwable.getProjectileComponent().doTimeOut(); }
  const kObjectMask& getCollidesWithWorldMask() const override;

  // ---- aiThrowableObject ------------------------------------------------------------------------
  void hasBeenPickedUp(aiThrowableObjectHandler& holder) override { m_throwable.hasBeenPickedUp(holder); }
  void moveToAttachmentPoint(float seconds) override { m_throwable.moveToAttachmentPoint(seconds); }
  // Flies facing its throw; the actor no longer holds its type.
  void hasBeenThrown(s32 throwerId, const kVectorF3& velocity) override;
  void hasBeenDropped() override;
  kTransform getRigidAttachmentOffset() const override { return m_throwable.getRigidAttachmentOffset(); }
  kVectorF3 getPickUpPoint(const kVectorF3& holderPosition, const float&) const override {
    return m_throwable.getPickUpPoint(holderPosition, getTransform());
  }
  bool requiresTwoHands() const override { return m_throwable.requiresTwoHands(); }
  kVectorF3 getLightDropVelocity() const override { return kVectorF3(); }
  kCollisionInstance* getCollisionInstance() const override { return nullptr; }

  // ---- aiConveyable and aiSpawnedChild ----------------------------------------------------------
  bool canBeGroundConveyed() const override { return true; }
  void convey(const kVectorF3& displacement) override { addImpulse(displacement); }
  void setCreator(s32 creatorId) override { m_throwable.getProjectileComponent().creatorID = creatorId; }
  void overrideConstraint(kiConstraint* constraint) override { setConstraint(constraint); }
  void overrideActivationRadius(float radius) override { setActivationRadius(radius); }

  // "message_enteredPit": as a throwable prop's, a key that nobody carries comes back where the
  // level last kept it; a carried one stays in the hands.
  void message_enteredPit(s32 pit, s32 returnPoint, bool liquid);

  bool initialise(const kGameObjectRecord& record, const aPuzzleKeyArchetype& archetype, kString& error);

  aThrowableComponent& getThrowableComponent() { return m_throwable; }
  const aThrowableComponent& getThrowableComponent() const { return m_throwable; }
  aiPuzzleKeyHolder* getKeyHolder() const { return m_pKeyHolder; }
  kAnimatedInstance* getInstance() const { return m_pInstance; }
  kCollisionInstance* getPitSphere() const { return m_pPitSphere; }
  bool isPitSphereOn() const { return m_pitSphereOn; }

 protected:
  // The Neo key's differences: its instance's class, its dressing, and whom it refuses.
  virtual const kTypeInfo& instanceType() const;
  virtual void dressInstance();
  virtual bool refusesCarryingActors() const { return true; }
  virtual bool followsWhenAttached() const { return true; }
  // The key holder forgets the key.
  void releaseKeyHolder();
  // The pit sphere is on while the key flies.
  void followFlightWithPitSphere();

  aThrowableComponent m_throwable;
  aiPuzzleKeyHolder* m_pKeyHolder = nullptr;
  kAnimatedInstance* m_pInstance = nullptr;
  kCollisionInstance* m_pPitSphere = nullptr;
  bool m_pitSphereOn = false;
  const aPuzzleKeyArchetype* m_pKeyArchetype = nullptr;
};

class aPuzzleKeyNeo : public aPuzzleKey {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

 protected:
  const kTypeInfo& instanceType() const override;
  void dressInstance() override {}
  bool refusesCarryingActors() const override { return false; }
  bool followsWhenAttached() const override { return false; }
};

K_DECLARE_REGISTER_FACTORY(aPuzzleKeyArchetype);
K_DECLARE_REGISTER_FACTORY(aPuzzleKeyNeoArchetype);
