#include "engine/framework/GameObjectSystem/kMinaret.h"

#include "engine/framework/GameObjectSystem/kEventFuncCallback.h"
#include "engine/framework/GameObjectSystem/kEventScriptCallback.h"
#include "engine/framework/GameObjectSystem/kReferenceManager.h"
#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"

using namespace objtest;

namespace {

// A broadcaster B and listeners L1 and L2, loaded and active.
class Broadcasts : public ObjectFixture {
 protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    load({place("Thing", "B", 1), place("Thing", "L1", 2), place("Thing", "L2", 3)});
    update({kVectorF3(0.0f, 0.0f, 0.0f)});
    b = find("B");
    l1 = find("L1");
    l2 = find("L2");
  }
  void listen(TestThing& listener, const char* event, const kMessageVariantArray& filter, bool persistent) {
    b->registerEventCallback(kEventFuncCallback(ktMessageFunc(listener, &TestThing::heardAnything)), listener,
                             kToken(event), filter, persistent);
  }
  // Arguments as the game's broadcasters send them: the sender first.
  kMessageVariantArray fromB(const kToken& message, s32 value) {
    kMessageVariantArray args(static_cast<kGameObject*>(b), message, value);
    return args;
  }

  TestThing* b = nullptr;
  TestThing* l1 = nullptr;
  TestThing* l2 = nullptr;
};

TEST_F(Broadcasts, TheNewestRegistrationFiresFirst) {
  l1->registerMessage(kToken("onPing"), ktMessageFunc(*l1, &TestThing::heardAnything));
  l2->registerMessage(kToken("onPing"), ktMessageFunc(*l2, &TestThing::heardAnything));
  l1->log = l2->log = &log;
  l1->registerMessage(kToken("onPing"), ktMessageFunc(*l1, &TestThing::tick));
  b->registerEventCallback(kEventScriptCallback(kToken("onPing")), *l1, kToken("ping"), kMessageVariantArray(), true);
  b->registerEventCallback(kEventScriptCallback(kToken("onPing")), *l2, kToken("ping"), kMessageVariantArray(), true);
  l2->registerMessage(kToken("onPing"), ktMessageFunc(*l2, &TestThing::tick));
  log.clear();
  b->broadcastMessage(kToken("ping"), kMessageVariantArray(1.0f));
  EXPECT_EQ(log, (std::vector<std::string>{"tick L2", "tick L1"}));
  EXPECT_EQ(l1->heardCount, 1);
  EXPECT_EQ(l2->heardCount, 1);
  // A broadcast does not reach the broadcaster's own handlers.
  b->registerMessage(kToken("ping"), ktMessageFunc(*b, &TestThing::heardAnything));
  b->broadcastMessage(kToken("ping"), kMessageVariantArray());
  EXPECT_EQ(b->heardCount, 0);
  EXPECT_EQ(l1->heardCount, 2);
}

TEST_F(Broadcasts, FiltersSkipTheSenderAndIgnoreExtraArguments) {
  const kMessageVariantArray filter(kToken("message"), static_cast<s32>(3));
  listen(*l1, "said", filter, true);
  const struct {
    const char* what;
    kMessageVariantArray args;
    bool heard;
  } cases[] = {
      {"extra argument", kMessageVariantArray(static_cast<kGameObject*>(b), kToken("message"), static_cast<s32>(3),
                                              static_cast<s32>(5)),
       true},
      {"missing second value", kMessageVariantArray(static_cast<kGameObject*>(b), kToken("message")), true},
      {"other text", kMessageVariantArray(static_cast<kGameObject*>(b), kToken("other"), static_cast<s32>(3)), false},
      {"other number", kMessageVariantArray(static_cast<kGameObject*>(b), kToken("message"), static_cast<s32>(4)),
       false},
      {"other kind", kMessageVariantArray(static_cast<kGameObject*>(b), kToken("message"), 3.0f), false},
      {"sender only", kMessageVariantArray(static_cast<kGameObject*>(b)), true},
  };
  for (const auto& c : cases) {
    const int before = l1->heardCount;
    b->broadcastMessage(kToken("said"), c.args);
    EXPECT_EQ(l1->heardCount - before, c.heard ? 1 : 0) << c.what;
  }
  // An empty value matches nothing.
  kMessageVariantArray withEmpty(static_cast<kGameObject*>(b));
  withEmpty.add(kMessageVariant());
  const int heardBefore = l1->heardCount;
  b->broadcastMessage(kToken("said"), withEmpty);
  EXPECT_EQ(l1->heardCount, heardBefore);
  // Another event name is not heard.
  const int before = l1->heardCount;
  b->broadcastMessage(kToken("shouted"), fromB(kToken("message"), 3));
  EXPECT_EQ(l1->heardCount, before);
}

TEST_F(Broadcasts, OneShotCallbacksGoOnceTheyFire) {
  listen(*l1, "said", kMessageVariantArray(kToken("yes")), false);
  b->broadcastMessage(kToken("said"), fromB(kToken("no"), 0));
  EXPECT_EQ(l1->heardCount, 0);
  EXPECT_EQ(b->getMinaret()->getListenerCount(), 1);  // a filter that did not match keeps it
  b->broadcastMessage(kToken("said"), fromB(kToken("yes"), 0));
  EXPECT_EQ(l1->heardCount, 1);
  EXPECT_EQ(b->getMinaret()->getListenerCount(), 0);
  EXPECT_FALSE(b->shouldBroadcast());
  EXPECT_EQ(manager.getReferenceManager()->findReferents(*l1), nullptr);
  b->broadcastMessage(kToken("said"), fromB(kToken("yes"), 0));
  EXPECT_EQ(l1->heardCount, 1);
}

TEST_F(Broadcasts, AListenerKeepsItsReferentWhileAnyEntryRemains) {
  listen(*l1, "a", kMessageVariantArray(), false);
  listen(*l1, "b", kMessageVariantArray(), true);
  b->broadcastMessage(kToken("a"), kMessageVariantArray());
  ASSERT_NE(manager.getReferenceManager()->findReferents(*l1), nullptr);
  // The listener dies: its remaining entry goes with it.
  manager.destroyGameObject(*l1);
  update({kVectorF3(0.0f, 0.0f, 0.0f)});
  EXPECT_EQ(b->getMinaret()->getListenerCount(), 0);
  b->broadcastMessage(kToken("b"), kMessageVariantArray());
}

TEST_F(Broadcasts, ADeadBroadcasterLeavesNoReferents) {
  listen(*l1, "a", kMessageVariantArray(), true);
  listen(*l2, "a", kMessageVariantArray(), true);
  ASSERT_NE(manager.getReferenceManager()->findReferents(*l2), nullptr);
  manager.destroyGameObject(*b);
  update({kVectorF3(0.0f, 0.0f, 0.0f)});
  EXPECT_EQ(manager.getReferenceManager()->findReferents(*l1), nullptr);
  EXPECT_EQ(manager.getReferenceManager()->findReferents(*l2), nullptr);
  EXPECT_EQ(manager.getReferenceManager()->getObjectCount(), 0);
}

TEST_F(Broadcasts, CallbacksMayChangeTheBroadcasterWhileItWalks) {
  // L1 re-broadcasts the one-shot event, registers another callback and drops L2's entries.
  listen(*l2, "go", kMessageVariantArray(), false);
  int calls = 0;
  l1->registerMessage(kToken("onGo"), ktMessageFunc(*l1, &TestThing::heardAnything));
  l1->onTick = [&](TestThing&) {
    ++calls;
    b->broadcastMessage(kToken("go"), kMessageVariantArray());
    listen(*l2, "go", kMessageVariantArray(), true);
    b->getMinaret()->detachReference(*l2);
  };
  l1->registerMessage(kToken("onGo"), ktMessageFunc(*l1, &TestThing::poke));
  b->registerEventCallback(kEventScriptCallback(kToken("onGo")), *l1, kToken("go"), kMessageVariantArray(), false);
  b->broadcastMessage(kToken("go"), kMessageVariantArray());
  // L1's one-shot fired once; the nested broadcast reached L2's one-shot, whose entry the
  // outer walk then skipped.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(l1->heardCount, 1);
  EXPECT_EQ(l2->heardCount, 1);
  EXPECT_EQ(b->getMinaret()->getListenerCount(), 0);
}

TEST_F(Broadcasts, FunctionCallbacksAnswerWhetherTheHandlerRan) {
  kEventFuncCallback longs(ktMessageFunc(*l1, &TestThing::heardLongs));
  EXPECT_TRUE(longs.call(*l2, kMessageVariantArray(static_cast<s32>(1), static_cast<s32>(2))));
  EXPECT_FALSE(longs.call(*l2, kMessageVariantArray(static_cast<s32>(1))));
  EXPECT_EQ(l1->heardValues, (std::vector<s32>{1, 2}));
  kiEventCallback* copy = longs.clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->call(*l2, kMessageVariantArray(static_cast<s32>(3), static_cast<s32>(4))));
  delete copy;
  kEventScriptCallback named(kToken("unknown"));
  EXPECT_FALSE(named.call(*l1, kMessageVariantArray()));
}

class Referent : public kiGameObjectReferent {
 public:
  void detachReference(kGameObject& object) override { told.push_back(&object); }
  std::vector<kGameObject*> told;
};

TEST_F(Broadcasts, TheReferenceManagerTellsEachReferentOnce) {
  kReferenceManager references;
  Referent first;
  Referent second;
  references.addReference(*l1, first);
  references.addReference(*l1, first);
  ASSERT_EQ(references.findReferents(*l1)->getCount(), 1);
  references.removeReference(*l1, first);
  EXPECT_EQ(references.findReferents(*l1), nullptr);
  references.removeReference(*l1, first);  // nothing to remove
  references.removeGameObject(*l2);        // no record

  references.addReference(*l1, first);
  references.addReference(*l1, second);
  references.removeGameObject(*l1);
  EXPECT_EQ(first.told, std::vector<kGameObject*>{l1});
  EXPECT_EQ(second.told, std::vector<kGameObject*>{l1});
  EXPECT_EQ(references.getObjectCount(), 0);
}

// A referent that changes the object's record while it is told of the object going.
class RecordingReferent : public kiGameObjectReferent {
 public:
  void detachReference(kGameObject& object) override {
    told.push_back(&object);
    if (manager == nullptr) return;
    if (drop != nullptr) manager->removeReference(object, *drop);
    manager->addReference(object, *this);
  }
  kReferenceManager* manager = nullptr;
  kiGameObjectReferent* drop = nullptr;
  std::vector<kGameObject*> told;
};

TEST_F(Broadcasts, ManyReferentsOfOneObjectAreKeptInOrderAndToldOnce) {
  // More referents than a record holds in place, so its list moves to the heap as it grows.
  kReferenceManager references;
  std::vector<Referent> plain(5);
  for (Referent& r : plain) references.addReference(*l1, r);
  for (Referent& r : plain) references.addReference(*l1, r);
  ASSERT_EQ(references.findReferents(*l1)->getCount(), 5);
  references.removeReference(*l1, plain[1]);
  references.removeReference(*l1, plain[3]);
  const kReferenceManager::tReferents* left = references.findReferents(*l1);
  ASSERT_EQ(left->getCount(), 3);
  EXPECT_EQ((*left)[0], &plain[0]);
  EXPECT_EQ((*left)[1], &plain[2]);
  EXPECT_EQ((*left)[2], &plain[4]);

  // The one told first drops a later one and takes a new reference: the later one is still
  // told (the record was taken out first), and only the new reference stays.
  RecordingReferent changer;
  changer.manager = &references;
  changer.drop = &plain[2];
  for (int i : {0, 2, 4}) references.removeReference(*l1, plain[static_cast<size_t>(i)]);
  EXPECT_EQ(references.findReferents(*l1), nullptr);
  references.addReference(*l1, changer);
  for (int i : {0, 2, 4}) references.addReference(*l1, plain[static_cast<size_t>(i)]);
  references.removeGameObject(*l1);
  EXPECT_EQ(changer.told, std::vector<kGameObject*>{l1});
  for (int i : {0, 2, 4}) EXPECT_EQ(plain[static_cast<size_t>(i)].told, std::vector<kGameObject*>{l1});
  for (int i : {1, 3}) EXPECT_TRUE(plain[static_cast<size_t>(i)].told.empty());
  ASSERT_NE(references.findReferents(*l1), nullptr);
  ASSERT_EQ(references.findReferents(*l1)->getCount(), 1);
  EXPECT_EQ((*references.findReferents(*l1))[0], &changer);
  references.removeReference(*l1, changer);
  EXPECT_EQ(references.getObjectCount(), 0);
}

}  // namespace
