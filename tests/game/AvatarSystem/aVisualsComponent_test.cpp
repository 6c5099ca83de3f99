// The character's visuals as far as they run without an actor: attach and detach requests
// carried out once a frame, spawn positions, bone lookups that have no model to ask, blends
// and the animation-name variables.
#include <memory>
#include <set>

#include "engine/core/AnimationSystem/kActorElement.h"
#include "engine/core/AnimationSystem/kActorInstance.h"
#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
#include "game/UtilitySystem/aMathsUtil.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"
#include "tests/engine/core/AnimationSystem/LendingActor.h"
#include "tests/game/AvatarSystem/AvatarTestSupport.h"

namespace {

using avatartest::AvatarFixture;
using avatartest::TestAvatar;
using avatartest::TestAvatarArchetype;

class VisualsFixture : public AvatarFixture {
 protected:
  void SetUp() override {
    AvatarFixture::SetUp();
    avatar = spawn();
    manager.loadArchetype(kToken("Thing"));
    ASSERT_NE(avatar, nullptr) << TestAvatarArchetype::lastError;
    activate();
  }
  aVisualsComponent& visuals() { return avatar->getVisualsComponent(); }
  s32 attachedId(const char* name) {
    const auto& attached = visuals().getAttachedObjects();
    const auto* entry = attached.find(kToken(name));
    return entry != attached.end() ? entry->data() : -1;
  }
  // Objects made since the ids in before.
  std::vector<kGameObject*> madeSince(const std::set<s32>& before) {
    std::vector<kGameObject*> made;
    for (s32 id = 0; id < 1000; ++id)
      if (kGameObject* object = manager.getGameObject(id))
        if (!before.count(id)) made.push_back(object);
    return made;
  }
  std::set<s32> ids() {
    std::set<s32> out;
    for (s32 id = 0; id < 1000; ++id)
      if (manager.getGameObject(id) != nullptr) out.insert(id);
    return out;
  }
  // Destroyed, or on its way out at the manager's next pass.
  bool gone(s32 id) {
    kGameObject* object = manager.getGameObject(id);
    return object == nullptr || object->isDestroyed();
  }
  TestAvatar* avatar = nullptr;
};

TEST_F(VisualsFixture, AttachAndDetachRequestsApplyOnceAFrame) {
  // Attach then remove in one frame: nothing is made.
  visuals().addAttachment(kToken("Thing"), kToken("hat"), kVectorF3(), avatar->getID());
  EXPECT_EQ(attachedId("hat"), -1) << "nothing happens inside the request";
  visuals().removeAttachment(kToken("hat"));
  visuals().tick(0.0f);
  EXPECT_EQ(attachedId("hat"), -1);

  // Attached at the next tick, hanging from the character.
  visuals().addAttachment(kToken("Thing"), kToken("hat"), kVectorF3(0.0f, 0.0f, 1.0f), avatar->getID());
  visuals().tick(0.0f);
  const s32 hat = attachedId("hat");
  ASSERT_NE(hat, -1);
  ASSERT_NE(manager.getGameObject(hat), nullptr);
  EXPECT_EQ(manager.getGameObject(hat)->getAttachee(), avatar);

  // A second request for an attached name is dropped; removal then attach keeps it.
  visuals().addAttachment(kToken("Thing"), kToken("hat"), kVectorF3(), avatar->getID());
  visuals().tick(0.0f);
  EXPECT_EQ(attachedId("hat"), hat);
  visuals().removeAttachment(kToken("hat"));
  visuals().addAttachment(kToken("Thing"), kToken("hat"), kVectorF3(), avatar->getID());
  visuals().tick(0.0f);
  EXPECT_EQ(attachedId("hat"), hat);
  ASSERT_NE(manager.getGameObject(hat), nullptr);

  // Removed at the next tick; a creator that does not exist makes nothing.
  visuals().removeAttachment(kToken("hat"));
  visuals().removeAttachment(kToken("hat"));
  visuals().tick(0.0f);
  EXPECT_EQ(attachedId("hat"), -1);
  EXPECT_TRUE(gone(hat));
  visuals().addAttachment(kToken("Thing"), kToken("cap"), kVectorF3(), 9999);
  visuals().tick(0.0f);
  EXPECT_EQ(attachedId("cap"), -1);
}

TEST_F(VisualsFixture, TheStateMachineHandlersRequestAttachments) {
  kMessageVariantArray attach;
  attach.add(kMessageVariant(kToken("Thing")));
  attach.add(kMessageVariant(kToken("badge")));
  ASSERT_TRUE(avatar->processMessage(kToken("se_attachAttachment"), attach));
  avatar->tick(0.1f);
  const s32 badge = attachedId("badge");
  ASSERT_NE(badge, -1);
  kMessageVariantArray detach;
  detach.add(kMessageVariant(kToken("badge")));
  ASSERT_TRUE(avatar->processMessage(kToken("se_detachAttachment"), detach));
  avatar->tick(0.1f);
  EXPECT_EQ(attachedId("badge"), -1);
  EXPECT_TRUE(gone(badge));
}

TEST_F(VisualsFixture, SpawnPositions) {
  kDynamicsBody& body = *avatar->getBody();
  body.setHoverHeight(0.5f);
  avatar->setPosition(kVectorF3(1.0f, 2.0f, 10.0f));
  const kVectorF3 down = body.getGravityDir();
  struct Case {
    const char* position;
    bool contact;
    bool made;
    float z;  // of the object made
  };
  const Case cases[] = {
      {"CENTER_POSITION", false, true, 10.0f},
      {"GROUND_POSITION", false, false, 0.0f},
      {"GROUND_POSITION", true, true, 10.0f + 3.0f * down.z},
      {"BETWEEN_FEET_POSITION", false, true, 10.0f + 0.5f * down.z},
      {"GROUND_BENEATH Root", true, false, 0.0f},  // no model: the bone is not found
      {"GROUND_BENEATH Root", false, false, 0.0f},
      {"GROUND_BENEATH", true, false, 0.0f},  // without its space the prefix is a bone name
      {"Root", false, false, 0.0f},
  };
  for (const Case& c : cases) {
    body.setBodyGroundData(kUnitVectorF3(kVectorF3(0.0f, 0.0f, 1.0f)), c.contact, 3.0f, nullptr);
    const std::set<s32> before = ids();
    visuals().spawnObject(kToken("Thing"), kString(c.position), false, *avatar, body);
    const std::vector<kGameObject*> made = madeSince(before);
    ASSERT_EQ(made.size(), c.made ? 1u : 0u) << c.position;
    if (!c.made) continue;
    EXPECT_FLOAT_EQ(made[0]->getPosition().x, 1.0f) << c.position;
    EXPECT_FLOAT_EQ(made[0]->getPosition().z, c.z) << c.position;
    manager.destroyGameObject(*made[0]);
  }
  // Following spawns hang from the character.
  visuals().spawnObject(kToken("Thing"), kString("CENTER_POSITION"), true, *avatar, body);
  EXPECT_EQ(avatar->getAttachments().getCount(), 1);
}

TEST_F(VisualsFixture, BoneLookupsWithoutAModelAnswerFalseAndLeaveTheOutput) {
  kTransform out(kVectorF3(7.0f, 7.0f, 7.0f), kQuatF4(), 1.0f);
  EXPECT_FALSE(visuals().getModelSpaceBoneTransform(kToken("Root"), out));
  EXPECT_FALSE(visuals().getWorldSpaceBoneTransform(kToken("Root"), out));
  EXPECT_FLOAT_EQ(out.getTranslate().x, 7.0f);
}

TEST_F(VisualsFixture, BlendsKeepTheirPairAndStopClearsIt) {
  visuals().playBlendedAnimations(kToken("walk"), kToken("run"), 0.25f, 1.5f);
  EXPECT_STREQ(visuals().getBlendedAnimationNames()[0].str(), "walk");
  EXPECT_FLOAT_EQ(visuals().getAnimationSpeed(), 1.5f);
  visuals().playBlendedAnimations(kToken("walk"), kToken("run"), 0.75f, 2.0f);
  EXPECT_FLOAT_EQ(visuals().getBlendWeight(), 0.75f);
  EXPECT_FLOAT_EQ(visuals().getAnimationSpeed(), 2.0f);
  visuals().stopBlendedAnimations();
  EXPECT_TRUE(visuals().getBlendedAnimationNames()[1].isEmpty());
  EXPECT_FLOAT_EQ(visuals().getAnimationSpeed(), 0.0f);
  EXPECT_FLOAT_EQ(visuals().getBlendWeight(), 0.0f);
}

TEST_F(VisualsFixture, TagsAndEndsReachTheStateMachine) {
  avatar->tick(0.1f);
  ASSERT_EQ(avatar->state(), "Idle");
  visuals().onAnimationTag(kToken("swing"), kToken("GO"), 0.2f);
  EXPECT_EQ(avatar->getStateEngine()->getWorkingData()->eventOccurranceCount(kToken("GO")), 1);
  avatar->tick(0.1f);
  EXPECT_EQ(avatar->state(), "Busy");
  visuals().onAnimationStart(kToken("swing"));
  EXPECT_STREQ(visuals().getCurrentAnimation().str(), "swing");
  // Without an actor a one-shot ends at the next tick.
  kAnimationParams once;
  visuals().playAnimation(kToken("wave"), once, 0.0f, false);
  EXPECT_STREQ(visuals().getCurrentAnimation().str(), "wave");
}

TEST_F(VisualsFixture, AResetDestroysTheAttachments) {
  visuals().addAttachment(kToken("Thing"), kToken("hat"), kVectorF3(), avatar->getID());
  visuals().tick(0.0f);
  const s32 hat = attachedId("hat");
  ASSERT_NE(hat, -1);
  avatar->processResetMessage(false);
  EXPECT_EQ(attachedId("hat"), -1);
  EXPECT_TRUE(gone(hat));
}

}  // namespace

namespace {

TEST(BlobShadowPlacement, ShowsOnlyOverUpFacingGroundAndShrinksWithHeight) {
  const kTransform avatar(kVectorF3(1.0f, 2.0f, 10.0f), kQuatF4(0.0f, 0.0f, 0.7071068f, 0.7071068f));
  const float hover = 0.5f;
  const float shrink = 5.0f;
  const float lift = 0.1f;
  const struct {
    const char* what;
    float groundDistance;
    kVectorF3 normal;
    bool shown;
    float size;  // of the scale amount 2
  } cases[] = {
      {"no ground below", kMath::K_FLOAT_MAX, kVectorF3(0.0f, 0.0f, 1.0f), false, 0.0f},
      {"a wall", 1.0f, kVectorF3(1.0f, 0.0f, 0.0f), false, 0.0f},
      {"a slope at z 0.3", 1.0f, kVectorF3(0.9539392f, 0.0f, 0.3f), false, 0.0f},
      {"a slope at z 0.31", 1.0f, kVectorF3(0.9507365f, 0.0f, 0.31f), true, 0.9f},
      {"at the hover height", hover, kVectorF3(0.0f, 0.0f, 1.0f), true, 1.0f},
      {"below the hover height", 0.0f, kVectorF3(0.0f, 0.0f, 1.0f), true, 1.0f},
      {"at 40 percent of the shrink distance", hover + shrink * 0.4f, kVectorF3(0.0f, 0.0f, 1.0f), true, 0.6f},
      {"far above", 100.0f, kVectorF3(0.0f, 0.0f, 1.0f), true, 0.6f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kTransform out(kVectorF3(-7.0f, -7.0f, -7.0f), kQuatF4(), 3.0f);
    ASSERT_EQ(aBlobShadowPlacement::place(avatar, c.groundDistance, hover, c.normal, lift, shrink, 2.0f, out), c.shown);
    if (!c.shown) {
      EXPECT_FLOAT_EQ(out.getScale(), 3.0f) << "a hidden shadow keeps its place";
      continue;
    }
    EXPECT_NEAR(out.getScale(), 2.0f * c.size, 1e-5f);
    // On the ground, 0.05 above it and lifted; the avatar's turn is not used, the ground's tilt is.
    EXPECT_FLOAT_EQ(out.getTranslate().x, 1.0f);
    EXPECT_FLOAT_EQ(out.getTranslate().y, 2.0f);
    EXPECT_NEAR(out.getTranslate().z, 10.0f + 0.05f - c.groundDistance + lift, 1e-4f);
    const kVectorF3 up = out.getRotate().rotated(kVectorF3(0.0f, 0.0f, 1.0f));
    kVectorF3 normal = c.normal;
    normal.normalize();
    EXPECT_NEAR(up.x, normal.x, 1e-4f);
    EXPECT_NEAR(up.y, normal.y, 1e-4f);
    EXPECT_NEAR(up.z, normal.z, 1e-4f);
  }
  // A shrink distance of 0 never divides by zero.
  kTransform out;
  ASSERT_TRUE(aBlobShadowPlacement::place(avatar, 3.0f, hover, kVectorF3(0.0f, 0.0f, 1.0f), 0.0f, 0.0f, 1.0f, out));
  EXPECT_FLOAT_EQ(out.getScale(), 0.6f);
  ASSERT_TRUE(aBlobShadowPlacement::place(avatar, hover, hover, kVectorF3(0.0f, 0.0f, 1.0f), 0.0f, 0.0f, 1.0f, out));
  EXPECT_FLOAT_EQ(out.getScale(), 1.0f);
}

// A character whose actor is lent a model with a root track: the root motion the character
// moves by is the model's drive delta, while the drive is on.
TEST_F(VisualsFixture, TheDriveDeltaIsTheActorModelsWhileItsDriveIsOn) {
  qvtest::LendingActorElement element;
  aVisualsComponentFoundation looks;
  looks.actorElement = &element;
  std::unique_ptr<aVisualsComponent> component(new (kMemorySystem::getDefaultHeap()) aVisualsComponent());
  ASSERT_TRUE(component->initialise(kTransform(), *avatar, nullptr, looks, level, manager, *avatar));
  ASSERT_EQ(element.actors.size(), 1u);
  qvtest::LendingActor& actor = element.actors.back();
  EXPECT_TRUE(actor.isDriveEnabled()) << "the visuals switch the drive on";

  qvtest::PlayingModel playing;
  playing.start("bone root -1 0 0 0\nclip rise 1\npos root 0 0 0 0\npos root 1 0 0 2\n", "riser.kmf", "rise");
  std::unique_ptr<kBlendedModel> model(new (kMemorySystem::getDefaultHeap()) kBlendedModel(
      *playing.data, kAnimationState(), kAnimationState(), kBlendState(), 1.0f, false));
  ASSERT_TRUE(model->initialise(0.0f));
  model->playAnimation(0.0f, kToken("rise"), kAnimationParams());

  const kTransform identity;
  EXPECT_EQ(component->getAnimationDriveDelta().getTranslate(), identity.getTranslate()) << "no model";
  actor.lend(model.get());
  const kAnimatedModel::tListeners none;
  struct tCase {
    const char* what;
    bool drive;
    float until;
    float rise;
  } cases[] = {
      {"a quarter of the clip", true, 0.25f, 0.5f},
      {"another quarter", true, 0.5f, 0.5f},
      {"the drive off", false, 0.75f, 0.0f},
  };
  for (const tCase& c : cases) {
    model->m_driveEnabled = c.drive;
    model->update(c.until, none);
    const kVectorF3 moved = component->getAnimationDriveDelta().getTranslate();
    EXPECT_NEAR(moved.z, c.rise, 1e-3f) << c.what;
    EXPECT_NEAR(moved.x, 0.0f, 1e-6f) << c.what;
  }
  actor.lend(nullptr);
  component.reset();
  model.reset();
  playing.stop();
}

// A character whose kind has an actor element: the actor instance is made (its data never
// loads here, so the instance's own animation states stand for the model's).
class VisualsWithActor : public VisualsFixture {
 protected:
  void SetUp() override {
    VisualsFixture::SetUp();
    static kWorldAnimatedSystem animatedSystem;
    ktSingleton<kWorldAnimatedSystem>::set(&animatedSystem);
    world.registerWorldableSystem(animatedSystem);
    kWorldAnimatedComponent* animated = world.getWorldComponent<kWorldAnimatedSystem>();
    ASSERT_NE(animated, nullptr);
    looks.actorElement = animated->loadActorElement(kTokenPath(kToken("GAMEDATA/ACTORS/LOOKS.XML")), 10.0f, 0);
    looks.shadowElement = animated->loadPropElement(kTokenPath(kToken("GAMEDATA/ACTORS/SHADOW.XML")), 10.0f, 0,
                                                    kToken("Default"));
    looks.deactivatedAnimationName = kToken("stand");
    looks.defaultTextureNames.add(kToken("skinA"));
    looks.defaultTextureNames.add(kToken("skinB"));
    looks.hasBlobShadow = true;
    looks.blobShadowMaxDistanceShrink = 2.0f;
    looks.blobShadowScaleAmount = 1.0f;
    component = new (kMemorySystem::getDefaultHeap()) aVisualsComponent();
    ASSERT_TRUE(component->initialise(kTransform(), *avatar, nullptr, looks, level, manager, *avatar));
    actor = static_cast<kActorInstance*>(component->getActorInstance());
    ASSERT_NE(actor, nullptr);
  }
  void TearDown() override {
    delete component;
    world.flushSceneDatabase();
    VisualsFixture::TearDown();
  }
  kAnimationState& state() { return actor->getAnimationState(); }

  aVisualsComponentFoundation looks;
  aVisualsComponent* component = nullptr;
  kActorInstance* actor = nullptr;
};

TEST_F(VisualsWithActor, ActorAndShadowAreMadeAndTheDeactivatedAnimationQueued) {
  EXPECT_NE(component->getShadowInstance(), nullptr);
  EXPECT_GE(component->getShadowLift(), 0.0f);
  EXPECT_LE(component->getShadowLift(), 0.2f);
  EXPECT_EQ(actor->getListeners().getCount(), 1);
  EXPECT_GE(actor->getQueuedCount(), 1);
  // The default textures, each once, at every reset.
  const s32 switches = actor->getPendingTextureSwitchCount();
  EXPECT_EQ(switches, 2);
  component->reset(false);
  EXPECT_EQ(actor->getPendingTextureSwitchCount(), switches + 2);
}

TEST_F(VisualsWithActor, AnUnfinishedAnimationIsNotReplayedButAFinishedOrRestartedOneIs) {
  kAnimationParams params = aVisualsComponent::defaultPlayParams();
  component->playAnimation(kToken("walk"), params, 0.0f, false);
  component->onAnimationStart(kToken("walk"));
  state().m_mode = kAnimationState::MODE_PLAYING;
  const s32 queued = actor->getQueuedCount();

  // Again while it plays: only the speed changes.
  params.m_playSpeed = 2.0f;
  component->playAnimation(kToken("walk"), params, 0.0f, false);
  EXPECT_EQ(actor->getQueuedCount(), queued);
  EXPECT_FLOAT_EQ(state().m_speed, 2.0f);
  EXPECT_FLOAT_EQ(component->getAnimationSpeed(), 2.0f);

  // Asked to restart: played again.
  component->playAnimation(kToken("walk"), params, 0.0f, true);
  EXPECT_EQ(actor->getQueuedCount(), queued + 1);
  // Finished: played again without restart.
  state().m_mode = kAnimationState::MODE_FINISHED;
  component->playAnimation(kToken("walk"), params, 0.0f, false);
  EXPECT_EQ(actor->getQueuedCount(), queued + 2);
  // Another animation always plays.
  state().m_mode = kAnimationState::MODE_PLAYING;
  component->playAnimation(kToken("run"), params, 0.0f, false);
  EXPECT_EQ(actor->getQueuedCount(), queued + 3);
  EXPECT_FLOAT_EQ(component->getLastBlendTime(), 0.1f);
}

TEST_F(VisualsWithActor, ANewBlendPairContinuesFromTheOldPosition) {
  state().m_position = 0.7f;
  state().m_duration = 2.0f;
  const s32 queued = actor->getQueuedCount();
  component->playBlendedAnimations(kToken("walk"), kToken("run"), 0.25f, 1.5f);
  EXPECT_EQ(actor->getQueuedCount(), queued + 2) << "both animations start";
  EXPECT_TRUE(component->isBlendSyncPending());
  EXPECT_FLOAT_EQ(component->getBlendSyncTime(), 0.7f);
  EXPECT_FLOAT_EQ(actor->getBlendState().m_weight, 0.75f);

  // The new pair's start takes the old position.
  state().m_position = 0.0f;
  component->onAnimationStart(kToken("walk"));
  EXPECT_FLOAT_EQ(state().m_position, 0.7f);
  EXPECT_FLOAT_EQ(actor->getSecondState().m_position, 0.7f);
  EXPECT_FALSE(component->isBlendSyncPending());

  // The same pair again: weight and speed only.
  component->playBlendedAnimations(kToken("walk"), kToken("run"), 0.5f, 2.0f);
  EXPECT_EQ(actor->getQueuedCount(), queued + 2);
  EXPECT_FLOAT_EQ(actor->getBlendState().m_weight, 0.5f);
  EXPECT_FLOAT_EQ(state().m_speed, 2.0f);
  EXPECT_FLOAT_EQ(actor->getSecondState().m_speed, 2.0f);

  // An old animation past its end syncs to its length.
  component->stopBlendedAnimations();
  EXPECT_FLOAT_EQ(state().m_speed, 0.0f);
  state().m_position = 5.0f;
  component->playBlendedAnimations(kToken("walk"), kToken("run"), 0.5f, 1.0f);
  EXPECT_FLOAT_EQ(component->getBlendSyncTime(), 2.0f);
}

TEST_F(VisualsWithActor, TheAddedRotationTurnsOnlyTheRenderedBody) {
  const kQuatF4 facing = aMathsUtil::alignQuaternion(kVectorF3(0.0f, -1.0f, 0.0f), kVectorF3(1.0f, 0.0f, 0.0f));
  const kQuatF4 lean = aMathsUtil::alignQuaternion(kVectorF3(0.0f, 0.0f, 1.0f), kVectorF3(0.0f, 0.6f, 0.8f));
  const kTransform at(kVectorF3(1.0f, 2.0f, 3.0f), facing, 1.0f);
  const kQuatF4 cases[] = {kQuatF4(), lean};
  for (const kQuatF4& added : cases) {
    component->setAddToActorRotation(added);
    EXPECT_EQ(component->getAddToActorRotation(), added);
    component->setTransform(at, 0.0f, 0.0f, kVectorF3(0.0f, 0.0f, 1.0f));
    world.flushSceneDatabase();
    // The lean is in the body's own frame: composed after its facing.
    const kVectorF3 up = actor->getTransform().getRotate().rotated(kVectorF3(0.0f, 0.0f, 1.0f));
    const kVectorF3 wanted = (facing * added).rotated(kVectorF3(0.0f, 0.0f, 1.0f));
    EXPECT_NEAR(up.x, wanted.x, 1e-5f);
    EXPECT_NEAR(up.y, wanted.y, 1e-5f);
    EXPECT_NEAR(up.z, wanted.z, 1e-5f);
    // The character's own transform keeps its facing.
    EXPECT_EQ(component->getTransform().getRotate(), facing);
  }
}

TEST_F(VisualsWithActor, BlinkingLastsAsLongAsItsTimer) {
  EXPECT_FALSE(component->isBlinking());
  component->setBlinking(0.5f);
  EXPECT_TRUE(component->isBlinking());
  component->getDamageEffects().tick(0.25f);
  EXPECT_TRUE(component->isBlinking());
  // The tick that runs the timer out exactly ends it.
  component->getDamageEffects().tick(0.25f);
  EXPECT_FALSE(component->isBlinking());
  component->setBlinking(1.0f);
  component->reset(false);
  EXPECT_FALSE(component->isBlinking()) << "a reset stops the blink";
}

TEST_F(VisualsWithActor, BoneLookupsWithoutAModelAnswerFalse) {
  kTransform out(kVectorF3(3.0f, 3.0f, 3.0f), kQuatF4(), 1.0f);
  EXPECT_FALSE(component->getModelSpaceBoneTransform(kToken("Root"), out));
  EXPECT_FALSE(component->getWorldSpaceBoneTransform(kToken("Root"), out));
  EXPECT_FLOAT_EQ(out.getTranslate().x, 3.0f);
}

}  // namespace
