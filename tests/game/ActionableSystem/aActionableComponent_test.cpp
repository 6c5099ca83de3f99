#include "game/ActionableSystem/aActionableComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/Math/kContactData.h"
#include "engine/framework/GameObjectSystem/kReferenceManager.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/ActionableSystem/aiActionable.h"
#include "tests/game/HeroSystem/HeroTestSupport.h"

namespace {

typedef std::vector<std::string> tTrace;

// One kind for both sides: "lamp" is actionable (its answer to shouldAllowAction is set by
// the test), everything else touches and records the messages it is sent.
class Thing : public kGameObject, public aiActionable, public kABCCollisionListener {
 public:
  s32 getThunk(const char* name) const override {
    const std::string n(name);
    if (n == "aiActionable") return aInterfaceThunk<aiActionable>(*this);
    if (n == "kABCCollisionListener") return aInterfaceThunk<kABCCollisionListener>(*this);
    return kGameObject::getThunk(name);
  }
  bool processMessage(const kToken& name, const kMessageVariantArray& args) override {
    std::string line = std::string(getName().str()) + " got " + name.str();
    if (args.getCount() == 1 && args[0].isType<s32>()) line += " " + std::to_string(args[0].get<s32>());
    log->push_back(line);
    return kGameObject::processMessage(name, args);
  }
  void onAction(kGameObject& actor) override { note(std::string("actioned by ") + actor.getName().str()); }
  bool shouldAllowAction(kGameObject&) const override { return allow; }
  void onEnteredActionableRadius(kGameObject& o) override { note(std::string("enter ") + o.getName().str()); }
  void onExitedActionableRadius(kGameObject& o) override { note(std::string("exit ") + o.getName().str()); }
  void showActionableIndicator(bool) override {}
  kVectorF3 getActionablePoint() override { return getPosition(); }
  bool isAutomaticallyActioned() override { return false; }

  void note(const std::string& what) { log->push_back(std::string(getName().str()) + ": " + what); }

  static inline tTrace* log = nullptr;
  bool allow = true;
};

class ActableArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(ActableArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    Thing* thing = new (kMemorySystem::whatHeap(this)) Thing();
    if (!thing->initialise(record, *this, error)) {
      thing->del();
      return nullptr;
    }
    return thing;
  }
};

const char* actionItems() {
  return "string actionHintText = \"HINT_LAMP\";\n"
         "vector actionBounds = (1, 1, 1);\n"
         "vector actionBoundsOffset = (0, 0, 2);\n"
         "string[] actionTriggersMask = {\"Hero\"};\n";
}

class ActionFixture : public herotest::WorldFixture {
 protected:
  void SetUp() override {
    herotest::WorldFixture::SetUp();
    Thing::log = &log;
    ActableArchetype::getFactory().reg(kToken("ActableArchetype"), &ActableArchetype::instantiate);
    owner.add("Kind", "inherits Thing;\noverride string typeName = \"Actable\";\n");
    owner.add("Lamp", (std::string("inherits Kind;\n") + actionItems()).c_str());
    load({place("Lamp", "lamp", 1, objtest::at(4.0f)), place("Kind", "hero", 2), place("Kind", "dog", 3)});
    // Loading releases the placement records: the component reads a copy of the lamp's.
    lampRecord = place("Lamp", "lamp copy", 9, objtest::at(4.0f));
    lamp = static_cast<Thing*>(manager.getGameObject(kToken("lamp")));
    hero = static_cast<Thing*>(manager.getGameObject(kToken("hero")));
    dog = static_cast<Thing*>(manager.getGameObject(kToken("dog")));
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken("Lamp"), errors);
    ASSERT_NE(record, nullptr) << errors.str();
    kString error;
    ASSERT_TRUE(archetype.initialise(*record, error)) << error.str();
    component = std::make_unique<aActionableComponent>();
    ASSERT_TRUE(component->initialise(*lamp, *lampRecord, objtest::at(4.0f), level, archetype, error)) << error.str();
    log.clear();
  }
  void TearDown() override {
    component.reset();
    herotest::WorldFixture::TearDown();
    Thing::log = nullptr;
  }
  void touch(Thing& who) {
    kCollisionInstance* own = component->getActionBoundsInstance();
    component->onCollide(*own, *own, &who, contact);
  }
  s32 referents(const kGameObject& object) {
    const kReferenceManager::tReferents* found = manager.getReferenceManager()->findReferents(object);
    return found != nullptr ? found->getCount() : 0;
  }
  tTrace take() {
    tTrace out;
    out.swap(log);
    return out;
  }
  std::vector<std::string> hints() {
    std::vector<std::string> out;
    for (const std::string& m : level.levelMessages)
      if (m == "message_setHintPopup") out.push_back(m);
    level.levelMessages.clear();
    return out;
  }

  tTrace log;
  kContactData contact;
  aActionableArchetypeComponent archetype;
  std::unique_ptr<aActionableComponent> component;
  kGameObjectRecord* lampRecord = nullptr;
  Thing* lamp = nullptr;
  Thing* hero = nullptr;
  Thing* dog = nullptr;
};

TEST_F(ActionFixture, TicksTrackEnterAllowAddRemoveAndExit) {
  struct tStep {
    bool heroTouches;
    bool allow;
    tTrace expected;
  };
  const tStep steps[] = {
      {true, true, {"lamp: enter hero", "hero got message_addActionableObject 1"}},
      {true, true, {}},
      {true, false, {"hero got message_removeActionableObject 1"}},  // the owner changes its answer
      {true, true, {"hero got message_addActionableObject 1"}},
      {false, true, {"hero got message_removeActionableObject 1", "lamp: exit hero"}},
      {false, true, {}},
      {true, false, {"lamp: enter hero"}},
      {false, false, {"lamp: exit hero"}},
  };
  int n = 0;
  for (const tStep& s : steps) {
    lamp->allow = s.allow;
    if (s.heroTouches) touch(*hero);
    component->tick(0.1f);
    EXPECT_EQ(take(), s.expected) << "step " << n;
    ++n;
  }
}

TEST_F(ActionFixture, ContactsAreIgnoredWhileActioningIsOffOrFromNonObjects) {
  component->setCanBeActioned(false);
  EXPECT_FALSE(component->canBeActioned());
  touch(*hero);
  component->tick(0.1f);
  EXPECT_TRUE(take().empty());
  component->setCanBeActioned(true);
  kCollisionInstance* own = component->getActionBoundsInstance();
  component->onCollide(*own, *own, nullptr, contact);
  component->tick(0.1f);
  EXPECT_TRUE(take().empty());
  // Already in reach: switching off lets it leave through the normal exit.
  touch(*hero);
  component->tick(0.1f);
  take();
  component->setCanBeActioned(false);
  touch(*hero);
  component->tick(0.1f);
  EXPECT_EQ(take(), (tTrace{"hero got message_removeActionableObject 1", "lamp: exit hero"}));
}

TEST_F(ActionFixture, NestedHintRequestsShowOnceAndHideAtZero) {
  struct tStep {
    bool show;
    size_t broadcasts;
  };
  const tStep steps[] = {{true, 1}, {true, 0}, {false, 1}, {false, 1}};
  for (const tStep& s : steps) {
    component->showActionableIndicator(s.show);
    EXPECT_EQ(hints().size(), s.broadcasts);
  }
  EXPECT_EQ(component->getIndicatorCount(), 0);
  component->showActionableIndicator(true);
  hints();
  component.reset();  // destroyed while shown: hides it
  EXPECT_EQ(hints().size(), 1u);
}

TEST_F(ActionFixture, AnObjectDestroyedInReachLeavesWithoutAMessage) {
  touch(*hero);
  touch(*dog);
  component->tick(0.1f);
  take();
  EXPECT_TRUE(component->isActionee(*dog));
  const kGameObject* gone = dog;
  manager.destroyGameObject(*dog);
  update({});
  EXPECT_EQ(take(), tTrace{"lamp: exit dog"});
  EXPECT_FALSE(component->isInReach(*gone));
  EXPECT_TRUE(component->isInReach(*hero));
}

TEST_F(ActionFixture, ABackTrackRestoresTheRecordedStateWithoutDestroyedObjects) {
  touch(*hero);
  touch(*dog);
  component->tick(0.1f);
  component->recordLevelProgressionAdvanceState();
  EXPECT_EQ(hints().size(), 1u);
  // After the record both leave, and the dog, no longer tracked, is destroyed.
  component->tick(0.1f);
  EXPECT_EQ(component->getInReachCount(), 0);
  manager.destroyGameObject(*dog);
  update({});
  ASSERT_EQ(manager.getGameObject(3), nullptr);
  take();
  component->clearCurrentState();
  component->setLevelProgressionBackTrackState();
  EXPECT_EQ(hints().size(), 1u);
  EXPECT_TRUE(component->isActionee(*hero));
  EXPECT_EQ(component->getInReachCount(), 1);
}

// What a back-track forgets gives back its reference: the component destroyed afterwards
// is not told of a later death. A contact of the tick under way keeps its own.
TEST_F(ActionFixture, ABackTrackGivesBackTheReferencesOfWhatItForgets) {
  component->recordLevelProgressionAdvanceState();  // nothing in reach yet
  touch(*hero);
  touch(*dog);
  component->tick(0.1f);
  touch(*hero);
  EXPECT_EQ(referents(*dog), 1);
  component->clearCurrentState();
  component->setLevelProgressionBackTrackState();
  EXPECT_EQ(referents(*dog), 0);
  EXPECT_EQ(referents(*hero), 1);
  component.reset();
  EXPECT_EQ(referents(*hero), 0);
  take();
  manager.destroyGameObject(*dog);
  manager.destroyGameObject(*hero);
  update({});
  EXPECT_EQ(take(), tTrace{});
}

TEST_F(ActionFixture, MissingItemsAndAMissingWorldFailWithTheirMessages) {
  owner.add("NoBounds", "inherits Kind;\nstring actionHintText = \"\";\n");
  owner.add("NoOffset", "inherits Kind;\nvector actionBounds = (1, 1, 1);\n");
  owner.add("NoMask", "inherits Kind;\nvector actionBounds = (1, 1, 1);\nvector actionBoundsOffset = (0, 0, 0);\n");
  owner.add("BadHint", "inherits Kind;\nint actionHintText = 3;\n");
  struct tCase {
    const char* kind;
    const char* error;
  };
  const tCase cases[] = {{"NoBounds", "Could not get item: actionBounds"},
                         {"NoOffset", "Could not get item: actionBoundsOffset"},
                         {"NoMask", "Could not get item: actionTriggersMask"}};
  for (const tCase& c : cases) {
    aActionableComponent other;
    kString error;
    EXPECT_FALSE(other.initialise(*lamp, *place(c.kind, c.kind, 50, objtest::at(0.0f)), objtest::at(0.0f), level,
                                  archetype, error));
    EXPECT_EQ(std::string(error.str()), c.error);
  }
  kString errors;
  aActionableArchetypeComponent bad;
  kString error;
  EXPECT_FALSE(bad.initialise(*records->loadArchetype(kToken("BadHint"), errors), error));
  EXPECT_EQ(std::string(error.str()), "Could not get item: actionHintText");
  level.world = nullptr;
  aActionableComponent nowhere;
  error = kString();
  EXPECT_FALSE(nowhere.initialise(*lamp, *lampRecord, objtest::at(0.0f), level, archetype, error));
  EXPECT_EQ(std::string(error.str()), "Failed to create the action bounds collision element.");
}

}  // namespace
