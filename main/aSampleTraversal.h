#pragma once
// The sample level's traversal pieces until the hero, the throwables and the trigger zones
// arrive: a grind rail that reports its segments and boxes as it is made, a throwable crate
// (actionable: its action bounds tell who may pick it up), and a pit that checks its own box for characters each tick and calls its entry operation
// for each one found inside (once per stay).
//
// A grind rail is invisible (level art shows it), so the sample's rail and crate draw props
// their DDF names in "propXMLFile": the rail one bar per segment, the crate itself.
#include "engine/core/StandardLibrary/ktArray.h"
#include "game/ActionableSystem/aActionableComponent.h"
#include "game/GrindableRailSystem/aGrindableRail.h"
#include "game/PitSystem/aPitZone.h"
#include "game/ThrowableSystem/aiThrowableObject.h"

class kElement;
class kInstance;

// The item naming the actor file of a sample traversal piece's prop.
extern const kToken DDFVALUE_SAMPLE_PROP_XML_FILE;

// A rail that lays its bar prop over each segment: the bar's model is a unit long along its
// Y axis, so each instance takes the segment's midpoint, the turn of the segment's box and
// the segment's length as its scale. A segment of no length gets no bar.
class aSampleGrindRail : public aGrindableRail {
 public:
  ~aSampleGrindRail() override;
  // False (error written) when an instance could not be made; the bars made stay listed.
  bool createSegmentBars(kElement& bar, kString& error);
  const ktArray<kInstance*>& getSegmentBars() const { return m_bars; }

 private:
  ktArray<kInstance*> m_bars;
};

class aSampleGrindRailArchetype : public aGrindableRailArchetype {
  K_DECLARE_FACTORY(aSampleGrindRailArchetype, kGameObjectArchetype)
 public:
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  kElement* getBarElement() const { return m_pBarElement; }

 private:
  kElement* m_pBarElement = nullptr;  // the world's, shared by every rail of the kind
};

class aSampleThrowableCrate : public kGameObject, public aiThrowableObject {
 public:
  ~aSampleThrowableCrate() override;
  // The object's part, then its prop instance where the object stands; false (error
  // written) without one.
  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kElement* prop,
                  kString& error);
  s32 getThunk(const char* name) const override;
  kInstance* getPropInstance() const { return m_pProp; }
  void onActivate() override;
  void tick(float seconds) override;
  // The action bounds and the prop follow the crate.
  void onFinalizeTransform(const kTransform& transform) override;
  // Places the action bounds the placement's record describes.
  bool initialiseActionable(const kGameObjectRecord& record, const aActionableArchetypeComponent& archetype,
                            kString& error);

  // aiActionable: anyone in reach may pick the crate up while nobody holds it and it is not
  // flying, a holder only when it says it can; the action begins the holder's pick-up.
  bool shouldAllowAction(kGameObject& actor) const override;
  void onAction(kGameObject& actor) override;
  void onEnteredActionableRadius(kGameObject& actor) override;
  void onExitedActionableRadius(kGameObject& actor) override;
  kVectorF3 getActionablePoint() override { return m_actionable.getActionablePoint(); }
  void showActionableIndicator(bool show) override { m_actionable.showActionableIndicator(show); }
  bool isAutomaticallyActioned() override { return false; }
  // Held, the crate is out of everyone's reach until it is thrown or set down.
  void hasBeenPickedUp(aiThrowableObjectHandler& holder) override;
  void moveToAttachmentPoint(float) override {}
  // Thrown (or let go with no velocity): it flies under gravity from where it was let go
  // until it is back at the height it was placed at, and tells its holder it has gone.
  void hasBeenThrown(s32, const kVectorF3& velocity) override;
  kTransform getRigidAttachmentOffset() const override { return kTransform(); }
  kVectorF3 getPickUpPoint(const kVectorF3& holder, const float&) const override { return holder; }
  bool requiresTwoHands() const override { return false; }
  kVectorF3 getLightDropVelocity() const override { return kVectorF3(); }
  kCollisionInstance* getCollisionInstance() const override { return nullptr; }

  const aActionableComponent& getActionableComponent() const { return m_actionable; }
  bool isHeld() const { return m_held; }
  bool isFlying() const { return m_flying; }
  const kVectorF3& getThrowVelocity() const { return m_velocity; }

 private:
  kVectorF3 m_velocity;
  aActionableComponent m_actionable;
  aiThrowableObjectHandler* m_pHolder = nullptr;
  float m_restHeight = 0.0f;
  bool m_held = false;
  bool m_flying = false;
  kInstance* m_pProp = nullptr;
};

class aSampleThrowableCrateArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aSampleThrowableCrateArchetype, kGameObjectArchetype)
 public:
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  kElement* getPropElement() const { return m_pPropElement; }

 private:
  aActionableArchetypeComponent m_actionable;
  kElement* m_pPropElement = nullptr;  // the world's
};

class aSamplePit : public aPitZone {
 public:
  void onEnterTriggerZone(kGameObject& object) override;
};

class aSamplePitArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aSamplePitArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return aInstantiateZone<aSamplePit>(*this, record, error);
  }
};

K_DECLARE_REGISTER_FACTORY(aSampleGrindRailArchetype);
K_DECLARE_REGISTER_FACTORY(aSampleThrowableCrateArchetype);
K_DECLARE_REGISTER_FACTORY(aSamplePitArchetype);
