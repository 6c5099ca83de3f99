#include "game/EffectSystem/aEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Math/kMath.h"
#include "game/AvatarSystem/aDamageEffects.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"
#include "tests/engine/core/WorldSystem/PlainWorldObjects.h"
#include "tests/game/EffectSystem/EffectTestSupport.h"

namespace {

using efftest::EffectFixture;
using efftest::Target;
using efftest::tItems;

class Effects : public EffectFixture {};

// Every key is required: each missing one fails set-up with its own name, in reading order.
TEST_F(Effects, EveryArchetypeKeyIsRequiredInItsOrder) {
  // The effect's own keys; "effectMesh" is read only without a prop element.
  int n = 0;
  for (const auto& item : efftest::effectItems()) {
    if (item.first == "effectMesh") continue;
    const std::string name = "Lacking" + std::to_string(++n);
    kind(name.c_str(), "aEffect", {{item.first, ""}});
    EXPECT_EQ(failure(name.c_str()), "Could not get item: " + item.first);
  }
  kind("Meshless", "aEffect", {{"effectMesh", ""}});
  EXPECT_NE(effect("Meshless"), nullptr);
  // A key of another type counts as missing.
  kind("Mistyped", "aEffect", {{"loopTimes", "float loopTimes = 1.0;"}});
  EXPECT_EQ(failure("Mistyped"), "Could not get item: loopTimes");
}

TEST_F(Effects, APropElementOfAnotherKindFallsBackToTheMesh) {
  worldtest::tPlainElement other;
  kind("NoMesh", "aEffect", {}, false, &other);
  EXPECT_EQ(failure("NoMesh"), "Failed to create the Prop Element.");
  kind("NoMeshKey", "aEffect", {{"effectMesh", ""}}, false, &other);
  EXPECT_EQ(failure("NoMeshKey"), "Could not get item: effectMesh");
}

TEST_F(Effects, AnEffectWithoutAPropInstanceOrAudioFails) {
  kind("Burst", "aEffect");
  props.refuse = true;
  EXPECT_EQ(failure("Burst"), "Failed to create the PropInstance.");
  props.refuse = false;
  aAudioSystem::destroy();
  EXPECT_EQ(failure("Burst"), "Audio component creation failed");
  aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
}

TEST_F(Effects, SetUpPlacesThePropScaledAndPlaysTheAnimation) {
  kind("Burst", "aEffect", {{"loopTimes", "int loopTimes = 1;"}});
  aEffect* burst = effect("Burst", kVectorF3(1.0f, 2.0f, 3.0f));
  ASSERT_NE(burst, nullptr);
  ASSERT_EQ(props.made.size(), 1u);
  EXPECT_EQ(props.made[0].getTranslate(), kVectorF3(1.0f, 2.0f, 3.0f));
  EXPECT_FLOAT_EQ(props.made[0].getScale(), 2.0f);
  EXPECT_EQ(lastProp().take(), proptest::tPlays{"burst +"});
  EXPECT_EQ(lastProp().getListeners().getCount(), 1);
  EXPECT_EQ(burst->getLightDesc().type, eLightPoint);
  EXPECT_FLOAT_EQ(burst->getLightDesc().radius, 250.0f);
  EXPECT_FALSE(burst->isLightPending());
  EXPECT_EQ(burst->getLightBone(), 255u);
  EXPECT_EQ(burst->getCreatorId(), kGameObjectManager::INVALID_OBJECT_ID);
  // Spawners find the interface and name themselves.
  aiSpawnedChild* child = burst->getInterface<aiSpawnedChild>("aiSpawnedChild");
  ASSERT_NE(child, nullptr);
  child->setCreator(42);
  EXPECT_EQ(burst->getCreatorId(), 42);
  EXPECT_EQ(burst->getThunk("kABCCollisionListener"), -1);
  EXPECT_GE(burst->getThunk("kiEventListener"), 0);
}

// A shake counts only when all three values are above the epsilon; negatives count as zero.
TEST_F(Effects, ShakeFlags) {
  const float eps = kMath::K_EPSILON;
  struct Case {
    float duration, intensity, distance;
    bool enabled;
  } cases[] = {
      {1.0f, 1.0f, 1.0f, true},   {0.0f, 1.0f, 1.0f, false},   {1.0f, 0.0f, 1.0f, false},
      {1.0f, 1.0f, 0.0f, false},  {-1.0f, 1.0f, 1.0f, false},  {1.0f, -2.0f, 1.0f, false},
      {eps, 1.0f, 1.0f, false},   {-eps, 1.0f, 1.0f, false},   {2.0f * eps, 1.0f, 1.0f, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.duration) + " " + std::to_string(c.intensity) + " " + std::to_string(c.distance));
    auto line = [](const char* key, float v) {
      char text[128];
      std::snprintf(text, sizeof(text), "float %s = %.12f;", key, static_cast<double>(v));
      return std::pair<std::string, std::string>(key, text);
    };
    const std::string camera = "Camera" + std::to_string(++n);
    kind(camera.c_str(), "aEffect",
         {line("cameraShakeDuration", c.duration), line("cameraShakeIntensity", c.intensity),
          line("cameraShakeTerminalThresholdDistance", c.distance)});
    const std::string rumble = "Rumble" + std::to_string(n);
    kind(rumble.c_str(), "aEffect",
         {line("controllerShakeDuration", c.duration), line("controllerShakeIntensity", c.intensity),
          line("controllerShakeTerminalThresholdDistance", c.distance)});
    aEffect* a = effect(camera.c_str());
    aEffect* b = effect(rumble.c_str());
    ASSERT_TRUE(a != nullptr && b != nullptr);
    EXPECT_EQ(a->getEffectArchetype().isCameraShakeEnabled(), c.enabled);
    EXPECT_FALSE(a->getEffectArchetype().isControllerShakeEnabled());
    EXPECT_EQ(b->getEffectArchetype().isControllerShakeEnabled(), c.enabled);
    EXPECT_FALSE(b->getEffectArchetype().isCameraShakeEnabled());
    EXPECT_GE(b->getEffectArchetype().getControllerShakeDuration(), 0.0f);
  }
}

// Shakes at the start and every loop that does not end the effect; the end of the
// animation, or the loop that reaches "loopTimes", destroys it.
TEST_F(Effects, EffectLifeByLoopTimes) {
  struct Case {
    int loopTimes;
    bool looping;
    int loopsRun;        // loops the model reports
    bool destroyedAfter; // after those loops
    int shakes;          // starts and loops that shook
  } cases[] = {
      {1, false, 0, false, 1},
      {0, true, 5, false, 6},
      {-2, true, 5, false, 6},
      {3, true, 2, false, 3},
      {3, true, 3, true, 3},
  };
  Target* player = target("player", kVectorF3(0.0f, 0.0f, 0.0f));
  level.logicalPlayers = {player};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loopTimes);
    const std::string name = "Life" + std::to_string(++n);
    kind(name.c_str(), "aEffect",
         {{"loopTimes", "int loopTimes = " + std::to_string(c.loopTimes) + ";"},
          {"cameraShakeDuration", "float cameraShakeDuration = 0.5;"},
          {"cameraShakeIntensity", "float cameraShakeIntensity = 0.5;"},
          {"cameraShakeTerminalThresholdDistance", "float cameraShakeTerminalThresholdDistance = 5.0;"},
          {"controllerShakeDuration", "float controllerShakeDuration = 0.5;"},
          {"controllerShakeIntensity", "float controllerShakeIntensity = 1.0;"},
          {"controllerShakeTerminalThresholdDistance", "float controllerShakeTerminalThresholdDistance = 5.0;"}});
    const s32 shakesBefore = cameras.getCameraShakes().getCount();
    player->rumble.clear();
    aEffect* burst = effect(name.c_str());
    ASSERT_NE(burst, nullptr);
    proptest::FakeProp& prop = lastProp();
    EXPECT_EQ(prop.lastParams.m_loop, c.looping);
    prop.start(*burst);
    for (int i = 0; i < c.loopsRun; ++i) burst->onAnimationLoop(kToken("burst"));
    EXPECT_EQ(burst->isDestroyed(), c.destroyedAfter);
    EXPECT_EQ(burst->getLoopCount(), c.loopsRun);
    EXPECT_EQ(cameras.getCameraShakes().getCount() - shakesBefore, c.shakes);
    EXPECT_EQ(static_cast<int>(player->rumble.size()), c.shakes);
    if (!c.destroyedAfter) {
      prop.finish(*burst);
      EXPECT_TRUE(burst->isDestroyed());
    }
  }
  // The camera's shake has its fixed size, whatever the archetype's values.
  ASSERT_GT(cameras.getCameraShakes().getCount(), 0);
  EXPECT_FLOAT_EQ(cameras.getCameraShakes()[0]->getLifetime(), 1.0f);
  EXPECT_FLOAT_EQ(cameras.getCameraShakes()[0]->getStrength(), 1.0f);
}

// Intensity × (1 − distance / threshold), unclamped, to players 0 and 1 in order.
TEST_F(Effects, RumbleIntensityByDistance) {
  kind("Thump", "aEffect",
       {{"controllerShakeDuration", "float controllerShakeDuration = 0.25;"},
        {"controllerShakeIntensity", "float controllerShakeIntensity = 2.0;"},
        {"controllerShakeTerminalThresholdDistance", "float controllerShakeTerminalThresholdDistance = 10.0;"}});
  struct Case {
    float distance;
    float intensity;
  } cases[] = {{0.0f, 2.0f}, {5.0f, 1.0f}, {10.0f, 0.0f}, {15.0f, -1.0f}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    Target* near = target(("near" + std::to_string(++n)).c_str(), kVectorF3(1.0f, 0.0f, 0.0f));
    Target* far = target(("far" + std::to_string(n)).c_str(), kVectorF3(1.0f, c.distance, 0.0f));
    level.logicalPlayers = {far, near};
    aEffect* thump = effect("Thump", kVectorF3(1.0f, 0.0f, 0.0f));
    ASSERT_NE(thump, nullptr);
    thump->onAnimationStart(kToken("burst"));
    ASSERT_EQ(far->rumble.size(), 1u);
    EXPECT_FLOAT_EQ(far->rumble[0].first, 0.25f);
    EXPECT_NEAR(far->rumble[0].second, c.intensity, 1e-5f);
    ASSERT_EQ(near->rumble.size(), 1u);
    EXPECT_FLOAT_EQ(near->rumble[0].second, 2.0f);
  }
  // A missing player is skipped.
  Target* only = target("only", kVectorF3(0.0f, 0.0f, 0.0f));
  level.logicalPlayers = {nullptr, only};
  effect("Thump")->onAnimationStart(kToken("burst"));
  EXPECT_EQ(only->rumble.size(), 1u);
}

// Light tags: values, and when a light is due.
TEST_F(Effects, LightTags) {
  kind("Glow", "aEffect");
  struct Case {
    const char* label;
    std::vector<const char*> tags;
    float red, green, blue, radius, strength;
    bool pending;
  } cases[] = {
      {"colour", {"LIGHT_COLOUR_255_128_0"}, 1.0f, 128.0f / 255.0f, 0.0f, 250.0f, 0.5f, false},
      {"spaced colour", {"LIGHT_COLOUR_ 10 _ 20 _ 30"}, 10.0f / 255.0f, 20.0f / 255.0f, 30.0f / 255.0f, 250.0f, 0.5f,
       false},
      {"two channels", {"LIGHT_COLOUR_255_0"}, 1.0f, 1.0f, 1.0f, 250.0f, 0.5f, false},
      {"overflowing channel", {"LIGHT_COLOUR_99999999999_0_0"}, 1.0f, 1.0f, 1.0f, 250.0f, 0.5f, false},
      {"bright channel", {"LIGHT_COLOUR_510_0_0"}, 2.0f, 0.0f, 0.0f, 250.0f, 0.5f, false},
      {"radius without a point", {"LIGHT_RADIUS_5"}, 1.0f, 1.0f, 1.0f, 250.0f, 0.5f, false},
      {"radius", {"LIGHT_RADIUS_5.0"}, 1.0f, 1.0f, 1.0f, 5.0f, 0.5f, false},
      {"radius and more", {"LIGHT_RADIUS_12.25x"}, 1.0f, 1.0f, 1.0f, 12.25f, 0.5f, false},
      {"endless radius", {"LIGHT_RADIUS_" "9999999999999999999999999999999999999999.0"}, 1.0f, 1.0f, 1.0f, 250.0f, 0.5f,
       false},
      {"strength", {"LIGHT_STR_0.75"}, 1.0f, 1.0f, 1.0f, 250.0f, 0.75f, false},
      {"strength without a point", {"LIGHT_STR_2"}, 1.0f, 1.0f, 1.0f, 250.0f, 0.5f, false},
      {"on", {"LIGHT_ON"}, 1.0f, 1.0f, 1.0f, 250.0f, 0.5f, true},
      {"on twice", {"LIGHT_ON", "LIGHT_ON"}, 1.0f, 1.0f, 1.0f, 250.0f, 0.5f, true},
      {"on and off", {"LIGHT_ON", "LIGHT_OFF"}, 1.0f, 1.0f, 1.0f, 250.0f, 0.5f, false},
      {"other tags", {"LIGHTON", "light_ON", "STEP"}, 1.0f, 1.0f, 1.0f, 250.0f, 0.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    aEffect* glow = effect("Glow");
    ASSERT_NE(glow, nullptr);
    for (const char* tag : c.tags) lastProp().tag(*glow, tag);
    const kLightDesc& desc = glow->getLightDesc();
    for (s32 i = 0; i < eLightColourCount; ++i) {
      const kColour& colour = desc.getColour(static_cast<keLightColour>(i));
      EXPECT_NEAR(colour.getRedF(), c.red, 1e-6f);
      EXPECT_NEAR(colour.getGreenF(), c.green, 1e-6f);
      EXPECT_NEAR(colour.getBlueF(), c.blue, 1e-6f);
    }
    EXPECT_FLOAT_EQ(desc.radius, c.radius);
    EXPECT_FLOAT_EQ(desc.strength, c.strength);
    EXPECT_EQ(glow->isLightPending(), c.pending);
    const int before = world.lightInstances();
    glow->tick(0.0f);
    EXPECT_EQ(world.lightInstances() - before, c.pending ? 1 : 0);
    EXPECT_FALSE(glow->isLightPending());
  }
}

TEST_F(Effects, ALightOnlyTakesTheDescriptionItWasMadeFrom) {
  kind("Glow", "aEffect");
  aEffect* glow = effect("Glow");
  ASSERT_NE(glow, nullptr);
  proptest::FakeProp& prop = lastProp();
  prop.tag(*glow, "LIGHT_COLOUR_0_255_0");
  prop.tag(*glow, "LIGHT_ON");
  glow->tick(0.0f);
  ASSERT_NE(glow->getLightInstance(), nullptr);
  ASSERT_NE(glow->getLightElement(), nullptr);
  prop.tag(*glow, "LIGHT_RADIUS_3.5");
  EXPECT_FLOAT_EQ(glow->getLightElement()->getDesc().radius, 250.0f);
  EXPECT_FLOAT_EQ(glow->getLightElement()->getDesc().getColour(eLightColourDiffuse).getGreenF(), 1.0f);
  EXPECT_FLOAT_EQ(glow->getLightElement()->getDesc().getColour(eLightColourDiffuse).getRedF(), 0.0f);
  // ON while a light is on makes nothing.
  prop.tag(*glow, "LIGHT_ON");
  EXPECT_FALSE(glow->isLightPending());
  prop.tag(*glow, "LIGHT_OFF");
  EXPECT_EQ(glow->getLightInstance(), nullptr);
  prop.tag(*glow, "LIGHT_ON");
  glow->tick(0.0f);
  EXPECT_FLOAT_EQ(glow->getLightElement()->getDesc().radius, 3.5f);
}

// A looping effect switching its light on and off keeps one element, gone with the effect.
TEST_F(Effects, OneLightElementOverManyLoops) {
  kind("Flicker", "aEffect");
  aEffect* flicker = effect("Flicker");
  ASSERT_NE(flicker, nullptr);
  proptest::FakeProp& prop = lastProp();
  prop.start(*flicker);
  for (int loop = 0; loop < 200; ++loop) {
    prop.tag(*flicker, "LIGHT_ON");
    flicker->tick(1.0f / 60.0f);
    prop.tag(*flicker, "LIGHT_OFF");
    flicker->onAnimationLoop(kToken("burst"));
    world.flushSceneDatabase();
    ASSERT_LE(world.lightElements(), 1);
    ASSERT_EQ(world.lightInstances(), 0);
  }
  EXPECT_EQ(world.lightElements(), 1);
  prop.tag(*flicker, "LIGHT_ON");
  flicker->tick(0.0f);
  world.flushSceneDatabase();
  EXPECT_EQ(world.lightInstances(), 1);
  manager.destroyGameObject(*flicker);
  manager.update(0.0f, ktArray<kVectorF3>(), nullptr);
  world.flushSceneDatabase();
  EXPECT_EQ(world.lightInstances(), 0);
  EXPECT_EQ(world.lightElements(), 0);
}

// The light follows the prop's "LIGHT" bone placed in the object's frame.
TEST_F(Effects, TheLightRidesItsBone) {
  kind("Lamp", "aEffect");
  qvtest::PlayingModel playing;
  playing.start("bone root -1 0 0 0\nbone LIGHT 0 1 2 3\nclip burst 2\npos root 0 0 0 0\n", "lamp.kmf", "burst");
  const kTransform at(kVectorF3(10.0f, 0.0f, 0.0f), kQuatF4(0.0f, 0.0f, 0.70710678f, 0.70710678f), 2.0f);
  std::string error;
  aEffect* lamp = static_cast<aEffect*>(make("Lamp", "lamp", at, &error));
  ASSERT_NE(lamp, nullptr) << error;
  proptest::FakeProp& prop = lastProp();
  prop.lend(playing.model.get());
  prop.setActive(true);
  prop.start(*lamp);
  EXPECT_EQ(lamp->getLightBone(), 1u);
  prop.tag(*lamp, "LIGHT_ON");
  lamp->tick(0.0f);
  ASSERT_NE(lamp->getLightInstance(), nullptr);
  lamp->tick(0.0f);
  world.flushSceneDatabase();
  // Bone (1, 2, 3) turned a quarter about z and doubled: (-4, 2, 6) from the object.
  const kVectorF3 p = lamp->getLightInstance()->getPosition();
  EXPECT_NEAR(p.x, 6.0f, 1e-4f);
  EXPECT_NEAR(p.y, 2.0f, 1e-4f);
  EXPECT_NEAR(p.z, 6.0f, 1e-4f);
  // Without the bone the light stays where it was made.
  prop.lend(nullptr);
  prop.start(*lamp);
  EXPECT_EQ(lamp->getLightBone(), 255u);
  manager.destroyGameObject(*lamp);
  manager.update(0.0f, ktArray<kVectorF3>(), nullptr);
  playing.stop();
}

TEST_F(Effects, ActivationReplaysTheAnimationAndEmittanceIsAMessage) {
  kind("Burst", "aEffect");
  aEffect* burst = effect("Burst");
  ASSERT_NE(burst, nullptr);
  proptest::FakeProp& prop = lastProp();
  prop.take();
  burst->onActivate();
  EXPECT_EQ(prop.take(), proptest::tPlays{"burst + loop"});
  EXPECT_TRUE(burst->processMessage(kToken("message_setEmittance"), kMessageVariantArray(kVectorF3(1.0f, 0.5f, 0.0f))));
  // Deactivation leaves the animation and the light as they are.
  prop.tag(*burst, "LIGHT_ON");
  burst->onDeactivate();
  EXPECT_TRUE(burst->isLightPending());
  EXPECT_EQ(prop.take(), proptest::tPlays{});
}

// Characters' hit effects and spawned objects are made by archetype name and told their maker.
TEST_F(Effects, SpawnedEffectsLearnTheirCreator) {
  kind("Spark", "aEffect");
  Target* hero = target("hero", kVectorF3(0.0f, 0.0f, 0.0f));
  ASSERT_NE(hero, nullptr);
  manager.loadArchetype(kToken("Spark"));
  aDamageEffectsSceneTarget scene;
  scene.bind(&manager, hero, nullptr, nullptr, nullptr, nullptr);
  const s32 made = scene.createObject(kToken("Spark"), objtest::at(1.0f));
  auto* spark = dynamic_cast<aEffect*>(manager.getGameObject(made));
  ASSERT_NE(spark, nullptr);
  EXPECT_EQ(spark->getCreatorId(), hero->getID());
  const s32 attached = scene.createAttachment(kToken("Spark"), kToken("NONE"));
  auto* riding = dynamic_cast<aEffect*>(manager.getGameObject(attached));
  ASSERT_NE(riding, nullptr);
  EXPECT_EQ(riding->getCreatorId(), hero->getID());
  EXPECT_EQ(riding->getAttachee(), hero);
}

}  // namespace
