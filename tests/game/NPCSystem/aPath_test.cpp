#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/PathSystem/aPath.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"

namespace {

class PathTest : public objtest::ObjectFixture {
 protected:
  void SetUp() override {
    objtest::ObjectFixture::SetUp();
    registerFactory_aPathArchetype();
  }
  // A path kind of the given waypoints along x (10 apart), delays and circularity.
  aPath* makePath(int count, bool circular, const char* delays = "{}", const kTransform& where = objtest::at(0.0f),
                  const char* tolerance = "(0.5, 0.5, 0.5)") {
    std::string points;
    for (int i = 0; i < count; ++i) points += (i ? ", (" : "(") + std::to_string(10 * i) + ", 0, 0)";
    const std::string kind = "Path" + std::to_string(nextId);
    owner.add(kind.c_str(), ("inherits Thing;\noverride string typeName = \"aPath\";\n"
                             "bool pathIsCircular = " + std::string(circular ? "true" : "false") + ";\n"
                             "vector waypointDistanceTolerance = " + tolerance + ";\n"
                             "vector[] waypointPositions = {" + points + "};\n"
                             "float[] waypointDelays = " + delays + ";\n").c_str());
    const std::string name = "path" + std::to_string(nextId);
    load({place(kind.c_str(), name.c_str(), nextId++, where)});
    return static_cast<aPath*>(manager.getGameObject(kToken(name.c_str())));
  }
  s32 nextId = 1;
};

TEST_F(PathTest, WalksAsTables) {
  struct tCase {
    const char* what;
    int count;
    bool circular;
    s32 direction;
    std::vector<s32> destinations;
    std::vector<bool> endReached;  // after each increment
    std::vector<bool> changed;
  };
  const tCase cases[] = {
      {"open of four", 4, false, 1, {1, 2, 3, 2, 1, 0, 1}, {0, 0, 0, 1, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1}},
      {"circular of three", 3, true, 1, {1, 2, 0, 1}, {0, 0, 1, 0}, {1, 1, 1, 1}},
      {"circular of one", 1, true, 1, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}},
      {"open of one", 1, false, 1, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}},
      // A backward walk from 0 leaves waypoint 0 backwards, then comes round.
      {"open of four backwards", 4, false, -1, {1, 2, 3, 2, 1, 0}, {1, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1}},
      {"circular of three backwards", 3, true, -1, {2, 1, 0, 2}, {1, 0, 0, 1}, {1, 1, 1, 1}},
  };
  for (const tCase& c : cases) {
    aPath* path = makePath(c.count, c.circular);
    ASSERT_NE(path, nullptr) << c.what;
    aPathIterator* it = path->createIterator();
    it->direction = c.direction;
    for (size_t i = 0; i < c.destinations.size(); ++i) {
      it->update(kVectorF3(1000, 0, 0));
      const s32 before = it->getCurrentWaypoint();
      it->incrementWaypoint();
      EXPECT_EQ(it->getCurrentWaypoint(), c.destinations[i]) << c.what << " step " << i;
      EXPECT_EQ(it->previousWaypoint, before) << c.what << " step " << i;
      EXPECT_EQ(it->isEndReached(), c.endReached[i]) << c.what << " step " << i;
      EXPECT_EQ(it->waypointChanged, c.changed[i]) << c.what << " step " << i;
      EXPECT_GE(it->getCurrentWaypoint(), 0);
      EXPECT_LT(it->getCurrentWaypoint(), c.count);
    }
    // update clears both flags, whatever it answers.
    EXPECT_FALSE(it->update(kVectorF3(1000, 0, 0)));
    EXPECT_FALSE(it->waypointChanged);
    EXPECT_FALSE(it->isEndReached());
    path->releaseIterator(*it);
  }
}

TEST_F(PathTest, ArrivalIsStrictPerAxis) {
  aPath* path = makePath(2, false, "{}", objtest::at(0.0f), "(0.5, 1.0, 0.0)");
  ASSERT_NE(path, nullptr);
  struct tCase {
    kVectorF3 position;
    bool close;
  };
  // A tolerance of 0 on z makes every waypoint unreachable.
  const tCase cases[] = {{kVectorF3(10, 0, 0), false}, {kVectorF3(10.49f, 0.99f, 0), false}};
  for (const tCase& c : cases) EXPECT_EQ(path->isCloseEnoughToWaypoint(c.position, 1), c.close);
  aPath* loose = makePath(2, false);
  EXPECT_TRUE(loose->isCloseEnoughToWaypoint(kVectorF3(10.49f, -0.49f, 0.49f), 1));
  EXPECT_FALSE(loose->isCloseEnoughToWaypoint(kVectorF3(10.5f, 0, 0), 1));
  // Outside the list: tested against the origin.
  for (s32 index : {-1, 2, 99}) {
    EXPECT_TRUE(loose->isCloseEnoughToWaypoint(kVectorF3(0.1f, 0, 0), index)) << index;
    EXPECT_FLOAT_EQ(loose->getWaypointPosition(index).x, 0.0f) << index;
    EXPECT_FLOAT_EQ(loose->getWaypointDelay(index), 0.0f) << index;
  }
}

TEST_F(PathTest, MovedAndTurnedPathsCarryTheirWaypointsButNotTheTolerance) {
  // A quarter turn about z, scale 2, moved to (5, 5, 0): local (10, 0, 0) lands at (5, 25, 0).
  const kTransform where(kVectorF3(5, 5, 0), kQuatF4(0, 0, 0.70710678f, 0.70710678f), 2.0f);
  aPath* path = makePath(2, false, "{}", where);
  ASSERT_NE(path, nullptr);
  const kVectorF3 p = path->getWaypointPosition(1);
  EXPECT_NEAR(p.x, 5.0f, 1e-4f);
  EXPECT_NEAR(p.y, 25.0f, 1e-4f);
  EXPECT_TRUE(path->isCloseEnoughToWaypoint(kVectorF3(5.4f, 25.4f, 0), 1));
  EXPECT_FALSE(path->isCloseEnoughToWaypoint(kVectorF3(5.6f, 25.0f, 0), 1));
}

TEST_F(PathTest, DelaysAndNearestWaypoints) {
  aPath* path = makePath(4, false, "{1.5, 2.5}");
  ASSERT_NE(path, nullptr);
  const float delays[] = {1.5f, 2.5f, 0.0f, 0.0f};
  for (s32 i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(path->getWaypointDelay(i), delays[i]);
  aPathIterator* it = path->createIterator();
  it->incrementWaypoint();
  it->incrementWaypoint();  // left waypoint 1
  EXPECT_FLOAT_EQ(it->getDepartureDelay(), 2.5f);
  EXPECT_FLOAT_EQ(it->getDestination().x, 20.0f);
  EXPECT_TRUE(it->atDestination(kVectorF3(20, 0, 0)));
  // Ties go to the lower index.
  EXPECT_EQ(path->getClosestWaypoint(kVectorF3(15, 0, 0)), 1);
  EXPECT_EQ(path->getClosestWaypoint(kVectorF3(26, 3, 0)), 3);
  it->setClosestWaypoint(kVectorF3(-4, 0, 0));
  EXPECT_EQ(it->getCurrentWaypoint(), 0);
  EXPECT_EQ(it->previousWaypoint, 0);
  // Indices from data outside the list stay on the path.
  for (s32 index : {-3, 4, 100}) {
    it->setWaypoint(index);
    EXPECT_GE(it->getCurrentWaypoint(), 0);
    EXPECT_LT(it->getCurrentWaypoint(), 4);
    it->incrementWaypoint();
    EXPECT_GE(it->getCurrentWaypoint(), 0);
    EXPECT_LT(it->getCurrentWaypoint(), 4);
  }
  path->releaseIterator(*it);
}

TEST_F(PathTest, MissingItemsAndEmptyListsMakeNoPath) {
  struct tCase {
    const char* body;
    const char* error;
  };
  const tCase cases[] = {
      {"vector waypointDistanceTolerance = (1, 1, 1);\nvector[] waypointPositions = {(0, 0, 0)};\nfloat[] waypointDelays = {};\n",
       "pathIsCircular"},
      {"bool pathIsCircular = false;\nvector[] waypointPositions = {(0, 0, 0)};\nfloat[] waypointDelays = {};\n",
       "waypointDistanceTolerance"},
      {"bool pathIsCircular = false;\nvector waypointDistanceTolerance = (1, 1, 1);\nfloat[] waypointDelays = {};\n",
       "waypointPositions"},
      {"bool pathIsCircular = false;\nvector waypointDistanceTolerance = (1, 1, 1);\nvector[] waypointPositions = {};\n"
       "float[] waypointDelays = {};\n",
       nullptr},
  };
  for (const tCase& c : cases) {
    const std::string kind = "Bad" + std::to_string(nextId);
    owner.add(kind.c_str(), (std::string("inherits Thing;\noverride string typeName = \"aPath\";\n") + c.body).c_str());
    const std::string name = "bad" + std::to_string(nextId);
    load({place(kind.c_str(), name.c_str(), nextId++)});
    EXPECT_EQ(manager.getGameObject(kToken(name.c_str())), nullptr) << (c.error ? c.error : "empty list");
  }
}

}  // namespace
