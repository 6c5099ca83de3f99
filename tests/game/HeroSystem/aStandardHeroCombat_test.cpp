// The hero's first-person mode and reticle, the shotgun blast, projectile deflection and its
// answers to throwables, grabbables, rails, puzzle keys and conversations, on heroes made from
// records over the box world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/Math/kContactData.h"
#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
#include "engine/framework/GameObjectSystem/kReferenceManager.h"
#include "game/GrindableRailSystem/aGrindableRail.h"
#include "engine/core/CameraSystem/kCamera.h"
#include "game/HeroSystem/aHeroPlayerController.h"
#include "game/HeroSystem/aRangedWeapon.h"
#include "game/PuzzleLockSystem/aiPuzzleKey.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/game/HeroSystem/HeroCombatTestSupport.h"
#include "tests/game/HeroSystem/StandardHeroTestSupport.h"

namespace herocombattest {

class tCombatKey : public aiPuzzleKey {
 public:
  explicit tCombatKey(const char* kind) : type(kind) {}
  s32 getThunk(const char*) const override { return -1; }
  void getKeyType(kToken& out) const override { out = type; }
  kToken type;
};

// The rotation that turns an object's forward axis (0, -1, 0) onto the direction.
kQuatF4 facing(const kVectorF3& direction) { return kQuatF4::aligned(kVectorF3(0, -1, 0), direction.normalized()); }

class HeroCombatTest : public stdherotest::StandardHeroFixture {
 protected:
  void SetUp() override {
    stdherotest::StandardHeroFixture::SetUp();
    CombatTargetArchetype::getFactory().reg(kToken("CombatTargetArchetype"), &CombatTargetArchetype::instantiate);
    registerFactory_aGrindableRailArchetype();
    owner.add("Dummy", "inherits Thing;\noverride string typeName = \"CombatTarget\";\n"
                       "override float activationRadius = 1000.0;\n");
    owner.add("Puff", "inherits Thing;\noverride float activationRadius = 1000.0;\n");
    CombatCrateArchetype::getFactory().reg(kToken("CombatCrateArchetype"), &CombatCrateArchetype::instantiate);
    owner.add("Crate", "inherits Thing;\noverride string typeName = \"CombatCrate\";\n"
                       "override float activationRadius = 1000.0;\n");
    owner.add("Rail", "inherits Thing;\noverride string typeName = \"aGrindableRail\";\n"
                      "vector[] grindRailPoints = {(0, 0, 0), (10, 0, 0)};\nfloat collisionWidth = 0.5;\n");
  }

  // The hero at (0, 0, 1) facing -Y, with the named objects placed beside it.
  aStandardHero* start(const std::vector<std::pair<const char*, kTransform>>& dummies = {}, const char* kind = "Hero") {
    std::vector<kGameObjectRecord*> placed{place(kind, "hero", nextId++, objtest::at(0.0f, 0.0f, 1.0f))};
    for (const auto& [name, where] : dummies) placed.push_back(place("Dummy", name, nextId++, where));
    load(placed);
    activate();
    aStandardHero* hero = dynamic_cast<aStandardHero*>(manager.getGameObject(kToken("hero")));
    for (const auto& d : dummies)
      if (CombatTarget* t = target(d.first)) t->log = &log;
    return hero;
  }
  CombatTarget* target(const char* name) {
    return dynamic_cast<CombatTarget*>(manager.getGameObject(kToken(name)));
  }
  aStandardHeroArchetype& archetypeOf(aStandardHero& hero) {
    return const_cast<aStandardHeroArchetype&>(*hero.getHeroArchetype());
  }
  std::string takeLog() {
    std::string text;
    for (const std::string& line : log) text += line + "\n";
    log.clear();
    return text;
  }
  // Lets the camera manager finish whatever change it is making.
  void settleCameras() {
    for (int i = 0; i < 200; ++i) cameras->tick(0.1f);
  }
  std::vector<std::string> log;
};

// ---- first person -----------------------------------------------------------------------------

TEST_F(HeroCombatTest, EnteringAndLeavingSwitchTheControllerAndTheFirstPersonCamera) {
  aStandardHero* hero = start();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  aHeroPlayerController* controller = hero->getHeroController();
  kiGameCamera* firstPerson = hero->getCamera(aStandardHero::CAMERA_FIRST_PERSON);
  ASSERT_NE(firstPerson, nullptr);
  EXPECT_FALSE(cameras->isCameraEnabled(*firstPerson));

  hero->processMessage(kToken("se_setFirstPersonMode"), kMessageVariantArray(true));
  EXPECT_TRUE(hero->isInFirstPersonMode());
  EXPECT_TRUE(cameras->isCameraEnabled(*firstPerson));
  // The view starts level.
  EXPECT_NEAR(controller->getFirstPersonRotation().phi, kMath::K_PI * 0.5f, 1e-4f);

  // The same value again changes nothing: the view the player turned to stays.
  controller->setFirstPersonRotation(kVectorF3(1, 0, -1));
  const kVectorF3Spherical turned = controller->getFirstPersonRotation();
  hero->processMessage(kToken("se_setFirstPersonMode"), kMessageVariantArray(true));
  EXPECT_FLOAT_EQ(controller->getFirstPersonRotation().theta, turned.theta);
  EXPECT_FLOAT_EQ(controller->getFirstPersonRotation().phi, turned.phi);

  hero->processMessage(kToken("se_setFirstPersonMode"), kMessageVariantArray(false));
  EXPECT_FALSE(hero->isInFirstPersonMode());
  EXPECT_FALSE(cameras->isCameraEnabled(*firstPerson));

  // Leaving outside first person (as a pit fall does) still disables the camera.
  cameras->setCameraEnabled(*firstPerson, true);
  hero->setFirstPersonMode(false);
  EXPECT_FALSE(cameras->isCameraEnabled(*firstPerson));
  EXPECT_FALSE(hero->isInFirstPersonMode());
}

TEST_F(HeroCombatTest, EnteringTakesTheLevelHeadingOfTheCameraOrOfTheHero) {
  aStandardHero* hero = start();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  aHeroPlayerController* controller = hero->getHeroController();
  // Turned to face +X.
  hero->setRotation(facing(kVectorF3(1, 0, 0)));
  settleCameras();
  const kCamera* current = cameras->getCurrentCamera();
  kVectorF3 expected = current != nullptr ? static_cast<const kVectorF3&>(current->getOutputParams().getDirection())
                                          : kVectorF3(1, 0, 0);
  expected.z = 0.0f;
  if (expected.squaredLength() < 1e-6f) expected = kVectorF3(1, 0, 0);
  hero->setFirstPersonMode(true);
  const kVectorF3Spherical view = controller->getFirstPersonRotation();
  EXPECT_NEAR(view.phi, kMath::K_PI * 0.5f, 1e-4f);
  EXPECT_NEAR(std::cos(view.theta), expected.normalized().x, 1e-3f);
  EXPECT_NEAR(std::sin(view.theta), expected.normalized().y, 1e-3f);
  hero->setFirstPersonMode(false);

  // With no camera filed at all the hero's own heading is taken.
  for (int c = 0; c < aStandardHero::CAMERA_COUNT; ++c)
    if (kiGameCamera* camera = hero->getCamera(static_cast<aStandardHero::eCamera>(c)))
      cameras->setCameraEnabled(*camera, false);
  settleCameras();
  if (cameras->getCurrentCamera() == nullptr) {
    hero->setFirstPersonMode(true);
    EXPECT_NEAR(controller->getFirstPersonRotation().phi, kMath::K_PI * 0.5f, 1e-4f);
    EXPECT_NEAR(std::cos(controller->getFirstPersonRotation().theta), 1.0f, 1e-3f);
  }
}

TEST_F(HeroCombatTest, TheReticleShowsOnlyOnceTheFirstPersonCameraIsShown) {
  aStandardHero* hero = start();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  float x = 0.0f;
  float y = 0.0f;
  hero->getReticleScreenPosition(x, y);
  EXPECT_EQ(x, -1.0f);
  EXPECT_EQ(y, -1.0f);
  hero->setFirstPersonMode(true);
  // Entered, but the manager has not switched yet.
  const kCamera* current = cameras->getCurrentCamera();
  if (current == nullptr || current->getName() != aStandardHero::FIRST_PERSON_CAMERA_TYPE) {
    hero->getReticleScreenPosition(x, y);
    EXPECT_EQ(x, -1.0f);
  }
  settleCameras();
  current = cameras->getCurrentCamera();
  ASSERT_NE(current, nullptr);
  ASSERT_EQ(current->getName(), aStandardHero::FIRST_PERSON_CAMERA_TYPE);
  hero->getReticleScreenPosition(x, y);
  EXPECT_FLOAT_EQ(x, hero->getHeroController()->getFirstPersonPointerX());
  EXPECT_FLOAT_EQ(y, hero->getHeroController()->getFirstPersonPointerY());
  EXPECT_GT(x, -1.0f);
  // Without a weapon the HUD shows its non-reticle marker.
  aiPlayerHud::eReticleType type = aiPlayerHud::RETICLE_DEFAULT;
  hero->getReticleType(type);
  EXPECT_EQ(type, aiPlayerHud::RETICLE_NONE);
  kColour colour;
  hero->getReticleBaseColour(colour);
  const kColour expected = hero->getHeroController()->isFirstPersonPointerOnScreen() ? kColour::YELLOW : kColour::GRAY;
  EXPECT_TRUE(colour == expected);

  // Left: hidden again at once.
  hero->setFirstPersonMode(false);
  hero->getReticleScreenPosition(x, y);
  EXPECT_EQ(x, -1.0f);
  EXPECT_EQ(y, -1.0f);
}

TEST_F(HeroCombatTest, TheEyeOffsetIsInWorldAxesAndTheMenuEndsFirstPerson) {
  aStandardHero* hero = start();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  archetypeOf(*hero).firstPersonPositionOffset = kVectorF3(1, 2, 3);
  for (const kVectorF3& heading : {kVectorF3(0, -1, 0), kVectorF3(1, 0, 0), kVectorF3(-1, 1, 0)}) {
    hero->setRotation(facing(heading));
    const kVectorF3 eye = hero->getFirstPersonPosition();
    EXPECT_NEAR(eye.x, hero->getPosition().x + 1.0f, 1e-5f);
    EXPECT_NEAR(eye.y, hero->getPosition().y + 2.0f, 1e-5f);
    EXPECT_NEAR(eye.z, hero->getPosition().z + 3.0f, 1e-5f);
  }
  const s32 before = events(*hero, "END_FIRST_PERSON_MODE");
  hero->onInGameMenuActivate();
  EXPECT_EQ(events(*hero, "END_FIRST_PERSON_MODE"), before + 1);
  // Without a weapon nothing is deployed when the camera is ready.
  hero->onFirstPersonCameraReady();
  EXPECT_EQ(hero->getRangedWeapon(), nullptr);
}

TEST_F(HeroCombatTest, AShotWithoutAWeaponDoesNothingAndTheAimFallsBackToTheFacing) {
  aStandardHero* hero = start();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  const s32 count = manager.getRegisteredCount();
  hero->performRangedAttack();
  EXPECT_EQ(manager.getRegisteredCount(), count);
  // No camera at all: along the hero's forward axis.
  level.cameras = nullptr;
  hero->setRotation(facing(kVectorF3(1, 0, 0)));
  kQuatF4 rotation;
  hero->calculateFirstPersonReticuleTargetProjRotation(kVectorF3(0, 0, 2), rotation);
  const kVectorF3 along = rotation.rotated(kVectorF3(0, -1, 0));
  EXPECT_NEAR(along.x, 1.0f, 1e-4f);
  EXPECT_NEAR(along.y, 0.0f, 1e-4f);
  level.cameras = &*cameras;
}

// A hero holding a weapon whose models failed: its flags and foundation values work, its
// ammunition holds nothing to fire.
class HeroWeaponTest : public HeroCombatTest {
 protected:
  aStandardHero* startArmed() {
    aStandardHero* hero = start();
    if (hero == nullptr) return nullptr;
    aStandardHeroArchetype& archetype = archetypeOf(*hero);
    foundation = new (kMemorySystem::getDefaultHeap()) aRangedWeaponFoundation();
    archetype.rangedWeaponFoundation = foundation;
    archetype.eventGiveRangedWeapon = kToken("giveWeapon");
    hero->onDeactivate();
    hero->onActivate();
    level.events.startEvent(1, kToken("giveWeapon"), kMessageVariantArray());
    return hero;
  }
  aRangedWeaponFoundation* foundation = nullptr;
};

TEST_F(HeroWeaponTest, TheViewModelIsDeployedWhenTheCameraIsReadyAndRetractedOnLeaving) {
  aStandardHero* hero = startArmed();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  aRangedWeapon* weapon = hero->getRangedWeapon();
  ASSERT_NE(weapon, nullptr);
  aiPlayerHud::eReticleType type = aiPlayerHud::RETICLE_NONE;
  hero->getReticleType(type);
  EXPECT_EQ(type, aiPlayerHud::RETICLE_DEFAULT);

  hero->setFirstPersonMode(true);
  EXPECT_FALSE(weapon->isFirstPersonMode());
  hero->onFirstPersonCameraReady();
  EXPECT_TRUE(weapon->isFirstPersonMode());
  hero->onThirdPersonCameraReady();
  EXPECT_TRUE(weapon->isFirstPersonMode());
  hero->setFirstPersonMode(false);
  EXPECT_FALSE(weapon->isFirstPersonMode());

  // Its ammunition refuses every shot, from either muzzle: nothing is created.
  const s32 count = manager.getRegisteredCount();
  hero->performRangedAttack();
  hero->setFirstPersonMode(true);
  hero->performRangedAttack();
  hero->setFirstPersonMode(false);
  EXPECT_EQ(manager.getRegisteredCount(), count);
}

TEST_F(HeroWeaponTest, AFirstPersonShotAimsAtWhatThePointerCoversBetweenTheDistances) {
  aStandardHero* hero = startArmed();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  ASSERT_NE(hero->getRangedWeapon(), nullptr);
  const u32 bit = kObjectMask::getMaskFromToken(kToken("AimTarget")).toMask();
  foundation->firstPersonReticuleTargetMaxDistance = 20.0f;
  foundation->firstPersonReticuleTargetMinDistance = 2.0f;
  foundation->firstPersonReticuleTargetMask += kToken("AimTarget");
  archetypeOf(*hero).firstPersonPositionOffset = kVectorF3(0, 0, 1.5f);
  hero->setFirstPersonMode(true);
  settleCameras();
  const kCamera* current = cameras->getCurrentCamera();
  ASSERT_NE(current, nullptr);
  const kVectorF3 eye = hero->getFirstPersonPosition();
  const kRay ray = current->getViewportRay(hero->getHeroController()->getFirstPersonPointerX(),
                                           hero->getHeroController()->getFirstPersonPointerY());
  const kVectorF3 eyeRay = (ray.getOrigin() + static_cast<const kVectorF3&>(ray.getDirection()) - eye).normalized();
  const kVectorF3 muzzle = eye + kVectorF3(1, 0, -0.5f);

  struct tCase {
    const char* what;
    float wallDistance;  // along the eye ray to the wall's near face; 0: no wall
    bool atWall;
    bool ownHead;  // a part of the hero's own body answering the mask around the eye
  };
  const tCase cases[] = {
      {"a wall between the distances", 9.0f, true, false},
      {"a wall nearer than the minimum", 1.0f, false, false},
      {"a wall beyond the maximum", 30.0f, false, false},
      {"nothing", 0.0f, false, false},
      {"a wall between the distances, seen past the hero's own head", 9.0f, true, true},
  };
  ASSERT_NE(hero->getBodyComponent(), nullptr);
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    kCollisionInstance* wall = nullptr;
    kCollisionInstance* head = nullptr;
    if (c.wallDistance > 0.0f) {
      wall = colltest::placeSphere(world.collision(), eye + eyeRay * (c.wallDistance + 0.5f), 0.5f, bit);
      ASSERT_NE(wall, nullptr);
    }
    if (c.ownHead) {
      head = colltest::placeSphere(world.collision(), eye, 0.3f, bit, 0u, hero->getBodyComponent()->getListener());
      ASSERT_NE(head, nullptr);
    }
    world.flushSceneDatabase();
    kQuatF4 rotation;
    hero->calculateFirstPersonReticuleTargetProjRotation(muzzle, rotation);
    const kVectorF3 along = rotation.rotated(kVectorF3(0, -1, 0));
    const kVectorF3 expected =
        c.atWall ? (eye + eyeRay * c.wallDistance - muzzle).normalized() : eyeRay;
    EXPECT_NEAR(along.x, expected.x, 2e-3f);
    EXPECT_NEAR(along.y, expected.y, 2e-3f);
    EXPECT_NEAR(along.z, expected.z, 2e-3f);
    if (wall != nullptr) wall->submitDestroyTransaction();
    if (head != nullptr) head->submitDestroyTransaction();
  }
}

// ---- shotgun blast ----------------------------------------------------------------------------

TEST_F(HeroCombatTest, TheBlastHitsVisibleTargetsInsideItsFrustumOnce) {
  aStandardHero* hero = start({{"front", objtest::at(0, -5, 1)},
                               {"double", objtest::at(3, -6, 1)},
                               {"edgeIn", objtest::at(14.5f, -5, 1)},
                               {"edgeOut", objtest::at(-15.5f, -5, 1)},
                               {"behind", objtest::at(0, 3, 1)},
                               {"beyond", objtest::at(0, -12, 1)},
                               {"blocked", objtest::at(-4, -8, 1)}});
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  load({place("Puff", "loadedPuff", nextId++, objtest::at(500, 500, 0))});
  const u32 bit = kObjectMask::getMaskFromToken(kToken("BlastTarget")).toMask();
  aStandardHeroArchetype& archetype = archetypeOf(*hero);
  archetype.shotGunBlastDistance = 20.0f;
  archetype.shotGunBlastCone = std::cos(45.0f * kMath::K_DEG_TO_RAD);
  archetype.shotGunBlastDamage = 30.0f;
  archetype.shotGunBlastEffectName = kToken("Puff");
  archetype.shotGunBlastHitMask = kObjectMask();
  archetype.shotGunBlastHitMask += kToken("BlastTarget");
  archetype.shotGunBlastDamageMask = aDamageMask();
  archetype.shotGunBlastDamageMask += kToken("Fire");

  struct tSphere {
    const char* owner;
    kVectorF3 at;
  };
  for (const tSphere& s : {tSphere{"front", kVectorF3(0, -5, 1)}, tSphere{"double", kVectorF3(3, -6, 1)},
                           tSphere{"double", kVectorF3(3, -6, 2)}, tSphere{"edgeIn", kVectorF3(14.5f, -5, 1)},
                           tSphere{"edgeOut", kVectorF3(-15.5f, -5, 1)}, tSphere{"behind", kVectorF3(0, 3, 1)},
                           tSphere{"beyond", kVectorF3(0, -12, 1)}, tSphere{"blocked", kVectorF3(-4, -8, 1)}})
    ASSERT_NE(colltest::placeSphere(world.collision(), s.at, 0.5f, bit, 0u, target(s.owner)), nullptr);
  ASSERT_NE(colltest::placeBox(world.collision(), kVectorF3(-2, -4, 1), kVectorF3(0.3f, 0.3f, 3.0f), bit), nullptr);
  world.flushSceneDatabase();

  const int taken = level.queriesTaken;
  const int released = level.queriesReleased;
  const kTransform muzzle(kVectorF3(0.5f, -1, 2), kQuatF4(), 1.0f);
  for (const char* name : {"double", "edgeIn", "front"}) target(name)->keepHit = true;
  hero->doShotGunBlast(muzzle);
  std::vector<std::string> hits = log;
  log.clear();
  std::sort(hits.begin(), hits.end());
  const std::string by = std::to_string(hero->getID());
  const std::string mask = std::to_string(archetype.shotGunBlastDamageMask.toS32());
  auto line = [&](const char* name, const char* dir) {
    return std::string(name) + " message_hit by " + by + " mask " + mask + " dir " + dir + " damage 30 part ''";
  };
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0], line("double", "0.447,-0.894,0.000"));
  EXPECT_EQ(hits[1], line("edgeIn", "0.945,-0.326,0.000"));
  EXPECT_EQ(hits[2], line("front", "0.000,-1.000,0.000"));
  // The victims share one argument list: what each kept still holds its own direction.
  for (const char* name : {"double", "edgeIn", "front"}) {
    SCOPED_TRACE(name);
    const herocombattest::CombatTarget* victim = target(name);
    ASSERT_EQ(victim->keptHit.getCount(), 5);
    ASSERT_TRUE(victim->keptHit[2].isType<kVectorF3>());
    const kVectorF3 expected = (victim->getPosition() - hero->getPosition()).normalized();
    EXPECT_NEAR(victim->keptHit[2].get<kVectorF3>().x, expected.x, 1e-5f);
    EXPECT_NEAR(victim->keptHit[2].get<kVectorF3>().y, expected.y, 1e-5f);
    EXPECT_NEAR(victim->keptHit[2].get<kVectorF3>().z, expected.z, 1e-5f);
    EXPECT_EQ(victim->keptHit[3].get<float>(), 30.0f);
  }
  EXPECT_EQ(level.queriesTaken - taken, 1);
  EXPECT_EQ(level.queriesReleased - released, 1);

  // The effect stands at the muzzle, turned so that its forward axis points down.
  kGameObject* effect = nullptr;
  for (s32 id = 0; id < 4096 && effect == nullptr; ++id) {
    kGameObject* o = manager.getGameObject(id);
    if (o != nullptr && o->getArchetype()->getArchetypeName() == kToken("Puff") && o->getName() != kToken("loadedPuff"))
      effect = o;
  }
  ASSERT_NE(effect, nullptr);
  EXPECT_NEAR(effect->getPosition().x, 0.5f, 1e-5f);
  EXPECT_NEAR(effect->getPosition().z, 2.0f, 1e-5f);
  const kVectorF3 down = effect->getRotation().rotated(kVectorF3(0, -1, 0));
  EXPECT_NEAR(down.z, -1.0f, 1e-4f);
}

// A hit mask that takes the hero's own kind: its body, here standing between it and a target,
// neither takes the blast nor stops it.
TEST_F(HeroCombatTest, TheBlastNeitherHitsNorIsStoppedByTheHerosOwnBody) {
  aStandardHero* hero = start({{"front", objtest::at(0, -5, 1)}});
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  ASSERT_NE(hero->getBodyComponent(), nullptr);
  kABCCollisionListener* own = hero->getBodyComponent()->getListener();
  ASSERT_NE(own, nullptr);
  const u32 bit = kObjectMask::getMaskFromToken(kToken("BlastTarget")).toMask();
  aStandardHeroArchetype& archetype = archetypeOf(*hero);
  archetype.shotGunBlastDistance = 20.0f;
  archetype.shotGunBlastCone = std::cos(45.0f * kMath::K_DEG_TO_RAD);
  archetype.shotGunBlastDamage = 30.0f;
  archetype.shotGunBlastHitMask = kObjectMask();
  archetype.shotGunBlastHitMask += kToken("BlastTarget");
  ASSERT_NE(colltest::placeSphere(world.collision(), kVectorF3(0, -5, 1), 0.5f, bit, 0u, target("front")), nullptr);
  ASSERT_NE(colltest::placeSphere(world.collision(), kVectorF3(0, -1, 1), 0.5f, bit, 0u, own), nullptr);
  world.flushSceneDatabase();
  const float health = hero->getLifeComponent().getHealth();

  hero->doShotGunBlast(hero->getTransform());
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].rfind("front message_hit by " + std::to_string(hero->getID()), 0), 0u) << log[0];
  EXPECT_EQ(hero->getLifeComponent().getHealth(), health);
  log.clear();
}

TEST_F(HeroCombatTest, ABlastWithNothingNearMakesOnlyItsEffectAndGivesTheQueryBack) {
  aStandardHero* hero = start();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  load({place("Puff", "loadedPuff", nextId++, objtest::at(500, 500, 0))});
  aStandardHeroArchetype& archetype = archetypeOf(*hero);
  archetype.shotGunBlastDistance = 20.0f;
  archetype.shotGunBlastEffectName = kToken("Puff");
  // Angles of every size, even the half-space or more, build a usable frustum.
  for (float cosine : {1.0f, 0.5f, 0.0f, -0.5f, -1.0f, 3.0f}) {
    archetype.shotGunBlastCone = cosine;
    const s32 count = manager.getRegisteredCount();
    const int taken = level.queriesTaken;
    const int released = level.queriesReleased;
    hero->doShotGunBlast(hero->getTransform());
    EXPECT_EQ(manager.getRegisteredCount(), count + 1) << cosine;
    EXPECT_EQ(level.queriesTaken - taken, 1) << cosine;
    EXPECT_EQ(level.queriesReleased - released, 1) << cosine;
  }
  EXPECT_TRUE(log.empty());

  // Without a collision component in the world nothing can be hit; the effect still comes
  // and the query still goes back.
  level.world = nullptr;
  const s32 count = manager.getRegisteredCount();
  const int taken = level.queriesTaken;
  const int released = level.queriesReleased;
  hero->doShotGunBlast(hero->getTransform());
  EXPECT_EQ(manager.getRegisteredCount(), count + 1);
  EXPECT_EQ(level.queriesTaken - taken, level.queriesReleased - released);
  level.world = &world;
}

// ---- deflection -------------------------------------------------------------------------------

TEST_F(HeroCombatTest, DeflectsOnlyAProjectileInRangeInFrontAndComingAtTheHero) {
  struct tCase {
    const char* what;
    kVectorF3 at;
    kVectorF3 flying;
    bool deflected;
  };
  const float s20 = 5.0f * std::sin(20.0f * kMath::K_DEG_TO_RAD);
  const float c20 = 5.0f * std::cos(20.0f * kMath::K_DEG_TO_RAD);
  const float s40 = 5.0f * std::sin(40.0f * kMath::K_DEG_TO_RAD);
  const float c40 = 5.0f * std::cos(40.0f * kMath::K_DEG_TO_RAD);
  const tCase cases[] = {
      {"in front, coming", kVectorF3(0, -5, 1), kVectorF3(0, 1, 0), true},
      {"inside the aperture", kVectorF3(s20, -c20, 1), kVectorF3(-s20, c20, 0), true},
      {"outside the aperture", kVectorF3(s40, -c40, 1), kVectorF3(-s40, c40, 0), false},
      {"flying away", kVectorF3(0, -5, 1), kVectorF3(0, -1, 0), false},
      {"out of range", kVectorF3(0, -10.5f, 1), kVectorF3(0, 1, 0), false},
      {"behind", kVectorF3(0, 5, 1), kVectorF3(0, -1, 0), false},
      {"straight above", kVectorF3(0, 0, 6), kVectorF3(0, 0.01f, -1), false},
  };
  // Every projectile in one level; each case lists only its own.
  std::vector<std::pair<const char*, kTransform>> placed;
  for (const tCase& c : cases) placed.push_back({c.what, kTransform(c.at, facing(c.flying), 1.0f)});
  aStandardHero* hero = start(placed);
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  aStandardHeroArchetype& archetype = archetypeOf(*hero);
  archetype.canDeflectProjectiles = true;
  archetype.deflectRangeSquared = 100.0f;
  archetype.deflectCone = std::cos(30.0f * kMath::K_DEG_TO_RAD);
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(target(c.what), nullptr);
    const s32 id = target(c.what)->getID();
    hero->deflectableProjectiles.setCount(0);
    hero->deflectableProjectiles.add(id);
    // Not deflecting: nothing happens.
    hero->flags.deflectingProjectiles = false;
    hero->handleDeflectingProjectiles();
    EXPECT_EQ(hero->deflectableProjectiles.getCount(), 1);
    hero->flags.deflectingProjectiles = true;
    const s32 before = events(*hero, "PROJECTILE_DEFLECTED");
    hero->handleDeflectingProjectiles();
    EXPECT_EQ(hero->deflectableProjectiles.getCount(), c.deflected ? 0 : 1);
    EXPECT_EQ(events(*hero, "PROJECTILE_DEFLECTED"), before + (c.deflected ? 1 : 0));
    EXPECT_EQ(takeLog(), c.deflected ? std::string(c.what) + " message_projectileDeflected " +
                                           std::to_string(hero->getID()) + "\n"
                                     : "");
  }
}

TEST_F(HeroCombatTest, OneProjectileADeflectionFrameTheEarlierOfEqualOnesFirst) {
  const float s = 5.0f * std::sin(20.0f * kMath::K_DEG_TO_RAD);
  const float c = 5.0f * std::cos(20.0f * kMath::K_DEG_TO_RAD);
  const kVectorF3 a(s, -c, 1);
  const kVectorF3 b(-s, -c, 1);
  const kVectorF3 hero0(0, 0, 1);
  aStandardHero* hero = start({{"second", kTransform(b, facing(hero0 - b), 1.0f)},
                               {"first", kTransform(a, facing(hero0 - a), 1.0f)}});
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  aStandardHeroArchetype& archetype = archetypeOf(*hero);
  archetype.canDeflectProjectiles = true;
  archetype.deflectRangeSquared = 100.0f;
  archetype.deflectCone = std::cos(30.0f * kMath::K_DEG_TO_RAD);
  hero->flags.deflectingProjectiles = true;
  // A vanished projectile's id stays listed; the two at the same distance go in list order.
  for (s32 id : {9999, target("first")->getID(), target("second")->getID()}) hero->deflectableProjectiles.add(id);
  const std::string by = std::to_string(hero->getID());
  hero->handleDeflectingProjectiles();
  EXPECT_EQ(takeLog(), "first message_projectileDeflected " + by + "\n");
  ASSERT_EQ(hero->deflectableProjectiles.getCount(), 2);
  hero->handleDeflectingProjectiles();
  EXPECT_EQ(takeLog(), "second message_projectileDeflected " + by + "\n");
  hero->handleDeflectingProjectiles();
  EXPECT_EQ(takeLog(), "");
  ASSERT_EQ(hero->deflectableProjectiles.getCount(), 1);
  EXPECT_EQ(hero->deflectableProjectiles[0], 9999);
}

// ---- interactions -----------------------------------------------------------------------------

TEST_F(HeroCombatTest, ACarriedThrowableIsNotCollidedWithUntilItsForcedDrop) {
  aStandardHero* hero = start();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  load({place("Crate", "crate", nextId++, objtest::at(0, -2, 1))});
  auto* crate = dynamic_cast<CombatCrate*>(manager.getGameObject(kToken("crate")));
  ASSERT_NE(crate, nullptr);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    hero->getStateEngine()->setVariable(kToken("canDropHoldingObject"), false);
    hero->beginThrowableObjectPickUp(*crate);
    EXPECT_TRUE(hero->isCollisionIgnored(*crate));
    EXPECT_TRUE(hero->isPlayerHoldingObject());
    EXPECT_EQ(hero->getCurrentHeldThrowableObject(), static_cast<aiThrowableObject*>(crate));
    crate->hasBeenPickedUp(*hero);
    // The crate, thrown, reports the forced drop back from inside its own call.
    crate->hasBeenThrown(hero->getID(), kVectorF3(0, -5, 2));
    EXPECT_EQ(crate->throws, round + 1);
    EXPECT_FALSE(hero->isCollisionIgnored(*crate));
    EXPECT_TRUE(boolVariable(*hero, "canDropHoldingObject"));
    EXPECT_FALSE(hero->isPlayerHoldingObject());
  }
}

TEST_F(HeroCombatTest, PuzzleKeysAreReplacedWithoutNoticeAndReleased) {
  aStandardHero* hero = start();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  tCombatKey red("Red");
  tCombatKey blue("Blue");
  kToken type("untouched");
  EXPECT_FALSE(hero->getCurrentHeldPuzzleKeyType(type));
  hero->pickUpPuzzleKey(red);
  hero->pickUpPuzzleKey(blue);
  EXPECT_TRUE(hero->getCurrentHeldPuzzleKeyType(type));
  EXPECT_EQ(type, kToken("Blue"));
  hero->onReleasePuzzleKey();
  type = kToken("untouched");
  EXPECT_FALSE(hero->getCurrentHeldPuzzleKeyType(type));
  EXPECT_EQ(type, kToken("untouched"));
}

TEST_F(HeroCombatTest, ThrowablesAndGrabbablesShareTheBodysIgnoreListener) {
  aStandardHero* hero = start({{"one", objtest::at(5, 5, 0)}, {"two", objtest::at(6, 5, 0)}});
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  ASSERT_NE(hero->getBody(), nullptr);
  kABCCollisionListener* one = target("one");
  kABCCollisionListener* two = target("two");
  hero->setThrowableIgnoreListener(one);
  EXPECT_EQ(hero->getTarvinGrabbableIgnoreListener(), one);
  hero->setTarvinGrabbableIgnoreListener(two);
  EXPECT_EQ(hero->getTarvinGrabbableIgnoreListener(), two);
  EXPECT_EQ(hero->getBody()->getCollisionListener(), two);
  hero->setThrowableIgnoreListener(nullptr);
  EXPECT_EQ(hero->getTarvinGrabbableIgnoreListener(), nullptr);
}

TEST_F(HeroCombatTest, AnEmptyGrabStillReachesTheMachineAndEncountersSetTheirVariable) {
  aStandardHero* hero = start();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  // Nothing to grab: the controller names no event, which the machine is given as it is.
  hero->tryGrabbingTarvinGrabbableObject(nullptr);
  EXPECT_FALSE(hero->canGrabTarvinGrabbableObject(nullptr));
  hero->onEncounterStart();
  EXPECT_TRUE(boolVariable(*hero, "isInEncounter"));
  hero->onEncounterEnd();
  EXPECT_FALSE(boolVariable(*hero, "isInEncounter"));
  EXPECT_FALSE(hero->isPlayerHoldingObject());
}

// Touching rails: the rider is registered with a rail only while it names it as its candidate
// or its attached rail, so no reference outlives the rider.
class HeroRailTouchTest : public HeroCombatTest {
 protected:
  aStandardHero* startWithRails() {
    std::vector<kGameObjectRecord*> placed{place("Hero", "hero", nextId++, objtest::at(0.0f, 0.0f, 1.0f)),
                                           place("Rail", "railA", nextId++, objtest::at(0, -3, 0)),
                                           place("Rail", "railB", nextId++, objtest::at(0, 3, 0))};
    load(placed);
    activate();
    hero = dynamic_cast<aStandardHero*>(manager.getGameObject(kToken("hero")));
    railA = manager.getGameObject(kToken("railA"));
    railB = manager.getGameObject(kToken("railB"));
    const u32 grindable = kObjectMask::getMaskFromToken(kToken("Grindable")).toMask();
    own = colltest::placeSphere(world.collision(), kVectorF3(0, 0, 1), 0.5f, 1u);
    plain = colltest::placeSphere(world.collision(), kVectorF3(0, -3, 0), 0.5f, 1u);
    shapeA = colltest::placeSphere(world.collision(), kVectorF3(0, -3, 0), 0.5f, grindable);
    shapeB = colltest::placeSphere(world.collision(), kVectorF3(0, 3, 0), 0.5f, grindable);
    return hero;
  }
  void touch(kCollisionInstance* shape, kGameObject* rail) {
    hero->onCollide(*own, *shape, dynamic_cast<kABCCollisionListener*>(rail), contact);
  }
  bool references(kGameObject* rail) {
    const kReferenceManager::tReferents* referents = manager.getReferenceManager()->findReferents(*rail);
    if (referents == nullptr) return false;
    for (kiGameObjectReferent* r : *referents)
      if (r == &hero->getGrindRailRider()) return true;
    return false;
  }
  aStandardHero* hero = nullptr;
  kGameObject* railA = nullptr;
  kGameObject* railB = nullptr;
  kCollisionInstance* own = nullptr;
  kCollisionInstance* plain = nullptr;
  kCollisionInstance* shapeA = nullptr;
  kCollisionInstance* shapeB = nullptr;
  kContactData contact;
};

TEST_F(HeroRailTouchTest, GrindableTouchesOfferTheRailAndKeepReferencesOnlyWhileNamed) {
  ASSERT_NE(startWithRails(), nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  ASSERT_NE(railA, nullptr);
  ASSERT_NE(railB, nullptr);
  aGrindableRailRiderComponent& rider = hero->getGrindRailRider();
  auto* aRail = railA->getInterface<aiGrindableRail>("aiGrindableRail");
  auto* bRail = railB->getInterface<aiGrindableRail>("aiGrindableRail");

  // Grinding not allowed, or a shape that is not "Grindable": nothing.
  rider.enableAllowGrinding(false);
  touch(shapeA, railA);
  EXPECT_EQ(rider.getCandidateRail(), nullptr);
  EXPECT_FALSE(references(railA));
  rider.enableAllowGrinding(true);
  touch(plain, railA);
  EXPECT_EQ(rider.getCandidateRail(), nullptr);
  // No owning object behind the listener: nothing either.
  hero->onCollide(*own, *shapeA, nullptr, contact);
  EXPECT_EQ(rider.getCandidateRail(), nullptr);

  const s32 starts = events(*hero, "START_GRINDING");
  touch(shapeA, railA);
  EXPECT_EQ(rider.getCandidateRail(), aRail);
  EXPECT_TRUE(references(railA));
  EXPECT_EQ(events(*hero, "START_GRINDING"), starts + 1);

  // A second rail before attaching replaces the candidate; the first is given up.
  touch(shapeB, railB);
  EXPECT_EQ(rider.getCandidateRail(), bRail);
  EXPECT_TRUE(references(railB));
  EXPECT_FALSE(references(railA));

  // Attached to B, then detached: B is the rail just left, refused and unreferenced.
  rider.onSuccessfulAttachingToGrindableRail();
  EXPECT_EQ(rider.getAttachedRail(), bRail);
  rider.detachFromGrindRail(false);
  EXPECT_FALSE(references(railB));
  touch(shapeB, railB);
  EXPECT_EQ(rider.getCandidateRail(), nullptr);
  EXPECT_FALSE(references(railB));

  // A rail removed while the candidate forgets it.
  touch(shapeA, railA);
  EXPECT_TRUE(references(railA));
  manager.destroyGameObject(*railA);
  update({kVectorF3(0.0f, 0.0f, 0.0f)});
  EXPECT_EQ(rider.getCandidateRail(), nullptr);
}

TEST_F(HeroRailTouchTest, DestroyingTheHeroLeavesNoReferenceToItsRider) {
  ASSERT_NE(startWithRails(), nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  hero->getGrindRailRider().enableAllowGrinding(true);
  touch(shapeA, railA);
  touch(shapeB, railB);
  ASSERT_TRUE(references(railB));
  const s32 before = manager.getReferenceManager()->getObjectCount();
  manager.destroyGameObject(*hero);
  update({kVectorF3(0.0f, 0.0f, 0.0f)});
  EXPECT_EQ(manager.getGameObject(kToken("hero")), nullptr);
  EXPECT_LT(manager.getReferenceManager()->getObjectCount(), before);
  EXPECT_EQ(manager.getReferenceManager()->findReferents(*railA), nullptr);
  EXPECT_EQ(manager.getReferenceManager()->findReferents(*railB), nullptr);
}

}  // namespace herocombattest
