// A standard hero with working gear: the give-gear events end to end, shots from the body's
// muzzle bone and from the view model aimed through the pointer, and the gear's
// visibility under the camera fade's per-frame alpha.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CameraSystem/kCamera.h"
#include "engine/core/Math/kAxisAngle.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/WorldSystem/kABCSceneView.h"
#include "engine/core/WorldSystem/kTransaction.h"
#include "engine/framework/MessageSystem/kMessageComponent.h"
#include "game/HeroSystem/aHeroPlayerController.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/game/HeroSystem/GearedHeroTestSupport.h"

namespace {

using gearedherotest::tGearedProbeHero;

// Counts the property changes committed for the instances it watches.
class tGearVisibilityView : public kABCSceneView {
 public:
  void onTransaction(const kTransaction& transaction) override {
    if (!transaction.getChanged().testFlag(kTransaction::eProperties)) return;
    for (const kInstance* watched : instances)
      if (watched == &transaction.getInstance()) ++changes;
  }
  std::vector<const kInstance*> instances;
  int changes = 0;
};

std::string gearedShotsDDFWithFilms() {
  std::string ddf = gearedherotest::gearedHeroDDF(true, false, true, false);
  for (const auto& [item, film] : {std::pair<std::string, std::string>{"fmvNameGiveRangedWeapon", "GUN.THP"},
                                   std::pair<std::string, std::string>{"fmvNameGiveDezizerEvi", "EYE.THP"}}) {
    const std::string empty = item + " = \"\"";
    const size_t at = ddf.find(empty);
    if (at != std::string::npos) ddf.replace(at, empty.size(), item + " = \"" + film + "\"");
  }
  return ddf;
}

class GearedHeroShotsTest : public gearedherotest::GearedHeroFixture {
 protected:
  void SetUp() override {
    gearedherotest::GearedHeroFixture::SetUp();
    if (HasFatalFailure()) return;
    owner.add("GearLaterWithFilms", gearedShotsDDFWithFilms().c_str());
  }

  // The projectiles made since the last call: objects created inactive, not yet seen.
  std::vector<kGameObject*> newProjectiles() {
    std::vector<kGameObject*> made;
    for (kGameObject* o = manager.getInactiveList().getHead(); o != nullptr; o = o->m_tGameObjectList.m_pNext) {
      bool known = false;
      for (kGameObject* k : seen) known = known || k == o;
      if (!known) {
        seen.push_back(o);
        made.push_back(o);
      }
    }
    return made;
  }
  void settleCameras() {
    for (int i = 0; i < 200; ++i) cameras->tick(0.1f);
  }
  // Plays the standing clip until the bones leave the origin (its clip loads from the disc).
  bool standPosed(aStandardHero& hero) {
    hero.getVisualsComponent().playAnimation(kToken("Stand"), aVisualsComponent::defaultPlayParams(), 0.0f, true);
    kTransform hand;
    for (int f = 0; f < 200; ++f) {
      if (hero.getVisualsComponent().getModelSpaceBoneTransform(kToken("Hand"), hand) &&
          hand.getTranslate().length() > 0.5f)
        return true;
      world.flushSceneDatabase();
      disc.appFrame();
      world.tick(1.0f / 60.0f);
    }
    return false;
  }
  static void expectDirection(const kVectorF3& actual, const kVectorF3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
  }
  std::vector<kGameObject*> seen;
};

// ---- give-gear events -------------------------------------------------------------------------

// Each give hands over working gear once: attached to the hero's visuals, announced to the state
// machine, the film broadcast when the kind names one, and the weapon's own handlers in place.
TEST_F(GearedHeroShotsTest, GiveEventsHandOverWorkingGearOnceWithTheirFilms) {
  const struct {
    const char* kind;
    bool films;
  } cases[] = {{"GearLaterWithFilms", true}, {"GearLater", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    tGearedProbeHero* hero = spawnGeared(c.kind);
    ASSERT_NE(hero, nullptr);
    activate();
    ASSERT_EQ(hero->getRangedWeapon(), nullptr);
    ASSERT_EQ(hero->getDezizerEvi(), nullptr);
    EXPECT_FALSE(boolVariable(*hero, "hasRangedWeapon"));
    EXPECT_EQ(hero->getVisualsComponent().getRenderableAttachmentCount(), 0);
    level.levelMessages.clear();

    level.events.startEvent(1, kToken("GiveGun"), kMessageVariantArray());
    aRangedWeapon* weapon = hero->getRangedWeapon();
    ASSERT_NE(weapon, nullptr);
    EXPECT_NE(weapon->getThirdPersonPropInstance(), nullptr);
    EXPECT_NE(weapon->getFirstPersonPropInstance(), nullptr);
    EXPECT_EQ(hero->getVisualsComponent().getRenderableAttachmentCount(), 1);
    EXPECT_TRUE(boolVariable(*hero, "hasRangedWeapon"));
    ASSERT_NE(weapon->getMessageComponent(), nullptr);
    const kMessageComponent::tHandlerList* shoot =
        weapon->getMessageComponent()->findHandlers(kToken("se_shootProjectile"));
    ASSERT_NE(shoot, nullptr);
    EXPECT_EQ(shoot->getCount(), 1);
    EXPECT_EQ(level.levelMessages, c.films ? std::vector<std::string>{"message_playFMV"} : std::vector<std::string>{});

    level.events.startEvent(1, kToken("GiveEye"), kMessageVariantArray());
    aDezizerEvi* eye = hero->getDezizerEvi();
    ASSERT_NE(eye, nullptr);
    EXPECT_NE(eye->getActorInstance(), nullptr);
    EXPECT_NE(eye->getCocoonInstance(), nullptr);
    EXPECT_EQ(hero->getVisualsComponent().getRenderableAttachmentCount(), 3);
    EXPECT_EQ(level.levelMessages.size(), c.films ? 2u : 0u);

    // Given again: the hero keeps what it has and nothing is announced.
    level.events.startEvent(2, kToken("GiveGun"), kMessageVariantArray());
    level.events.startEvent(2, kToken("GiveEye"), kMessageVariantArray());
    EXPECT_EQ(hero->getRangedWeapon(), weapon);
    EXPECT_EQ(hero->getDezizerEvi(), eye);
    EXPECT_EQ(hero->getVisualsComponent().getRenderableAttachmentCount(), 3);
    EXPECT_EQ(level.levelMessages.size(), c.films ? 2u : 0u);
    EXPECT_EQ(shoot->getCount(), 1);

    // The given gear works: a deactivation and activation keep one handler, the eye lifts.
    hero->onDeactivate();
    hero->onActivate();
    shoot = weapon->getMessageComponent()->findHandlers(kToken("se_shootProjectile"));
    ASSERT_NE(shoot, nullptr);
    EXPECT_EQ(shoot->getCount(), 1);
    EXPECT_GT(eye->getMaximumFuelLevel(), 0.0f);
    hero->tick(1.0f / 60.0f);
    hero->onFinalizeTransform(hero->getTransform());
  }
}

// ---- shots ------------------------------------------------------------------------------------

// A third-person shot leaves from the hero's "ProjNode" bone, taken into world space by the
// hero's transform, and flies along the hero's facing.
TEST_F(GearedHeroShotsTest, AThirdPersonShotLeavesFromTheBodysMuzzleBone) {
  const kQuatF4 quarterTurn(kAxisAngle<kMathRight>(kVectorF3(0.0f, 0.0f, 1.0f), kMath::K_PI * 0.5f));
  const struct {
    const char* what;
    kTransform at;
  } cases[] = {
      {"at the start", objtest::at(0.0f, 0.0f, 1.0f)},
      {"moved, turned and scaled", kTransform(kVectorF3(4.0f, -2.0f, 1.0f), quarterTurn, 2.0f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tGearedProbeHero* hero = spawnGeared("GearFromStart");
    ASSERT_NE(hero, nullptr);
    activate();
    ASSERT_TRUE(bringIn(hero->getVisualsComponent().getActorInstance()));
    ASSERT_NE(hero->getRangedWeapon(), nullptr);
    ASSERT_TRUE(standPosed(*hero));
    kTransform bone;
    ASSERT_TRUE(hero->getVisualsComponent().getModelSpaceBoneTransform(aRangedWeapon::PROJECTILE_NODE, bone));
    ASSERT_GT(bone.getTranslate().length(), 0.5f);
    hero->setTransform(c.at);
    newProjectiles();

    hero->performRangedAttack();
    const std::vector<kGameObject*> made = newProjectiles();
    ASSERT_EQ(made.size(), 1u);
    const kTransform& launched = made[0]->getTransform();
    const kTransform& body = hero->getTransform();
    const kVectorF3 expected = body.getTranslate() + body.getRotate().rotated(bone.getTranslate()) * body.getScale();
    EXPECT_NEAR(launched.getTranslate().x, expected.x, 1e-4f);
    EXPECT_NEAR(launched.getTranslate().y, expected.y, 1e-4f);
    EXPECT_NEAR(launched.getTranslate().z, expected.z, 1e-4f);
    expectDirection(launched.getRotate().rotated(kVectorF3(0, -1, 0)), body.getRotate().rotated(kVectorF3(0, -1, 0)),
                    1e-4f);

    // The weapon cools down: an immediate second shot makes nothing.
    hero->performRangedAttack();
    EXPECT_TRUE(newProjectiles().empty());
  }
}

// A first-person shot leaves from the view model's muzzle and flies at the point the pointer
// covers, or along the pointer's ray when nothing is covered within the weapon's distances.
TEST_F(GearedHeroShotsTest, AFirstPersonShotFliesAtWhatThePointerCovers) {
  const u32 enemy = kObjectMask::getMaskFromToken(kToken("Enemy")).toMask();
  const struct {
    const char* what;
    float wallDistance;  // along the eye's ray to the wall's near face; 0: no wall
    bool atWall;
  } cases[] = {
      {"a target between the distances", 8.0f, true},
      {"a target nearer than the minimum", 1.0f, false},
      {"nothing covered", 0.0f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tGearedProbeHero* hero = spawnGeared("GearFromStart");
    ASSERT_NE(hero, nullptr);
    activate();
    aRangedWeapon* weapon = hero->getRangedWeapon();
    ASSERT_NE(weapon, nullptr);
    ASSERT_TRUE(bringIn(weapon->getFirstPersonPropInstance()));
    hero->setFirstPersonMode(true);
    ASSERT_TRUE(hero->isInFirstPersonMode());
    settleCameras();
    const kCamera* current = cameras->getCurrentCamera();
    ASSERT_NE(current, nullptr);
    ASSERT_EQ(current->getName(), aStandardHero::FIRST_PERSON_CAMERA_TYPE);
    hero->onFinalizeTransform(hero->getTransform());
    world.flushSceneDatabase();

    aHeroPlayerController* controller = hero->getHeroController();
    const kVectorF3 eye = hero->getFirstPersonPosition();
    const kRay ray =
        current->getViewportRay(controller->getFirstPersonPointerX(), controller->getFirstPersonPointerY());
    const kVectorF3 eyeRay = (ray.getOrigin() + static_cast<const kVectorF3&>(ray.getDirection()) - eye).normalized();
    kCollisionInstance* wall = nullptr;
    if (c.wallDistance > 0.0f) {
      wall = colltest::placeSphere(world.collision(), eye + eyeRay * (c.wallDistance + 0.5f), 0.5f, enemy);
      ASSERT_NE(wall, nullptr);
    }
    world.flushSceneDatabase();
    const kVectorF3 muzzle = weapon->getFirstPersonProjectilePosition();
    ASSERT_GT((muzzle - eye).length(), 0.1f);
    newProjectiles();

    hero->performRangedAttack();
    const std::vector<kGameObject*> made = newProjectiles();
    ASSERT_EQ(made.size(), 1u);
    const kTransform& launched = made[0]->getTransform();
    EXPECT_NEAR(launched.getTranslate().x, muzzle.x, 1e-4f);
    EXPECT_NEAR(launched.getTranslate().y, muzzle.y, 1e-4f);
    EXPECT_NEAR(launched.getTranslate().z, muzzle.z, 1e-4f);
    const kVectorF3 expected = c.atWall ? (eye + eyeRay * c.wallDistance - muzzle).normalized() : eyeRay;
    expectDirection(launched.getRotate().rotated(kVectorF3(0, -1, 0)), expected, 2e-3f);
    if (wall != nullptr) wall->submitDestroyTransaction();
    hero->setFirstPersonMode(false);
    world.flushSceneDatabase();
  }
}

// ---- the gear under the camera fade ----------------------------------------------------------

// The fade sets the hero's alpha every frame: the eye's instances and the weapon's prop change
// only when the hero is hidden or shown, and a hide and show within one frame leave them shown.
TEST_F(GearedHeroShotsTest, TheCameraFadeChangesTheGearsVisibilityOnlyWhenItChanges) {
  tGearedProbeHero* hero = spawnGeared("GearFromStart");
  ASSERT_NE(hero, nullptr);
  activate();
  ASSERT_TRUE(bringIn(hero->getVisualsComponent().getActorInstance()));
  aDezizerEvi* eye = hero->getDezizerEvi();
  ASSERT_NE(eye, nullptr);
  kInstance* actor = eye->getActorInstance();
  kInstance* cocoon = eye->getCocoonInstance();
  ASSERT_NE(actor, nullptr);
  ASSERT_NE(cocoon, nullptr);
  world.flushSceneDatabase();
  ASSERT_TRUE(actor->getPropertyMask().testFlag(kInstance::ePropertyVisible));
  ASSERT_TRUE(cocoon->getPropertyMask().testFlag(kInstance::ePropertyVisible));
  ASSERT_NE(hero->getRangedWeapon(), nullptr);
  kInstance* weaponProp = hero->getRangedWeapon()->getThirdPersonPropInstance();
  ASSERT_NE(weaponProp, nullptr);
  tGearVisibilityView view;
  view.instances = {actor, cocoon, weaponProp};
  world.getSceneDatabase().addView(view);
  // The visuals take the alpha to their attachments when it changes; this test is about frames
  // of one alpha.
  hero->setAlpha(200);
  world.flushSceneDatabase();
  const auto shown = [&] {
    return actor->getPropertyMask().testFlag(kInstance::ePropertyVisible) &&
           cocoon->getPropertyMask().testFlag(kInstance::ePropertyVisible) &&
           weaponProp->getPropertyMask().testFlag(kInstance::ePropertyVisible);
  };
  const auto hidden = [&] {
    return !actor->getPropertyMask().testFlag(kInstance::ePropertyVisible) &&
           !cocoon->getPropertyMask().testFlag(kInstance::ePropertyVisible) &&
           !weaponProp->getPropertyMask().testFlag(kInstance::ePropertyVisible);
  };

  const struct {
    const char* what;
    std::vector<int> alphas;  // one a frame
    int changes;
    bool visible;
  } steps[] = {
      {"faded frames", {200, 200, 200, 200}, 0, true},
      {"hidden", {0}, 3, false},
      {"hidden again", {0, 0}, 0, false},
      {"shown", {200}, 3, true},
      {"faded frames after", {200, 200, 200}, 0, true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    view.changes = 0;
    for (int alpha : s.alphas) {
      hero->setAlpha(static_cast<u8>(alpha));
      world.flushSceneDatabase();
    }
    EXPECT_EQ(view.changes, s.changes);
    EXPECT_TRUE(s.visible ? shown() : hidden());
  }

  // Hidden and shown again before the frame's changes are committed: shown.
  view.changes = 0;
  hero->setVisible(false);
  hero->setAlpha(200);
  world.flushSceneDatabase();
  EXPECT_TRUE(shown());
  // Shown and hidden again within a frame: hidden.
  hero->setAlpha(200);
  hero->setAlpha(0);
  world.flushSceneDatabase();
  EXPECT_TRUE(hidden());
  hero->setAlpha(200);
  world.flushSceneDatabase();
  EXPECT_TRUE(shown());

  // Frames of the hero's own tick, the fade included, with its cameras settled.
  settleCameras();
  hero->tick(1.0f / 60.0f);
  hero->onFinalizeTransform(hero->getTransform());
  world.flushSceneDatabase();
  view.changes = 0;
  for (int f = 0; f < 30; ++f) {
    hero->tick(1.0f / 60.0f);
    hero->onFinalizeTransform(hero->getTransform());
    world.flushSceneDatabase();
  }
  EXPECT_EQ(view.changes, 0);
  EXPECT_TRUE(shown());
  world.getSceneDatabase().removeView(view);
}

}  // namespace
