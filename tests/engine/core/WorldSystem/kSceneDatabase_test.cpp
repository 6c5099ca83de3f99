// What each kind of transaction delivers to the views, and in which order; activations
// that wait for assets, are abandoned, or fail; elements' load state machine and preloads.
#include "engine/core/WorldSystem/kSceneDatabase.h"

#include <gtest/gtest.h>

#include "tests/engine/core/WorldSystem/WorldTestSupport.h"

using namespace worldtest;

namespace {

class SceneDatabase : public ::testing::Test {
 protected:
  void SetUp() override { registerClasses(); }
  tWorld w;
  tInstance* make(const char* name, u32 properties = 0u) {
    return new (kMemorySystem::getDefaultHeap()) tInstance(*w.element, name, kTransform(), 1.0f, properties);
  }
  // An instance inserted and committed, the log emptied.
  tInstance* placed(const char* name, u32 properties = 0u) {
    tInstance* i = make(name, properties);
    w.db().flush();
    takeLog();
    return i;
  }
};

struct tSubmitCase {
  const char* what;
  void (*submit)(tInstance&);
  const char* expected;
};

TEST_F(SceneDatabase, EachKindOfChangeIsDeliveredOnceAtTheFlush) {
  const tSubmitCase cases[] = {
      {"two transforms: the last one counts",
       [](tInstance& i) {
         i.submitTransformTransaction(at(1));
         i.submitTransformTransaction(at(2));
       },
       "transform i, view A i 0x2"},
      {"radius", [](tInstance& i) { i.submitRadiusTransaction(3.0f); }, "view A i 0x4"},
      {"one property set and one cleared in a frame",
       [](tInstance& i) {
         i.submitPropertyChangeTransaction(0x10u, true);
         i.submitPropertyChangeTransaction(0x02u, false);
       },
       "properties i 0x12, component properties i 0x12, view A i 0x8/0x12"},
      {"a property set and cleared again: nothing differs",
       [](tInstance& i) {
         i.submitPropertyChangeTransaction(0x10u, true);
         i.submitPropertyChangeTransaction(0x10u, false);
       },
       "properties i 0x0, component properties i 0x0, view A i 0x8"},
      {"transform and radius together", [](tInstance& i) {
         i.submitRadiusTransaction(2.0f);
         i.submitTransformTransaction(at(5));
       },
       "transform i, view A i 0x6"},
      {"activation then deactivation of an inactive instance",
       [](tInstance& i) {
         i.submitActivationTransaction();
         i.submitDeactivationTransaction();
       },
       ""},
  };
  for (const tSubmitCase& c : cases) {
    tInstance* i = placed("i", 0x02u);
    c.submit(*i);
    EXPECT_EQ(takeLog(), "") << c.what << ": nothing before the flush";
    w.db().flush();
    EXPECT_EQ(takeLog(), c.expected) << c.what;
    i->submitDestroyTransaction();
    w.db().flush();
    takeLog();
  }
}

TEST_F(SceneDatabase, CommittedValuesAndStaticInstances) {
  tInstance* i = placed("i", 0x02u);
  i->submitTransformTransaction(at(1));
  i->submitTransformTransaction(at(2, 0, 0, 2.0f));
  i->submitRadiusTransaction(3.0f);
  EXPECT_EQ(i->getPosition().x, 0.0f);  // nothing changes in place
  w.db().flush();
  EXPECT_EQ(i->getPosition().x, 2.0f);
  EXPECT_EQ(i->getBoundingRadius(), 6.0f);

  tInstance* s = placed("s", 0x400u);
  s->submitTransformTransaction(at(9));
  s->submitRadiusTransaction(9.0f);
  s->submitPropertyChangeTransaction(0x02u, true);
  s->submitActivationTransaction();
  w.db().flush();
  EXPECT_EQ(takeLog(),
            "asset load e, properties s 0x2, component properties s 0x2, view A s 0x8/0x2, activate s, "
            "component activation s, view A s 0x10");
  EXPECT_EQ(s->getPosition().x, 0.0f);
  EXPECT_EQ(s->getRadius(), 1.0f);
  EXPECT_TRUE(s->isActive());
}

TEST_F(SceneDatabase, ViewsAreToldInRegistrationOrder) {
  tRecordingView second("B");
  w.world->addView(second);
  make("i");
  w.db().flush();
  EXPECT_EQ(takeLog(), "view A i 0x1, view B i 0x1");
  w.world->removeView(second);
}

TEST_F(SceneDatabase, ActivationWithAssetsReadyInsertsAndActivatesInOneFlush) {
  tInstance* i = make("i");
  i->submitActivationTransaction();
  EXPECT_TRUE(i->getFlags().testFlag(kInstance::eFlagActivationRequested));
  w.db().flush();
  EXPECT_EQ(takeLog(), "asset load e, view A i 0x1, activate i, component activation i, view A i 0x10");
  EXPECT_TRUE(i->isActive());
  EXPECT_EQ(i->m_loads, 1);
  i->submitActivationTransaction();  // already active: nothing
  w.db().flush();
  EXPECT_EQ(takeLog(), "");
}

TEST_F(SceneDatabase, ActivationWaitsForElementAndInstanceAssets) {
  w.element->m_assetResult = kElement::eAssetsLoading;
  tInstance* i = placed("i");
  i->m_assetsReady = false;
  i->submitActivationTransaction();
  w.db().flush();
  EXPECT_EQ(takeLog(), "asset load e");
  EXPECT_EQ(w.db().getActivatingCount(), 1);
  EXPECT_EQ(w.db().getElementLoadingCount(), 1);
  EXPECT_TRUE(i->getFlags().testFlag(kInstance::eFlagActivating));

  w.element->m_assetResult = kElement::eAssetsLoaded;  // the element's assets arrive
  w.db().flush();
  EXPECT_EQ(takeLog(), "");
  EXPECT_EQ(w.db().getElementLoadingCount(), 0);
  i->m_assetsReady = true;  // then the instance's
  w.db().flush();
  EXPECT_EQ(takeLog(), "activate i, component activation i, view A i 0x10");
  EXPECT_EQ(w.db().getActivatingCount(), 0);
  EXPECT_FALSE(i->getFlags().testFlag(kInstance::eFlagActivating));

  i->submitDeactivationTransaction();
  w.db().flush();
  EXPECT_EQ(takeLog(), "deactivate i, asset unload e, component deactivation i, view A i 0x10");
  EXPECT_FALSE(i->isActive());
  EXPECT_EQ(i->m_unloads, 1);
}

TEST_F(SceneDatabase, DeactivationWhileActivatingAbandonsWithoutAMessage) {
  w.element->m_assetResult = kElement::eAssetsLoading;
  tInstance* i = placed("i");
  i->submitActivationTransaction();
  w.db().flush();
  takeLog();
  i->submitDeactivationTransaction();
  w.db().flush();
  w.element->m_assetResult = kElement::eAssetsLoaded;
  w.db().flush();
  EXPECT_EQ(takeLog(), "asset unload e");
  EXPECT_FALSE(i->isActive());
  EXPECT_EQ(i->m_unloads, 1);
  EXPECT_EQ(w.element->getAssetReferences(), 0);
  EXPECT_EQ(w.db().getElementLoadingCount(), 0);
  EXPECT_EQ(w.db().getActivatingCount(), 0);
}

TEST_F(SceneDatabase, ErrorsAbandonTheActivationAndKeepTheRequest) {
  for (bool elementError : {true, false}) {
    tWorld fresh;
    if (elementError) fresh.element->m_assetResult = kElement::eLoadError;
    tInstance* i = new (kMemorySystem::getDefaultHeap()) tInstance(*fresh.element, "i");
    i->m_assetsReady = false;
    i->m_error = !elementError;
    i->submitActivationTransaction();
    fresh.db().flush();
    fresh.db().flush();
    EXPECT_FALSE(i->isActive()) << elementError;
    EXPECT_TRUE(i->getFlags().testFlag(kInstance::eFlagActivationRequested));
    EXPECT_EQ(fresh.db().getActivatingCount(), 0);
    EXPECT_EQ(i->m_unloads, 1);
    EXPECT_EQ(takeLog().find("0x10"), std::string::npos);
  }
}

TEST_F(SceneDatabase, RemovalOfAnActiveInstanceDeactivatesThenDeletes) {
  tInstance* i = placed("i");
  i->submitActivationTransaction();
  w.db().flush();
  takeLog();
  const int deleted = tInstance::s_deleted;
  i->submitDestroyTransaction();
  w.db().flush();
  EXPECT_EQ(takeLog(), "deactivate i, asset unload e, component deactivation i, view A i 0x30");
  EXPECT_EQ(tInstance::s_deleted, deleted + 1);

  make("j")->submitDestroyTransaction();  // inserted and removed before one flush
  w.db().flush();
  EXPECT_EQ(takeLog(), "view A j 0x20");
}

TEST_F(SceneDatabase, SubmissionsDuringAFlushAreCommittedNoLaterThanTheNext) {
  tInstance* a = placed("a");
  tInstance* b = placed("b");
  // A view that moves b whenever a changes, and a hook that changes a's radius when it
  // moves: both are submitted while the flush runs.
  static tInstance* s_b;
  s_b = b;
  w.view.m_onTransaction = [](const kTransaction& t) {
    if (nameOf(t.getInstance()) == "a" && t.getChanged().testFlag(kTransaction::eTransform))
      s_b->submitTransformTransaction(at(7));
  };
  a->m_onTransform = [](tInstance& self) { self.submitRadiusTransaction(4.0f); };
  a->submitTransformTransaction(at(1));
  w.db().flush();
  w.db().flush();
  w.view.m_onTransaction = nullptr;
  a->m_onTransform = nullptr;
  const std::string log = takeLog();
  EXPECT_EQ(log, "transform a, view A a 0x2, transform b, view A b 0x2, view A a 0x4");
  EXPECT_EQ(a->getRadius(), 4.0f);
  EXPECT_EQ(b->getPosition().x, 7.0f);
}

TEST_F(SceneDatabase, AddViewTellsTheNewViewOfEveryInstance) {
  placed("a");
  placed("b");
  tInstance* c = placed("c", 0x02u);
  c->submitActivationTransaction();
  w.db().flush();
  takeLog();
  tRecordingView late("L");
  w.world->addView(late);
  EXPECT_EQ(takeLog(), "view L c 0x1F, view L b 0xF, view L a 0xF");
  w.world->removeView(late);

  ktArray<kInstance*> list;
  list.add(nullptr);
  w.db().getInstanceList(list);
  ASSERT_EQ(list.getCount(), 4);
  EXPECT_EQ(list[0], nullptr);  // old items stay first
}

TEST_F(SceneDatabase, PreloadsCountAndDestroyUnloadsOnce) {
  EXPECT_EQ(w.db().preloadElement(*w.element), 0u);
  EXPECT_EQ(w.db().preloadElement(*w.element), 1u);
  w.db().unPreloadElement(*w.element);
  EXPECT_EQ(w.element->m_assetUnloads, 0);
  EXPECT_EQ(w.element->getAssetReferences(), 1);
  w.element->destroy();
  EXPECT_EQ(w.element->m_assetUnloads, 1);
  EXPECT_EQ(takeLog(), "asset load e, component remove e, asset unload e");
  const int deleted = tElement::s_deleted;
  w.db().flush();
  EXPECT_EQ(tElement::s_deleted, deleted + 1);
  EXPECT_EQ(w.db().getElementList().getCount(), 0);
}

TEST_F(SceneDatabase, DestroyingAnElementWithInstancesOrAPendingLoadIsMadeSafe) {
  w.element->m_assetResult = kElement::eAssetsLoading;
  tInstance* i = placed("i");
  placed("j");
  i->submitActivationTransaction();
  w.db().flush();
  EXPECT_EQ(w.db().getElementLoadingCount(), 1);
  takeLog();
  const int deleted = tInstance::s_deleted;
  EXPECT_EQ(w.db().destroyElement(*w.element), 2);
  EXPECT_EQ(w.db().getElementLoadingCount(), 0);
  w.db().flush();
  // The instances go before their element; none is left pointing at it.
  EXPECT_EQ(tInstance::s_deleted, deleted + 2);
  ktArray<kInstance*> left;
  w.db().getInstanceList(left);
  EXPECT_EQ(left.getCount(), 0);
  w.element = nullptr;
}

// An instance whose owner already asked for its removal is not counted as left behind.
TEST_F(SceneDatabase, DestroyingAnElementAfterItsInstancesCountsNoneLeft) {
  tInstance* i = placed("i");
  placed("j");
  w.db().flush();
  i->submitDestroyTransaction();
  const int deleted = tInstance::s_deleted;
  EXPECT_EQ(w.db().destroyElement(*w.element), 1);
  w.db().flush();
  EXPECT_EQ(tInstance::s_deleted, deleted + 2);
  w.element = nullptr;
}

TEST_F(SceneDatabase, ElementLoadStateMachine) {
  tElement& e = *w.element;
  // Not loaded yet: the asset load is deferred and nothing is asked of the hooks.
  tElement& late = *new (kMemorySystem::getDefaultHeap()) tElement(*w.component, "late", false);
  late.startElementLoad();
  late.m_elementResult = 0u;
  late.loadAssets();
  late.loadAssets();
  EXPECT_EQ(late.getLoadState(), kElement::eElementLoading | kElement::eAssetsLoading | kElement::eAssetLoadDeferred);
  EXPECT_FALSE(late.unloadAssets());
  EXPECT_EQ(late.getAssetReferences(), 1);
  EXPECT_TRUE(late.unloadAssets());
  EXPECT_EQ(late.getLoadState(), kElement::eElementLoading);
  EXPECT_EQ(late.m_assetLoads + late.m_assetUnloads, 0);

  // Deferred, then the element arrives: the call that starts the load says false.
  late.loadAssets();
  late.m_elementResult = kElement::eElementLoaded;
  EXPECT_TRUE(late.isElementLoaded());
  EXPECT_FALSE(late.areAssetsLoaded());
  EXPECT_EQ(late.m_assetLoads, 1);
  EXPECT_TRUE(late.areAssetsLoaded());

  // An element in error only counts, and unloading it touches no hook.
  e.m_assetResult = kElement::eLoadError;
  e.loadAssets();
  EXPECT_FALSE(e.areAssetsLoaded());
  e.loadAssets();
  EXPECT_EQ(e.m_assetLoads, 1);
  EXPECT_TRUE(e.unloadAssets());
  EXPECT_TRUE(e.unloadAssets());
  EXPECT_EQ(e.m_assetUnloads, 0);
  EXPECT_TRUE(e.unloadAssets());  // unmatched: nothing to give back
}

TEST_F(SceneDatabase, ChangeFlagNotifiesOnlyOnAChange) {
  tInstance* i = placed("i");
  i->changeFlag(kInstance::eFlagFading, true);
  i->changeFlag(kInstance::eFlagFading, true);
  i->changeFlag(kInstance::eFlagFading | kInstance::eFlagLit, true);  // any bit set counts as set
  EXPECT_TRUE(i->getFlags().testFlag(kInstance::eFlagFading));
  EXPECT_FALSE(i->getFlags().testFlag(kInstance::eFlagLit));
  EXPECT_TRUE(i->getRegisteredForSaving());
}

}  // namespace
