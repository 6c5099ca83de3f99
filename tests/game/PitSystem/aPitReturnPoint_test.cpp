#include "game/PitSystem/aPitReturnPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"

namespace {

class ReturnPointFixture : public objtest::ObjectFixture {
 protected:
  void SetUp() override {
    objtest::ObjectFixture::SetUp();
    registerFactory_aPitReturnPointArchetype();
    owner.add("Return", "inherits Thing;\noverride string typeName = \"aPitReturnPoint\";\nvector directionToFaceIn = (0, -1, 0);\n");
    owner.add("Aimless", "inherits Thing;\noverride string typeName = \"aPitReturnPoint\";\n");
  }
  aPitReturnPoint* point(const char* name, s32 id, const kVectorF3& direction, const kTransform& at) {
    kGameObjectRecord* record = place("Return", name, id, at);
    setInstanceValue(record, "directionToFaceIn", kDDFVariant(direction));
    load({record});
    return dynamic_cast<aPitReturnPoint*>(manager.getGameObject(kToken(name)));
  }
};

void expectNear(const kVectorF3& a, const kVectorF3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

TEST_F(ReturnPointFixture, TurnsItsForwardAxisOntoTheDirectionWithScaleOne) {
  const kQuatF4 quarter = kQuatF4::aligned(kVectorF3(1, 0, 0), kVectorF3(0, 1, 0));  // +x to +y about z
  struct tCase {
    const char* name;
    kVectorF3 direction;
    kQuatF4 placedRotation;
    kVectorF3 forward;  // where -y ends up
  };
  const tCase cases[] = {
      {"ahead", kVectorF3(0, -1, 0), kQuatF4(), kVectorF3(0, -1, 0)},
      {"east", kVectorF3(1, 0, 0), kQuatF4(), kVectorF3(1, 0, 0)},
      {"east far", kVectorF3(5, 0, 0), kQuatF4(), kVectorF3(1, 0, 0)},
      {"behind", kVectorF3(0, 1, 0), kQuatF4(), kVectorF3(0, 1, 0)},
      {"zero", kVectorF3(0, 0, 0), kQuatF4(), kVectorF3(0, -1, 0)},
      // Given in the placed frame: +x turned a quarter about z is +y.
      {"turned", kVectorF3(1, 0, 0), quarter, kVectorF3(0, 1, 0)},
  };
  s32 id = 1;
  for (const tCase& c : cases) {
    aPitReturnPoint* p = point(c.name, id++, c.direction, kTransform(kVectorF3(4, 5, 6), c.placedRotation, 3.0f));
    ASSERT_NE(p, nullptr) << c.name;
    expectNear(p->getTransform().getRotate().rotated(kVectorF3(0, -1, 0)), c.forward, c.name);
    EXPECT_FLOAT_EQ(p->getTransform().getScale(), 1.0f) << c.name;
    expectNear(p->getTransform().getTranslate(), kVectorF3(4, 5, 6), c.name);
  }
  // Exactly +y from no rotation is a half turn about z; zero keeps the identity.
  struct tTurn {
    kVectorF3 direction;
    kQuatF4 rotation;
  };
  const tTurn turns[] = {{kVectorF3(0, 1, 0), kQuatF4(0, 0, 1, 0)}, {kVectorF3(0, 0, 0), kQuatF4()}};
  for (const tTurn& t : turns) {
    const kQuatF4 q = aPitReturnPoint::facing(kQuatF4(), t.direction);
    EXPECT_NEAR(q.x, t.rotation.x, 1e-6f);
    EXPECT_NEAR(q.y, t.rotation.y, 1e-6f);
    EXPECT_NEAR(q.z, t.rotation.z, 1e-6f);
    EXPECT_NEAR(q.w, t.rotation.w, 1e-6f);
  }
  const kQuatF4 east = aPitReturnPoint::facing(kQuatF4(), kVectorF3(1, 0, 0));
  EXPECT_NEAR(east.z, std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(east.w, std::sqrt(0.5f), 1e-6f);
}

TEST_F(ReturnPointFixture, ADirectionIsRequired) {
  load({place("Aimless", "aimless", 9)});
  EXPECT_EQ(manager.getGameObject(kToken("aimless")), nullptr);
}

}  // namespace
