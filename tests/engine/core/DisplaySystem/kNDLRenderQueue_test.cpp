#include "engine/core/DisplaySystem/kNDLRenderQueue.h"

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/DisplaySystem/kNDLModel.h"
#include "engine/core/DisplaySystem/kNDLModelData.h"
#include "engine/core/DisplaySystem/kNDLPropertyPool.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "kit/main/NiStream.h"
#include "tests/engine/core/DisplaySystem/kNDLTestKit.h"

namespace {

// Geometries placed along x (the view direction) with alpha layers; each is one model of a
// triangle whose bound centre is its first vertex's neighbourhood, so positions are offsets.
class kNDLRenderQueueTest : public kNDLKitTest {
 protected:
  void SetUp() override {
    kNDLKitTest::SetUp();
    NiStream stream;
    stream.InsertObject(makeTriangle());
    m_data.reset(new (nullptr, __FILE__, __LINE__) kNDLModelData(m_pool));
    ASSERT_TRUE(m_data->load(stream, kTokenPath()));
  }
  void TearDown() override {
    m_models.clear();
    m_data.reset();
    kNDLKitTest::TearDown();
  }
  kNDLGeometry* at(float x, u32 layer = 0) {
    m_models.emplace_back(new (nullptr, __FILE__, __LINE__) kNDLModel(*m_data));
    m_models.back()->setWorldTransform(kTransform(kVectorF3(x, 0, 0), kQuatF4()));
    m_models.back()->setAlphaLayer(layer);
    return m_models.back()->getGeometries()[0];
  }

  kNDLPropertyPool m_pool;
  std::unique_ptr<kNDLModelData> m_data;
  std::vector<std::unique_ptr<kNDLModel>> m_models;
};

const NiPoint3 kAlongX(1, 0, 0);

TEST_F(kNDLRenderQueueTest, OrdersBlendedByLayerThenFarthestAndOpaqueNearest) {
  struct Place {
    float x;
    u32 layer;
  };
  struct Case {
    const char* name;
    std::vector<Place> places;
    std::vector<int> blendedOrder;  // indices into places
    std::vector<int> opaqueOrder;
  };
  const Case cases[] = {
      // Equal opaque keys: the partition swaps the pair (the sort is not stable).
      {"layer 0 before layer 1 at one place", {{0, 1}, {0, 0}}, {1, 0}, {1, 0}},
      {"a far enough layer 1 comes first", {{0, 0}, {1000001.5f, 1}}, {1, 0}, {0, 1}},
      {"farthest first within a layer", {{5, 0}, {10, 0}}, {1, 0}, {0, 1}},
      {"three layers", {{1, 2}, {2, 0}, {3, 1}, {4, 0}}, {3, 1, 2, 0}, {0, 1, 2, 3}},
      {"behind the camera", {{-10, 0}, {-5, 0}, {3, 0}}, {2, 1, 0}, {0, 1, 2}},
      {"one geometry", {{7, 3}}, {0}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kNDLRenderQueue queue;
    std::vector<kNDLGeometry*> made;
    for (const Place& p : c.places) made.push_back(at(p.x, p.layer));
    for (kNDLGeometry* g : made) {
      queue.getBlended().add(g);
      queue.getOpaque().add(g);
    }
    queue.sort(kAlongX, true);
    for (size_t i = 0; i < c.blendedOrder.size(); ++i)
      EXPECT_EQ(queue.getBlended()[static_cast<s32>(i)], made[static_cast<size_t>(c.blendedOrder[i])]) << i;
    for (size_t i = 0; i < c.opaqueOrder.size(); ++i)
      EXPECT_EQ(queue.getOpaque()[static_cast<s32>(i)], made[static_cast<size_t>(c.opaqueOrder[i])]) << i;
  }
}

TEST_F(kNDLRenderQueueTest, UnsortedOpaqueKeepsInsertionOrderAndEmptyKeepsStorage) {
  kNDLRenderQueue queue;
  kNDLGeometry* near = at(1);
  kNDLGeometry* far = at(9);
  queue.getOpaque().add(far);
  queue.getOpaque().add(near);
  queue.sort(kAlongX, false);
  EXPECT_EQ(queue.getOpaque()[0], far);
  queue.sort(kAlongX, true);
  EXPECT_EQ(queue.getOpaque()[0], near);
  queue.empty();
  EXPECT_EQ(queue.getOpaque().getCount(), 0);
  EXPECT_GE(queue.getOpaque().getCapacity(), 2);
  queue.sort(kAlongX, true);  // empty lists are not touched
  queue.flush();
  EXPECT_EQ(queue.getOpaque().getCapacity(), 0);
}

TEST(kNDLRenderQueueSort, SortsKeysDescendingWithTheirGeometries) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> any(-100.0f, 100.0f);
  struct Case {
    const char* name;
    std::vector<float> keys;
  };
  std::vector<Case> cases = {
      {"ascending", {1, 2, 3}},
      {"descending", {3, 2, 1}},
      {"equal keys", std::vector<float>(50, 4.0f)},
      {"two", {1, 2}},
      {"pairs", {1, 1, 2, 2, 1, 2, 3, 3, 0}},
      {"sorted long", {}},
      {"random", {}},
  };
  for (int i = 0; i < 300; ++i) cases[5].keys.push_back(static_cast<float>(i));
  for (int i = 0; i < 500; ++i) cases[6].keys.push_back(std::floor(any(random)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ktArray<float> keys;
    ktArray<kNDLGeometry*> list;
    for (size_t i = 0; i < c.keys.size(); ++i) {
      keys.add(c.keys[i]);
      // Each entry names its original index, so pairs can be checked after the sort.
      list.add(reinterpret_cast<kNDLGeometry*>(static_cast<uintptr_t>(i + 1) * 16));
    }
    kNDLRenderQueue::sortObjects(list, keys, 0, keys.getCount() - 1);
    std::vector<float> expected = c.keys;
    std::sort(expected.begin(), expected.end(), std::greater<float>());
    for (s32 i = 0; i < keys.getCount(); ++i) {
      EXPECT_EQ(keys[i], expected[static_cast<size_t>(i)]) << i;
      const size_t original = reinterpret_cast<uintptr_t>(list[i]) / 16 - 1;
      EXPECT_EQ(c.keys[original], keys[i]) << "geometry and key moved together";
    }
  }
}

TEST(kNDLRenderQueueSort, PivotIsTheMedianOfThree) {
  struct Case {
    float a, m, b, pivot;
  };
  const Case cases[] = {
      {1, 2, 3, 2}, {1, 3, 2, 2}, {2, 1, 3, 2}, {2, 3, 1, 2}, {3, 1, 2, 2}, {3, 2, 1, 2}, {1, 1, 2, 1}, {2, 2, 2, 2},
  };
  for (const Case& c : cases) {
    ktArray<float> keys;
    keys.add(c.a);
    keys.add(0);
    keys.add(c.m);
    keys.add(0);
    keys.add(c.b);
    EXPECT_EQ(kNDLRenderQueue::choosePivot(keys, 0, 4), c.pivot) << c.a << " " << c.m << " " << c.b;
  }
}

}  // namespace
