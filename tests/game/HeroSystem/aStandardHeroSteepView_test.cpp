// A standard hero entering and leaving first person under a steep or straight-down camera, and
// refusing throwables while no person holds its controller.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/CameraSystem/kCamera.h"
#include "engine/core/Math/kMath.h"
#include "game/CameraSystem/aQVOrbitalCamera.h"
#include "game/ControllerSystem/aiController.h"
#include "game/HeroSystem/aHeroPlayerController.h"
#include "tests/game/HeroSystem/HeroCombatTestSupport.h"
#include "tests/game/HeroSystem/StandardHeroTestSupport.h"
#include "tests/support/GameCameraProbe.h"
#include "tests/support/IdleController.h"

namespace {

// A pad nobody presses: its presence is what makes the hero human-controlled.
using tSteepViewIdlePad = testsupport::tIdleController;

kQuatF4 steepViewFacing(const kVectorF3& direction) {
  return kQuatF4::aligned(kVectorF3(0, -1, 0), direction.normalized());
}

class HeroSteepViewTest : public stdherotest::StandardHeroFixture {
 protected:
  void SetUp() override {
    stdherotest::StandardHeroFixture::SetUp();
    if (HasFatalFailure()) return;
    herocombattest::CombatCrateArchetype::getFactory().reg(kToken("CombatCrateArchetype"),
                                                           &herocombattest::CombatCrateArchetype::instantiate);
    owner.add("Crate", "inherits Thing;\noverride string typeName = \"CombatCrate\";\n"
                       "override float activationRadius = 1000.0;\n");
    // The machine also holds the variable that allows lifting throwables.
    std::string machine = stdherotest::heroMachine();
    machine.insert(machine.find("</Variables>"),
                   "<Variable name=\"canPickUpThrowableObject\" type=\"bool\" defaultValue=\"false\" "
                   "internalPermissions=\"all\" externalPermissions=\"all\"/>");
    heroMachineLoaded = statetest::loadDefinition(machine);
    ASSERT_NE(heroMachineLoaded.definition, nullptr) << heroMachineLoaded.report;
    avatartest::TestAvatarArchetype::s_parts.machine = heroMachineLoaded.definition.get();
    tGameCameraProbe::registerClass();
    // Sorted before the hero's own categories, so its camera is the one shown.
    cameras->registerCameraCategory(kToken("STEEP_VIEW_TOP"), -10);
  }
  void settleCameras() {
    for (int i = 0; i < 200; ++i) cameras->tick(0.1f);
  }
  // The shown camera at (0, 0, 10) looking along the direction.
  tGameCameraProbe* showCamera(const kVectorF3& direction) {
    kiGameCamera* made = cameras->createCamera(kToken(tGameCameraProbe::className()), kToken("steep"),
                                               kToken("STEEP_VIEW_TOP"), 0, true);
    auto* probe = static_cast<tGameCameraProbe*>(made);
    if (probe == nullptr) return nullptr;
    const kVectorF3 at(0, 0, 10);
    // Looking straight down, the world's up cannot serve as the view's up.
    const bool vertical = direction.x == 0.0f && direction.y == 0.0f;
    probe->m_view.lookAtWorldPoint(at, at + direction, vertical ? kVectorF3(0, 1, 0) : kVectorF3(0, 0, 1));
    settleCameras();
    return probe;
  }
};

// Entering takes the camera's level heading, or the hero's when the camera looks straight down;
// leaving puts the follow camera behind that heading, or behind the hero.
TEST_F(HeroSteepViewTest, SteepAndStraightDownCamerasGiveALevelViewAndAFollowCameraBehind) {
  const kVectorF3 heroHeading = kVectorF3(-1, 1, 0).normalized();
  const struct {
    const char* what;
    kVectorF3 look;
    kVectorF3 heading;  // the view's expected level heading
  } cases[] = {
      {"steep", kVectorF3(1, 0, -8), kVectorF3(1, 0, 0)},
      {"steep and slightly turned", kVectorF3(0.01f, 0.02f, -1), kVectorF3(1, 2, 0).normalized()},
      {"straight down", kVectorF3(0, 0, -1), heroHeading},
  };
  aStandardHero* hero = spawnHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  activate();
  aHeroPlayerController* controller = hero->getHeroController();
  ASSERT_NE(controller, nullptr);
  aQVOrbitalCamera* orbital = hero->getMainFollowCamera();
  ASSERT_NE(orbital, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hero->setRotation(steepViewFacing(heroHeading));
    tGameCameraProbe* probe = showCamera(c.look);
    ASSERT_NE(probe, nullptr);
    const kCamera* current = cameras->getCurrentCamera();
    ASSERT_NE(current, nullptr);
    ASSERT_EQ(current, probe->getTessericCamera());

    hero->setFirstPersonMode(true);
    ASSERT_TRUE(hero->isInFirstPersonMode());
    const kVectorF3Spherical view = controller->getFirstPersonRotation();
    EXPECT_NEAR(view.phi, kMath::K_PI * 0.5f, 1e-4f);
    EXPECT_NEAR(std::cos(view.theta), c.heading.x, 1e-3f);
    EXPECT_NEAR(std::sin(view.theta), c.heading.y, 1e-3f);

    // Still the probe's view when leaving: the follow camera goes behind the same heading.
    hero->setFirstPersonMode(false);
    EXPECT_FALSE(hero->isInFirstPersonMode());
    const kVectorF3 behind =
        c.look.x == 0.0f && c.look.y == 0.0f ? hero->getRotation().rotated(kVectorF3(0, 1, 0)) : -c.heading;
    const kVectorF3Spherical offset = orbital->getOffset();
    EXPECT_NEAR(std::cos(offset.theta), behind.normalized().x, 1e-3f);
    EXPECT_NEAR(std::sin(offset.theta), behind.normalized().y, 1e-3f);
    EXPECT_TRUE(std::isfinite(offset.rho));
    EXPECT_TRUE(std::isfinite(offset.phi));
    cameras->destroyCamera(*probe);
    settleCameras();
  }
}

// Only a hero a person controls lifts throwables, and only when its state machine allows it.
TEST_F(HeroSteepViewTest, OnlyAHumanControlledHeroMayPickUpThrowables) {
  aStandardHero* hero = spawnHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  load({place("Crate", "crate", nextId++, objtest::at(0, -2, 1))});
  activate();
  auto* crate = dynamic_cast<herocombattest::CombatCrate*>(manager.getGameObject(kToken("crate")));
  ASSERT_NE(crate, nullptr);
  aPlayerControllerBase* playerController = hero->getPlayerController();
  ASSERT_NE(playerController, nullptr);
  tSteepViewIdlePad pad;
  const struct {
    const char* what;
    bool human;
    bool allowed;
    bool canPickUp;
  } cases[] = {
      {"human, allowed", true, true, true},
      {"human, not allowed", true, false, false},
      {"no person, allowed", false, true, false},
      {"no person, not allowed", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    playerController->assignController(c.human ? &pad : nullptr);
    ASSERT_EQ(hero->isPlayerHumanControlled(), c.human);
    hero->getStateEngine()->setVariable(kToken("canPickUpThrowableObject"), c.allowed);
    bool stored = !c.allowed;
    ASSERT_TRUE(hero->getStateEngine()->getVariable(kToken("canPickUpThrowableObject"), stored));
    ASSERT_EQ(stored, c.allowed);
    EXPECT_EQ(hero->canPickUpThrowableObject(*crate), c.canPickUp);
  }
  playerController->assignController(nullptr);
}

}  // namespace
