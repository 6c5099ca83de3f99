#include <gtest/gtest.h>

#include <string>

#include "game/PhysicalConstraintSystem/aPhysicalConstraint.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"

namespace {

class ConstraintTest : public objtest::ObjectFixture {
 protected:
  void SetUp() override {
    objtest::ObjectFixture::SetUp();
    registerFactory_aPhysicalConstraintArchetype();
    owner.add("Box", "inherits Thing;\noverride string typeName = \"aPhysicalConstraint\";\n"
                     "vector extents = (4, 2, 1);\n");
    owner.add("NoExtents", "inherits Thing;\noverride string typeName = \"aPhysicalConstraint\";\n");
  }
  aPhysicalConstraint* make(const kTransform& where) {
    const std::string name = "box" + std::to_string(nextId);
    load({place("Box", name.c_str(), nextId++, where)});
    kGameObject* object = manager.getGameObject(kToken(name.c_str()));
    return object != nullptr ? object->getInterface<aPhysicalConstraint>("kiConstraint") != nullptr
                                   ? static_cast<aPhysicalConstraint*>(object)
                                   : nullptr
                             : nullptr;
  }
  s32 nextId = 1;
};

TEST_F(ConstraintTest, InsideIsStrictAndFollowsTheBoxTurnNotItsScale) {
  // Scale 5 changes nothing; a quarter turn about y swaps the x and z extents in world space.
  const kTransform turned(kVectorF3(10, 0, 0), kQuatF4(0, 0.70710678f, 0, 0.70710678f), 5.0f);
  aPhysicalConstraint* plain = make(objtest::at(10.0f));
  aPhysicalConstraint* box = make(turned);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(static_cast<kiConstraint*>(box)->getGameObject(), static_cast<kGameObject*>(box));
  struct tCase {
    const char* what;
    kVectorF3 offset;
    bool plainInside, turnedInside;
  };
  const tCase cases[] = {
      {"centre", kVectorF3(0, 0, 0), true, true},
      {"on the x face", kVectorF3(4, 0, 0), false, false},
      {"just inside x", kVectorF3(3.9f, 0, 0), true, false},
      {"just inside z when turned", kVectorF3(0, 0, 3.9f), false, true},
      {"past the y face", kVectorF3(0, 2.01f, 0), false, false},
      {"beyond the scaled size", kVectorF3(0, 0, 4.5f), false, false},
  };
  for (const tCase& c : cases) {
    const kVectorF3 p = kVectorF3(10, 0, 0) + c.offset;
    EXPECT_EQ(plain->isPositionWithinConstraints(p), c.plainInside) << c.what;
    EXPECT_EQ(box->isPositionWithinConstraints(p), c.turnedInside) << c.what;
  }
}

TEST_F(ConstraintTest, RepositionsIntoTheShrunkenBox) {
  aPhysicalConstraint* box = make(objtest::at(10.0f));
  ASSERT_NE(box, nullptr);
  struct tCase {
    const char* what;
    float margin;
    kVectorF3 from;
    bool moved;
    kVectorF3 to;
  };
  const tCase cases[] = {
      {"well inside", 0.5f, kVectorF3(10, 0, 0), false, kVectorF3(10, 0, 0)},
      {"outside on x", 0.5f, kVectorF3(20, 1, 0), true, kVectorF3(13.5f, 1, 0)},
      {"closer to a face than the margin", 0.5f, kVectorF3(10, 1.8f, 0), true, kVectorF3(10, 1.5f, 0)},
      {"margin beyond the extent pins the axis", 3.0f, kVectorF3(10, 1.8f, 0.5f), true, kVectorF3(10, 0, 0)},
      {"a move below float noise", 0.0f, kVectorF3(14.0001f, 0, 0), false, kVectorF3(14.0001f, 0, 0)},
  };
  for (const tCase& c : cases) {
    kTransform t(c.from, kQuatF4(0, 0, 0.6f, 0.8f), 3.0f);
    EXPECT_EQ(box->repositionWithinConstraints(c.margin, t), c.moved) << c.what;
    EXPECT_NEAR(t.getTranslate().x, c.to.x, 1e-4f) << c.what;
    EXPECT_NEAR(t.getTranslate().y, c.to.y, 1e-4f) << c.what;
    EXPECT_NEAR(t.getTranslate().z, c.to.z, 1e-4f) << c.what;
    // The scale and rotation ride along untouched.
    EXPECT_FLOAT_EQ(t.getScale(), 3.0f) << c.what;
    EXPECT_FLOAT_EQ(t.getRotate().z, 0.6f) << c.what;
  }
}

TEST_F(ConstraintTest, BindsObjectsAndRefusesMissingExtents) {
  load({place("NoExtents", "broken", nextId++)});
  EXPECT_EQ(manager.getGameObject(kToken("broken")), nullptr);
  // An object naming a constraint is kept inside it when its constraint is on.
  owner.add("Bound", "inherits Thing;\noverride string constraintObject = \"arena\";\n");
  owner.add("Rock", "inherits Thing;\n");
  load({place("Box", "arena", nextId++, objtest::at(0.0f)), place("Bound", "prisoner", nextId++, objtest::at(9.0f)),
        place("Rock", "rock", nextId++), place("Bound", "free", nextId++)});
  objtest::TestThing* prisoner = find("prisoner");
  ASSERT_NE(prisoner, nullptr);
  ASSERT_NE(prisoner->getConstraint(), nullptr);
  // Other kinds answer no constraint.
  EXPECT_EQ(find("rock")->getInterface<kiConstraint>("kiConstraint"), nullptr);
}

}  // namespace
