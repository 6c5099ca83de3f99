// The sample disc's character models against the names the characters' code and data use:
// every bone a body part, an attachment, a melee sweep or an aim asks for is in its skeleton,
// every clip the practice dummy's machine plays is there, on a live actor of the dummy's model
// the swing's tag is heard and the damage node moves with the arm, and the hero's traversal
// clips carry it up by their root motion.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/AnimationSystem/kActorElement.h"
#include "engine/core/AnimationSystem/kActorInstance.h"
#include "engine/core/AnimationSystem/kAnimatedData.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "game/AvatarSystem/aAvatar.h"
#include "game/AvatarSystem/aVisualsComponent.h"
#include "game/HeroSystem/aThrowObjectsComponent.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"
#include "tests/engine/core/WorldSystem/OneWorld.h"
#include "tests/support/RecordingRenderer.h"

namespace {

using namespace qvtest;

// The packed sample disc's MAIN.PAK served as the disc's archive.
class SampleCharacterModels : public AssetFixture {
 protected:
  void SetUp() override {
    AssetFixture::SetUp();
    (new rendertest::RecordingRenderer)->install();
    startWithPak(std::string(QV_SAMPLE_DISC_DIR) + "/MAIN.PAK");
  }
  void TearDown() override {
    AssetFixture::TearDown();
    kRenderer::destroy();
  }

  // An active actor of the template in a world of its own, its drive switched as asked; null
  // (with the test failed) when it cannot be made or does not activate.
  kActorInstance* liveActor(const char* file, bool drive) {
    ktSingleton<kWorldAnimatedSystem>::set(&system);
    world = worldtest::makeOneWorld(system);
    EXPECT_NE(world, nullptr);
    if (world == nullptr) return nullptr;
    auto* component = static_cast<kWorldAnimatedComponent*>(world->getComponentOf(system));
    kActorElement* element = component != nullptr ? component->loadActorElement(path(file), 10.0f, 0) : nullptr;
    EXPECT_NE(element, nullptr);
    auto* actor = element != nullptr ? static_cast<kActorInstance*>(element->createInstance(kTransform())) : nullptr;
    EXPECT_NE(actor, nullptr);
    if (actor == nullptr) return nullptr;
    actor->setDriveEnabled(drive);
    actor->ring(-1, 0);
    for (int f = 0; f < 200 && !actor->isActive(); ++f) {
      world->flushSceneDatabase();
      appFrame();
    }
    EXPECT_TRUE(actor->isActive());
    return actor->isActive() ? actor : nullptr;
  }
  void releaseActor(kActorInstance& actor) {
    actor.submitDestroyTransaction();
    world->flushSceneDatabase();
    worldtest::releaseOneWorld(system);
    ktSingleton<kWorldAnimatedSystem>::set(nullptr);
  }

  kWorldAnimatedSystem system;
  kWorld* world = nullptr;
};

TEST_F(SampleCharacterModels, SkeletonsHoldTheBonesAndClipsTheCharactersName) {
  const std::string fallDeath = std::string(aAvatar::FALLING_DAMAGE_TYPE.str()) + "1";
  const struct {
    const char* file;
    std::vector<std::string> bones;
    std::vector<std::string> clips;
  } cases[] = {
      // Body parts on Root, Head and Base; melee sweeps from the damage node; idle and wobble
      // styles of two each, the fall's death style, the default death and the swing.
      {"GAMEDATA/ACTORS/PracticeDummy.xml",
       {"Root", "Head", "Base", aVisualsComponent::DAMAGE_NODE.str()},
       {"idle1", "idle2", "wobble1", "wobble2", fallDeath, "topple", "swing"}},
      // Body parts on Root and Head; the weapon on its hand, the flutter eye on its back, a
      // picked-up crate on the carrying node (without it the crate stays where it stood).
      {"GAMEDATA/ACTORS/SamplePlayer.xml",
       {"Root", "Head", "Hand", "Back", aThrowObjectsComponent::TOKEN_LIGHT_THROWABLE_NODE.str(),
        aThrowObjectsComponent::TOKEN_HEAVY_THROWABLE_NODE.str()},
       {"idle", "jump", "climbover", "climbup", "launch", "hang", "climb", "pitfall"}},
      // Body parts on Root and Head; auto-aim from the projectile node; the voice bone its lines bob.
      {"GAMEDATA/ACTORS/Sentry.xml", {"Root", "Head", aVisualsComponent::PROJECTILE_NODE.str(), "Voice"}, {"idle"}},
      // A shadow prop plays its "Default" clip.
      {"GAMEDATA/ACTORS/BlobShadow.xml", {"root"}, {"Default"}},
      // The flying creature and its enemies: their body spheres on Root; their machines glide.
      {"GAMEDATA/ACTORS/Skarrow.xml", {"Root"}, {"glide"}},
      {"GAMEDATA/ACTORS/SkarrowEnemy.xml", {"Root"}, {"glide"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    kAnimatedData model{kAnimationTemplate(path(c.file))};
    model.load(true);
    ASSERT_TRUE(model.isLoaded());
    kAnimationModelData* data = model.getModelData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->getModelData().isValid()) << "the skinned mesh loads";
    for (const std::string& bone : c.bones) EXPECT_LT(data->getBoneIndex(kToken(bone.c_str())), data->getBoneCount()) << bone;
    EXPECT_GE(data->getBoneIndex(kToken("NoSuchBone")), data->getBoneCount());
    for (const std::string& name : c.clips) {
      kAnimationData* clip = model.getAnimation(kToken(name.c_str()));
      ASSERT_NE(clip, nullptr) << name;
      clip->incRefCount();
      EXPECT_GT(clip->getDuration(), 0.0f) << name;
      EXPECT_TRUE(clip->isBoneMapValid(data->getBoneCount())) << name;
      clip->decRefCount();
    }
    model.unload();
  }
}

// Logs the tags it hears.
struct SampleTagsHeard : kiAnimationStateListener {
  void onAnimationTag(const kToken& animation, const kToken& tag, float) override {
    log.push_back(std::string(animation.str()) + ":" + tag.str());
  }
  std::vector<std::string> log;
};

TEST_F(SampleCharacterModels, TheDummysSwingTagsItsReachAndCarriesTheDamageNode) {
  kActorInstance* actor = liveActor("GAMEDATA/ACTORS/PracticeDummy.xml", false);
  ASSERT_NE(actor, nullptr);
  SampleTagsHeard heard;
  actor->registerListener(heard);
  kAnimationParams once;
  once.m_loop = false;
  actor->playAnimation(kToken("swing"), once);
  world->tick(0.0f);

  const u32 node = actor->getBoneId(aVisualsComponent::DAMAGE_NODE);
  ASSERT_LT(node, actor->getBoneCount());
  EXPECT_EQ(actor->getBoneId(kToken("NoSuchBone")), 255u);
  kTransform rest;
  ASSERT_TRUE(actor->getModelSpaceBoneTransform(node, rest));
  // Held out in front, 0.7 from the trunk's axis, 0.3 above its centre.
  EXPECT_NEAR(rest.getTranslate().x, 0.0f, 1e-3f);
  EXPECT_NEAR(rest.getTranslate().y, -0.7f, 1e-3f);
  EXPECT_NEAR(rest.getTranslate().z, 0.3f, 1e-3f);

  // At the widest reach the arm has turned an eighth of a turn about the up axis.
  world->tick(0.31f);
  kTransform reach;
  ASSERT_TRUE(actor->getModelSpaceBoneTransform(node, reach));
  EXPECT_NEAR(std::hypot(reach.getTranslate().x, reach.getTranslate().y), 0.7f, 1e-2f);
  EXPECT_GT(std::fabs(reach.getTranslate().x), 0.4f);
  EXPECT_NEAR(reach.getTranslate().z, 0.3f, 1e-3f);
  ASSERT_EQ(heard.log.size(), 1u);
  EXPECT_EQ(heard.log[0], "swing:SWING_REACH");

  actor->unregisterListener(heard);
  releaseActor(*actor);
}

// The sample hero's traversal clips on a live actor of the sample player's model with its drive
// on: the root motion summed over each clip is its rise, straight up, and for the climb-up from
// a ledge a step forward (the model faces -Y) onto the top; the top of a rise, and of the
// climb-up's step, is tagged for the state machine to give the hero back to gravity.
TEST_F(SampleCharacterModels, TheHerosTraversalClipsRiseByTheirRootMotion) {
  kActorInstance* actor = liveActor("GAMEDATA/ACTORS/SamplePlayer.xml", true);
  ASSERT_NE(actor, nullptr);
  SampleTagsHeard heard;
  actor->registerListener(heard);
  const struct {
    const char* clip;
    float seconds;  // played for, at 60 ticks a second
    float rise;
    float forward;
    float topAt;  // seconds to the top's tag; negative for none
  } cases[] = {
      {"jump", 0.6f, 2.0f, 0.0f, 0.35f},     {"climbover", 0.8f, 3.5f, 0.0f, 0.463f},
      {"climbup", 0.8f, 1.8f, 1.2f, 0.532f}, {"launch", 0.6f, 5.5f, 0.0f, 0.58f},
      {"climb", 2.0f, 4.0f, 0.0f, -1.0f},    {"hang", 1.0f, 0.0f, 0.0f, -1.0f},
      {"pitfall", 1.0f, 0.0f, 0.0f, -1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clip);
    kAnimationParams params;
    params.m_loop = std::string(c.clip) == "climb";
    actor->playAnimation(kToken(c.clip), params);
    world->tick(0.0f);
    heard.log.clear();
    kVectorF3 moved;
    float risenAtTop = -1.0f;
    float forwardAtTop = -1.0f;
    const int ticks = static_cast<int>(std::lround(c.seconds * 60.0f));
    for (int t = 0; t < ticks; ++t) {
      world->tick(1.0f / 60.0f);
      moved = moved + actor->getBlendedModel()->getDrive().m_delta.getTranslate();
      if (risenAtTop < 0.0f && !heard.log.empty()) {
        risenAtTop = moved.z;
        forwardAtTop = -moved.y;
      }
    }
    EXPECT_NEAR(moved.z, c.rise, 2e-3f);
    EXPECT_NEAR(moved.x, 0.0f, 1e-4f);
    EXPECT_NEAR(-moved.y, c.forward, 2e-3f);
    if (c.topAt < 0.0f) {
      EXPECT_TRUE(heard.log.empty());
      continue;
    }
    ASSERT_EQ(heard.log.size(), 1u);
    EXPECT_EQ(heard.log[0], std::string(c.clip) + ":JUMP_TOP");
    EXPECT_NEAR(risenAtTop, c.rise, 2e-3f) << "the whole rise comes before the tag";
    EXPECT_NEAR(forwardAtTop, c.forward, 2e-3f) << "and the whole step forward";
  }
  actor->unregisterListener(heard);
  releaseActor(*actor);
}

}  // namespace
