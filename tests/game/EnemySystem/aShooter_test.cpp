#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "engine/core/AnimationSystem/kActorInstance.h"
#include "engine/core/AnimationSystem/kBlendedModel.h"
#include "game/ProjectileSystem/aiSpawnedChild.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"
#include "tests/game/EnemySystem/EnemyKindsTestSupport.h"

namespace {

using namespace enemytest;

// The shooter's gun: the muzzle ("ProjNode") one unit ahead of the root and one up.
const char* const kGunModel = "bone root -1 0 0 0\nbone ProjNode 0 0 -1 1\nclip aim 1\npos ProjNode 0 0 -1 1\n";
const char* const kBareModel = "bone root -1 0 0 0\nclip aim 1\npos root 0 0 0 0\n";

// An actor instance outside any world, where it was made, posed by a model the test lends it.
class PosedActor : public kActorInstance {
 public:
  ~PosedActor() override { m_pModel = nullptr; }
  void playAnimation(const kToken&, const kAnimationParams&) override {}
  void place(const kTransform& at) { m_transform = at; }
  void lend(kAnimatedModel* model) { m_pModel = model; }
};

class PosedActorElement : public kElement {
 public:
  kInstance* createInstance(const kTransform& transform) override {
    PosedActor& actor = actors.emplace_back();
    actor.place(transform);
    return &actor;
  }
  std::deque<PosedActor> actors;
};

// The shooter kind with an actor from the test's element.
class ArmedShooterArchetype : public TestShooterArchetype {
  K_DECLARE_FACTORY(ArmedShooterArchetype, kGameObjectArchetype)
 public:
  ~ArmedShooterArchetype() override { visualsFoundation.actorElement = nullptr; }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override {
    if (!TestShooterArchetype::initialise(record, manager, level, error)) return false;
    visualsFoundation.actorElement = s_actors;
    return true;
  }
  static inline kElement* s_actors = nullptr;
};

// The flash: a spawned child that notes its creator.
class Flash : public kGameObject, public aiSpawnedChild {
 public:
  s32 getThunk(const char* name) const override {
    if (name != nullptr && kToken(name) == kToken("aiSpawnedChild")) return aInterfaceThunk<aiSpawnedChild>(*this);
    return kGameObject::getThunk(name);
  }
  void setCreator(s32 id) override { creator = id; }
  void overrideConstraint(kiConstraint*) override {}
  void overrideActivationRadius(float) override {}
  s32 creator = -1;
};

class FlashArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(FlashArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<Flash>(*this, record, error);
  }
};

class ShooterTest : public EnemyKindsFixture {
 protected:
  void SetUp() override {
    EnemyKindsFixture::SetUp();
    ArmedShooterArchetype::getFactory().reg(kToken("ArmedShooterArchetype"), &ArmedShooterArchetype::instantiate);
    FlashArchetype::getFactory().reg(kToken("FlashArchetype"), &FlashArchetype::instantiate);
    ArmedShooterArchetype::s_actors = &actors;
    owner.add("MuzzleShooterUndeflectable",
              "inherits Thing;\noverride string typeName = \"Flash\";\noverride float activationRadius = 1000.0;\n");
  }
  void TearDown() override {
    EnemyKindsFixture::TearDown();
    ArmedShooterArchetype::s_actors = nullptr;
    model.reset();
    if (playing.data) playing.stop();
  }
  // The shooter at the origin, its actor posed by the model of the text (none for null).
  TestShooter& build(const char* modelText = kGunModel) {
    owner.add("Shooter", kindDDF("ArmedShooter", "").c_str());
    populate({{"MuzzleShooterUndeflectable", "loaded", kVectorF3(500, 0, 0)}});
    return add("shooter", modelText);
  }
  TestShooter& add(const char* name, const char* modelText) {
    populate({{"Shooter", name, kVectorF3(0, 0, 0)}});
    auto* s = static_cast<TestShooter*>(manager.getGameObject(kToken(name)));
    EXPECT_NE(s, nullptr) << TestShooterArchetype::lastError;
    EXPECT_FALSE(actors.actors.empty());
    if (modelText != nullptr && !actors.actors.empty()) {
      playing.start(modelText, "gun.kmf", "aim");
      model.reset(new (kMemorySystem::getDefaultHeap()) kBlendedModel(*playing.data, kAnimationState(), kAnimationState(),
                                                                     kBlendState(), 1.0f, false));
      EXPECT_TRUE(model->initialise(0.0f));
      model->playAnimation(0.0f, kToken("aim"), kAnimationParams());
      actors.actors.back().lend(model.get());
    }
    return *s;
  }
  static void expectAtMuzzle(const kGameObject& flash) {
    EXPECT_NEAR(flash.getPosition().x, 0.0f, 1e-5f);
    EXPECT_NEAR(flash.getPosition().y, -1.0f, 1e-5f);
    EXPECT_NEAR(flash.getPosition().z, 1.0f, 1e-5f);
  }
  // The flashes made so far, the one placed to load the kind left out.
  std::vector<Flash*> flashList() const {
    std::vector<Flash*> out;
    auto walk = [&](const kGameObjectManager::tObjectList& list) {
      for (kGameObject* o = list.getHead(); o != nullptr; o = o->m_tGameObjectList.m_pNext)
        if (o->getArchetype()->getArchetypeName() == kToken("MuzzleShooterUndeflectable") &&
            o->getName() != kToken("loaded"))
          out.push_back(static_cast<Flash*>(o));
    };
    walk(manager.getInactiveList());
    for (s32 g = 0; g < kGameObjectManager::UPDATE_GROUP_COUNT; ++g) walk(manager.getUpdateGroup(g));
    return out;
  }
  size_t flashes() const { return flashList().size(); }

  PosedActorElement actors;
  qvtest::PlayingModel playing;
  std::unique_ptr<kBlendedModel> model;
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
  const std::vector<Flash*> made = flashList();
  ASSERT_EQ(made.size(), 1u);
  expectAtMuzzle(*made[0]);
  EXPECT_GE(s.getThunk("aiDeflectileOwner"), 0);
}

// The flash is the visuals' spawn at the muzzle bone: it names the shooter as its creator,
// and a model without that bone, or no model, makes none.
TEST_F(ShooterTest, TheFlashComesFromTheMuzzleBoneAndNamesItsShooter) {
  TestShooter& s = build();
  s.se_performMultiShotAttack();
  s.tick(0.0f);
  const std::vector<Flash*> made = flashList();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->creator, s.getID());
  expectAtMuzzle(*made[0]);
  EXPECT_EQ(made[0]->getAttachee(), nullptr) << "it does not follow";
}

TEST_F(ShooterTest, NoMuzzleBoneNoFlash) {
  TestShooter& modelless = build(nullptr);
  TestShooter& bare = add("bare", kBareModel);
  for (TestShooter* s : {&modelless, &bare}) {
    s->se_performMultiShotAttack();
    s->tick(0.0f);
    EXPECT_FALSE(s->isVolleyRequested());
  }
  EXPECT_EQ(flashes(), 0u);
}

}  // namespace
