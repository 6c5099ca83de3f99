#include "game/CameraZoneSystem/aCameraZones.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/CameraZoneSystem/CameraZoneTestSupport.h"

namespace {

using camtest::expectNear;
using zonetest::Toucher;

class CameraZones : public camzonetest::CameraZoneFixture {
 protected:
  void SetUp() override {
    camzonetest::CameraZoneFixture::SetUp();
    owner.add("FixedNoType", "inherits ZoneBox;\noverride string typeName = \"aFixedCameraZone\";\n"
                             "int cameraInstancePriority = 5;\nvector fixedPosition = (1, 0, 0);\n");
    owner.add("FixedNoPriority", "inherits FixedKinded;\nvector fixedPosition = (1, 0, 0);\n");
    owner.add("FixedNoPosition", "inherits FixedKinded;\nint cameraInstancePriority = 5;\n");
    owner.add("FixedFloatPosition", "inherits FixedNoPosition;\nfloat fixedPosition = 1.0;\n");
    owner.add("FixedUnknown", "inherits FixedZone;\noverride string fixedCameraType = \"aNoSuchCamera\";\n");
    owner.add("FixedWrongKind", "inherits FixedZone;\noverride string fixedCameraType = \"aFollowCamera\";\n");
    owner.add("FixedProbe", "inherits FixedZone;\noverride string fixedCameraType = \"tGameCameraProbe\";\n");
    owner.add("FixedFirst", "inherits FixedZone;\noverride int cameraInstancePriority = 3;\n");
    owner.add("FollowNoOffset", "inherits FollowKinded;\nvector cameraFaceDirection = (0, 1, 0);\n");
    owner.add("FollowNoFace", "inherits FollowKinded;\nvector followPositionOffset = (1, 0, 0);\n");
    owner.add("FollowWrongKind", "inherits FollowZone;\noverride string followCameraType = \"aRailCamera\";\n");
    owner.add("FollowTinyFace", "inherits FollowKinded;\nvector followPositionOffset = (1, 0, 0);\n"
                                "vector cameraFaceDirection = (0, 0.0005, 0);\n");
    owner.add("RailNoPoints", "inherits RailKinded;\n");
    owner.add("RailOnePoint", "inherits RailKinded;\nvector[] railCameraPoints = {(1, 2, 3)};\n");
    owner.add("RailEqualPoints",
              "inherits RailKinded;\nvector[] railCameraPoints = {(1, 2, 3), (1, 2, 3), (5, 5, 5)};\n");
    owner.add("RailWrongKind", "inherits RailZone;\noverride string railCameraType = \"aFixedCamera\";\n");
  }
  static aLevelFocusCamera* levelCamera(const aCameraZone& zone) {
    return static_cast<aLevelFocusCamera*>(zone.getGameCamera());
  }
  // Shown: the manager has switched to it (its alpha-prop handler runs from then on).
  static bool shown(const aCameraZone& zone) { return levelCamera(zone)->getAlphaPropHandler().isEnabled(); }
  Toucher& a() { return *p1; }
  Toucher& b() { return *p2; }
};

TEST_F(CameraZones, KeysAndCamerasThatFailAZone) {
  const struct {
    const char* kind;
    const char* message;
    s32 camerasLeftFiled;
  } cases[] = {
      {"FixedNoType", "Could not get item: fixedCameraType", 0},
      {"FixedNoPriority", "Could not get item: cameraInstancePriority", 0},
      {"FixedNoPosition", "Could not get item: fixedPosition", 0},
      {"FixedFloatPosition", "Could not get item: fixedPosition", 0},
      {"FixedUnknown", "aFixedCameraZone (z) failed to create its camera of type aNoSuchCamera", 0},
      {"FixedWrongKind", "aFixedCameraZone (z) failed to create its camera of type aFollowCamera", 1},
      {"FixedProbe", "aFixedCameraZone (z) failed to create its camera of type tGameCameraProbe", 1},
      {"FollowNoOffset", "Could not get item: followPositionOffset", 0},
      {"FollowNoFace", "Could not get item: cameraFaceDirection", 0},
      {"FollowWrongKind", "aFollowCameraZone (z) failed to create its camera of type aRailCamera", 1},
      {"RailNoPoints", "Could not get item: railCameraPoints", 0},
      {"RailOnePoint", "aRailCameraZone (z) needs two different first points in railCameraPoints", 0},
      {"RailEqualPoints", "aRailCameraZone (z) needs two different first points in railCameraPoints", 0},
      {"RailWrongKind", "aRailCameraZone (z) failed to create its camera of type aFixedCamera", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const s32 before = cameras.getPrioritizedCameras().getCount();
    EXPECT_EQ(make<aCameraZone>(c.kind, "z"), nullptr);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // A camera of the wrong class stays filed, disabled; the zone destroyed nothing.
    ASSERT_EQ(cameras.getPrioritizedCameras().getCount(), before + c.camerasLeftFiled);
    if (c.camerasLeftFiled > 0) {
      const kGameCameraManager::kPrioritizedGameCamera& left = cameras.getPrioritizedCameras()[0];
      EXPECT_FALSE(left.enabled);
      EXPECT_EQ(left.category, kToken("LEVEL_SPECIAL"));
    }
  }
}

TEST_F(CameraZones, EachKindMakesItsCameraDisabledUnderItsPriority) {
  const char* kinds[] = {"FixedZone", "FollowZone", "RailZone"};
  const kTypeInfo* classes[] = {&aFixedCamera::s_typeinfo, &aFollowCamera::s_typeinfo, &aRailCamera::s_typeinfo};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(kinds[i]);
    aCameraZone* zone = make<aCameraZone>(kinds[i], kinds[i]);
    ASSERT_NE(zone, nullptr) << error;
    EXPECT_TRUE(zone->typeinfo().isKindOf(kGameObject::s_typeinfo));
    EXPECT_GE(zone->getThunk("aiTriggerZoneComponentOwner"), 0);
    EXPECT_GE(zone->getThunk("kiEventListener"), 0);
    EXPECT_EQ(zone->getThunk("aiPlayer"), -1);
    ASSERT_NE(zone->getGameCamera(), nullptr);
    EXPECT_TRUE(zone->getGameCamera()->typeinfo().isKindOf(*classes[i]));
    EXPECT_EQ(zone->getGameCamera()->getTessericCamera()->getName(), zone->getGameCamera()->typeinfo().name);
    EXPECT_EQ(zone->getPriority(), 5);
    const kGameCameraManager::kPrioritizedGameCamera& entry = cameras.getPrioritizedCameras()[0];
    EXPECT_EQ(entry.camera, zone->getGameCamera());
    EXPECT_EQ(entry.category, kToken("LEVEL_SPECIAL"));
    EXPECT_EQ(entry.priority.priority, 5);
    EXPECT_FALSE(entry.enabled);
  }
  EXPECT_STREQ(make<aFixedCameraZone>("FixedZone", "f")->typeinfo().name, "aFixedCameraZone");
  EXPECT_STREQ(make<aFollowCameraZone>("FollowZone", "g")->typeinfo().name, "aFollowCameraZone");
  EXPECT_STREQ(make<aRailCameraZone>("RailZone", "r")->typeinfo().name, "aRailCameraZone");
}

TEST_F(CameraZones, PlacementsFollowTheZonesScaleAndRotation) {
  const struct {
    const char* what;
    kTransform at;
    kVectorF3 fixedCamera;
    kVectorF3 followOffset;
    kVectorF3 followFace;
    kVectorF3 rail0, rail1;
  } cases[] = {
      {"moved and scaled", kTransform(kVectorF3(10.0f, 0.0f, 0.0f), kQuatF4(), 2.0f), kVectorF3(12.0f, 0.0f, 0.0f),
       kVectorF3(1.0f, 0.0f, 0.0f), kVectorF3(0.0f, 0.6f, 0.8f), kVectorF3(10.0f, 0.0f, 20.0f),
       kVectorF3(210.0f, 0.0f, 20.0f)},
      {"turned a quarter", kTransform(kVectorF3(10.0f, 0.0f, 0.0f), camtest::quarterTurnZ(), 2.0f),
       kVectorF3(10.0f, 2.0f, 0.0f), kVectorF3(0.0f, 1.0f, 0.0f), kVectorF3(-0.6f, 0.0f, 0.8f),
       kVectorF3(10.0f, 0.0f, 20.0f), kVectorF3(10.0f, 200.0f, 20.0f)},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string id = std::to_string(++n);
    aFixedCameraZone* fixed = make<aFixedCameraZone>("FixedZone", ("f" + id).c_str(), c.at);
    ASSERT_NE(fixed, nullptr) << error;
    expectNear(fixed->getCameraPosition(), c.fixedCamera);
    expectNear(fixed->getFixedCamera()->getCameraPosition(), c.fixedCamera);
    aFollowCameraZone* follow = make<aFollowCameraZone>("FollowZone", ("g" + id).c_str(), c.at);
    ASSERT_NE(follow, nullptr) << error;
    expectNear(follow->getPositionOffset(), c.followOffset);
    expectNear(follow->getFollowCamera()->getPositionOffset(), c.followOffset);
    expectNear(follow->getFaceDirection(), c.followFace);
    expectNear(follow->getFollowCamera()->getFaceDirection(), c.followFace);
    aRailCameraZone* rail = make<aRailCameraZone>("RailZone", ("r" + id).c_str(), c.at);
    ASSERT_NE(rail, nullptr) << error;
    const ktArray<kVectorF3>& points = rail->getRailCamera()->getRailPoints();
    ASSERT_EQ(points.getCount(), 2);
    expectNear(points[0], c.rail0);
    expectNear(points[1], c.rail1);
    expectNear(rail->getRailPoints()[1], c.rail1);
  }
}

TEST_F(CameraZones, AFaceDirectionTooShortBecomesZero) {
  aFollowCameraZone* zone = make<aFollowCameraZone>("FollowTinyFace", "g");
  ASSERT_NE(zone, nullptr) << error;
  expectNear(zone->getFaceDirection(), kVectorF3(), 0.0f);
  expectNear(zone->getFollowCamera()->getFaceDirection(), kVectorF3(), 0.0f);
}

TEST_F(CameraZones, AnEntryEnablesTheCameraAndAnExitDisablesIt) {
  aFixedCameraZone* zone = make<aFixedCameraZone>("FixedZone", "z");
  ASSERT_NE(zone, nullptr) << error;
  kiGameCamera& camera = *zone->getGameCamera();
  step(*zone, {&a()});
  EXPECT_TRUE(cameras.isCameraEnabled(camera));
  EXPECT_EQ(camera.getFocusTarget(), &a());
  // The target snapped onto the entrant.
  expectNear(zone->getFixedCamera()->getLookAtPoint(), a().getPosition());
  step(*zone, {&a()});
  EXPECT_TRUE(cameras.isCameraEnabled(camera));
  step(*zone, {});
  EXPECT_FALSE(cameras.isCameraEnabled(camera));
  EXPECT_EQ(camera.getFocusTarget(), nullptr);
  EXPECT_FALSE(referenced(a()));
}

TEST_F(CameraZones, TwoObjectsInsideAndWhoLeaves) {
  const struct {
    const char* what;
    std::vector<std::vector<int>> ticks;  // 0 for a, 1 for b: who touches the zone each tick
    bool enabled;
    int focus;  // -1 for none
  } cases[] = {
      {"both inside", {{0, 1}}, true, 0},
      {"the focus leaves first", {{0, 1}, {1}}, false, -1},
      {"the focus leaves second", {{0, 1}, {0}, {}}, false, -1},
      {"the other leaves", {{0, 1}, {0}}, false, 0},
      {"an entry in the tick the focus leaves", {{0}, {1}}, false, -1},
      {"the other enters again after the focus left", {{0}, {1}, {}, {1}}, true, 1},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    aFollowCameraZone* zone = make<aFollowCameraZone>("FollowZone", ("z" + std::to_string(++n)).c_str());
    ASSERT_NE(zone, nullptr) << error;
    for (const std::vector<int>& tick : c.ticks) {
      for (int who : tick) zonetest::touch(zone->getTriggerZone(), who == 0 ? a() : b());
      zone->tick(1.0f / 60.0f);
    }
    kiGameCamera& camera = *zone->getGameCamera();
    EXPECT_EQ(cameras.isCameraEnabled(camera), c.enabled);
    EXPECT_EQ(camera.getFocusTarget(), c.focus < 0 ? nullptr : (c.focus == 0 ? &a() : &b()));
    manager.destroyGameObject(*zone);
    update({});
  }
}

TEST_F(CameraZones, TheLowerPriorityAndThenTheNewerZoneIsShown) {
  // The heroes' own camera, shown until a zone takes over.
  kiGameCamera* hero = cameras.createCamera(kToken(tGameCameraProbe::className()), kToken("hero"),
                                            kToken("PLAYER_MAIN"), 0, true);
  ASSERT_NE(hero, nullptr);
  aFixedCameraZone* older = make<aFixedCameraZone>("FixedZone", "older");
  aFixedCameraZone* first = make<aFixedCameraZone>("FixedFirst", "first");
  aFixedCameraZone* newer = make<aFixedCameraZone>("FixedZone", "newer");
  ASSERT_TRUE(older != nullptr && first != nullptr && newer != nullptr) << error;
  cameras.tick(1.0f / 60.0f);
  step(*older, {&a()});
  cameras.tick(1.0f / 60.0f);
  EXPECT_TRUE(shown(*older));
  EXPECT_EQ(cameras.getTransitionCameraCategory(), kToken("LEVEL_SPECIAL"));
  // Equal priorities: the zone made later wins.
  step(*newer, {&a()});
  cameras.tick(1.0f / 60.0f);
  EXPECT_TRUE(shown(*newer));
  EXPECT_FALSE(shown(*older));
  // A lower priority wins over both.
  step(*first, {&a()});
  cameras.tick(1.0f / 60.0f);
  EXPECT_TRUE(shown(*first));
  EXPECT_FALSE(shown(*newer));
  // Leaving them all gives the view back to the heroes' camera.
  for (aFixedCameraZone* zone : {older, first, newer}) step(*zone, {});
  cameras.tick(1.0f / 60.0f);
  EXPECT_FALSE(shown(*first));
  EXPECT_EQ(cameras.getTransitionCameraCategory(), kToken("PLAYER_MAIN"));
}

TEST_F(CameraZones, ABackTrackEmptiesTheZoneAndTheNextTickEntersAgain) {
  aRailCameraZone* zone = make<aRailCameraZone>("RailZone", "z");
  ASSERT_NE(zone, nullptr) << error;
  kiGameCamera& camera = *zone->getGameCamera();
  step(*zone, {&a()});
  zone->onLevelProgressionAdvance();
  ASSERT_EQ(camera.getFocusTarget(), &a());
  zone->onLevelProgressionBackTrackInitialiseState();
  EXPECT_FALSE(cameras.isCameraEnabled(camera));
  EXPECT_EQ(camera.getFocusTarget(), nullptr);
  zone->onLevelProgressionBackTrackPostInitialiseState();
  step(*zone, {&a()});
  EXPECT_TRUE(cameras.isCameraEnabled(camera));
  EXPECT_EQ(camera.getFocusTarget(), &a());
}

TEST_F(CameraZones, DestroyingAZoneDestroysItsCameraThroughTheManager) {
  aFixedCameraZone* zone = make<aFixedCameraZone>("FixedZone", "z");
  ASSERT_NE(zone, nullptr) << error;
  kiGameCamera* camera = zone->getGameCamera();
  step(*zone, {&a()});
  EXPECT_TRUE(referenced(a()));
  destroy(*zone);
  EXPECT_FALSE(filed(camera));
  cameras.tick(1.0f / 60.0f);
  cameras.tick(1.0f / 60.0f);
  EXPECT_EQ(cameras.getCamerasToDestroy().getCount(), 0);
  // The deleted camera let go of what it watched.
  EXPECT_FALSE(referenced(a()));
}

}  // namespace
