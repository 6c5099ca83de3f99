// Components tick only their active instances, those ticked only while fading only then,
// and never an instance after its deletion.
#include "engine/core/WorldSystem/kWorldComponent.h"

#include <gtest/gtest.h>

#include "tests/engine/core/WorldSystem/WorldTestSupport.h"

using namespace worldtest;

namespace {

class Components : public ::testing::Test {
 protected:
  void SetUp() override { registerClasses(); }
  tInstance* placed(const char* name, u32 properties, bool activate) {
    tInstance* i = new (kMemorySystem::getDefaultHeap()) tInstance(*w.element, name, kTransform(), 1.0f, properties);
    if (activate) i->submitActivationTransaction();
    w.db().flush();
    takeLog();
    return i;
  }
  std::string tick() {
    EXPECT_FALSE(w.component->tick(0.1f));
    std::string ticks;
    for (const std::string& line : log())
      if (line.rfind("tick ", 0) == 0) ticks += (ticks.empty() ? "" : " ") + line.substr(5);
    log().clear();
    return ticks;
  }
  tWorld w;
};

TEST_F(Components, OnlyActiveInstancesTick) {
  EXPECT_EQ(tick(), "");  // nothing of its kind: nothing ticks
  tInstance* a = placed("a", 0u, true);
  placed("b", 0u, false);
  tInstance* c = placed("c", 0u, true);
  EXPECT_EQ(tick(), "c a");
  c->changeFlag(kInstance::eFlagFading, true);  // moves to the head again
  a->changeFlag(kInstance::eFlagFading, true);
  EXPECT_EQ(tick(), "a c");
  a->submitDeactivationTransaction();
  w.db().flush();
  EXPECT_EQ(tick(), "c");
  // The world ticks its components before it flushes.
  w.world->tick(0.1f);
  EXPECT_EQ(c->m_ticks, 4);
}

TEST_F(Components, TickedWhileFadingOnlyWhileTheFlagIsSet) {
  tInstance* f = placed("f", kInstance::ePropertyTickedWhileFading, true);
  EXPECT_TRUE(f->isActive());
  EXPECT_EQ(tick(), "");
  f->changeFlag(kInstance::eFlagFading, true);
  EXPECT_EQ(tick(), "f");
  f->changeFlag(kInstance::eFlagFading, false);
  EXPECT_EQ(tick(), "");
}

TEST_F(Components, AnInstanceRemovedWhileListedButInactiveIsNeverTickedAgain) {
  // A fading flag changed while inactive lists the instance; its removal must unlist it.
  tInstance* i = placed("i", 0u, false);
  i->changeFlag(kInstance::eFlagFading, true);
  EXPECT_EQ(tick(), "i");
  const int deleted = tInstance::s_deleted;
  i->submitDestroyTransaction();
  w.db().flush();
  EXPECT_EQ(tInstance::s_deleted, deleted + 1);
  EXPECT_TRUE(w.component->getTickedInstances().isEmpty());
  EXPECT_EQ(tick(), "");
}

TEST_F(Components, WorldsAskSystemsForComponents) {
  EXPECT_EQ(w.world->getComponents().getCount(), 1);
  EXPECT_EQ(w.component->getWorld(), w.world);
  EXPECT_EQ(w.component->getParentSystem(), &tSystem::get());
  // A system that gives worlds no component adds nothing.
  struct tNoComponents : kABCWorldableSystem {
    kToken getName() const override { return kToken("tNoComponents"); }
  } none;
  w.world->registerWorldableSystem(none);
  EXPECT_EQ(w.world->getComponents().getCount(), 1);
  EXPECT_EQ(w.world->getComponentOf(none), nullptr);
}

}  // namespace
