#pragma once
// Shared pieces of the flying player tests: the creature's DDF items, foundations read from
// them, and a fixture with a character world, a rail manager (the identity frame until a rail
// is built) and helpers that lay a straight rail along +X.
#include <string>
#include <vector>

#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/Math/kContactData.h"
#include "engine/framework/EventSystem/kiEventListener.h"
#include "game/FlyingLevelRailSystem/aRailSplineManager.h"
#include "game/FlyingLevelRailSystem/aRailSplineNode.h"
#include "game/FlyingLevelSystem/aPlayerSkarrowMovementComponent.h"
#include "game/FlyingLevelSystem/aPlayerSkarrowReticule.h"
#include "game/FlyingLevelSystem/aiPlayerSkarrowReticuleOwner.h"
#include "tests/engine/framework/StateSystem/StateTestSupport.h"
#include "tests/game/PlayerSystem/PlayerTestSupport.h"

namespace skarrowtest {

// The state-machine variables the creature writes, for the test machines that stand in for its own.
inline const char* const kCreatureMachineVariables =
    "<Variable name=\"healthRatio\" type=\"float\" defaultValue=\"1\" internalPermissions=\"all\" externalPermissions=\"all\"/>"
    "<Variable name=\"airborne\" type=\"bool\" defaultValue=\"false\" internalPermissions=\"all\" externalPermissions=\"all\"/>"
    "<Variable name=\"scriptedSequence\" type=\"bool\" defaultValue=\"false\" internalPermissions=\"all\" externalPermissions=\"all\"/>"
    "<Variable name=\"playerLives\" type=\"int\" defaultValue=\"0\" internalPermissions=\"all\" externalPermissions=\"all\"/>"
    "<Variable name=\"playerActive\" type=\"bool\" defaultValue=\"true\" internalPermissions=\"all\" externalPermissions=\"all\"/>";

inline void expectNear(const kVectorF3& a, const kVectorF3& b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// The movement and reticule items of the creature's kind, in the order they are read.
inline std::vector<std::pair<std::string, std::string>> movementItems() {
  return {{"reticuleObjectMask", "string[] reticuleObjectMask = {\"Reticule\"};"},
          {"reticuleCollidesWithMask", "string[] reticuleCollidesWithMask = {\"Enemy\"};"},
          {"acceleration", "float acceleration = 2.0;"},
          {"movementSpeed", "float movementSpeed = 50.0;"},
          {"boundToFrustrum", "bool boundToFrustrum = false;"},
          {"reticuleDistance1", "float reticuleDistance1 = 700.0;"},
          {"reticuleDistance2", "float reticuleDistance2 = 900.0;"},
          {"reticuleRadius", "float reticuleRadius = 5.0;"},
          {"bashSpeed", "float bashSpeed = 3.0;"},
          {"baseRailSpeed", "float baseRailSpeed = 10.0;"},
          {"splineStartIndex", "int splineStartIndex = 0;"}};
}

inline std::string itemsText(const std::vector<std::pair<std::string, std::string>>& items,
                             const std::string& without = "") {
  std::string text;
  for (const auto& item : items)
    if (item.first != without) text += item.second + "\n";
  return text;
}

// Hands the reticule the fixture's level.
class LevelOwner : public aiPlayerSkarrowReticuleOwner {
 public:
  explicit LevelOwner(kiGameLevel* level) : level(level) {}
  s32 getThunk(const char*) const override { return -1; }
  kiGameLevel* getGameLevel() const override { return level; }
  kiGameLevel* level;
};

class SkarrowFixture : public playertest::PlayerFixture {
 protected:
  void SetUp() override {
    playertest::PlayerFixture::SetUp();
    registerFactory_aRailSplineNodeArchetype();
    registerFactory_aRailSplineFollowerArchetype();
    owner.add("SplineNode",
              "inherits Thing;\noverride string typeName = \"aRailSplineNode\";\n"
              "override string[] objectMask = {\"SplineNode\"};\nfloat sequenceNumber = 0.0;\n");
    owner.add("SplineFollower", "inherits Thing;\noverride string typeName = \"aRailSplineFollower\";\n");
    owner.add("SkarrowItems", ("inherits Thing;\n" + itemsText(movementItems())).c_str());
    aRailSplineManager::set(new (kMemorySystem::getDefaultHeap()) aRailSplineManager());
    manager.registerGameObjectSystem(*aRailSplineManager::get());
  }
  void TearDown() override {
    playertest::PlayerFixture::TearDown();
    aRailSplineManager::destroy();
  }
  static aRailSplineManager& rail() { return *aRailSplineManager::get(); }

  // The archetype record of a kind, loaded through the record manager.
  const kArchetypeRecord* archetypeRecord(const char* kind) {
    kString errors;
    return records->loadArchetype(kToken(kind), errors);
  }
  // A foundation read from the kind's items, with boundToFrustrum as given.
  void readFoundation(aPlayerSkarrowMovementComponentFoundation& foundation, bool bound = false) {
    kString error;
    const kArchetypeRecord* record = archetypeRecord("SkarrowItems");
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(foundation.initialise(*record, error)) << error.str();
    foundation.boundToFrustrum = bound;
    foundation.reticuleFoundation.boundToFrustrum = bound;
  }
  // Nodes every 100 units along +X, each facing +X: a straight rail whose frame turns the
  // local -Y onto +X.
  void buildStraightRail(int count, float speed) {
    std::vector<kGameObjectRecord*> placed;
    const kQuatF4 facingX(0.0f, 0.0f, std::sin(kMath::K_PI / 4), std::cos(kMath::K_PI / 4));
    for (int i = 0; i < count; ++i) {
      kGameObjectRecord* node = place("SplineNode", ("node" + std::to_string(i)).c_str(), nextId++,
                                      kTransform(kVectorF3(100.0f * i, 0.0f, 0.0f), facingX, 1.0f));
      setInstanceValue(node, "sequenceNumber", kDDFVariant(float(i + 1)));
      placed.push_back(node);
    }
    ASSERT_EQ(load(placed), eResultSucceeded);
    rail().initialise(level);
    rail().setSplineSpeed(speed);
    rail().initialiseSplineTransform();
    rail().setSplineIndex(0);
  }
  // One rail step as the level runs it: the follower, then the manager.
  void railFrame(float dt) {
    if (rail().getFollower() != nullptr) rail().getFollower()->tick(dt);
    rail().tick(dt);
  }
};

// Every start of the events it listens to, with the arguments as text.
class EventRecorder : public kiEventListener {
 public:
  void onEventStatusChange(const kToken& name, s32, keEventStatusChangeType, s32,
                           const kMessageVariantArray& args) override {
    std::string text = name.str();
    for (s32 i = 0; i < args.getCount(); ++i) text += (i ? "," : ":") + statetest::argumentText(args[i]);
    starts.push_back(text);
  }
  int count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& s : starts) n += s.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
  std::vector<std::string> starts;
};

}  // namespace skarrowtest
