#include "game/CameraZoneSystem/aScriptedCameraZone.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Math/kMath.h"
#include "tests/game/CameraZoneSystem/CameraZoneTestSupport.h"

namespace {

using camtest::expectNear;
using proptest::tPlays;
typedef std::vector<bool> tControls;

class ScriptedZone : public camzonetest::CameraZoneFixture {
 protected:
  void SetUp() override {
    camzonetest::CameraZoneFixture::SetUp();
    owner.add("ScriptedNoEvent", "inherits ScriptedReusable;\noverride string triggerEvent = \"\";\n");
    owner.add("ScriptedKeepsControl", "inherits ScriptedOnce;\noverride bool disablesPlayerControl = false;\n");
    owner.add("ScriptedNoPath", "inherits ScriptedOnce;\noverride string animatedPathObjectName = \"nowhere\";\n");
    owner.add("ScriptedNotAPath", "inherits ScriptedOnce;\noverride string animatedPathObjectName = \"p1\";\n");
    owner.add("ScriptedProbe", "inherits ScriptedOnce;\noverride string scriptedCameraType = \"tGameCameraProbe\";\n");
    owner.add("ScriptedUnknown", "inherits ScriptedOnce;\noverride string scriptedCameraType = \"aNoSuchCamera\";\n");
    owner.add("ScriptedNoType", "inherits ZoneBox;\noverride string typeName = \"aScriptedCameraZone\";\n"
                                "string buildSequenceScriptFunctionName = \"\";\n");
    owner.add("ScriptedNoReuse", "inherits ScriptedKinded;\nbool disablesPlayerControl = true;\n"
                                 "string triggerEvent = \"\";\n");
    // The players in play: a place without a player and an object that is none are passed over.
    level.actualPlayers = {p1, nullptr, target, p2};
    owner.add("ScriptedFar", "inherits ScriptedOnce;\noverride string animatedPathObjectName = \"farPath\";\n");
    path = makePath(kTransform(kVectorF3(0.0f, 0.0f, 5.0f), kQuatF4(), 1.0f), camzonetest::kPathModel, pathClip);
    ASSERT_NE(path, nullptr) << error;
  }
  void fly() { level.events.startEvent(7, kToken("levelEvent_fly"), kMessageVariantArray()); }
  // One frame of the level: the model moves on, the path follows its bone, the zone ticks.
  void frame(aScriptedCameraZone& zone, float time) {
    poseAt(time);
    path->tick(1.0f / 60.0f);
    zone.tick(1.0f / 60.0f);
  }
  // The running fly-through's path reaches its end.
  void finish(aScriptedCameraZone& zone) {
    prop.finishAll();
    zone.tick(1.0f / 60.0f);
  }
  void forget() {
    p1->controls.clear();
    p2->controls.clear();
    prop.take();
  }
  // A second path over its own prop, posed by the same model.
  aScriptedCameraAnimatedPath* makeFarPath(const kTransform& at) {
    farProp.lend(playing.model.get());
    farProp.setActive(true);
    farProp.setPropertyMask(kInstance::ePropertyAnimating);
    return make<aScriptedCameraAnimatedPath>("Path", "farPath", at, &farProp, true);
  }
  aScriptedCameraAnimatedPath* path = nullptr;
  const char* pathClip = "Active";
  proptest::FakeProp farProp;
};

// The fixture's path poses a prop whose only clip is not "Active".
class ScriptedZoneOverAPathWithoutActive : public ScriptedZone {
 protected:
  ScriptedZoneOverAPathWithoutActive() { pathClip = "Elsewhere"; }
};

TEST_F(ScriptedZone, ReadsItsKeysAndFindsItsPath) {
  aScriptedCameraZone* zone = make<aScriptedCameraZone>("ScriptedOnce", "z");
  ASSERT_NE(zone, nullptr) << error;
  EXPECT_FALSE(zone->canBeReused());
  EXPECT_TRUE(zone->disablesPlayerControl());
  EXPECT_EQ(zone->getTriggerEvent(), kToken("levelEvent_fly"));
  EXPECT_EQ(zone->getAnimatedPath(), path);
  EXPECT_EQ(zone->getSequenceState(), aScriptedCameraZone::SEQUENCE_READY);
  EXPECT_TRUE(zone->typeinfo().isKindOf(kGameObject::s_typeinfo));
  EXPECT_GE(zone->getThunk("aiTriggerZoneComponentOwner"), 0);
  EXPECT_GE(zone->getThunk("kiEventListener"), 0);
  const auto* archetype = static_cast<const aScriptedCameraZoneArchetype*>(zone->getArchetype());
  EXPECT_EQ(archetype->getScriptedCameraType(), kToken("aScriptedCamera"));
  EXPECT_EQ(archetype->getBuildSequenceFunctionName(), kToken("buildFlyThrough"));
  // A name that is no path, or no object at all, is not reported: the zone has no path.
  for (const char* kind : {"ScriptedNoPath", "ScriptedNotAPath"}) {
    aScriptedCameraZone* lost = make<aScriptedCameraZone>(kind, kind);
    ASSERT_NE(lost, nullptr) << kind << ": " << error;
    EXPECT_EQ(lost->getAnimatedPath(), nullptr) << kind;
  }
  EXPECT_EQ(make<aScriptedCameraZone>("ScriptedNoType", "t"), nullptr);
  EXPECT_NE(error.find("Could not get item: scriptedCameraType"), std::string::npos) << error;
  EXPECT_EQ(make<aScriptedCameraZone>("ScriptedNoReuse", "r"), nullptr);
  EXPECT_NE(error.find("Could not get item: canBeReused"), std::string::npos) << error;
}

TEST_F(ScriptedZone, TriggersPerState) {
  enum eBefore { READY, RUNNING, SPENT, PLAYED_ONCE };
  enum eTrigger { ENTER, EVENT };
  const struct {
    const char* kind;
    eBefore before;
    eTrigger trigger;
    bool starts;
    s32 stateAfter;
  } cases[] = {
      {"ScriptedOnce", READY, ENTER, true, aScriptedCameraZone::SEQUENCE_RUNNING},
      {"ScriptedOnce", READY, EVENT, true, aScriptedCameraZone::SEQUENCE_RUNNING},
      {"ScriptedReusable", RUNNING, ENTER, false, aScriptedCameraZone::SEQUENCE_RUNNING},
      {"ScriptedReusable", RUNNING, EVENT, false, aScriptedCameraZone::SEQUENCE_RUNNING},
      {"ScriptedOnce", SPENT, ENTER, false, aScriptedCameraZone::SEQUENCE_SPENT},
      {"ScriptedOnce", SPENT, EVENT, false, aScriptedCameraZone::SEQUENCE_SPENT},
      {"ScriptedReusable", PLAYED_ONCE, ENTER, true, aScriptedCameraZone::SEQUENCE_RUNNING},
      {"ScriptedReusable", PLAYED_ONCE, EVENT, true, aScriptedCameraZone::SEQUENCE_RUNNING},
      // An empty trigger event: only the volume starts it.
      {"ScriptedNoEvent", READY, EVENT, false, aScriptedCameraZone::SEQUENCE_READY},
      {"ScriptedNoEvent", READY, ENTER, true, aScriptedCameraZone::SEQUENCE_RUNNING},
      {"ScriptedNoPath", READY, ENTER, false, aScriptedCameraZone::SEQUENCE_READY},
      {"ScriptedProbe", READY, ENTER, false, aScriptedCameraZone::SEQUENCE_READY},
      {"ScriptedUnknown", READY, EVENT, false, aScriptedCameraZone::SEQUENCE_READY},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "z" + std::to_string(++n);
    SCOPED_TRACE(name + " " + c.kind);
    aScriptedCameraZone* zone = make<aScriptedCameraZone>(c.kind, name.c_str());
    ASSERT_NE(zone, nullptr) << error;
    if (c.before != READY) {
      zone->startSequence();
      ASSERT_EQ(zone->getSequenceState(), aScriptedCameraZone::SEQUENCE_RUNNING);
    }
    if (c.before == SPENT || c.before == PLAYED_ONCE) finish(*zone);
    forget();
    const aScriptedCamera* running = zone->getCamera();
    if (c.trigger == ENTER) {
      step(*zone, {p1});
    } else {
      fly();
    }
    EXPECT_EQ(zone->getSequenceState(), c.stateAfter);
    const bool started = zone->getCamera() != nullptr && zone->getCamera() != running;
    EXPECT_EQ(started, c.starts);
    EXPECT_EQ(prop.take(), c.starts ? tPlays{"Active +"} : tPlays{});
    // No other camera is left filed for the fly-throughs.
    EXPECT_EQ(filedIn("SCRIPTED_SEQUENCE"), zone->getCamera() != nullptr ? 1 : 0);
    destroy(*zone);
    cameras.tick(1.0f / 60.0f);
    if (c.trigger == EVENT) level.events.endEvent(7, kToken("levelEvent_fly"));
    if (!path->hasFinishedPath()) path->onLevelProgressionAdvance();
  }
}

TEST_F(ScriptedZone, TakesControlAwayUntilTheEndAndShowsThePathToTheLastTick) {
  aScriptedCameraZone* zone = make<aScriptedCameraZone>("ScriptedOnce", "z");
  ASSERT_NE(zone, nullptr) << error;
  kiGameCamera* hero = cameras.createCamera(kToken(tGameCameraProbe::className()), kToken("hero"),
                                            kToken("PLAYER_MAIN"), 0, true);
  cameras.tick(1.0f / 60.0f);
  poseAt(0.0f);
  step(*zone, {p1});
  aScriptedCamera* camera = zone->getCamera();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(p1->controls, tControls{false});
  EXPECT_EQ(p2->controls, tControls{false});
  const kGameCameraManager::kPrioritizedGameCamera& entry = cameras.getPrioritizedCameras()[0];
  EXPECT_EQ(entry.camera, camera);
  EXPECT_EQ(entry.category, kToken("SCRIPTED_SEQUENCE"));
  EXPECT_EQ(entry.priority.priority, 0);
  EXPECT_TRUE(entry.enabled);
  EXPECT_EQ(camera->getTessericCamera()->getName(), kToken("z"));
  // Placed in the tick of the start already, looking along the path's +Y.
  expectNear(camera->getPosition(), kVectorF3(0.0f, 0.0f, 5.0f));
  expectNear(camera->getViewDirection().getReinterpretedAsVectorF3(), kVectorF3(0.0f, 1.0f, 0.0f));
  EXPECT_FLOAT_EQ(camera->getFarDistance(), kCameraParams::fitFarWithinSphere(45.0f * kMath::K_DEG_TO_RAD,
                                                                              g_aspectRatio,
                                                                              world.getMaximumRingRadius()));
  cameras.tick(1.0f / 60.0f);
  EXPECT_EQ(cameras.getTransitionCameraCategory(), kToken("SCRIPTED_SEQUENCE"));
  for (int f = 1; f <= 3; ++f) {
    frame(*zone, 0.5f * static_cast<float>(f));
    expectNear(camera->getPosition(), path->getPosition());
    expectNear(camera->getViewDirection().getReinterpretedAsVectorF3(),
               path->getRotation().rotated(kVectorF3(0.0f, 1.0f, 0.0f)));
  }
  EXPECT_EQ(zone->getSequenceState(), aScriptedCameraZone::SEQUENCE_RUNNING);
  EXPECT_EQ(p1->controls, tControls{false});
  // The finishing tick: the path moves one last time, the camera with it, then it ends.
  poseAt(1.9f);
  prop.finishAll();
  path->tick(1.0f / 60.0f);
  zone->tick(1.0f / 60.0f);
  expectNear(camera->getPosition(), path->getPosition());
  expectNear(path->getPosition(), kVectorF3(9.5f, 0.0f, 5.0f), 0.05f);
  EXPECT_EQ(zone->getCamera(), nullptr);
  EXPECT_FALSE(filed(camera));
  EXPECT_EQ(p1->controls, (tControls{false, true}));
  EXPECT_EQ(p2->controls, (tControls{false, true}));
  EXPECT_EQ(zone->getSequenceState(), aScriptedCameraZone::SEQUENCE_SPENT);
  cameras.tick(1.0f / 60.0f);
  EXPECT_EQ(cameras.getTransitionCameraCategory(), kToken("PLAYER_MAIN"));
  EXPECT_NE(hero, nullptr);
}

TEST_F(ScriptedZone, APlayerControlledFlyThroughLeavesTheControllersAlone) {
  aScriptedCameraZone* zone = make<aScriptedCameraZone>("ScriptedKeepsControl", "z");
  ASSERT_NE(zone, nullptr) << error;
  fly();
  ASSERT_NE(zone->getCamera(), nullptr);
  finish(*zone);
  destroy(*zone);
  EXPECT_TRUE(p1->controls.empty());
  EXPECT_TRUE(p2->controls.empty());
}

TEST_F(ScriptedZone, ACheckpointDuringARunIsSavedAsSpent) {
  aScriptedCameraZone* zone = make<aScriptedCameraZone>("ScriptedReusable", "z");
  ASSERT_NE(zone, nullptr) << error;
  zone->onLevelProgressionAdvance();
  EXPECT_EQ(zone->getSavedSequenceState(), aScriptedCameraZone::SEQUENCE_READY);
  step(*zone, {p1});
  zone->onLevelProgressionAdvance();
  path->onLevelProgressionAdvance();
  EXPECT_EQ(zone->getSavedSequenceState(), aScriptedCameraZone::SEQUENCE_SPENT);
  // The checkpoint ended the path: the next tick ends the run, and the zone is ready again.
  zone->tick(1.0f / 60.0f);
  EXPECT_EQ(zone->getCamera(), nullptr);
  EXPECT_EQ(zone->getSequenceState(), aScriptedCameraZone::SEQUENCE_READY);
  // Back at that checkpoint it stays spent, reusable or not.
  zone->onLevelProgressionBackTrackInitialiseState();
  zone->onLevelProgressionBackTrackPostInitialiseState();
  EXPECT_EQ(zone->getSequenceState(), aScriptedCameraZone::SEQUENCE_SPENT);
  forget();
  step(*zone, {p1});
  fly();
  EXPECT_EQ(zone->getCamera(), nullptr);
  EXPECT_TRUE(prop.take().empty());
}

TEST_F(ScriptedZone, ABackTrackDuringARunEndsItBeforeTheSavedStateReturns) {
  aScriptedCameraZone* zone = make<aScriptedCameraZone>("ScriptedOnce", "z");
  ASSERT_NE(zone, nullptr) << error;
  zone->onLevelProgressionAdvance();
  step(*zone, {p1});
  aScriptedCamera* camera = zone->getCamera();
  ASSERT_NE(camera, nullptr);
  zone->onLevelProgressionBackTrackInitialiseState();
  path->onLevelProgressionBackTrackInitialiseState();
  zone->onLevelProgressionBackTrackPostInitialiseState();
  EXPECT_EQ(zone->getCamera(), nullptr);
  EXPECT_FALSE(filed(camera));
  EXPECT_EQ(p1->controls, (tControls{false, true}));
  EXPECT_EQ(zone->getSequenceState(), aScriptedCameraZone::SEQUENCE_READY);
  // The player still inside enters anew and the fly-through plays again.
  forget();
  step(*zone, {p1});
  EXPECT_NE(zone->getCamera(), nullptr);
  EXPECT_EQ(prop.take(), tPlays{"Active +"});
}

TEST_F(ScriptedZone, DestructionMidRunRemovesTheCameraAndGivesControlBack) {
  aScriptedCameraZone* zone = make<aScriptedCameraZone>("ScriptedOnce", "z");
  aScriptedCameraZone* idle = make<aScriptedCameraZone>("ScriptedNoEvent", "idle");
  ASSERT_TRUE(zone != nullptr && idle != nullptr) << error;
  fly();
  aScriptedCamera* camera = zone->getCamera();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(idle->getCamera(), nullptr);
  // A zone that never ran gives back no control it did not take: the running one keeps it.
  destroy(*idle);
  EXPECT_EQ(p1->controls, tControls{false});
  destroy(*zone);
  EXPECT_FALSE(filed(camera));
  EXPECT_EQ(p1->controls, (tControls{false, true}));
  EXPECT_EQ(p2->controls, (tControls{false, true}));
  cameras.tick(1.0f / 60.0f);
  EXPECT_EQ(cameras.getCamerasToDestroy().getCount(), 0);
}

TEST_F(ScriptedZone, ThePathGoingAwayEndsTheRunAndLeavesTheZoneWithoutOne) {
  aScriptedCameraZone* zone = make<aScriptedCameraZone>("ScriptedReusable", "z");
  ASSERT_NE(zone, nullptr) << error;
  EXPECT_TRUE(referenced(*path));
  step(*zone, {p1});
  aScriptedCamera* camera = zone->getCamera();
  ASSERT_NE(camera, nullptr);
  destroy(*path);
  path = nullptr;
  EXPECT_EQ(zone->getAnimatedPath(), nullptr);
  EXPECT_EQ(zone->getCamera(), nullptr);
  EXPECT_FALSE(filed(camera));
  EXPECT_EQ(p1->controls, (tControls{false, true}));
  // Later triggers do nothing; ticks go on without a path.
  step(*zone, {});
  step(*zone, {p1});
  fly();
  EXPECT_EQ(zone->getCamera(), nullptr);
  EXPECT_EQ(zone->getSequenceState(), aScriptedCameraZone::SEQUENCE_READY);
}

TEST_F(ScriptedZone, AFlyThroughStartedOutOfRangeIsTickedUntilItEnds) {
  const kTransform far(kVectorF3(500.0f, 0.0f, 5.0f), kQuatF4(), 1.0f);
  aScriptedCameraAnimatedPath* farPath = makeFarPath(far);
  aScriptedCameraZone* zone = make<aScriptedCameraZone>("ScriptedFar", "z", objtest::at(500.0f));
  ASSERT_TRUE(farPath != nullptr && zone != nullptr) << error;
  const std::vector<kVectorF3> players = {kVectorF3(0.0f, 0.0f, 0.0f)};
  update(players);
  ASSERT_FALSE(zone->isActive());
  ASSERT_FALSE(farPath->isActive());
  fly();
  aScriptedCamera* camera = zone->getCamera();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(p1->controls, tControls{false});
  // The zone and its path tick while the run lasts: the path follows its bone, the camera it.
  for (int f = 1; f <= 3; ++f) {
    poseAt(0.5f * static_cast<float>(f));
    update(players);
  }
  EXPECT_TRUE(zone->isActive());
  EXPECT_TRUE(farPath->isActive());
  update(players);  // the same pose again, whichever of the two ticks first
  expectNear(farPath->getPosition(), kVectorF3(507.5f, 0.0f, 5.0f), 0.05f);
  expectNear(camera->getPosition(), farPath->getPosition());
  farProp.finishAll();
  update(players);
  EXPECT_EQ(zone->getCamera(), nullptr);
  EXPECT_FALSE(filed(camera));
  EXPECT_EQ(p1->controls, (tControls{false, true}));
  EXPECT_EQ(zone->getSequenceState(), aScriptedCameraZone::SEQUENCE_SPENT);
  // Over, both drop out of range again.
  update(players);
  EXPECT_FALSE(zone->isActive());
  EXPECT_FALSE(farPath->isActive());
}

TEST_F(ScriptedZoneOverAPathWithoutActive, TheRunEndsAtTheNextTickAndGivesControlBack) {
  aScriptedCameraZone* zone = make<aScriptedCameraZone>("ScriptedOnce", "z");
  ASSERT_NE(zone, nullptr) << error;
  testing::internal::CaptureStderr();
  fly();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("no \"Active\" animation"), std::string::npos) << said;
  ASSERT_NE(zone->getCamera(), nullptr);
  zone->tick(1.0f / 60.0f);
  EXPECT_EQ(zone->getCamera(), nullptr);
  EXPECT_EQ(p1->controls, (tControls{false, true}));
  EXPECT_EQ(p2->controls, (tControls{false, true}));
  EXPECT_EQ(zone->getSequenceState(), aScriptedCameraZone::SEQUENCE_SPENT);
}

// A zone over a path whose prop's element failed to load.
class ScriptedZoneOverAPathWithoutAModel : public ScriptedZone {
 protected:
  camzonetest::LoadingPropElement element;
  proptest::FakeProp broken{element};
};

TEST_F(ScriptedZoneOverAPathWithoutAModel, TheRunEndsAtTheNextTickAndGivesControlBack) {
  owner.add("ScriptedBroken", "inherits ScriptedOnce;\noverride string animatedPathObjectName = \"brokenPath\";\n");
  element.fail();
  broken.setActive(true);
  aScriptedCameraAnimatedPath* brokenPath =
      make<aScriptedCameraAnimatedPath>("Path", "brokenPath", objtest::at(0.0f), &broken, true);
  aScriptedCameraZone* zone = make<aScriptedCameraZone>("ScriptedBroken", "z");
  ASSERT_TRUE(brokenPath != nullptr && zone != nullptr) << error;
  testing::internal::CaptureStderr();
  fly();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("brokenPath: its prop's model cannot be made"), std::string::npos) << said;
  EXPECT_TRUE(broken.take().empty()) << "nothing to play";
  ASSERT_NE(zone->getCamera(), nullptr);
  zone->tick(1.0f / 60.0f);
  EXPECT_EQ(zone->getCamera(), nullptr);
  EXPECT_EQ(p1->controls, (tControls{false, true}));
  EXPECT_EQ(p2->controls, (tControls{false, true}));
  EXPECT_EQ(zone->getSequenceState(), aScriptedCameraZone::SEQUENCE_SPENT);
}

}  // namespace
