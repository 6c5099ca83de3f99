// The character's visuals as far as they run without an actor: attach and detach requests
// carried out once a frame, spawn positions, bone lookups that have no model to ask, blends
// and the animation-name variables.
#include <set>

#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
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
