#include "game/FlyingLevelRailSystem/aRailSplineManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/FlyingLevelRailSystem/aRailSplineNode.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"

namespace {

const float kPi = 3.14159265f;

kQuatF4 aboutZ(float angle) { return kQuatF4(0.0f, 0.0f, std::sin(angle / 2), std::cos(angle / 2)); }
// Nodes that face +X (their -Y turned a quarter about Z).
const kQuatF4 kFacingX = aboutZ(kPi / 2);

void expectNear(const kVectorF3& a, const kVectorF3& b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}
void expectSameRotation(const kQuatF4& a, const kQuatF4& b, float tolerance = 1e-4f) {
  EXPECT_NEAR(std::fabs(a.dot(b)), 1.0f, tolerance) << a.x << " " << a.y << " " << a.z << " " << a.w;
}

// A straight line through the cubic's points sampled finely: an independent arc length.
float referenceLength(const kVectorF3& p0, const kVectorF3& p1, const kVectorF3& p2, const kVectorF3& p3) {
  double total = 0.0;
  double px = p0.x, py = p0.y, pz = p0.z;
  const int n = 200000;
  for (int i = 1; i <= n; ++i) {
    const double t = double(i) / n, u = 1.0 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    const double x = a * p0.x + b * p1.x + c * p2.x + d * p3.x;
    const double y = a * p0.y + b * p1.y + c * p2.y + d * p3.y;
    const double z = a * p0.z + b * p1.z + c * p2.z + d * p3.z;
    total += std::sqrt((x - px) * (x - px) + (y - py) * (y - py) + (z - pz) * (z - pz));
    px = x, py = y, pz = z;
  }
  return static_cast<float>(total);
}

struct tNode {
  float number;
  kVectorF3 at;
  kQuatF4 rotation;
  float scale;
};

class RailFixture : public objtest::ObjectFixture {
 protected:
  void SetUp() override {
    objtest::ObjectFixture::SetUp();
    registerFactory_aRailSplineNodeArchetype();
    registerFactory_aRailSplineFollowerArchetype();
    owner.add("SplineNode",
              "inherits Thing;\noverride string typeName = \"aRailSplineNode\";\n"
              "override string[] objectMask = {\"SplineNode\"};\nfloat sequenceNumber = 0.0;\n");
    owner.add("SplineFollower", "inherits Thing;\noverride string typeName = \"aRailSplineFollower\";\n");
    owner.add("NumberlessNode", "inherits Thing;\noverride string typeName = \"aRailSplineNode\";\n");
    aRailSplineManager::set(new (kMemorySystem::getDefaultHeap()) aRailSplineManager());
    manager.registerGameObjectSystem(rail());
  }
  void TearDown() override {
    objtest::ObjectFixture::TearDown();
    aRailSplineManager::destroy();
  }
  static aRailSplineManager& rail() { return *aRailSplineManager::get(); }

  kGameObjectRecord* placeNode(const tNode& node, s32 id) {
    kGameObjectRecord* record = place("SplineNode", ("node" + std::to_string(id)).c_str(), id,
                                      kTransform(node.at, node.rotation, node.scale));
    setInstanceValue(record, "sequenceNumber", kDDFVariant(node.number));
    return record;
  }
  // Loads the nodes in the order given, then starts the rail as the flying player does.
  void build(const std::vector<tNode>& nodes, float speed = 10.0f) {
    std::vector<kGameObjectRecord*> records;
    for (size_t i = 0; i < nodes.size(); ++i) records.push_back(placeNode(nodes[i], static_cast<s32>(i + 1)));
    ASSERT_EQ(load(records), eResultSucceeded);
    rail().initialise(level);
    ASSERT_NE(rail().getFollower(), nullptr);
    rail().setSplineSpeed(speed);
    rail().initialiseSplineTransform();
    if (!nodes.empty()) rail().setSplineIndex(0);
  }
  // One frame: the follower's tick, then the manager's.
  void frame(float dt) {
    rail().getFollower()->tick(dt);
    rail().tick(dt);
  }
  std::vector<float> distances() const {
    std::vector<float> out;
    for (const aRailSplineManager::tNodeEntry& e : rail().getNodes()) {
      out.push_back(e.data()->getDistanceToPrevNode());
      out.push_back(e.data()->getDistanceToNextNode());
    }
    return out;
  }
};

// Nodes every 10 units along +X, all facing +X: a straight rail.
std::vector<tNode> straight(int count) {
  std::vector<tNode> nodes;
  for (int i = 0; i < count; ++i) nodes.push_back({float(i + 1), kVectorF3(10.0f * i, 0, 0), kFacingX, 1.0f});
  return nodes;
}
// Five nodes on a quarter-turning curve, the third twice the size.
std::vector<tNode> curve() {
  return {{1, kVectorF3(0, 0, 0), kFacingX, 1.0f},
          {2, kVectorF3(20, 5, 0), aboutZ(kPi / 2 + 0.4f), 1.0f},
          {3, kVectorF3(35, 20, 2), aboutZ(kPi / 2 + 0.8f), 2.0f},
          {4, kVectorF3(45, 40, 4), aboutZ(kPi), 1.0f},
          {5, kVectorF3(45, 60, 4), aboutZ(kPi), 1.0f}};
}

TEST(RailCurve, CubicPointsAgreeWithTheBernsteinForm) {
  const kVectorF3 p0(0, 0, 0), p1(1, 0, 0), p2(1, 1, 0), p3(0, 1, 0);
  struct tCase {
    float t;
    kVectorF3 expected;
  };
  const tCase cases[] = {{0.0f, p0}, {1.0f, p3}, {0.5f, kVectorF3(0.75f, 0.5f, 0)}, {0.25f, kVectorF3(0.5625f, 0.15625f, 0)}};
  // Note the argument order: each end point is followed by its own control point.
  for (const tCase& c : cases) expectNear(aRailSplineManager::getPositionAlongSpline(p0, p1, p3, p2, c.t), c.expected, 1e-6f);
}

TEST(RailCurve, DistancesAlongAStraightSegmentLieOnTheLine) {
  const kVectorF3 p0(0, 0, 0), p1(5, 0, 0), p2(5, 0, 0), p3(10, 0, 0);
  for (float x : {0.0f, 1.0f, 3.3f, 7.5f, 9.9f}) {
    const kVectorF3 p = aRailSplineManager::interpolatePositionAlongSpline(p0, p1, p3, p2, x, 0.025f);
    EXPECT_NEAR(p.x, x, 0.05f) << x;
    EXPECT_EQ(p.y, 0.0f);
  }
  // At or past the end the result is the end point exactly.
  for (float x : {10.0f, 10.5f, 1000.0f})
    EXPECT_EQ(aRailSplineManager::interpolatePositionAlongSpline(p0, p1, p3, p2, x, 0.025f), p3) << x;
}

TEST(RailCurve, RotationsSnapAndTakeTheShorterWay) {
  struct tCase {
    const char* name;
    kQuatF4 from, to;
    float fraction;
    kQuatF4 expected;
  };
  const kQuatF4 quarter = aboutZ(kPi / 2);
  const kQuatF4 negatedQuarter(-quarter.x, -quarter.y, -quarter.z, -quarter.w);
  const kQuatF4 nearly = aboutZ(0.05f);  // dot 0.99969: snaps
  const tCase cases[] = {
      {"halfway", kQuatF4(), quarter, 0.5f, aboutZ(kPi / 4)},
      {"start", kQuatF4(), quarter, 0.0f, kQuatF4()},
      {"clamped", kQuatF4(), quarter, 1.5f, quarter},
      {"snap at 0", kQuatF4(), nearly, 0.0f, nearly},
      {"snap at 0.3", kQuatF4(), nearly, 0.3f, nearly},
      {"shorter way", kQuatF4(), negatedQuarter, 0.5f, aboutZ(kPi / 4)},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    const kQuatF4 r = aRailSplineManager::turnQuaternion(c.from, c.to, c.fraction);
    EXPECT_NEAR(r.dot(c.expected), 1.0f, 1e-5f);
  }
}

TEST_F(RailFixture, SegmentLengthsMatchAnIndependentMeasure) {
  build(curve());
  const auto& nodes = rail().getNodes();
  ASSERT_EQ(nodes.getCount(), 5);
  for (s32 i = 0; i + 1 < nodes.getCount(); ++i) {
    const aRailSplineNode* a = nodes[i].data();
    const aRailSplineNode* b = nodes[i + 1].data();
    const kVectorF3 p0 = a->getTransform().getTranslate(), p3 = b->getTransform().getTranslate();
    const float h = 0.5f * (p3 - p0).length();
    const kVectorF3 p1 = p0 + a->getTransform().getRotate().rotated(kVectorF3(0, -1, 0)) * h;
    const kVectorF3 p2 = p3 + b->getTransform().getRotate().rotated(kVectorF3(0, 1, 0)) * h;
    EXPECT_NEAR(a->getDistanceToNextNode(), referenceLength(p0, p1, p2, p3), 0.01f) << i;
    EXPECT_EQ(a->getDistanceToNextNode(), b->getDistanceToPrevNode()) << i;
  }
  EXPECT_EQ(nodes[0].data()->getDistanceToPrevNode(), 0.0f);
  EXPECT_EQ(nodes[4].data()->getDistanceToNextNode(), 0.0f);
}

TEST_F(RailFixture, NodesInAnyOrderGiveTheSameDistancesAndBadNumbersAreIgnored) {
  std::vector<tNode> nodes = curve();
  std::vector<tNode> shuffled = {nodes[2], nodes[0], nodes[4], nodes[1], nodes[3]};
  // A second 2.0 and a negative number are ignored; 2.005 is a node of its own.
  shuffled.push_back({2.0f, kVectorF3(99, 99, 99), kFacingX, 1.0f});
  shuffled.push_back({-1.0f, kVectorF3(-9, 0, 0), kFacingX, 1.0f});
  build(shuffled);
  const auto& chain = rail().getNodes();
  ASSERT_EQ(chain.getCount(), 5);
  EXPECT_EQ(chain[1].data()->getTransform().getTranslate(), kVectorF3(20, 5, 0));
  // Each segment measured between its final neighbours, whatever the order of arrival.
  std::vector<float> expected = {0.0f};
  for (s32 i = 0; i + 1 < chain.getCount(); ++i) {
    const float length = aRailSplineManager::calculateSplineLength(chain[i].data(), chain[i + 1].data(), 0.001f);
    expected.push_back(length);
    expected.push_back(length);
  }
  expected.push_back(0.0f);
  EXPECT_EQ(distances(), expected);
}

TEST_F(RailFixture, FollowerRunsTheStraightRailAndFinishes) {
  build(straight(4), 10.0f);
  const kVectorF3 expected[] = {{5, 0, 0}, {10, 0, 0}, {15, 0, 0}, {20, 0, 0}, {25, 0, 0}};
  for (const kVectorF3& at : expected) {
    frame(0.5f);
    expectNear(rail().getCurrentSplineTransform().getTranslate(), at, 0.05f);
    // The frame faces along the travel: -Y is +X, Z is up.
    expectNear(rail().getCurrentSplineTransform().getRotate().rotated(kVectorF3(0, -1, 0)), kVectorF3(1, 0, 0), 1e-3f);
    expectNear(rail().getCurrentSplineTransform().getRotate().rotated(kVectorF3(0, 0, 1)), kVectorF3(0, 0, 1), 1e-3f);
    EXPECT_FALSE(rail().isSplineFinished());
  }
  frame(0.5f);
  frame(0.5f);
  EXPECT_TRUE(rail().isSplineFinished());
  const kTransform last = rail().getCurrentSplineTransform();
  frame(0.5f);
  EXPECT_EQ(rail().getOldSplineTransform().getTranslate(), last.getTranslate());
  EXPECT_EQ(rail().getCurrentSplineTransform().getTranslate(), last.getTranslate());
}

TEST_F(RailFixture, CrossesOneNodePerUpdate) {
  build(straight(5), 10.0f);
  frame(3.5f);  // 35 units asked: only the first node is crossed
  EXPECT_EQ(rail().getSegmentStartNode()->getSequenceNumber(), 2.0f);
  EXPECT_NEAR(rail().getDistanceAlongSegment(), 25.0f, 0.01f);
  frame(0.0f);
  EXPECT_EQ(rail().getSegmentStartNode()->getSequenceNumber(), 3.0f);
  frame(0.0f);
  EXPECT_EQ(rail().getSegmentStartNode()->getSequenceNumber(), 4.0f);
  expectNear(rail().getCurrentSplineTransform().getTranslate(), kVectorF3(35, 0, 0), 0.05f);
}

TEST_F(RailFixture, AnEmptyRailIsFinishedFromTheStart) {
  build({});
  EXPECT_TRUE(rail().isSplineFinished());
  frame(1.0f);
  EXPECT_EQ(rail().getCurrentSplineTransform().getTranslate(), kVectorF3(0, 0, 0));
}

TEST_F(RailFixture, AOneNodeRailFinishesAtItsFirstUpdate) {
  build({{1, kVectorF3(3, 4, 5), kFacingX, 1.0f}});
  EXPECT_FALSE(rail().isSplineFinished());
  frame(0.1f);
  EXPECT_TRUE(rail().isSplineFinished());
  EXPECT_EQ(rail().getCurrentSplineTransform().getTranslate(), kVectorF3(3, 4, 5));
}

TEST_F(RailFixture, SplitsAreTakenRetakenAndCleared) {
  std::vector<tNode> nodes = straight(8);
  build(nodes, 10.0f);
  rail().setNextSplit(3.0f, 7.0f);
  // The branch is measured from 3 straight to 7.
  EXPECT_NEAR(rail().getNodes()[2].data()->getDistanceToNextNode(), 40.0f, 0.01f);
  std::vector<float> visited = {rail().getSegmentStartNode()->getSequenceNumber()};
  for (int i = 0; i < 20 && !rail().isSplineFinished(); ++i) {
    frame(1.0f);
    if (visited.empty() || visited.back() != rail().getSegmentStartNode()->getSequenceNumber())
      visited.push_back(rail().getSegmentStartNode()->getSequenceNumber());
  }
  EXPECT_EQ(visited, (std::vector<float>{1, 2, 3, 7, 8}));
  // Still set: passing 3 again branches again.
  EXPECT_EQ(rail().getSplitFrom(), 3.0f);
  aRailSplineManager::tNodeEntry* it = rail().getNodes().getCount() > 0 ? const_cast<aRailSplineManager::tNodeEntry*>(&rail().getNodes()[2]) : nullptr;
  ASSERT_TRUE(rail().incrementSplineNodeIterator(it));
  EXPECT_EQ(it->key(), 7.0f);
  ASSERT_TRUE(rail().decrementSplineNodeIterator(it));
  EXPECT_EQ(it->key(), 3.0f);
  struct tCase {
    float from, to;
    float reached;
    bool cleared;
  };
  // A destination below its trigger, a missing destination and the trigger itself are no
  // branch: the scan runs off the end and clears the split.
  const tCase cases[] = {{3, 1, 4, true}, {3, 42, 4, true}, {3, 3, 4, true}, {3, 3.005f, 4, true}, {3, 8, 8, false}};
  for (const tCase& c : cases) {
    rail().setNextSplit(c.from, c.to);
    it = const_cast<aRailSplineManager::tNodeEntry*>(&rail().getNodes()[2]);
    EXPECT_TRUE(rail().incrementSplineNodeIterator(it)) << c.to;
    EXPECT_EQ(it->key(), c.reached) << c.to;
    EXPECT_EQ(rail().getSplitFrom() < 0.0f, c.cleared) << c.to;
  }
}

TEST_F(RailFixture, RollsTurnTheFrameOneAtATime) {
  build(straight(20), 1.0f);
  frame(0.0f);  // ends the construction roll
  rail().rotateFrame(2.0f, kPi / 2);
  rail().rotateFrame(2.0f, kPi / 2);  // ignored: a roll is running
  frame(1.0f);
  expectSameRotation(rail().getCurrentTurn(), kQuatF4(0, std::sin(kPi / 8), 0, std::cos(kPi / 8)));
  frame(1.0f);
  expectSameRotation(rail().getCurrentTurn(), kQuatF4(0, std::sin(kPi / 4), 0, std::cos(kPi / 4)));
  rail().rotateFrame(2.0f, kPi / 2);
  frame(2.0f);
  expectSameRotation(rail().getCurrentTurn(), kQuatF4(0, 1, 0, 0));
  // The rotation at a node is its own composed with the turn.
  const aRailSplineNode* a = rail().getNodes()[0].data();
  const aRailSplineNode* b = rail().getNodes()[1].data();
  expectSameRotation(rail().interpolateRotationAlongSpline(a, b, 0.0f), a->getTransform().getRotate() * rail().getCurrentTurn());
}

TEST_F(RailFixture, BoundsFollowTheNodeScales) {
  build(curve(), 10.0f);
  const float first = rail().getNodes()[0].data()->getDistanceToNextNode();
  const float second = rail().getNodes()[1].data()->getDistanceToNextNode();
  frame(first / 10.0f + second / 20.0f);  // into segment 2 -> 3, halfway
  frame(0.0f);
  EXPECT_EQ(rail().getSegmentStartNode()->getSequenceNumber(), 2.0f);
  EXPECT_NEAR(rail().getCurrentSplineBounds().x, 80.0f * 1.5f, 0.5f);
  EXPECT_NEAR(rail().getCurrentSplineBounds().z, 44.0f * 1.5f, 0.5f);
  EXPECT_EQ(rail().getCurrentSplineBounds().y, 0.0f);
}

TEST_F(RailFixture, CheckpointAndTeleport) {
  build(straight(6), 10.0f);
  frame(1.5f);  // into 2 -> 3
  level.events.startEvent(-1, kToken("levelEvent_checkpointReached"), kMessageVariantArray());
  frame(2.0f);  // into 4 -> 5
  EXPECT_EQ(rail().getSegmentStartNode()->getSequenceNumber(), 3.0f);
  frame(0.0f);
  rail().teleportPlayerToLastCheckpoint();
  EXPECT_EQ(rail().getSegmentStartNode()->getSequenceNumber(), 2.0f);
  EXPECT_EQ(rail().getDistanceAlongSegment(), 0.0f);
  EXPECT_EQ(rail().getCurrentSplineTransform().getTranslate(), kVectorF3(10, 0, 0));
}

TEST_F(RailFixture, LooksUpTransformsAheadAndBehind) {
  build(straight(5), 10.0f);
  frame(1.5f);  // at 15
  struct tCase {
    float distance;
    kVectorF3 expected;
  };
  const tCase cases[] = {{0, {15, 0, 0}}, {3, {18, 0, 0}}, {12, {27, 0, 0}}, {-4, {11, 0, 0}}, {-12, {3, 0, 0}},
                         {500, {40, 0, 0}}, {-500, {0, 0, 0}}};
  for (const tCase& c : cases) expectNear(rail().findTransformFromDistance(c.distance).getTranslate(), c.expected, 0.06f);
}

TEST_F(RailFixture, BadStartIndexLeavesTheRailUnchanged) {
  build(straight(3));
  for (s32 index : {-1, 3, 1000}) {
    EXPECT_FALSE(rail().setSplineIndex(index)) << index;
    EXPECT_EQ(rail().getSegmentStartNode()->getSequenceNumber(), 1.0f);
  }
  EXPECT_TRUE(rail().setSplineIndex(1));
  EXPECT_EQ(rail().getSegmentStartNode()->getSequenceNumber(), 2.0f);
}

TEST_F(RailFixture, LosingANodeInUseStopsTheRailWhereItIs) {
  build(straight(5), 10.0f);
  frame(1.5f);
  const kVectorF3 at = rail().getCurrentSplineTransform().getTranslate();
  // A node elsewhere goes without harm; the segment's own end stops the rail.
  manager.destroyGameObject(*rail().getNodes()[4].data());
  update({});
  EXPECT_FALSE(rail().isSplineFinished());
  manager.destroyGameObject(*rail().getSegmentEndNode());
  update({});
  EXPECT_TRUE(rail().isSplineFinished());
  frame(1.0f);
  EXPECT_EQ(rail().getCurrentSplineTransform().getTranslate(), at);
}

TEST_F(RailFixture, CoincidentNodesGiveNoNaN) {
  build({{1, kVectorF3(5, 5, 5), kFacingX, 1.0f}, {2, kVectorF3(5, 5, 5), kFacingX, 1.0f}, {3, kVectorF3(5, 5, 5), kFacingX, 3.0f}});
  for (int i = 0; i < 4; ++i) {
    frame(0.1f);
    const kTransform& t = rail().getCurrentSplineTransform();
    EXPECT_TRUE(std::isfinite(t.getTranslate().x) && std::isfinite(t.getRotate().w));
    EXPECT_TRUE(std::isfinite(rail().getCurrentSplineBounds().x));
  }
  expectNear(rail().findTransformFromDistance(-3).getTranslate(), kVectorF3(5, 5, 5), 1e-6f);
}

TEST_F(RailFixture, NodesWithoutANumberAreRefused) {
  // A kind without the item, and a placed node whose number is a whole number, not a float.
  kGameObjectRecord* wholeNumber = place("SplineNode", "whole", 10);
  setInstanceValue(wholeNumber, "sequenceNumber", kDDFVariant(s32(2)));
  load({place("NumberlessNode", "bad", 9), wholeNumber});
  EXPECT_EQ(manager.getGameObject(kToken("bad")), nullptr);
  EXPECT_EQ(manager.getGameObject(kToken("whole")), nullptr);
  EXPECT_TRUE(rail().getNodes().isEmpty());
}

}  // namespace
