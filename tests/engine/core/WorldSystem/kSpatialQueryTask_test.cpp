// A time-sliced walk selects what the immediate query selects, however thin its slices.
#include "engine/core/WorldSystem/kSpatialQueryTask.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Foundation/kTimer.h"
#include "platform/os/os.h"
#include "tests/engine/core/WorldSystem/WorldTestSupport.h"

using namespace worldtest;

// Named, so that its helpers keep apart from its neighbours' in a unity build.
namespace k_spatial_query_task_test {

OSTime g_now = 0;
OSTime readClock(void*) { return g_now; }

// Selects instances within a ball; every sphere test costs one time-base tick.
class tBallTask : public kSpatialQueryTask {
 public:
  tBallTask(kWorld& world, const kVectorF3& centre, float radius)
      : kSpatialQueryTask(world), m_centre(centre), m_radius(radius) {}
  keOverlap intersects(const kSphere& sphere) const override {
    ++g_now;
    const float d = (sphere.getCentre() - m_centre).length();
    if (d > sphere.getRadius() + m_radius) return eOverlapNone;
    if (d + sphere.getRadius() <= m_radius) return eOverlapInside;
    return eOverlapPartial;
  }
  bool maskInstance(const kInstance&) const override { return true; }
  void onInstanceSelect(kInstance& instance, keOverlap overlap) override {
    m_selected.push_back(nameOf(instance) + ":" + std::to_string(overlap));
  }
  std::vector<std::string> sorted() const {
    std::vector<std::string> s = m_selected;
    std::sort(s.begin(), s.end());
    return s;
  }
  kVectorF3 m_centre;
  float m_radius;
  std::vector<std::string> m_selected;
};

class SpatialQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    registerClasses();
    g_now = 0;
    OSHostSetClock(&readClock, nullptr);
    kTimer::initialise();
    // A root with three children of two levels, and instances spread over them.
    kSphereTreeNode& root = w.world->getSphereView().getRoot();
    root.setSphere(kSphere(kVectorF3(0, 0, 0), 100));
    for (int n = 0; n < 3; ++n) {
      kSphereTreeNode* node = kSphereTreeNode::allocNode();
      node->setSphere(kSphere(kVectorF3(30.0f * static_cast<float>(n - 1), 0, 0), 14));
      for (int m = 0; m < 2; ++m) {
        kSphereTreeNode* leaf = kSphereTreeNode::allocNode();
        leaf->setSphere(kSphere(kVectorF3(30.0f * static_cast<float>(n - 1) + 6.0f * static_cast<float>(m * 2 - 1), 0, 0), 5));
        node->addChild(*leaf);
      }
      root.addChild(*node);
    }
    for (int k = 0; k < 24; ++k) {
      const float x = -40.0f + 3.5f * static_cast<float>(k);
      names.push_back("i" + std::to_string(k));
      tInstance* i = new (kMemorySystem::getDefaultHeap())
          tInstance(*w.element, names.back().c_str(), kTransform(kVectorF3(x, 0, 0), kQuatF4(0, 0, 0, 1), 1.0f),
                    0.5f + 0.1f * static_cast<float>(k % 4), 0u);
      w.db().flush();
      root.insertInstance(*i);
    }
  }
  void TearDown() override {
    w.world->getSphereView().getRoot().clear();
    g_now = 0;
    kTimer::initialise();
    OSHostSetClock(nullptr, nullptr);
  }
  std::vector<std::string> names;
  tWorld w;
};

TEST_F(SpatialQueries, SlicedWalksSelectWhatTheImmediateQuerySelects) {
  for (const kVectorF3& centre : {kVectorF3(0, 0, 0), kVectorF3(-30, 0, 0), kVectorF3(25, 3, 0), kVectorF3(500, 0, 0)}) {
    for (float radius : {2.0f, 9.0f, 40.0f}) {
      tBallTask once(*w.world, centre, radius);
      w.world->query(once);
      for (u64 slice : {1u, 2u, 5u, 1000u}) {
        tBallTask sliced(*w.world, centre, radius);
        sliced.setupStages();
        sliced.resetTask();
        int calls = 0;
        eStageResult result = eStageAgain;
        while (result == eStageAgain && calls < 1000) {
          sliced.primeTimer(slice << 10);
          result = sliced.queryTree();
          ++calls;
        }
        EXPECT_EQ(result, eStageDone);
        EXPECT_EQ(sliced.sorted(), once.sorted()) << centre.x << " r " << radius << " slice " << slice;
      }
    }
  }
}

TEST_F(SpatialQueries, AWalkStopsWhenItsSliceIsUsedUp) {
  tBallTask task(*w.world, kVectorF3(0, 0, 0), 10.0f);
  task.setupStages();
  task.resetTask();
  task.primeTimer(0);
  g_now += 1 << 10;
  EXPECT_EQ(task.queryTree(), eStageAgain);
  EXPECT_EQ(task.getStackSize(), 1);  // the root is still there
  EXPECT_TRUE(task.m_selected.empty());
  task.stopTask();
  EXPECT_EQ(task.getStackSize(), 0);
}

TEST_F(SpatialQueries, AnUnfinalizedViewsTreeHasOnlyItsRoot) {
  tWorld plain;
  tInstance* i = new (kMemorySystem::getDefaultHeap()) tInstance(*plain.element, "i");
  plain.db().flush();
  tBallTask task(*plain.world, kVectorF3(0, 0, 0), 1000.0f);
  task.setupStages();
  task.resetTask();
  task.primeTimer(1000u << 10);
  EXPECT_EQ(task.queryTree(), eStageDone);
  EXPECT_TRUE(task.m_selected.empty());
  EXPECT_TRUE(i->m_tSphereTreeList.isLinked());
}

}  // namespace k_spatial_query_task_test
