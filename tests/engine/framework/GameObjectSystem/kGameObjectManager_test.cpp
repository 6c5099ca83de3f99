#include "engine/framework/GameObjectSystem/kGameObjectManager.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/framework/GameObjectSystem/kiGameObjectSystem.h"
#include "engine/framework/ProximitySystem/kProximityObject.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"

using namespace objtest;

namespace {

class ObjectManager : public ObjectFixture {};

TEST_F(ObjectManager, MakesObjectsFromRecordsAndContinuesIdsAfterTheHighest) {
  ASSERT_EQ(load({place("Thing", "A", 5, at(1.0f, 2.0f, 3.0f)), place("Thing", "B", 9)}), eResultSucceeded);
  TestThing* a = find("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->getID(), 5);
  EXPECT_EQ(a->getPosition(), kVectorF3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(a->getActivationRadius(), 10.0f);
  EXPECT_EQ(manager.getGameObject(9), find("B"));
  EXPECT_TRUE(inList(manager.getInactiveList(), a));

  kGameObject* spawned = manager.createGameObject(kToken("Thing"), at(4.0f));
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(spawned->getID(), 10);
  EXPECT_EQ(manager.getGameObject(10), spawned);
  EXPECT_TRUE(spawned->getName().isEmpty());
  EXPECT_EQ(manager.createGameObject(kToken("Thing"), at(0.0f))->getID(), 11);
  // "Early" has a DDF but no placed object loaded it.
  EXPECT_EQ(manager.createGameObject(kToken("Early"), at(0.0f)), nullptr);
  EXPECT_EQ(manager.createGameObject(kToken("Nowhere"), at(0.0f)), nullptr);
}

TEST_F(ObjectManager, NamedCreationRefusesATakenName) {
  load({place("Thing", "A", 1)});
  EXPECT_EQ(manager.createGameObjectWithName(kToken("Thing"), at(0.0f), kToken("A")), nullptr);
  kGameObject* b = manager.createGameObjectWithName(kToken("Thing"), at(0.0f), kToken("B"));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(manager.getGameObject(kToken("B")), b);
}

TEST_F(ObjectManager, LookupsAnswerOnlyFromThePostCreatePass) {
  kString error;
  kGameObjectRecord* record = place("Thing", "A", 3);
  start();
  EXPECT_EQ(manager.initialise2(record, records, error), eResultSucceeded);
  EXPECT_EQ(manager.getRegisteredCount(), 1);
  EXPECT_EQ(manager.getGameObject(kToken("A")), nullptr);
  EXPECT_EQ(manager.getGameObject(3), nullptr);
  EXPECT_EQ(manager.initialise3(error), eResultSucceeded);
  ASSERT_NE(manager.getGameObject(kToken("A")), nullptr);
  EXPECT_EQ(manager.getGameObject(3), manager.getGameObject(kToken("A")));
  EXPECT_EQ(manager.getGameObject(kToken("Missing")), nullptr);
}

TEST_F(ObjectManager, KeepsTheWorstPostCreateResult) {
  kString error;
  kGameObjectRecord* first = place("Thing", "A", 1);
  kGameObjectRecord* second = place("Thing", "B", 2);
  start();
  manager.initialise2(first, records, error);
  manager.initialise2(second, records, error);
  // The object made first fails its post-create step; the one after it succeeds.
  for (kGameObject* o = manager.getInactiveList().getHead(); o != nullptr; o = o->m_tGameObjectList.m_pNext)
    if (o->getName() == kToken("A")) static_cast<TestThing*>(o)->failPostCreate = true;
  EXPECT_EQ(manager.initialise3(error), eResultSucceededWithErrors);
  // The failing object's own reason, naming it, and nothing for the other.
  EXPECT_STREQ(error.str(), "Game object A of archetype Thing: post-create failed\n");
}

TEST_F(ObjectManager, ARecordWhoseKindHasNoClassGivesErrors) {
  owner.add("Stranger", "inherits Thing;\noverride string typeName = \"Unknown\";\n");
  owner.add("Barren", "inherits Thing;\nbool failObjects = true;\n");
  EXPECT_EQ(load({place("Stranger", "S", 1)}), eResultSucceededWithErrors);
  EXPECT_EQ(manager.getRegisteredCount(), 0);
  kString error;
  EXPECT_EQ(manager.initialise2(place("Stranger", "S2", 3), records, error), eResultSucceededWithErrors);
  EXPECT_STREQ(error.str(), "Game object S2 of archetype Stranger: No object kind Unknown is registered.\n");
  error = kString();
  EXPECT_EQ(manager.initialise2(place("Barren", "B", 2), records, error), eResultSucceededWithErrors);
  EXPECT_STREQ(error.str(), "Game object B of archetype Barren: this kind makes no objects\n");
  EXPECT_EQ(manager.getRegisteredCount(), 0);
}

TEST_F(ObjectManager, AKindThatFailsWithoutAMessageStillFailsTheRecord) {
  owner.add("Mute", "inherits Thing;\nbool failSilently = true;\n");
  kGameObjectRecord* mute = place("Mute", "M", 1);
  kGameObjectRecord* thing = place("Thing", "T", 2);
  start();
  kString error;
  EXPECT_EQ(manager.initialise2(mute, records, error), eResultSucceededWithErrors);
  EXPECT_EQ(std::string(error.str()),
            std::string("Game object M of archetype Mute: ") + kGameObjectFactory::ERROR_NO_MESSAGE + "\n");
  // The next record is judged on its own.
  error = kString();
  EXPECT_EQ(manager.initialise2(thing, records, error), eResultSucceeded);
  EXPECT_TRUE(error.isEmpty());
  EXPECT_EQ(manager.getRegisteredCount(), 1);
}

TEST_F(ObjectManager, ActivatesByRadiusIntoUpdateGroups) {
  load({place("Early", "E", 1, at(0.0f)), place("Thing", "T", 2, at(5.0f)), place("Late", "L", 3, at(30.0f))});
  TestThing* e = find("E");
  TestThing* t = find("T");
  TestThing* l = find("L");
  update({kVectorF3(0.0f, 0.0f, 0.0f)});
  EXPECT_TRUE(inList(manager.getUpdateGroup(0), e));
  EXPECT_TRUE(inList(manager.getUpdateGroup(1), t));
  EXPECT_TRUE(inList(manager.getInactiveList(), l));
  EXPECT_TRUE(e->isActive());
  EXPECT_FALSE(l->isActive());
  EXPECT_EQ(e->ticks, 1);
  EXPECT_EQ(t->ticks, 1);
  EXPECT_EQ(l->ticks, 0);
  EXPECT_EQ(static_cast<const TestThingArchetype*>(e->getArchetype())->loads, 1);

  update({kVectorF3(30.0f, 0.0f, 0.0f)});
  EXPECT_TRUE(inList(manager.getUpdateGroup(2), l));
  EXPECT_TRUE(inList(manager.getInactiveList(), e));
  EXPECT_TRUE(inList(manager.getInactiveList(), t));
  EXPECT_EQ(e->deactivations, 1);
  EXPECT_EQ(static_cast<const TestThingArchetype*>(e->getArchetype())->deloads, 1);
  EXPECT_EQ(l->ticks, 1);

  ktArray<kGameObject*> active;
  manager.getActiveGameObjects(active, kObjectMask::getMaskFromToken(kToken("Wall")), kObjectMask());
  ASSERT_EQ(active.getCount(), 1);
  EXPECT_EQ(active[0], l);
  manager.getActiveGameObjects(active, kObjectMask::getMaskFromToken(kToken("Wall")),
                               kObjectMask::getMaskFromToken(kToken("Wall")));
  EXPECT_EQ(active.getCount(), 1);  // appended nothing: the exclude mask rules it out
}

TEST_F(ObjectManager, ADestroyedObjectDiesAtTheNextUpdate) {
  load({place("Thing", "A", 1), place("Thing", "B", 2)});
  TestThing* a = find("A");
  TestThing* b = find("B");
  a->log = b->log = &log;
  a->deaths = b->deaths = &deaths;
  a->onTick = [&](TestThing&) { manager.destroyGameObject(*b); };
  update({kVectorF3(0.0f, 0.0f, 0.0f)});
  // B is ticked in this walk whether it came before or after A.
  EXPECT_EQ(b->ticks, 1);
  EXPECT_TRUE(b->isDestroyed());
  EXPECT_TRUE(inList(manager.getDestroyList(), b));
  EXPECT_EQ(manager.getGameObject(kToken("B")), b);
  EXPECT_TRUE(deaths.empty());

  manager.destroyGameObject(*b);  // already marked: nothing more
  a->onTick = nullptr;
  update({kVectorF3(0.0f, 0.0f, 0.0f)});
  EXPECT_EQ(deaths, std::vector<std::string>{"B"});
  EXPECT_EQ(manager.getGameObject(kToken("B")), nullptr);
  EXPECT_EQ(manager.getGameObject(2), nullptr);
  EXPECT_EQ(a->ticks, 2);
  EXPECT_EQ(manager.getRegisteredCount(), 1);
}

TEST_F(ObjectManager, AnObjectCreatedDuringTheWalkJoinsTheInactiveListAfterIt) {
  load({place("Thing", "A", 1)});
  TestThing* a = find("A");
  kGameObject* made = nullptr;
  bool listedDuringWalk = true;
  a->onTick = [&](TestThing&) {
    made = manager.createGameObjectWithName(kToken("Thing"), at(1.0f), kToken("New"));
    listedDuringWalk = inList(manager.getInactiveList(), made);
  };
  update({kVectorF3(0.0f, 0.0f, 0.0f)});
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(listedDuringWalk);
  EXPECT_EQ(manager.getGameObject(kToken("New")), made);
  EXPECT_TRUE(inList(manager.getInactiveList(), made));
  a->onTick = nullptr;
  update({kVectorF3(0.0f, 0.0f, 0.0f)});
  EXPECT_TRUE(made->isActive());
  EXPECT_EQ(static_cast<TestThing*>(made)->ticks, 1);
}

TEST_F(ObjectManager, TheLastQueuedMoveDecides) {
  load({place("Thing", "A", 1), place("Thing", "C", 3, at(50.0f))});
  TestThing* a = find("A");
  TestThing* c = find("C");
  a->onTick = [&](TestThing&) {
    manager.destroyGameObject(*c);
    manager.registerGameObject(*c);
  };
  update({kVectorF3(0.0f, 0.0f, 0.0f)});
  EXPECT_TRUE(inList(manager.getInactiveList(), c));
  EXPECT_FALSE(inList(manager.getDestroyList(), c));
  EXPECT_EQ(manager.getRegisteredCount(), 2);
}

TEST_F(ObjectManager, DuplicateIdsAndNamesKeepTheFirstEntry) {
  load({place("Thing", "A", 7), place("Thing", "B", 7), place("Thing", "Twin", 8), place("Thing", "Twin", 9)});
  TestThing* a = find("A");
  ASSERT_EQ(manager.getGameObject(7), a);
  TestThing* firstTwin = find("Twin");
  ASSERT_EQ(firstTwin->getID(), 8);
  TestThing* b = nullptr;
  TestThing* secondTwin = nullptr;
  for (kGameObject* o = manager.getInactiveList().getHead(); o != nullptr; o = o->m_tGameObjectList.m_pNext) {
    static_cast<TestThing*>(o)->deaths = &deaths;
    if (o->getName() == kToken("B")) b = static_cast<TestThing*>(o);
    if (o->getID() == 9) secondTwin = static_cast<TestThing*>(o);
  }
  ASSERT_NE(b, nullptr);
  ASSERT_NE(secondTwin, nullptr);

  // Deregistering the second holder of a key leaves the first's entry alone.
  manager.destroyGameObject(*b);
  manager.destroyGameObject(*secondTwin);
  update({});
  EXPECT_EQ(manager.getGameObject(7), a);
  EXPECT_EQ(manager.getGameObject(kToken("Twin")), firstTwin);
  EXPECT_EQ(deaths.size(), 2u);

  // The first holder takes its entry with it.
  manager.destroyGameObject(*firstTwin);
  update({});
  EXPECT_EQ(manager.getGameObject(kToken("Twin")), nullptr);
}

TEST_F(ObjectManager, ClearReleasesObjectsThatShareAnId) {
  load({place("Thing", "A", 4), place("Thing", "B", 4), place("Thing", "C", 5)});
  for (kGameObject* o = manager.getInactiveList().getHead(); o != nullptr; o = o->m_tGameObjectList.m_pNext)
    static_cast<TestThing*>(o)->deaths = &deaths;
  update({kVectorF3(0.0f, 0.0f, 0.0f)});
  manager.clear();
  EXPECT_EQ(deaths.size(), 3u);
  EXPECT_EQ(manager.getRegisteredCount(), 0);
  EXPECT_EQ(manager.getFactory(), nullptr);
}

TEST_F(ObjectManager, AnEmptyGroupRunsNoFinalisationPass) {
  load({place("Thing", "A", 1, at(100.0f))});
  update({kVectorF3(0.0f, 0.0f, 0.0f)});
  EXPECT_EQ(manager.getFinalizePass(), 0);
  EXPECT_EQ(manager.getCurrentUpdateGroup(), 3);
  update({kVectorF3(100.0f, 0.0f, 0.0f)});
  EXPECT_EQ(manager.getFinalizePass(), 1);
}

TEST_F(ObjectManager, MovesOutsideTheWalkWaitForThePositionsPass) {
  load({place("Thing", "A", 1, at(100.0f))});
  update({});
  TestThing* a = find("A");
  a->requestMove(kVectorF3(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(manager.getDirtyList().getHead(), a);
  EXPECT_EQ(a->finalisations, 0);
  manager.updatePositions();
  EXPECT_EQ(a->finalisations, 1);
  EXPECT_TRUE(manager.getDirtyList().isEmpty());
  EXPECT_EQ(a->getProximityObject()->getPosition(), kVectorF3(1.0f, 0.0f, 0.0f));
}

// Frame after frame the group is ticked in list order and the moved objects are finalised
// newest flag first, also when an object is flagged again, flagged during finalisation, or
// leaves in the middle of the walk.
TEST_F(ObjectManager, WalksFollowTheListsFrameAfterFrame) {
  load({place("Thing", "A", 1), place("Thing", "B", 2), place("Thing", "C", 3), place("Thing", "D", 4),
        place("Thing", "Far", 5, at(100.0f))});
  TestThing* far = find("Far");
  far->log = &log;
  for (const char* name : {"A", "B", "C", "D"}) {
    find(name)->log = &log;
    find(name)->onTick = [](TestThing& self) { self.requestMove(self.getPosition() + kVectorF3(0.01f, 0.0f, 0.0f)); };
  }
  update({kVectorF3(0.0f, 0.0f, 0.0f)});
  ASSERT_EQ(countOf(manager.getUpdateGroup(1)), 4);
  std::vector<TestThing*> order;
  for (kGameObject* o = manager.getUpdateGroup(1).getHead(); o != nullptr; o = o->m_tGameObjectList.m_pNext)
    order.push_back(static_cast<TestThing*>(o));
  TestThing* first = order.front();
  TestThing* last = order.back();
  auto frame = [&](const std::vector<TestThing*>& ticked, const std::vector<TestThing*>& finalised) {
    std::vector<std::string> want;
    for (TestThing* t : ticked) want.push_back(std::string("tick ") + t->getName().str());
    for (TestThing* t : finalised) want.push_back(std::string("final ") + t->getName().str());
    log.clear();
    update({kVectorF3(0.0f, 0.0f, 0.0f)});
    return want;
  };
  const std::vector<TestThing*> reversed(order.rbegin(), order.rend());
  for (int i = 0; i < 2; ++i) EXPECT_EQ(frame(order, reversed), log) << "steady frame " << i;

  // Moved again by the last tick, the first object goes back to the head of the dirty list.
  last->onTick = [&](TestThing& self) {
    self.requestMove(self.getPosition() + kVectorF3(0.01f, 0.0f, 0.0f));
    first->requestMove(first->getPosition() + kVectorF3(0.01f, 0.0f, 0.0f));
  };
  EXPECT_EQ(frame(order, {first, order[3], order[2], order[1]}), log);
  last->onTick = first->onTick;

  // An object moved by another's finalisation is finalised next, in the same pass.
  order[2]->onFinalise = [&](TestThing&) { far->requestMove(far->getPosition()); };
  EXPECT_EQ(frame(order, {order[3], order[2], far, order[1], order[0]}), log);
  order[2]->onFinalise = nullptr;

  // An object that leaves during the walk is neither finalised nor walked again.
  TestThing* gone = first;
  order[2]->onTick = [&](TestThing& self) {
    self.requestMove(self.getPosition() + kVectorF3(0.01f, 0.0f, 0.0f));
    if (gone != nullptr) manager.deregisterGameObject(*gone);
  };
  EXPECT_EQ(frame(order, {order[3], order[2], order[1]}), log);
  gone->del();
  gone = nullptr;
  const std::vector<TestThing*> rest(order.begin() + 1, order.end());
  EXPECT_EQ(frame(rest, {order[3], order[2], order[1]}), log);
}

// A kind that keeps the base finalisation: the manager finalises it without a virtual call.
class PlainThing : public kGameObject {};

class PlainThingArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(PlainThingArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return makeInitialised<PlainThing>(*this, record, error);
  }
};

// Plain objects come off the dirty list in the same order as the others: a later object's
// finalisation sees a plain object's proximity entry moved only when that one moved after it.
TEST_F(ObjectManager, PlainObjectsFinaliseInFlagOrderWithTheOthers) {
  PlainThingArchetype::getFactory().reg(kToken("PlainThingArchetype"), &PlainThingArchetype::instantiate);
  owner.add("Plain", "inherits Thing;\noverride string typeName = \"PlainThing\";\n");
  load({place("Thing", "T1", 1, at(100.0f)), place("Plain", "P", 2, at(100.0f)), place("Thing", "T2", 3, at(100.0f))});
  update({});
  TestThing* t1 = find("T1");
  TestThing* t2 = find("T2");
  kGameObject* plain = manager.getGameObject(kToken("P"));
  ASSERT_NE(plain, nullptr);
  ASSERT_EQ(dynamic_cast<TestThing*>(plain), nullptr);
  std::vector<std::string> seen;
  auto seeing = [&](const char* who) {
    return [&seen, plain, who](TestThing&) {
      const kVectorF3 entry = plain->getProximityObject()->getPosition();
      seen.push_back(std::string(who) + (entry == plain->getPosition() ? " new" : " old"));
    };
  };
  t1->onFinalise = seeing("T1");
  t2->onFinalise = seeing("T2");
  struct {
    std::vector<const char*> flags;
    std::vector<std::string> seen;
  } cases[] = {
      {{"T1", "P", "T2"}, {"T2 old", "T1 new"}},
      {{"P", "T1", "T2"}, {"T2 old", "T1 old"}},
      {{"T1", "T2", "P"}, {"T2 new", "T1 new"}},
      {{"P", "T1", "T2", "P"}, {"T2 new", "T1 new"}},
      {{"P", "T1", "P", "T2"}, {"T2 old", "T1 new"}},
  };
  float x = 0.0f;
  for (const auto& c : cases) {
    x += 1.0f;
    for (const char* name : c.flags) {
      if (std::string(name) == "P") {
        plain->setPosition(kVectorF3(x, 0.0f, 0.0f));
      } else {
        find(name)->requestMove(find(name)->getPosition());
      }
    }
    seen.clear();
    manager.updatePositions();
    EXPECT_EQ(seen, c.seen) << c.flags.size() << " flags ending " << c.flags.back();
    EXPECT_EQ(plain->getProximityObject()->getPosition(), kVectorF3(x, 0.0f, 0.0f));
    EXPECT_FALSE(plain->isTeleportPending());
    EXPECT_EQ(plain->getFinalizeStamp(), manager.getFinalizePass());
    EXPECT_TRUE(manager.getDirtyList().isEmpty());
  }
}

// Objects flagged over and over between passes, more of them than the list first holds, are
// each finalised once, newest flag first; an object that leaves while queued is not.
TEST_F(ObjectManager, ObjectsFlaggedOverAndOverFinaliseOnceNewestFlagFirst) {
  constexpr int kObjects = 150;
  std::vector<kGameObjectRecord*> placed;
  std::vector<std::string> names;
  for (int i = 0; i < kObjects; ++i) names.push_back("O" + std::to_string(i));
  for (int i = 0; i < kObjects; ++i) placed.push_back(place("Thing", names[i].c_str(), i + 1, at(100.0f)));
  load(placed);
  update({});
  std::vector<TestThing*> objects;
  for (const std::string& name : names) {
    objects.push_back(find(name.c_str()));
    objects.back()->log = &log;
  }
  u32 seed = 12345u;
  auto next = [&seed](u32 below) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % below);
  };
  for (int round = 0; round < 4; ++round) {
    // Early rounds flag a few objects many times (blanked places squeezed out), later ones
    // most of them (the array grows).
    const int span = round < 2 ? 12 : kObjects;
    std::vector<int> lastFlag(kObjects, -1);
    for (int step = 0; step < 600; ++step) {
      const int i = next(span);
      objects[i]->requestMove(objects[i]->getPosition());
      lastFlag[i] = step;
    }
    // One queued object leaves before the pass, and comes back after it.
    const int leaving = next(span);
    manager.deregisterGameObject(*objects[leaving]);
    lastFlag[leaving] = -1;
    std::vector<std::pair<int, int>> byFlag;
    for (int i = 0; i < kObjects; ++i)
      if (lastFlag[i] >= 0) byFlag.push_back({lastFlag[i], i});
    std::sort(byFlag.rbegin(), byFlag.rend());
    std::vector<std::string> want;
    for (const auto& [step, i] : byFlag) want.push_back("final " + names[i]);
    log.clear();
    manager.updatePositions();
    EXPECT_EQ(log, want) << "round " << round;
    EXPECT_TRUE(manager.getDirtyList().isEmpty()) << "round " << round;
    EXPECT_FALSE(objects[leaving]->m_tDirtyList.isLinked()) << "round " << round;
    manager.registerGameObject(*objects[leaving]);
  }
}

class RecordingSystem : public kiGameObjectSystem {
 public:
  explicit RecordingSystem(kObjectMask interest) : m_interest(interest) {}
  void tick(float) override { ++ticks; }
  void onGameObjectCreate(kGameObject& object) override { created.push_back(object.getName().str()); }
  void onGameObjectDestroy(kGameObject& object) override { destroyed.push_back(object.getName().str()); }
  kObjectMask getObjectsOfInterest() const override { return m_interest; }

  int ticks = 0;
  std::vector<std::string> created;
  std::vector<std::string> destroyed;

 private:
  kObjectMask m_interest;
};

TEST_F(ObjectManager, ObjectSystemsHearOfTheObjectsThatInterestThem) {
  RecordingSystem walls(kObjectMask::getMaskFromToken(kToken("Wall")));
  RecordingSystem nothing{kObjectMask()};
  manager.registerGameObjectSystem(walls);
  manager.registerGameObjectSystem(walls);
  manager.registerGameObjectSystem(nothing);
  EXPECT_EQ(manager.getObjectSystems().getCount(), 2);
  load({place("Thing", "A", 1)});
  EXPECT_EQ(walls.created, std::vector<std::string>{"A"});
  update({});
  EXPECT_EQ(walls.ticks, 1);
  EXPECT_EQ(nothing.ticks, 1);
  manager.destroyGameObject(*find("A"));
  update({});
  EXPECT_EQ(walls.destroyed, std::vector<std::string>{"A"});
  EXPECT_TRUE(nothing.created.empty());
  EXPECT_TRUE(nothing.destroyed.empty());
}

TEST_F(ObjectManager, ScriptedSequenceModeTellsTheActiveObjects) {
  load({place("Thing", "A", 1), place("Thing", "Far", 2, at(100.0f))});
  find("A")->log = &log;
  find("Far")->log = &log;
  update({kVectorF3(0.0f, 0.0f, 0.0f)});
  log.clear();
  manager.enterScriptedSequenceMode();
  manager.leaveScriptedSequenceMode();
  EXPECT_EQ(log, (std::vector<std::string>{"sequence start A", "sequence end A"}));
  EXPECT_EQ(level.levelMessages,
            (std::vector<std::string>{"event_scriptedSequenceStart", "event_scriptedSequenceEnd"}));
  EXPECT_FALSE(manager.areListsLocked());
}

TEST_F(ObjectManager, LevelProgressionSavesResetsAndDestroys) {
  owner.add("Resetter", "inherits Thing;\noverride bool resetInitialTransformOnLevelProgressionBackTrack = true;\n");
  owner.add("Doomed",
            "inherits Thing;\noverride bool resetInitialTransformOnLevelProgressionBackTrack = true;\n"
            "override bool destroyGameObjectOnLevelProgressionBackTrack = true;\n");
  load({place("Resetter", "R", 1, at(1.0f)), place("Doomed", "D", 2, at(2.0f)), place("Thing", "T", 3, at(3.0f))});
  update({});
  TestThing* r = find("R");
  TestThing* d = find("D");
  TestThing* t = find("T");
  r->setPosition(kVectorF3(10.0f, 0.0f, 0.0f));
  manager.onLevelProgressionAdvancement();
  EXPECT_EQ(r->getSavedTransform().getTranslate(), kVectorF3(10.0f, 0.0f, 0.0f));
  r->setPosition(kVectorF3(20.0f, 0.0f, 0.0f));
  d->setPosition(kVectorF3(20.0f, 0.0f, 0.0f));
  t->setPosition(kVectorF3(20.0f, 0.0f, 0.0f));
  manager.onLevelProgressionBacktrack();
  EXPECT_EQ(r->getPosition(), kVectorF3(10.0f, 0.0f, 0.0f));
  EXPECT_TRUE(r->isTeleportPending());
  EXPECT_TRUE(d->isDestroyed());
  EXPECT_EQ(d->getPosition(), kVectorF3(20.0f, 0.0f, 0.0f));
  EXPECT_EQ(t->getPosition(), kVectorF3(20.0f, 0.0f, 0.0f));
  EXPECT_EQ(t->backTracks, 1);
}

TEST_F(ObjectManager, PrimeActivatesWithoutTicking) {
  load({place("Thing", "A", 1)});
  ktArray<kVectorF3> players;
  players.add(kVectorF3(0.0f, 0.0f, 0.0f));
  manager.prime(players);
  TestThing* a = find("A");
  EXPECT_TRUE(a->isActive());
  EXPECT_TRUE(inList(manager.getUpdateGroup(1), a));
  EXPECT_EQ(a->ticks, 0);
  EXPECT_EQ(manager.getFinalizePass(), 1);
}

}  // namespace
