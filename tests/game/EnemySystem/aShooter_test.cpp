#include <gtest/gtest.h>

#include "tests/game/EnemySystem/EnemyKindsTestSupport.h"

namespace {

using namespace enemytest;

class ShooterTest : public EnemyKindsFixture {
 protected:
  TestShooter& build() {
    owner.add("Shooter", kindDDF("TestShooter", "").c_str());
    populate({{"Shooter", "shooter", kVectorF3(0, 0, 0)}, {"MuzzleShooterUndeflectable", "loaded", kVectorF3(500, 0, 0)}});
    auto* s = static_cast<TestShooter*>(manager.getGameObject(kToken("shooter")));
    EXPECT_NE(s, nullptr) << TestShooterArchetype::lastError;
    return *s;
  }
  size_t flashes() const {
    size_t n = 0;
    auto walk = [&](const kGameObjectManager::tObjectList& list) {
      for (kGameObject* o = list.getHead(); o != nullptr; o = o->m_tGameObjectList.m_pNext)
        if (o->getArchetype()->getArchetypeName() == kToken("MuzzleShooterUndeflectable")) ++n;
    };
    walk(manager.getInactiveList());
    for (s32 g = 0; g < kGameObjectManager::UPDATE_GROUP_COUNT; ++g) walk(manager.getUpdateGroup(g));
    return n - 1;  // the one placed to load the kind
  }
};

TEST_F(ShooterTest, AnEmptyVolleyOnlyFlashes) {
  TestShooter& s = build();
  s.se_performMultiShotAttack();
  s.tick(0.0f);
  EXPECT_TRUE(s.shots.empty());
  EXPECT_EQ(flashes(), 1u);
  EXPECT_FALSE(s.isVolleyRequested());
}

TEST_F(ShooterTest, AVolleyFiresEveryKnownObjectShotFromTheBone) {
  posedBones()["ProjNode"] = kTransform(kVectorF3(0, -1, 1), kQuatF4(), 1.0f);
  TestShooter& s = build();
  s.doTeleport(kTransform(kVectorF3(5, 0, 0), kQuatF4(), 1.0f));
  const kMessageVariantArray none;
  const struct {
    const char* attack;
    float x;
  } queued[] = {{"bolt", 0.0f}, {"unknown", 0.0f}, {"bolt", 0.3f}, {"bolt", -0.3f}};
  for (const auto& q : queued) s.se_addMultiShotAttack(kToken(q.attack), q.x, -1.0f, 0.0f);
  EXPECT_EQ(s.getQueuedShots().getCount(), 4);
  // Two requests in a tick make one volley.
  s.se_performMultiShotAttack();
  s.se_performMultiShotAttack();
  s.tick(0.0f);
  ASSERT_EQ(s.shots.size(), 3u) << "the unknown attack is skipped";
  EXPECT_EQ(flashes(), 1u);
  EXPECT_EQ(s.getQueuedShots().getCount(), 0);
  for (const kTransform& shot : s.shots) {
    EXPECT_NEAR(shot.getTranslate().x, 5.0f, 1e-5f);
    EXPECT_NEAR(shot.getTranslate().y, -1.0f, 1e-5f);
    EXPECT_NEAR(shot.getTranslate().z, 1.0f, 1e-5f);
  }
  const kVectorF3 straight = s.shots[0].getRotate().rotated(kVectorF3(0, -1, 0));
  EXPECT_NEAR(straight.y, -1.0f, 1e-5f);
  const kVectorF3 right = s.shots[1].getRotate().rotated(kVectorF3(0, -1, 0));
  const kVectorF3 left = s.shots[2].getRotate().rotated(kVectorF3(0, -1, 0));
  EXPECT_GT(right.x, 0.0f);
  EXPECT_NEAR(right.x, -left.x, 1e-5f) << "equal angles either side";
  EXPECT_NEAR(right.y, left.y, 1e-5f);
  // Shots queued after the volley wait for the next request.
  s.se_addMultiShotAttack(kToken("bolt"), 0.0f, -1.0f, 0.0f);
  s.tick(0.0f);
  EXPECT_EQ(s.shots.size(), 3u);
  EXPECT_EQ(s.getQueuedShots().getCount(), 1);
}

TEST_F(ShooterTest, AResetDiscardsTheQueueAndTheFlashStaysWhereItWasMade) {
  TestShooter& s = build();
  s.se_addMultiShotAttack(kToken("bolt"), 0.0f, -1.0f, 0.0f);
  s.processResetMessage(true);
  EXPECT_EQ(s.getQueuedShots().getCount(), 0);
  s.se_performMultiShotAttack();
  s.tick(0.0f);
  EXPECT_TRUE(s.shots.empty());
  s.doTeleport(kTransform(kVectorF3(0, 30, 0), kQuatF4(), 1.0f));
  s.tick(0.0f);
  size_t atOrigin = 0;
  for (kGameObject* o = manager.getInactiveList().getHead(); o != nullptr; o = o->m_tGameObjectList.m_pNext)
    if (o->getArchetype()->getArchetypeName() == kToken("MuzzleShooterUndeflectable") && o->getPosition().y == 0.0f) ++atOrigin;
  for (s32 g = 0; g < kGameObjectManager::UPDATE_GROUP_COUNT; ++g)
    for (kGameObject* o = manager.getUpdateGroup(g).getHead(); o != nullptr; o = o->m_tGameObjectList.m_pNext)
      if (o->getArchetype()->getArchetypeName() == kToken("MuzzleShooterUndeflectable") && o->getPosition().y == 0.0f &&
          o->getPosition().x == 0.0f)
        ++atOrigin;
  EXPECT_EQ(atOrigin, 1u);
  EXPECT_GE(s.getThunk("aiDeflectileOwner"), 0);
}

}  // namespace
