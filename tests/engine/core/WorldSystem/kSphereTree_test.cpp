// Filing with its tie rules, the overlap shortcuts of queries, frustum culling of nodes,
// and the node records: round trips and damaged archives.
#include "engine/core/WorldSystem/kSphereTreeNode.h"

#include <gtest/gtest.h>

#include "engine/core/ScribeSystem/kScribeImp.h"
#include "tests/engine/core/WorldSystem/WorldTestSupport.h"
#include "tests/support/ScribeInMemory.h"

using namespace worldtest;

namespace {

// Children are linked at the front: add them last to first.
kSphereTreeNode* child(kSphereTreeNode& parent, const kVectorF3& centre, float radius) {
  kSphereTreeNode* node = kSphereTreeNode::allocNode();
  node->setSphere(kSphere(centre, radius));
  parent.addChild(*node);
  return node;
}

const kSphereTreeNode* holderOf(const kSphereTreeNode& node, const kInstance& instance) {
  for (const kSphereTreeNode::tInstanceList* list : {&node.getRenderableInstances(), &node.getOtherInstances()})
    for (const kInstance& i : *list)
      if (&i == &instance) return &node;
  for (const kSphereTreeNode* c = node.getChildren().getHead(); c != nullptr; c = c->getNextSibling())
    if (const kSphereTreeNode* found = holderOf(*c, instance)) return found;
  return nullptr;
}

// Selects every masked instance by sphere overlap with a ball, and counts its tests.
class tBallQuery : public kABCSpatialQuery {
 public:
  tBallQuery(const kVectorF3& centre, float radius) : m_centre(centre), m_radius(radius) {}
  keOverlap intersects(const kSphere& sphere) const override {
    ++m_tests;
    const float d = (sphere.getCentre() - m_centre).length();
    if (d > sphere.getRadius() + m_radius) return eOverlapNone;
    if (d + sphere.getRadius() <= m_radius) return eOverlapInside;
    if (d + m_radius <= sphere.getRadius()) return eOverlapEncloses;
    return eOverlapPartial;
  }
  bool maskInstance(const kInstance& instance) const override { return nameOf(instance) != "masked"; }
  void onInstanceSelect(kInstance& instance, keOverlap overlap) override {
    m_selected += (m_selected.empty() ? "" : " ") + nameOf(instance) + ":" + std::to_string(overlap);
  }
  kVectorF3 m_centre;
  float m_radius;
  mutable int m_tests = 0;
  std::string m_selected;
};

class SphereTree : public ::testing::Test {
 protected:
  void SetUp() override {
    registerClasses();
    // root (r 100) > [a (0,0,0) r 10 > [a1 (0,0,0) r 2], b (0,0,0) r 10, c (50,0,0) r 5]
    c = child(root, kVectorF3(50, 0, 0), 5);
    b = child(root, kVectorF3(0, 0, 0), 10);
    a = child(root, kVectorF3(0, 0, 0), 10);
    a1 = child(*a, kVectorF3(0, 0, 0), 2);
    root.setSphere(kSphere(kVectorF3(0, 0, 0), 100));
  }
  void TearDown() override { root.clear(); }
  tInstance* place(const char* name, const kVectorF3& at, float radius, u32 properties = 0u) {
    tInstance* i = new (kMemorySystem::getDefaultHeap())
        tInstance(*w.element, name, kTransform(at, kQuatF4(0, 0, 0, 1), 1.0f), radius, properties);
    w.db().flush();
    return i;
  }
  tWorld w;
  kSphereTreeNode root;
  kSphereTreeNode *a = nullptr, *b = nullptr, *c = nullptr, *a1 = nullptr;
};

TEST_F(SphereTree, InstancesGoToTheSmallestContainingNode) {
  struct {
    const char* what;
    kVectorF3 at;
    float radius;
    const kSphereTreeNode* const* expected;
  } cases[] = {
      {"fits everything at the centre: the smallest, at any depth", kVectorF3(0, 0, 0), 1.0f, &a1},
      {"fits a and b, which are equal: the first in list order", kVectorF3(8, 0, 0), 1.0f, &a},
      {"touches the inside of a exactly", kVectorF3(9, 0, 0), 1.0f, &a},
      {"larger than every child", kVectorF3(0, 0, 0), 20.0f, nullptr},
      {"outside every node, even the root", kVectorF3(500, 0, 0), 1.0f, nullptr},
  };
  for (const auto& t : cases) {
    tInstance* i = place("i", t.at, t.radius);
    root.insertInstance(*i);
    const kSphereTreeNode* expected = t.expected != nullptr ? *t.expected : &root;
    EXPECT_EQ(holderOf(root, *i), expected) << t.what;
    // Filed in one place only: the view's moving list lost it.
    EXPECT_TRUE(w.world->getSphereView().getMovingInstances().isEmpty()) << t.what;
    i->submitDestroyTransaction();
    w.db().flush();
  }
  // Scale counts: radius 1 at scale 3 no longer fits a1.
  tInstance* scaled = new (kMemorySystem::getDefaultHeap())
      tInstance(*w.element, "s", kTransform(kVectorF3(0, 0, 0), kQuatF4(0, 0, 0, 1), 3.0f), 1.0f, 0u);
  root.insertInstance(*scaled);
  EXPECT_EQ(holderOf(root, *scaled), a);
}

TEST_F(SphereTree, QueriesSkipWhatIsOutsideAndAcceptWhatIsInside) {
  tInstance* centre = place("centre", kVectorF3(0, 0, 0), 1.0f);
  tInstance* masked = place("masked", kVectorF3(0, 0, 0), 1.0f);
  tInstance* edge = place("edge", kVectorF3(8, 0, 0), 1.0f);
  tInstance* far = place("far", kVectorF3(50, 0, 0), 1.0f);
  for (kInstance* i : {static_cast<kInstance*>(centre), static_cast<kInstance*>(masked), static_cast<kInstance*>(edge),
                       static_cast<kInstance*>(far)})
    root.insertInstance(*i);

  // A ball holding all of a: a's subtree is selected with 2 and its spheres are not tested.
  tBallQuery big(kVectorF3(0, 0, 0), 12.0f);
  root.queryNode(big, eOverlapPartial);
  EXPECT_EQ(big.m_selected, "edge:2 centre:2");
  EXPECT_EQ(big.m_tests, 4);  // root, a, b, c

  // Overlap 2 handed down: nothing is tested at all.
  tBallQuery none(kVectorF3(1000, 0, 0), 1.0f);
  EXPECT_EQ(a->testNode(none, eOverlapInside), eOverlapInside);
  EXPECT_EQ(none.m_tests, 0);
  EXPECT_EQ(none.m_selected, "edge:2");

  // Outside the root: nothing below it is visited.
  tBallQuery away(kVectorF3(1000, 0, 0), 1.0f);
  root.queryNode(away, eOverlapPartial);
  EXPECT_EQ(away.m_tests, 1);
  EXPECT_EQ(away.m_selected, "");

  // A small ball near c: c encloses it, the instance overlaps partly.
  tBallQuery small(kVectorF3(51, 0, 0), 1.0f);
  root.queryNode(small, eOverlapPartial);
  EXPECT_EQ(small.m_selected, "far:1");
}

TEST_F(SphereTree, CullingAddsVisibleNodesWithRenderables) {
  tRenderable* near = new (kMemorySystem::getDefaultHeap()) tRenderable(*w.element, "near", kVectorF3(0, 20, 0), 1, 0);
  tRenderable* off = new (kMemorySystem::getDefaultHeap()) tRenderable(*w.element, "off", kVectorF3(0, -50, 0), 1, 0);
  w.db().flush();
  // inside (0,20,0) r 3 > [behind (0,-50,0) r 3]; crossing (0,0,0) r 5 with no renderables.
  kSphereTreeNode* crossing = child(root, kVectorF3(0, 0, 0), 5);
  kSphereTreeNode* inside = child(root, kVectorF3(0, 20, 0), 3);
  kSphereTreeNode* behind = child(*inside, kVectorF3(0, -50, 0), 3);
  inside->fileInstance(*near);
  behind->fileInstance(*off);
  kSphereTreeNode::getFrustum() = lookingAlongY();
  ktArray<kSphereTreeNode*>& visible = kSphereTreeNode::getVisibleSpheres();
  visible.clear();
  root.findVisible();
  // A node inside all planes brings every descendant with renderables, visible or not.
  ASSERT_EQ(visible.getCount(), 2);
  EXPECT_EQ(visible[0], inside);
  EXPECT_EQ(visible[1], behind);
  EXPECT_EQ(kSphereTreeNode::cullSphere(kSphereTreeNode::getFrustum(), kVectorF3(0, 0, 0), 5.0f),
            kSphereTreeNode::eCullCrossing);
  (void)crossing;
  visible.clear();
}

TEST_F(SphereTree, ClearUnlinksTheInstancesOfReleasedNodes) {
  tInstance* i = place("i", kVectorF3(0, 0, 0), 1.0f);
  root.insertInstance(*i);
  ASSERT_EQ(holderOf(root, *i), a1);
  root.clear();
  EXPECT_FALSE(i->m_tSphereTreeList.isLinked());
  EXPECT_TRUE(root.getChildren().isEmpty());
}

TEST_F(SphereTree, SavedInstancesLoadBackIntoTheSameNodes) {
  tInstance* s1 = place("s1", kVectorF3(0, 0, 0), 1.0f, kInstance::ePropertyStatic);
  tInstance* s2 = place("s2", kVectorF3(50, 0, 0), 1.0f, kInstance::ePropertyStatic);
  tInstance* moving = place("m", kVectorF3(8, 0, 0), 1.0f);
  for (kInstance* i : {static_cast<kInstance*>(s1), static_cast<kInstance*>(s2), static_cast<kInstance*>(moving)})
    root.insertInstance(*i);
  ktArray<kInstance*> instances;
  ktArray<s32> counts;
  root.saveInstances(instances, counts);
  ASSERT_EQ(instances.getCount(), 2);  // moving instances are not saved
  ASSERT_EQ(counts.getCount(), 5);     // root, a, a1, b, c
  EXPECT_EQ(counts[2], 1);
  EXPECT_EQ(counts[4], 1);

  // A tree of the same shape takes each static instance into the matching node.
  kSphereTreeNode copy;
  kSphereTreeNode* cc = child(copy, kVectorF3(), 1);
  child(copy, kVectorF3(), 1);
  kSphereTreeNode* ca = child(copy, kVectorF3(), 1);
  kSphereTreeNode* ca1 = child(*ca, kVectorF3(), 1);
  s32 instanceIndex = 0, nodeIndex = 0;
  EXPECT_TRUE(copy.loadInstances(instances, counts, instanceIndex, nodeIndex));
  EXPECT_EQ(nodeIndex, 5);
  EXPECT_EQ(instanceIndex, 2);
  EXPECT_EQ(holderOf(copy, *s1), ca1);
  EXPECT_EQ(holderOf(copy, *s2), cc);
  copy.clear();

  struct {
    const char* what;
    ktArray<s32> counts;
    bool nullInstance;
  } bad[3];
  bad[0].what = "a count missing";
  bad[0].counts.add(0);
  bad[1].what = "a negative count";
  for (s32 n : {0, -1, 0, 0, 0}) bad[1].counts.add(n);
  bad[2].what = "more instances than listed";
  for (s32 n : {0, 0, 3, 0, 0}) bad[2].counts.add(n);
  for (auto& t : bad) {
    s32 ii = 0, ni = 0;
    EXPECT_FALSE(root.loadInstances(instances, t.counts, ii, ni)) << t.what;
  }
  ktArray<kInstance*> withNull(instances);
  withNull[1] = nullptr;
  s32 ii = 0, ni = 0;
  EXPECT_FALSE(root.loadInstances(withNull, counts, ii, ni));
}

// The tree alone under a "Tree" section.
std::string saveTree(kScribe::keScribeMode mode, kSphereTreeNode& node) {
  return scribetest::saveArchive(mode, [&](kScribe& s) { s.section("Tree", &node, [&] { node.transcribe(s); }); });
}

std::string loadTree(kScribe::keScribeMode mode, const std::string& bytes, kSphereTreeNode& node) {
  return scribetest::loadArchive(mode, bytes, [&](kScribe& s) { s.section("Tree", &node, [&] { node.transcribe(s); }); });
}

std::string shape(const kSphereTreeNode& node) {
  std::string text = std::to_string(static_cast<int>(node.getSphere().getCentre().x)) + "/" +
                     std::to_string(static_cast<int>(node.getSphere().getRadius()));
  if (node.getChildren().isEmpty()) return text;
  text += "[";
  for (const kSphereTreeNode* c = node.getChildren().getHead(); c != nullptr; c = c->getNextSibling())
    text += shape(*c) + (c->getNextSibling() != nullptr ? " " : "");
  return text + "]";
}

TEST_F(SphereTree, RecordsRoundTripInBothEncodings) {
  for (auto mode : {kScribe::eScribeTextWrite, kScribe::eScribeBinaryWrite}) {
    const std::string bytes = saveTree(mode, root);
    kSphereTreeNode loaded;
    EXPECT_EQ(loadTree(mode == kScribe::eScribeTextWrite ? kScribe::eScribeTextRead : kScribe::eScribeBinaryRead,
                       bytes, loaded),
              "");
    EXPECT_EQ(shape(loaded), "0/100[0/10[0/2] 0/10 50/5]");
    loaded.clear();
  }
}

TEST_F(SphereTree, DamagedRecordsFailCleanly) {
  const std::string good = saveTree(kScribe::eScribeTextWrite, root);
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  const std::string count = "ChildCount: 3";
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"negative child count", replaced(count, "ChildCount: -1")},
      {"more children than the data can hold", replaced(count, "ChildCount: 2000000000")},
      {"truncated", good.substr(0, good.size() * 2 / 3)},
      {"a missing key", replaced("Radius", "Radios")},
  };
  for (const auto& t : cases) {
    kSphereTreeNode loaded;
    EXPECT_NE(loadTree(kScribe::eScribeTextRead, t.text, loaded), "") << t.what;
    loaded.clear();
  }
  // Truncated binary data fails the same way.
  const std::string binary = saveTree(kScribe::eScribeBinaryWrite, root);
  for (size_t cut : {binary.size() / 2, binary.size() - 3}) {
    kSphereTreeNode loaded;
    EXPECT_NE(loadTree(kScribe::eScribeBinaryRead, binary.substr(0, cut), loaded), "") << cut;
    loaded.clear();
  }
}

TEST_F(SphereTree, TreesDeeperThanTheLimitAreRefused) {
  kSphereTreeNode deep;
  kSphereTreeNode* at = &deep;
  for (s32 i = 0; i <= kSphereTreeNode::MAX_DEPTH; ++i) at = child(*at, kVectorF3(), 1.0f);
  const std::string bytes = saveTree(kScribe::eScribeBinaryWrite, deep);
  kSphereTreeNode loaded;
  EXPECT_NE(loadTree(kScribe::eScribeBinaryRead, bytes, loaded).find("deeper"), std::string::npos);
  loaded.clear();
  deep.clear();
}

}  // namespace
