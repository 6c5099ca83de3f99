#include "engine/framework/GameCameraSystem/kGameCameraManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Math/kFrustum.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "tests/support/GameCameraProbe.h"

namespace {

using tLog = std::vector<std::string>;
using tOffer = tGameCameraProbe::tOffer;
constexpr tOffer kNone{tGameCameraProbe::OFFER_NONE, 0.0f, 0.0f};
constexpr tOffer kBlend{tGameCameraProbe::OFFER_BLEND, 1.0f, 0.0f};

// A manager with the level's six categories and a log of every probe call.
class CameraManager : public ::testing::Test {
 protected:
  void SetUp() override {
    tGameCameraProbe::registerClass();
    tGameCameraProbe::setLog(&log);
    const char* categories[] = {"DEBUG", "SCRIPTED_SEQUENCE", "PLAYER_FIRST_PERSON", "LEVEL_SPECIAL",
                                "PLAYER_SPECIAL", "PLAYER_MAIN"};
    for (s32 i = 0; i < 6; ++i) cameras.registerCameraCategory(kToken(categories[i]), i);
  }
  void TearDown() override { tGameCameraProbe::setLog(nullptr); }

  tGameCameraProbe* make(const char* name, const char* category, s32 priority, bool enabled) {
    kiGameCamera* camera =
        cameras.createCamera(kToken(tGameCameraProbe::className()), kToken(name), kToken(category), priority, enabled);
    EXPECT_NE(camera, nullptr);
    EXPECT_TRUE(camera->typeinfo().isKindOf(kiGameCamera::s_typeinfo));
    return static_cast<tGameCameraProbe*>(camera);
  }
  std::vector<std::string> filedNames() const {
    std::vector<std::string> names;
    for (const auto& entry : cameras.getPrioritizedCameras())
      names.push_back(static_cast<tGameCameraProbe*>(entry.camera)->name());
    return names;
  }
  // Ticks until no transition runs (at most ten seconds).
  void settle() {
    for (int i = 0; i < 100 && cameras.getTransition() != nullptr; ++i) cameras.tick(0.1f);
  }

  tLog log;
  kGameCameraManager cameras;
};

TEST(kGameCameraManagerCategories, FirstRegistrationWins) {
  kGameCameraManager cameras;
  cameras.registerCameraCategory(kToken("PLAYER_MAIN"), 5);
  cameras.registerCameraCategory(kToken("DEBUG"), 0);
  cameras.registerCameraCategory(kToken("DEBUG"), 7);  // the first order stays
  EXPECT_EQ(cameras.getCameraCategoryCount(), 2);
  EXPECT_EQ(cameras.getCameraCategory(kToken("DEBUG")), 0);
  EXPECT_EQ(cameras.getCameraCategory(kToken("NONE")), -1);
}

TEST_F(CameraManager, FilesByCategoryOrderThenPriorityNewerInFront) {
  cameras.registerCameraCategory(kToken("LATE"), 9);
  cameras.registerCameraCategory(kToken("LATE"), 0);  // still after PLAYER_MAIN
  const struct {
    const char* name;
    const char* category;
    s32 priority;
  } created[] = {
      {"main", "PLAYER_MAIN", 0},     {"late", "LATE", 0},           {"main2", "PLAYER_MAIN", 0},
      {"special5", "PLAYER_SPECIAL", 5}, {"special1", "PLAYER_SPECIAL", 1}, {"odd", "UNREGISTERED", 3},
      {"debug2", "DEBUG", 2},          {"debug5", "DEBUG", 5},       {"minus", "PLAYER_SPECIAL", -1},
  };
  for (const auto& c : created) make(c.name, c.category, c.priority, false);
  // An unregistered category files with order 0, among the debug cameras.
  const std::vector<std::string> expected = {"debug2", "odd", "debug5", "minus", "special1",
                                             "special5", "main2", "main", "late"};
  EXPECT_EQ(filedNames(), expected);
  EXPECT_EQ(cameras.getPrioritizedCameras()[1].priority.categoryOrder, 0);
  EXPECT_EQ(cameras.getPrioritizedCameras()[1].category, kToken("UNREGISTERED"));
}

TEST_F(CameraManager, ShowsTheFirstEnabledCamera) {
  tGameCameraProbe* main = make("main", "PLAYER_MAIN", 0, true);
  tGameCameraProbe* special5 = make("special5", "PLAYER_SPECIAL", 5, true);
  EXPECT_EQ(cameras.getTransitionCameraCategory(), kToken("PLAYER_SPECIAL"));
  tGameCameraProbe* special1 = make("special1", "PLAYER_SPECIAL", 1, true);
  EXPECT_EQ(cameras.getCurrentCamera(), special1->getTessericCamera());
  tGameCameraProbe* debug = make("debug", "DEBUG", 99, true);
  EXPECT_EQ(cameras.getCurrentCamera(), debug->getTessericCamera());
  EXPECT_EQ(cameras.getTransitionCameraCategory(), kToken("DEBUG"));
  cameras.setCameraEnabled(*debug, false);
  cameras.setCameraEnabled(*special1, false);
  EXPECT_EQ(cameras.getCurrentCamera(), special5->getTessericCamera());
  EXPECT_TRUE(cameras.isCameraEnabled(*main));
  EXPECT_FALSE(cameras.isCameraEnabled(*special1));
  // Two cameras of one key: the later one is in front and shown.
  tGameCameraProbe* main2 = make("main2", "PLAYER_MAIN", 0, true);
  cameras.setCameraEnabled(*special5, false);
  EXPECT_EQ(cameras.getCurrentCamera(), main2->getTessericCamera());
}

TEST_F(CameraManager, UnknownClassFilesNothing) {
  make("main", "PLAYER_MAIN", 0, true);
  log.clear();
  EXPECT_EQ(cameras.createCamera(kToken("NoSuchCamera"), kToken("x"), kToken("DEBUG"), 0, true), nullptr);
  EXPECT_EQ(cameras.getPrioritizedCameras().getCount(), 1);
  EXPECT_TRUE(log.empty());
}

TEST_F(CameraManager, IdleAndUnfiledCameras) {
  EXPECT_EQ(cameras.getCurrentCamera(), nullptr);
  EXPECT_TRUE(cameras.getTransitionCameraCategory().isEmpty());
  tGameCameraProbe stray;
  cameras.setCameraEnabled(stray, true);
  EXPECT_FALSE(cameras.isCameraEnabled(stray));
  EXPECT_FALSE(cameras.isCameraTransitioning(stray));
  cameras.destroyCamera(stray);  // not filed: nothing waits for deletion
  EXPECT_EQ(cameras.getCamerasToDestroy().getCount(), 0);
  tGameCameraProbe* main = make("main", "PLAYER_MAIN", 0, true);
  cameras.setCameraEnabled(*main, false);
  EXPECT_EQ(cameras.getCurrentCamera(), nullptr);
  EXPECT_TRUE(cameras.getTransitionCameraCategory().isEmpty());
  const tLog expected = {"main focus start", "main focus end", "main defocus start", "main defocus end"};
  EXPECT_EQ(log, expected);
}

// "main" (PLAYER_MAIN) is shown first; "special" (PLAYER_SPECIAL, higher precedence) is
// created enabled or not; then one change is made.
TEST_F(CameraManager, FocusCallsAndTheTransitionAskedForEveryChange) {
  enum eAction { ENABLE_SPECIAL, DISABLE_SPECIAL, ENABLE_MAIN_AGAIN, DESTROY_SPECIAL };
  const struct {
    const char* what;
    bool specialShown;
    tOffer mainFocus, mainDefocus, specialFocus, specialDefocus;
    eAction action;
    tLog expected;
    bool running;
  } cases[] = {
      {"higher precedence asks the new camera first", false, kBlend, kBlend, kBlend, kBlend, ENABLE_SPECIAL,
       {"main defocus start", "special focus start", "special asked focus"}, true},
      {"falls back to the camera being left", false, kNone, kBlend, kNone, kNone, ENABLE_SPECIAL,
       {"main defocus start", "special focus start", "special asked focus", "main asked defocus"}, true},
      {"neither offers: a cut", false, kNone, kNone, kNone, kNone, ENABLE_SPECIAL,
       {"main defocus start", "special focus start", "special asked focus", "main asked defocus", "main defocus end",
        "special focus end"},
       false},
      {"lower precedence asks the camera being left first", true, kBlend, kBlend, kBlend, kBlend, DISABLE_SPECIAL,
       {"special defocus start", "main focus start", "special asked defocus"}, true},
      {"lower precedence falls back to the new camera", true, kBlend, kNone, kNone, kNone, DISABLE_SPECIAL,
       {"special defocus start", "main focus start", "special asked defocus", "main asked focus"}, true},
      {"the same value again changes nothing", false, kBlend, kBlend, kBlend, kBlend, ENABLE_MAIN_AGAIN, {}, false},
      {"destroying the shown camera", true, kNone, kNone, kNone, kNone, DESTROY_SPECIAL,
       {"special defocus start", "main focus start", "special asked defocus", "main asked focus",
        "special defocus end", "main focus end"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      kGameCameraManager fresh;
      fresh.registerCameraCategory(kToken("PLAYER_SPECIAL"), 4);
      fresh.registerCameraCategory(kToken("PLAYER_MAIN"), 5);
      auto* main = static_cast<tGameCameraProbe*>(fresh.createCamera(kToken(tGameCameraProbe::className()),
                                                                     kToken("main"), kToken("PLAYER_MAIN"), 0, true));
      auto* special = static_cast<tGameCameraProbe*>(fresh.createCamera(
          kToken(tGameCameraProbe::className()), kToken("special"), kToken("PLAYER_SPECIAL"), 0, c.specialShown));
      ASSERT_NE(special, nullptr);
      main->m_onFocus = c.mainFocus;
      main->m_onDefocus = c.mainDefocus;
      special->m_onFocus = c.specialFocus;
      special->m_onDefocus = c.specialDefocus;
      // An unrelated disabled camera makes no calls.
      fresh.createCamera(kToken(tGameCameraProbe::className()), kToken("idle"), kToken("PLAYER_MAIN"), 7, false);
      log.clear();
      switch (c.action) {
        case ENABLE_SPECIAL: fresh.setCameraEnabled(*special, true); break;
        case DISABLE_SPECIAL: fresh.setCameraEnabled(*special, false); break;
        case ENABLE_MAIN_AGAIN: fresh.setCameraEnabled(*main, true); break;
        case DESTROY_SPECIAL: fresh.destroyCamera(*special); break;
      }
      EXPECT_EQ(log, c.expected);
      EXPECT_EQ(fresh.getTransition() != nullptr, c.running);
      log.clear();
    }
  }
}

TEST_F(CameraManager, TransitionStatesAndTheirEnd) {
  tGameCameraProbe* main = make("main", "PLAYER_MAIN", 0, true);
  tGameCameraProbe* special = make("special", "PLAYER_SPECIAL", 0, false);
  main->m_view.setPosition(kVectorF3(1, 2, 3));
  cameras.tick(0.1f);
  special->m_onFocus = kBlend;
  log.clear();
  cameras.setCameraEnabled(*special, true);
  // The new camera is told where the old one's engine camera was put.
  EXPECT_EQ(special->m_focusFrom.getPosition(), kVectorF3(1, 2, 3));
  EXPECT_EQ(cameras.getCurrentCamera(), &cameras.getTransitionCamera());
  EXPECT_EQ(cameras.getTransitionCameraCategory(), kToken("PLAYER_SPECIAL"));
  EXPECT_TRUE(cameras.isCameraTransitioning(*main));
  EXPECT_TRUE(cameras.isCameraTransitioning(*special));
  log.clear();
  cameras.tick(0.5f);
  EXPECT_TRUE(log.empty());
  cameras.tick(0.5f);
  const tLog ended = {"main defocus end", "special focus end"};
  EXPECT_EQ(log, ended);
  EXPECT_EQ(cameras.getTransition(), nullptr);
  EXPECT_EQ(cameras.getCurrentCamera(), special->getTessericCamera());
  EXPECT_FALSE(cameras.isCameraTransitioning(*main));
  EXPECT_FALSE(cameras.isCameraTransitioning(*special));
}

TEST_F(CameraManager, ChangeDuringATransitionStartsFromWhatWasOnScreen) {
  tGameCameraProbe* main = make("main", "PLAYER_MAIN", 0, true);
  tGameCameraProbe* special = make("special", "PLAYER_SPECIAL", 0, false);
  tGameCameraProbe* debug = make("debug", "DEBUG", 0, false);
  special->m_view.setPosition(kVectorF3(10, 0, 0));
  debug->m_view.setPosition(kVectorF3(0, 10, 0));
  special->m_onFocus = kBlend;
  debug->m_onFocus = tOffer{tGameCameraProbe::OFFER_INSTANT, 1.0f, 0.0f};
  cameras.setCameraEnabled(*special, true);
  cameras.tick(0.5f);
  const kVectorF3 onScreen = cameras.getTransitionCamera().getOutputParams().getPosition();
  EXPECT_NEAR(onScreen.x, 5.1f, 0.05f);
  cameras.setCameraEnabled(*debug, true);
  EXPECT_EQ(debug->m_focusFrom.getPosition(), kVectorF3(10, 0, 0));  // the previous camera's own view
  cameras.tick(0.1f);  // the instant transition holds its start
  EXPECT_EQ(cameras.getTransitionCamera().getOutputParams().getPosition(), onScreen);
  cameras.tick(1.0f);
  EXPECT_EQ(cameras.getCurrentCamera(), debug->getTessericCamera());
  EXPECT_EQ(main->name(), "main");
}

TEST_F(CameraManager, DestroyedCamerasAreDeletedOnALaterTick) {
  tGameCameraProbe* main = make("main", "PLAYER_MAIN", 0, true);
  tGameCameraProbe* spare = make("spare", "PLAYER_MAIN", 3, false);
  log.clear();
  cameras.destroyCamera(*spare);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(cameras.getCamerasToDestroy().getCount(), 1);
  cameras.tick(0.1f);
  EXPECT_EQ(log, tLog{"spare deleted"});

  // The camera being left lives until its transition ends; a re-check that keeps the shown
  // camera leaves it on record, so it still gets its end call.
  tGameCameraProbe* special = make("special", "PLAYER_SPECIAL", 0, false);
  main->m_onDefocus = kBlend;
  cameras.setCameraEnabled(*special, true);
  log.clear();
  cameras.destroyCamera(*main);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(cameras.isCameraTransitioning(*special));
  cameras.tick(0.5f);
  EXPECT_TRUE(log.empty());
  cameras.tick(0.5f);
  const tLog expected = {"main defocus end", "special focus end", "main deleted"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(cameras.getCamerasToDestroy().getCount(), 0);
}

TEST_F(CameraManager, ShakesReachTheFiledCamerasNotTheTransitionCamera) {
  tGameCameraProbe* main = make("main", "PLAYER_MAIN", 0, true);
  tGameCameraProbe* special = make("special", "PLAYER_SPECIAL", 0, false);
  tGameCameraProbe* debug = make("debug", "DEBUG", 0, false);
  special->m_onFocus = kBlend;
  cameras.setCameraEnabled(*special, true);
  cameras.createCameraShake(0.5f, 2.0f);
  ASSERT_EQ(cameras.getCameraShakes().getCount(), 1);
  EXPECT_FLOAT_EQ(cameras.getCameraShakes()[0]->getStrength(), 2.0f);
  EXPECT_FLOAT_EQ(cameras.getCameraShakes()[0]->getLifetime(), 0.5f);
  for (tGameCameraProbe* camera : {main, special, debug})
    EXPECT_EQ(camera->getTessericCamera()->getCameraEffects().getCount(), 1);
  EXPECT_EQ(cameras.getTransitionCamera().getCameraEffects().getCount(), 0);
  tGameCameraProbe* later = make("later", "PLAYER_MAIN", 9, false);
  EXPECT_EQ(later->getTessericCamera()->getCameraEffects().getCount(), 0);

  // Three engine cameras apply the shake, yet it runs down once a tick: it lasts its life.
  const struct {
    float dt;
    int shakes;
  } steps[] = {{0.25f, 1}, {0.25f, 1}, {0.25f, 0}};
  for (const auto& step : steps) {
    cameras.tick(step.dt);
    EXPECT_EQ(cameras.getCameraShakes().getCount(), step.shakes);
    EXPECT_EQ(main->getTessericCamera()->getCameraEffects().getCount(), step.shakes);
    const kVectorF3 p = main->getTessericCamera()->getOutputParams().getPosition();
    for (float axis : {p.x, p.y, p.z}) EXPECT_LE(std::fabs(axis), 1.0f);
  }
  EXPECT_EQ(main->getTessericCamera()->getOutputParams().getPosition(), kVectorF3(0, 0, 0));
}

TEST_F(CameraManager, AFinishedShakeLeavesCamerasWaitingForDeletion) {
  tGameCameraProbe* main = make("main", "PLAYER_MAIN", 0, true);
  tGameCameraProbe* special = make("special", "PLAYER_SPECIAL", 0, false);
  main->m_onDefocus = tOffer{tGameCameraProbe::OFFER_BLEND, 2.0f, 0.0f};
  cameras.createCameraShake(0.2f, 1.0f);
  cameras.setCameraEnabled(*special, true);
  cameras.destroyCamera(*main);
  ASSERT_EQ(main->getTessericCamera()->getCameraEffects().getCount(), 1);
  cameras.tick(0.25f);  // the shake ends; main waits for its transition
  EXPECT_EQ(cameras.getCameraShakes().getCount(), 0);
  ASSERT_EQ(cameras.getCamerasToDestroy().getCount(), 1);
  EXPECT_EQ(main->getTessericCamera()->getCameraEffects().getCount(), 0);
  cameras.tick(0.25f);  // main's engine camera would apply a deleted shake here
  settle();
  EXPECT_EQ(cameras.getCamerasToDestroy().getCount(), 0);
}

TEST_F(CameraManager, PitFallCutsForHalfASecondAndResetsOnTheSecondTick) {
  tGameCameraProbe* main = make("main", "PLAYER_MAIN", 0, true);
  tGameCameraProbe* special = make("special", "PLAYER_SPECIAL", 0, false);
  for (tGameCameraProbe* camera : {main, special}) camera->m_onFocus = camera->m_onDefocus = kBlend;
  cameras.setCameraEnabled(*special, true);
  log.clear();
  cameras.HACKpitFallOccurred();  // ends the running transition at once
  EXPECT_EQ(log, (tLog{"main defocus end", "special focus end"}));
  EXPECT_EQ(cameras.getTransition(), nullptr);
  log.clear();
  cameras.setCameraEnabled(*special, false);  // a cut: nothing asked, each end call once
  EXPECT_EQ(log, (tLog{"special defocus start", "main focus start", "special defocus end", "main focus end"}));
  EXPECT_EQ(cameras.getTransition(), nullptr);

  const struct {
    float dt;
    tLog expected;
  } ticks[] = {{0.25f, {}}, {0.125f, {"special reset", "main reset"}}};
  for (const auto& t : ticks) {
    log.clear();
    cameras.tick(t.dt);
    EXPECT_EQ(log, t.expected);
  }
  // Still within half a second (0.125 left), then past it; no further reset.
  cameras.setCameraEnabled(*special, true);
  EXPECT_EQ(cameras.getTransition(), nullptr);
  cameras.setCameraEnabled(*special, false);
  log.clear();
  cameras.tick(0.125f);
  EXPECT_TRUE(log.empty());
  cameras.setCameraEnabled(*special, true);
  EXPECT_NE(cameras.getTransition(), nullptr);
}

// A blend that goes round the subject its new camera follows keeps going through a pit fall,
// following the subject to where it is put back, and ends on the new camera's view.
TEST_F(CameraManager, PitFallKeepsABlendThatGoesRoundTheSubject) {
  kGameObject hero;
  hero.setPosition(kVectorF3(0, 0, 0));
  tGameCameraProbe* main = make("main", "PLAYER_MAIN", 0, true);
  tGameCameraProbe* special = make("special", "PLAYER_SPECIAL", 0, false);
  const auto lookAt = [](const kVectorF3& from, const kVectorF3& to) {
    kCameraParams params;
    params.setPosition(from);
    params.setViewDirection((to - from).getNormalizedAsUnitVector(), kUnitVectorF3(kVectorF3(0, 0, 1)));
    return params;
  };
  main->m_view = lookAt(kVectorF3(0, -60, 10), kVectorF3());
  special->m_view = lookAt(kVectorF3(0, 10, 2), kVectorF3());
  special->setFocusTarget(hero);
  special->m_focusPoint = kVectorF3();
  for (tGameCameraProbe* camera : {main, special}) camera->m_onFocus = camera->m_onDefocus = kBlend;
  cameras.tick(0.0f);
  cameras.setCameraEnabled(*special, true);
  cameras.tick(1.0f / 60.0f);
  log.clear();
  cameras.HACKpitFallOccurred();
  EXPECT_TRUE(log.empty());
  ASSERT_NE(cameras.getTransition(), nullptr);
  // Put back two units along: the camera and its subject move with it.
  hero.setPosition(kVectorF3(2, 0, 0));
  special->m_focusPoint = kVectorF3(2, 0, 0);
  special->m_view = lookAt(kVectorF3(2, 10, 2), kVectorF3(2, 0, 0));
  for (int i = 0; i < 60 && cameras.getTransition() != nullptr; ++i) cameras.tick(1.0f / 60.0f);
  EXPECT_EQ(cameras.getTransition(), nullptr);
  EXPECT_EQ(cameras.getCurrentCamera()->getOutputParams().getPosition(), kVectorF3(2, 10, 2));
  EXPECT_EQ(cameras.getTransitionCamera().getOutputParams().getPosition(), kVectorF3(2, 10, 2));
}

TEST_F(CameraManager, CamerasGetThePreferencesAndTheManagerDeletesThemAll) {
  cameras.getPreferences().invertY = true;
  tGameCameraProbe* main = make("main", "PLAYER_MAIN", 0, true);
  EXPECT_TRUE(main->m_preferences.invertY);
  EXPECT_FALSE(main->m_preferences.invertX);
  EXPECT_EQ(main->getTessericCamera()->getName(), kToken("main"));
  tLog deleted;
  {
    kGameCameraManager other;
    other.createCamera(kToken(tGameCameraProbe::className()), kToken("a"), kToken("DEBUG"), 0, true);
    kiGameCamera* b = other.createCamera(kToken(tGameCameraProbe::className()), kToken("b"), kToken("DEBUG"), 1, true);
    static_cast<tGameCameraProbe*>(b)->m_onDefocus = kBlend;
    other.createCamera(kToken(tGameCameraProbe::className()), kToken("c"), kToken("DEBUG"), 2, true);
    other.destroyCamera(*b);
    other.createCameraShake(5.0f, 1.0f);
    log.clear();
  }
  // Filed cameras first, then those waiting; nothing else is called on the way.
  EXPECT_EQ(log, (tLog{"a deleted", "c deleted", "b deleted"}));
}

TEST(kCameraParams, FrustumFollowsThePositionAndDirection) {
  kCameraParams params;
  params.setPosition(kVectorF3(1, 2, 3));
  params.setViewDirection(kVectorF3(1, 0, 0), kVectorF3(0, 0, 1));
  params.setFar(50.0f);
  kFrustum frustum;
  params.getFrustum(frustum);
  EXPECT_EQ(frustum.getViewPoint(), kVectorF3(1, 2, 3));
  EXPECT_FLOAT_EQ(frustum.getViewDirection().getX(), 1.0f);
  EXPECT_FLOAT_EQ(frustum.getFar(), 50.0f);
  EXPECT_FLOAT_EQ(frustum.getNear(), params.getNear());
}

}  // namespace
