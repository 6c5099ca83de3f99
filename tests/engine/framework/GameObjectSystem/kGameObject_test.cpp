#include "engine/framework/GameObjectSystem/kGameObject.h"

#include <cmath>

#include "engine/framework/GameObjectSystem/kEventFuncCallback.h"
#include "engine/framework/MessageSystem/kMessageComponent.h"
#include "engine/framework/ProximitySystem/kProximityObject.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"

using namespace objtest;

namespace {

class GameObject : public ObjectFixture {
 protected:
  // Loads the placed objects and runs one update with no players, so that moves are made
  // outside the group walk.
  void loadIdle(const std::vector<kGameObjectRecord*>& placed) {
    load(placed);
    update({});
  }
  kMessageVariantArray vectorArgs(const kVectorF3& v) { return kMessageVariantArray(v); }
};

kQuatF4 turnZ(float degrees) {
  const float half = degrees * 3.14159265f / 360.0f;
  return kQuatF4(0.0f, 0.0f, std::sin(half), std::cos(half));
}

TEST_F(GameObject, InitialiseFailsOnAMissingItem) {
  const char* items[] = {"string script = \"\";\n", "float activationRadius = 2.0;\n",
                         "bool ignoreAttachmentScale = false;\n"};
  const char* names[] = {"script", "activationRadius", "ignoreAttachmentScale"};
  const char* archetypeItems =
      "string typeName = \"TestThing\";\nstring[] prerequisites = {};\nstring[] objectMask = {};\n"
      "bool shouldPreloadAssets = false;\nbool clearEventListeningOnDeactivate = true;\n"
      "bool destroyGameObjectOnLevelProgressionBackTrack = false;\n"
      "bool resetInitialTransformOnLevelProgressionBackTrack = false;\n";
  for (int missing = 0; missing < 3; ++missing) {
    std::string text = archetypeItems;
    for (int i = 0; i < 3; ++i)
      if (i != missing) text += items[i];
    owner.add(std::string("Lacking") + names[missing], text);
  }
  start();
  for (int missing = 0; missing < 3; ++missing) {
    const std::string archetype = std::string("Lacking") + names[missing];
    kGameObjectRecord* record = place(archetype.c_str(), "X", missing);
    kString error;
    kGameObjectFactory::tArchetype* entry = manager.getFactory()->loadArchetype(kToken(archetype.c_str()), error);
    ASSERT_NE(entry, nullptr) << error.str();
    EXPECT_EQ(entry->archetype->instantiateGameObject(*record, error), nullptr);
    EXPECT_EQ(std::string(error.str()), std::string("Could not get item: ") + names[missing]);
  }
}

TEST_F(GameObject, TakesItsDataFromThePlacement) {
  kGameObjectRecord* record = place("Thing", "A", 4, at(1.0f, 2.0f, 3.0f));
  setInstanceValue(record, "activationRadius", kDDFVariant(25.0f));
  setInstanceValue(record, "ignoreAttachmentScale", kDDFVariant(true));
  load({record});
  TestThing* a = find("A");
  EXPECT_EQ(a->getName(), kToken("A"));
  EXPECT_EQ(a->getID(), 4);
  EXPECT_EQ(a->getActivationRadius(), 25.0f);
  EXPECT_TRUE(a->getIgnoreAttachmentScale());
  EXPECT_EQ(a->getSavedTransform().getTranslate(), kVectorF3(1.0f, 2.0f, 3.0f));
  ASSERT_NE(a->getProximityObject(), nullptr);
  EXPECT_EQ(a->getProximityObject()->getActivationRadiusSq(), 625.0f);
  EXPECT_FALSE(a->isActive());
  EXPECT_TRUE(a->isObjectType(kToken("Wall")));
  EXPECT_EQ(a->getScriptInstance(), nullptr);
  a->setActivationRadius(3.0f);
  EXPECT_EQ(a->getProximityObject()->getActivationRadiusSq(), 9.0f);
}

TEST_F(GameObject, TransformChangesAndTheirTeleportFlag) {
  loadIdle({place("Thing", "A", 1, at(1.0f, 1.0f, 1.0f))});
  TestThing* a = find("A");
  a->setScale(2.0f);
  manager.updatePositions();
  const kQuatF4 quarter = turnZ(90.0f);
  const struct {
    const char* what;
    std::function<void()> change;
    kVectorF3 translation;
    float scale;
    bool teleport;
  } cases[] = {
      {"requestMove", [&] { a->requestMove(kVectorF3(5.0f, 0.0f, 0.0f)); }, kVectorF3(5.0f, 0.0f, 0.0f), 2.0f, false},
      {"addImpulse", [&] { a->addImpulse(kVectorF3(0.0f, 1.0f, 0.0f)); }, kVectorF3(5.0f, 1.0f, 0.0f), 2.0f, false},
      {"addRotation", [&] { a->addRotation(quarter); }, kVectorF3(5.0f, 1.0f, 0.0f), 2.0f, false},
      {"setScale", [&] { a->setScale(3.0f); }, kVectorF3(5.0f, 1.0f, 0.0f), 3.0f, false},
      {"setPosition", [&] { a->setPosition(kVectorF3(0.0f, 0.0f, 7.0f)); }, kVectorF3(0.0f, 0.0f, 7.0f), 3.0f, true},
      {"setTransform", [&] { a->setTransform(at(9.0f)); }, kVectorF3(9.0f, 0.0f, 0.0f), 1.0f, true},
      {"flagTransformModified", [&] { a->flagTransformModified(true); }, kVectorF3(9.0f, 0.0f, 0.0f), 1.0f, true},
  };
  for (const auto& c : cases) {
    const int before = a->finalisations;
    c.change();
    EXPECT_EQ(manager.getDirtyList().getHead(), a) << c.what;
    EXPECT_EQ(a->isTeleportPending(), c.teleport) << c.what;
    EXPECT_EQ(a->getPosition(), c.translation) << c.what;
    EXPECT_EQ(a->getTransform().getScale(), c.scale) << c.what;
    manager.updatePositions();
    EXPECT_EQ(a->finalisations, before + 1) << c.what;
    EXPECT_FALSE(a->isTeleportPending()) << c.what;
  }
  a->setRotation(quarter);
  EXPECT_EQ(a->getRotation(), quarter);
  a->addRotation(quarter);
  const kQuatF4 half = turnZ(180.0f);
  EXPECT_NEAR(a->getRotation().z, half.z, 1e-6f);
  EXPECT_NEAR(a->getRotation().w, half.w, 1e-6f);
}

TEST_F(GameObject, MovesOfALaterGroupAreNotQueuedDuringAnEarlierOne) {
  load({place("Early", "E", 1), place("Late", "L", 2)});
  TestThing* e = find("E");
  TestThing* l = find("L");
  bool queued = true;
  e->onTick = [&](TestThing&) {
    l->requestMove(kVectorF3(1.0f, 0.0f, 0.0f));
    queued = l->m_tDirtyList.isLinked();
  };
  update({kVectorF3(0.0f, 0.0f, 0.0f)});
  EXPECT_FALSE(queued);
  EXPECT_EQ(l->getPosition(), kVectorF3(1.0f, 0.0f, 0.0f));
}

TEST_F(GameObject, TeleportsOrSweepsItsBody) {
  loadIdle({place("Thing", "A", 1)});
  TestThing* a = find("A");
  WallBody* body = static_cast<WallBody*>(a->createBody());
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(a->getBody(), body);
  body->wallX = 3.0f;

  a->setPosition(kVectorF3(10.0f, 0.0f, 0.0f));
  manager.updatePositions();
  EXPECT_EQ(body->sweeps, 0);
  EXPECT_EQ(body->getPosition(), kVectorF3(10.0f, 0.0f, 0.0f));
  EXPECT_EQ(a->getPosition(), kVectorF3(10.0f, 0.0f, 0.0f));

  a->requestMove(kVectorF3(0.0f, 0.0f, 0.0f));
  manager.updatePositions();
  EXPECT_EQ(body->sweeps, 1);
  EXPECT_EQ(a->getPosition(), kVectorF3(0.0f, 0.0f, 0.0f));

  // A blocked sweep (which may take several slide steps) leaves the object where the body
  // got to.
  a->requestMove(kVectorF3(8.0f, 2.0f, 0.0f));
  manager.updatePositions();
  EXPECT_GT(body->sweeps, 1);
  EXPECT_EQ(a->getPosition(), kVectorF3(3.0f, 2.0f, 0.0f));

  manager.destroyGameObject(*a);
  update({});
  EXPECT_EQ(level.bodiesReleased, 1);
}

TEST_F(GameObject, OnInitialiseIsBroadcastOnceToItsListeners) {
  load({place("Thing", "A", 1), place("Thing", "B", 2, at(100.0f))});
  TestThing* a = find("A");
  TestThing* b = find("B");
  EXPECT_FALSE(a->shouldBroadcast());
  a->registerEventCallback(kEventFuncCallback(ktMessageFunc(*b, &TestThing::heardObject)), *b, kToken("onInitialise"),
                           kMessageVariantArray(), true);
  EXPECT_TRUE(a->shouldBroadcast());
  update({kVectorF3(0.0f, 0.0f, 0.0f)});
  ASSERT_EQ(b->heardSenders.size(), 1u);
  EXPECT_EQ(b->heardSenders[0], a);
  update({kVectorF3(-50.0f, 0.0f, 0.0f)});
  EXPECT_FALSE(a->isActive());
  update({kVectorF3(0.0f, 0.0f, 0.0f)});
  EXPECT_TRUE(a->isActive());
  EXPECT_EQ(b->heardSenders.size(), 1u);
}

TEST_F(GameObject, NoOnInitialiseWithoutListenersNorBeforePostCreate) {
  kString error;
  kGameObjectRecord* first = place("Thing", "A", 1);
  kGameObjectRecord* second = place("Thing", "B", 2);
  start();
  manager.initialise2(first, records, error);
  manager.initialise2(second, records, error);
  TestThing* a = nullptr;
  TestThing* b = nullptr;
  for (kGameObject* o = manager.getInactiveList().getHead(); o != nullptr; o = o->m_tGameObjectList.m_pNext)
    (o->getName() == kToken("A") ? a : b) = static_cast<TestThing*>(o);
  ASSERT_TRUE(a != nullptr && b != nullptr);
  a->registerEventCallback(kEventFuncCallback(ktMessageFunc(*b, &TestThing::heardObject)), *b, kToken("onInitialise"),
                           kMessageVariantArray(), true);

  // Activated before its post-create step: loaded and told, but no notification.
  a->activate();
  EXPECT_EQ(a->activations, 1);
  EXPECT_TRUE(a->getArchetype()->isLoaded());
  EXPECT_TRUE(b->heardSenders.empty());
  a->deactivate();
  manager.initialise3(error);
  a->activate();
  EXPECT_EQ(b->heardSenders.size(), 1u);
  a->deactivate();

  // B had nobody to tell at its first activation; a listener added later hears nothing.
  b->activate();
  b->deactivate();
  b->registerEventCallback(kEventFuncCallback(ktMessageFunc(*a, &TestThing::heardObject)), *a, kToken("onInitialise"),
                           kMessageVariantArray(), true);
  b->activate();
  EXPECT_TRUE(a->heardSenders.empty());
  b->deactivate();
}

TEST_F(GameObject, DeactivationDropsItsMessageHandlers) {
  load({place("Thing", "A", 1)});
  TestThing* a = find("A");
  EXPECT_FALSE(a->processMessage(kToken("setPosition"), vectorArgs(kVectorF3(1.0f, 0.0f, 0.0f))));
  update({kVectorF3(0.0f, 0.0f, 0.0f)});
  ASSERT_NE(a->getMessageComponent(), nullptr);
  EXPECT_TRUE(a->processMessage(kToken("setPosition"), vectorArgs(kVectorF3(4.0f, 0.0f, 0.0f))));
  EXPECT_EQ(a->getPosition(), kVectorF3(4.0f, 0.0f, 0.0f));
  EXPECT_TRUE(a->isTeleportPending());
  EXPECT_FALSE(a->processMessage(kToken("setPosition"), kMessageVariantArray(1.0f)));
  a->registerMessage(kToken("custom"), ktMessageFunc(*a, &TestThing::heardAnything));
  EXPECT_TRUE(a->processMessage(kToken("custom"), kMessageVariantArray()));

  update({kVectorF3(100.0f, 0.0f, 0.0f)});
  EXPECT_EQ(a->getMessageComponent(), nullptr);
  EXPECT_FALSE(a->processMessage(kToken("custom"), kMessageVariantArray()));
  EXPECT_FALSE(a->processMessage(kToken("setPosition"), vectorArgs(kVectorF3(1.0f, 0.0f, 0.0f))));
  update({kVectorF3(0.0f, 0.0f, 0.0f)});
  EXPECT_TRUE(a->processMessage(kToken("setPosition"), vectorArgs(kVectorF3(2.0f, 0.0f, 0.0f))));
  EXPECT_FALSE(a->processMessage(kToken("custom"), kMessageVariantArray()));
  EXPECT_EQ(a->heardCount, 1);
}

class Deactivator : public TestThing {};

TEST_F(GameObject, AHandlerMayDropTheComponentItRunsFrom) {
  load({place("Thing", "A", 1)});
  TestThing* a = find("A");
  a->registerMessage(kToken("leave"), ktMessageFunc(*a, &TestThing::deactivate));
  a->registerMessage(kToken("leave"), ktMessageFunc(*a, &TestThing::heardAnything));
  EXPECT_TRUE(a->processMessage(kToken("leave"), kMessageVariantArray()));
  EXPECT_EQ(a->getMessageComponent(), nullptr);
  EXPECT_EQ(a->heardCount, 1);
}

TEST_F(GameObject, ListensForLevelEvents) {
  loadIdle({place("Thing", "A", 1)});
  TestThing* a = find("A");
  a->listenForEvent(kToken("alarm"), kiEventListener::eEventStatusEnd, ktMessageFunc(*a, &TestThing::heardLongs));
  a->listenForEvent(kToken(""), kiEventListener::eEventStatusStart, ktMessageFunc(*a, &TestThing::heardAnything));
  ASSERT_EQ(a->getEventListeners().getCount(), 1);
  level.events.startEvent(7, kToken("alarm"), kMessageVariantArray(kToken("loud")));
  level.events.startEvent(7, kToken("alarm"), kMessageVariantArray());
  EXPECT_TRUE(a->heardValues.empty());
  level.events.endEvent(7, kToken("alarm"));
  EXPECT_EQ(a->heardValues, (std::vector<s32>{7, 1}));
  EXPECT_EQ(a->heardCount, 0);

  a->clearEventListenerRegistrations();
  EXPECT_EQ(a->getEventListeners().getCount(), 0);
  level.events.endEvent(7, kToken("alarm"));
  EXPECT_EQ(a->heardValues.size(), 2u);

  a->listenForEvent(kToken("alarm"), kiEventListener::eEventStatusStart, ktMessageFunc(*a, &TestThing::heard));
  level.events.startEvent(3, kToken("alarm"), kMessageVariantArray(kToken("again")));
  // The handler sees (instigator, count, arguments...): a kToken handler does not fit.
  EXPECT_TRUE(a->heardNames.empty());
  a->listenForEvent(kToken("alarm"), kiEventListener::eEventStatusStart, ktMessageFunc(*a, &TestThing::heardLongs));
  level.events.startEvent(4, kToken("alarm"), kMessageVariantArray());
  // Each listenForEvent registers with the event manager again, so the object is told twice.
  EXPECT_EQ(a->heardValues, (std::vector<s32>{7, 1, 4, 2, 4, 2}));
}

TEST_F(GameObject, ListeningAgainWithTheSameHandlerAddsNothing) {
  loadIdle({place("Thing", "A", 1), place("Thing", "B", 2)});
  TestThing* a = find("A");
  TestThing* b = find("B");
  // As an object does at each of three activations: same handler, same event and change.
  for (int i = 0; i < 3; ++i) {
    a->listenForEvent(kToken("door"), kiEventListener::eEventStatusStart, ktMessageFunc(*a, &TestThing::heardAnything));
    a->listenForEvent(kToken("door"), kiEventListener::eEventStatusEnd, ktMessageFunc(*a, &TestThing::heardLongs));
  }
  // Another object's handler of the same function, or another event, is not the same.
  a->listenForEvent(kToken("door"), kiEventListener::eEventStatusStart, ktMessageFunc(*b, &TestThing::heardAnything));
  a->listenForEvent(kToken("gate"), kiEventListener::eEventStatusStart, ktMessageFunc(*a, &TestThing::heardAnything));
  ASSERT_EQ(a->getEventListeners().getCount(), 2);
  level.events.startEvent(5, kToken("door"), kMessageVariantArray());
  // Two registrations with the manager (the first handler and B's): each runs both handlers.
  EXPECT_EQ(a->heardCount, 2);
  EXPECT_EQ(b->heardCount, 2);
  level.events.endEvent(5, kToken("door"));
  EXPECT_EQ(a->heardValues, (std::vector<s32>{5, 0}));
  level.events.startEvent(6, kToken("gate"), kMessageVariantArray());
  EXPECT_EQ(a->heardCount, 3);
}

TEST_F(GameObject, EventListeningFollowsTheArchetypeOnDeactivation) {
  owner.add("Keeper", "inherits Thing;\noverride bool clearEventListeningOnDeactivate = false;\n");
  load({place("Thing", "A", 1), place("Keeper", "K", 2)});
  TestThing* a = find("A");
  TestThing* k = find("K");
  update({kVectorF3(0.0f, 0.0f, 0.0f)});
  for (TestThing* t : {a, k})
    t->listenForEvent(kToken("door"), kiEventListener::eEventStatusStart, ktMessageFunc(*t, &TestThing::heardAnything));
  update({kVectorF3(100.0f, 0.0f, 0.0f)});
  level.events.startEvent(1, kToken("door"), kMessageVariantArray());
  EXPECT_EQ(a->heardCount, 0);
  EXPECT_EQ(k->heardCount, 1);
}

TEST_F(GameObject, AnEventHandlerMayWithdrawTheListening) {
  loadIdle({place("Thing", "A", 1)});
  TestThing* a = find("A");
  a->listenForEvent(kToken("door"), kiEventListener::eEventStatusStart,
                    ktMessageFunc(*a, &TestThing::clearEventListenerRegistrations));
  a->listenForEvent(kToken("door"), kiEventListener::eEventStatusStart, ktMessageFunc(*a, &TestThing::heardAnything));
  level.events.startEvent(1, kToken("door"), kMessageVariantArray());
  EXPECT_EQ(a->heardCount, 1);
  level.events.startEvent(1, kToken("door"), kMessageVariantArray());
  EXPECT_EQ(a->heardCount, 1);
}

TEST_F(GameObject, OffersItsEventListenerByName) {
  loadIdle({place("Thing", "A", 1)});
  TestThing* a = find("A");
  kiEventListener* listener = a->getInterface<kiEventListener>("kiEventListener");
  EXPECT_EQ(listener, static_cast<kiEventListener*>(a));
  EXPECT_EQ(a->getThunk("kiConstraint"), -1);
  EXPECT_EQ(a->getInterface<kiEventListener>("nothing"), nullptr);
  EXPECT_STREQ(a->typeinfo().name, "kGameObject");
  EXPECT_STREQ(a->getScribeName(), "kGameObject");
}

}  // namespace
