// Viewer rings: the ring rule, reports as instances move through the rings of one and
// several viewers, passes under thin time slices, removals during a pass, the pond's
// refreshes, and the viewer records in both encodings.
#include "engine/core/WorldSystem/kPebbleTask.h"

#include <gtest/gtest.h>

#include "engine/core/Foundation/kTimer.h"
#include "engine/core/ScribeSystem/kScribeImp.h"
#include "engine/core/WorldSystem/kMainPebbleTask.h"
#include "engine/core/WorldSystem/kPond.h"
#include "engine/core/WorldSystem/kViewerSetup.h"
#include "platform/os/os.h"
#include "tests/engine/core/WorldSystem/WorldTestSupport.h"
#include "tests/support/ScribeInMemory.h"

using namespace worldtest;

namespace {

// Every read of the clock moves it on, so thin slices stop every stage often.
OSTime g_now = 0;
bool g_ticking = false;
OSTime readClock(void*) { return g_ticking ? g_now++ : g_now; }

// Logs its ring reports: "name old>new".
class tRinged : public kInstance {
 public:
  tRinged(kElement& element, const char* name, const kVectorF3& at, u32 properties = 0u)
      : kInstance(element, kTransform(at, kQuatF4(0, 0, 0, 1), 1.0f), 1.0f, properties), m_name(name) {}
  void ring(s32 oldRing, s32 newRing) override {
    log().push_back(m_name + " " + std::to_string(oldRing) + ">" + std::to_string(newRing));
  }
  std::string m_name;
};

// Every sphere test costs one time-base tick, so thin slices stop the walk often.
class tTimedTask : public kMainPebbleTask {
 public:
  using kMainPebbleTask::kMainPebbleTask;
  keOverlap intersects(const kSphere& sphere) const override {
    ++g_now;
    return kMainPebbleTask::intersects(sphere);
  }
};

kPebble pebble(const kVectorF3& at, std::initializer_list<float> radii) {
  kPebble p;
  p.setPosition(at);
  for (float r : radii) p.addRing(r);
  return p;
}

kViewerSetup setupOf(std::initializer_list<kPebble> pebbles) {
  ktArray<kPebble> list;
  for (const kPebble& p : pebbles) list.add(p);
  kViewerSetup setup;
  setup.setPebbles(list);
  return setup;
}

class PebbleRings : public ::testing::Test {
 protected:
  void SetUp() override {
    registerClasses();
    registerFactory_kPebble();
    registerFactory_kViewerSetup();
    g_now = 0;
    OSHostSetClock(&readClock, nullptr);
    kTimer::initialise();
    w.world->addView(pond);
    task.setViewers(setupOf({pebble(kVectorF3(0, 0, 0), {10, 50, 100})}));
    pond.registerPebbleTask(task);
    task.setupStages();
    task.resetTask();
  }
  void TearDown() override {
    task.stopTask();
    w.world->getSphereView().getRoot().clear();
    w.world->removeView(pond);
    OSHostSetClock(nullptr, nullptr);
    kTimer::initialise();
  }
  tRinged* place(const char* name, float x, u32 properties = 0u) {
    tRinged* i = new (kMemorySystem::getDefaultHeap()) tRinged(*w.element, name, kVectorF3(x, 0, 0), properties);
    w.db().flush();
    return i;
  }
  // Files the instance in a node of its own below the root, where the passes find it.
  tRinged* filed(const char* name, float x) {
    tRinged* i = place(name, x);
    kSphereTreeNode* node = kSphereTreeNode::allocNode();
    node->setSphere(kSphere(kVectorF3(x, 0, 0), 1));
    w.world->getSphereView().getRoot().addChild(*node);
    node->insertInstance(*i);
    return i;
  }
  void moveTo(kInstance& i, float x) {
    i.submitTransformTransaction(kTransform(kVectorF3(x, 0, 0), kQuatF4(0, 0, 0, 1), 1.0f));
    w.db().flush();
  }
  // One whole pass in slices of the given size; returns how many slices it took.
  int pass(u64 slice = 1u << 20) {
    g_ticking = true;
    int slices = 0;
    s32 result = kManagedTask::eTaskTimeUp;
    while (result != kManagedTask::eTaskComplete && slices < 10000) {
      task.primeTimer(slice << 10);
      result = task.performTask();
      ++slices;
    }
    g_ticking = false;
    task.resetTask();
    return slices;
  }
  std::string reports() {
    std::string text;
    for (const std::string& line : log())
      if (line.find('>') != std::string::npos) text += (text.empty() ? "" : ", ") + line;
    log().clear();
    return text;
  }

  tWorld w;
  kPond pond;
  tTimedTask task{*w.world};
};

TEST_F(PebbleRings, TheRingIsTheInnermostBandEveryOuterRingReaches) {
  const struct {
    float x;
    s32 ring;
  } cases[] = {{5, 0}, {40, 1}, {60, 2}, {101, 2}, {101.5f, -1}, {-11, 0}, {-12, 1}, {0, 0}};
  tRinged* i = place("i", 0);
  for (const auto& c : cases) {
    moveTo(*i, c.x);
    EXPECT_EQ(task.updateInstanceRing(*i), c.ring) << c.x;
  }
}

TEST_F(PebbleRings, InstancesReportEachRingTheyMoveThroughAndLeaveTheMapAfterTheLast) {
  // A moving instance leaves the unfinalized tree: the removal stage follows it.
  tRinged* i = place("i", 5);
  pond.update();
  pass();  // the entry is as new as this pass
  EXPECT_EQ(reports(), "i -1>0");
  for (float x : {40.0f, 60.0f, 200.0f}) {
    moveTo(*i, x);
    pass();
  }
  EXPECT_EQ(reports(), "i 0>1, i 1>2, i 2>-1");
  EXPECT_EQ(task.getTrackedCount(), 0);
  // An unchanged ring is examined again every pass without a report.
  moveTo(*i, 60);
  pond.refreshInstance(*i);
  pass();
  pass();
  EXPECT_EQ(reports(), "i -1>2");
  EXPECT_EQ(task.getTrackedCount(), 1);
}

TEST_F(PebbleRings, ThinSlicesGiveTheSameRingsAsWholePasses) {
  std::vector<tRinged*> all;
  for (int k = 0; k < 40; ++k) all.push_back(filed(("i" + std::to_string(k)).c_str(), -120.0f + 6.0f * k));
  float viewer = 0.0f;
  for (u64 slice : {4u, 9u, 1000000u}) {
    const int slices = pass(slice);
    ASSERT_LT(slices, 10000);
    if (slice == 4u) {
      EXPECT_GT(slices, 10);
    }
    for (tRinged* i : all) {
      const float d = std::fabs(i->getPosition().x - viewer);
      const s32 expected = d <= 11 ? 0 : d <= 51 ? 1 : d <= 101 ? 2 : -1;
      EXPECT_EQ(task.getInstanceRing(*i), expected) << i->m_name << " slice " << slice;
    }
    viewer += 37.0f;
    task.setViewerPosition(0, kVectorF3(viewer, 0, 0));
  }
}

TEST_F(PebbleRings, TwoViewersGiveTheRingOfTheNearestAndViewersMove) {
  task.setViewers(setupOf({pebble(kVectorF3(0, 0, 0), {10, 50, 100}), pebble(kVectorF3(35, 0, 0), {10, 50, 100})}));
  tRinged* i = place("i", 40);  // 40 from A, 5 from B
  EXPECT_EQ(task.updateInstanceRing(*i), 0);
  task.setViewerPosition(1, kVectorF3(1000, 0, 0));
  EXPECT_EQ(task.updateInstanceRing(*i), 1);
  EXPECT_EQ(reports(), "i -1>0, i 0>1");
}

TEST_F(PebbleRings, ViewersWithoutRingsOrAnotherRingCountAreLeftOut) {
  task.setViewers(setupOf({pebble(kVectorF3(), {}), pebble(kVectorF3(1, 0, 0), {10, 20, 30}),
                           pebble(kVectorF3(2, 0, 0), {10, 20}), pebble(kVectorF3(3, 0, 0), {5, 6, 7})}));
  EXPECT_EQ(task.getViewerCount(), 2);
  EXPECT_EQ(task.getViewerPebble(1)->getPosition(), kVectorF3(3, 0, 0));
  EXPECT_EQ(task.getViewerPebble(2), nullptr);
  EXPECT_EQ(task.getViewerPebble(-1), nullptr);
  task.setViewerPosition(7, kVectorF3(9, 9, 9));  // ignored
  // Only ring-less viewers: nothing is ever recorded.
  tTimedTask empty(*w.world);
  empty.setViewers(setupOf({pebble(kVectorF3(), {})}));
  tRinged* i = place("i", 0);
  EXPECT_EQ(empty.getViewerCount(), 0);
  EXPECT_EQ(empty.updateInstanceRing(*i), -1);
  empty.refreshInstance(*i);
  EXPECT_EQ(empty.intersects(kSphere(kVectorF3(), 1000)), eOverlapNone);
  EXPECT_EQ(empty.getTrackedCount(), 0);
}

TEST_F(PebbleRings, RemovingTheEntryUnderTheCursorContinuesWithTheOlderOne) {
  tRinged* a = place("a", 5);
  tRinged* b = place("b", 5);
  tRinged* c = place("c", 5);
  pond.update();
  EXPECT_EQ(reports(), "a -1>0, b -1>0, c -1>0");
  task.resetTask();  // a new pass: every entry is old
  for (tRinged* i : {a, b, c}) moveTo(*i, 500);
  pond.update();
  // The tree walk finds nothing (none is filed); the removal stage stops after c.
  task.primeTimer(1u << 20);
  EXPECT_EQ(task.queryTree(), eStageDone);
  task.primeTimer(0);
  g_now += 1 << 20;
  EXPECT_EQ(task.removeOldInstances(), eStageAgain);
  EXPECT_EQ(reports(), "c 0>-1");
  b->submitDestroyTransaction();  // the entry the stage stands on
  w.db().flush();
  task.primeTimer(1u << 20);
  EXPECT_EQ(task.removeOldInstances(), eStageDone);
  EXPECT_EQ(reports(), "a 0>-1");
  EXPECT_EQ(task.getTrackedCount(), 0);
}

TEST_F(PebbleRings, ThePondRefreshesInsertionsAndMovesThatAskForIt) {
  tRinged* plain = place("plain", 5);
  tRinged* eager = place("eager", 5, kInstance::ePropertyReRingOnMove);
  EXPECT_EQ(pond.getPendingCount(), 2);
  pond.update();
  EXPECT_EQ(reports(), "plain -1>0, eager -1>0");
  moveTo(*plain, 40);
  moveTo(*eager, 40);
  EXPECT_EQ(pond.getPendingCount(), 1);
  pond.update();
  EXPECT_EQ(reports(), "eager 0>1");
  // Inserted and removed in one commit: nothing is left pending.
  tRinged* brief = new (kMemorySystem::getDefaultHeap()) tRinged(*w.element, "brief", kVectorF3());
  brief->submitDestroyTransaction();
  w.db().flush();
  EXPECT_EQ(pond.getPendingCount(), 0);
  pond.registerPebbleTask(task);
  EXPECT_EQ(pond.getTaskCount(), 1);
}

TEST_F(PebbleRings, StoppingReportsEveryTrackedInstanceNewestFirst) {
  place("a", 5);
  place("b", 40);
  pond.update();
  log().clear();
  task.stopTask();
  EXPECT_EQ(reports(), "b 1>-1, a 0>-1");
  EXPECT_EQ(task.getTrackedCount(), 0);
}

TEST_F(PebbleRings, ViewerSetupsDefaultAndRoundTrip) {
  kViewerSetup made;
  ASSERT_EQ(made.getViewerCount(), 1);
  EXPECT_EQ(made.getPebble(0)->getRadii().getCount(), 1);
  EXPECT_EQ(made.getPebble(0)->getRadius(0), 300.0f);
  EXPECT_EQ(made.getPebble(1), nullptr);
  EXPECT_EQ(made.getPebble(0)->getRadius(3), 0.0f);
  for (auto modes : {std::pair{kScribe::eScribeTextWrite, kScribe::eScribeTextRead},
                     std::pair{kScribe::eScribeBinaryWrite, kScribe::eScribeBinaryRead}}) {
    kViewerSetup two = setupOf({pebble(kVectorF3(1, 2, 3), {10, 20}), pebble(kVectorF3(4, 5, 6), {11, 21})});
    const std::string bytes =
        scribetest::saveArchive(modes.first, [&](kScribe& s) { s.transcribe("ViewerSetup", two); });
    kViewerSetup read;
    EXPECT_EQ(scribetest::loadArchive(modes.second, bytes, [&](kScribe& s) { s.transcribe("ViewerSetup", read); }), "");
    ASSERT_EQ(read.getViewerCount(), 2);
    EXPECT_EQ(read.getPebble(1)->getPosition(), kVectorF3(4, 5, 6));
    EXPECT_EQ(read.getPebble(1)->getRadius(1), 21.0f);
    EXPECT_EQ(read.getPrimaryPebble().getPosition(), kVectorF3(1, 2, 3));
    EXPECT_EQ(read.getPrimaryPebble().getRadii().getCount(), 2);

    kViewerSetup none = setupOf({});
    ktArray<kPebble> empty;
    const std::string noPebbles = scribetest::saveArchive(modes.first, [&](kScribe& s) {
      s32 revision = s.transcribeRevision("kViewerSetup", 1, 1);
      (void)revision;
      s.transcribe("Pebbles", empty);
    });
    kViewerSetup fromEmpty = two;
    scribetest::loadArchive(modes.second, noPebbles, [&](kScribe& s) { fromEmpty.scribecall_transcribe(s); });
    ASSERT_EQ(fromEmpty.getViewerCount(), 1);
    EXPECT_EQ(fromEmpty.getPebble(0)->getRadius(0), 300.0f);
    EXPECT_EQ(fromEmpty.getPebble(0)->getPosition(), kVectorF3());
  }
}

TEST_F(PebbleRings, BadPebbleRecordsFailTheArchive) {
  const struct {
    s32 revision;
    s32 count;
    const char* message;
  } cases[] = {{1, 1, "Incompatible revision"}, {2, -1, "Invalid count"}, {2, 1000000, "Invalid count"}};
  for (const auto& c : cases) {
    const std::string bytes = scribetest::saveArchive(kScribe::eScribeTextWrite, [&](kScribe& s) {
      s.transcribeRevision("kPebble", c.revision, c.revision);
      kVectorF3 at(1, 1, 1);
      s.transcribe("Position", at);
      s.section("Radiuses", &at, [&] {
        s32 n = c.count;
        s.transcribe("Count", n);
      });
    });
    kPebble read;
    const std::string message =
        scribetest::loadArchive(kScribe::eScribeTextRead, bytes, [&](kScribe& s) { read.scribecall_transcribe(s); });
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_EQ(read.getRingCount(), 0);
  }
}

}  // namespace
