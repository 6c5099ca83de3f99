// A standard hero carrying real gear: a weapon and a flutter eye made from models and clips on
// a test disc, hung on the bones of the hero's own actor. Creation at level start, the fuel
// the tick hands the state machine, the props placed on the tilted body and the view model,
// resets, back-tracking and destruction.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/AnimationSystem/kActorElement.h"
#include "engine/core/AnimationSystem/kActorInstance.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/Math/kAxisAngle.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/VisualSystem/kVisualSystem.h"
#include "engine/core/WorldSystem/kElement.h"
#include "engine/core/WorldSystem/kSceneDatabase.h"
#include "engine/framework/MessageSystem/kMessageSystem.h"
#include "engine/framework/StateSystem/kStateEngineSystem.h"
#include "engine/framework/TextPakSystem/kTextPakSystem.h"
#include "game/HeroSystem/aDezizerEvi.h"
#include "game/HeroSystem/aHeroPlayerController.h"
#include "game/HeroSystem/aRangedWeapon.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"
#include "tests/engine/core/WorldSystem/PlainWorldObjects.h"
#include "tests/game/HeroSystem/GearTestSupport.h"
#include "tests/game/HeroSystem/StandardHeroTestSupport.h"
#include "tests/support/RecordingRenderer.h"

namespace {

// The hero's skeleton: the weapon hangs on "Hand", the flutter eye on "Back".
const char* const kGearedHeroModelText = R"(
bone root -1 0 0 0
bone Hand 0 1 0 1
bone Back 0 0 0.5 1.5
clip Stand 1
pos Hand 0 1 0 1
)";

// A hero that opens its lean for the placement tests.
class tGearedProbeHero : public aStandardHero {
 public:
  void setGearTilt(const kQuatF4& tilt) { tiltRotation = tilt; }
};

// The fixture's hero kind with an actor of its own, so the gear finds its bones.
class tGearedHeroArchetype : public stdherotest::TestStandardHeroArchetype {
  K_DECLARE_FACTORY(tGearedHeroArchetype, kGameObjectArchetype)
 public:
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override {
    kWorld* world = level.getWorld();
    kWorldAnimatedComponent* animated = world != nullptr ? world->getWorldComponent<kWorldAnimatedSystem>() : nullptr;
    if (animated != nullptr)
      visualsFoundation.actorElement = animated->loadActorElement(kTokenPath(kToken("hero.xml")),
                                                                  kWorldAnimatedComponent::cDefaultRadius,
                                                                  kWorldAnimatedComponent::cDefaultMaxRing);
    return TestStandardHeroArchetype::initialise(record, manager, level, error);
  }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    kGameObject* made = instantiateAvatar<tGearedProbeHero>(record, error);
    lastError = error.str();
    return made;
  }
};

// The gear's disc, served by a clip fixture run inside the hero fixture.
class tGearedHeroDisc : public qvtest::ClipFixture {
 public:
  void TestBody() override {}
  using qvtest::ClipFixture::appFrame;
  using qvtest::ClipFixture::SetUp;
  using qvtest::ClipFixture::TearDown;

  void serve() {
    const qvtools::AnimationSet gear = qvtest::animationSet(geartest::kGearModelText);
    const qvtools::AnimationSet hero = qvtest::animationSet(kGearedHeroModelText);
    std::vector<qvtools::PakMember> files = {
        {"w.kmf", qvtools::buildModelData(gear.model)},
        {"hero.kmf", qvtools::buildModelData(hero.model)},
        {"w.nif", qvtest::pattern(64, 1)},
        {"hero.xml", qvtest::text(geartest::gearTemplate("hero.kmf", {"Stand"}))},
        {"gun.xml", qvtest::text(geartest::gearTemplate("w.kmf", {"Default", "Swing"}))},
        {"view.xml", qvtest::text(geartest::gearTemplate("w.kmf", {"Default", "VM_Deploy", "VM_Idle"}))},
        {"eye.xml", qvtest::text(geartest::gearTemplate("w.kmf", {"DezizerEviPodIdle", "DezizerEviExpand",
                                                                   "DezizerEviFold", "DezizerEviGlide"}))},
        {"cocoon.xml", qvtest::text(geartest::gearTemplate("w.kmf", {"Default"}))},
        {"GAMEDATA/SEL/SEL_PAK.PAK", pak()}};
    for (size_t i = 0; i < gear.clips.size(); ++i)
      files.push_back({gear.clipNames[i] + ".kaf", qvtest::clipFile(gear.clips[i])});
    for (size_t i = 0; i < hero.clips.size(); ++i)
      files.push_back({hero.clipNames[i] + ".kaf", qvtest::clipFile(hero.clips[i])});
    start(files);
  }

 private:
  static std::vector<uint8_t> pak() {
    std::vector<char> bytes;
    std::string error;
    EXPECT_TRUE(qvtools::buildTextPak({{"GAMEDATA/SEL/WEAPON.SEL", geartest::weaponMachine()}}, false, bytes, error))
        << error;
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  }
};

// The gear items, the give events and which gear the kind owns and holds from the start.
std::string gearedHeroDDF(bool weapon, bool weaponAtStart, bool eye, bool eyeAtStart) {
  std::string ddf = "inherits Hero;\noverride string typeName = \"GearedHero\";\n";
  for (const auto& [key, line] : geartest::gearItems()) ddf += line + "\n";
  const auto flag = [](bool on) { return on ? "true" : "false"; };
  ddf += std::string("override bool playerHasRangedWeapon = ") + flag(weapon) + ";\n";
  ddf += std::string("override bool playerHasRangedWeaponOnLevelStart = ") + flag(weaponAtStart) + ";\n";
  ddf += std::string("override bool playerHasDezizerEvi = ") + flag(eye) + ";\n";
  ddf += std::string("override bool playerHasDezizerEviOnLevelStart = ") + flag(eyeAtStart) + ";\n";
  ddf +=
      "string eventGivePlayerRangedWeapon = \"GiveGun\";\n"
      "string fmvNameGiveRangedWeapon = \"\";\n"
      "string eventGivePlayerDezizerEvi = \"GiveEye\";\n"
      "string fmvNameGiveDezizerEvi = \"\";\n";
  return ddf;
}

class StandardHeroGearTest : public stdherotest::StandardHeroFixture {
 protected:
  void SetUp() override {
    disc.SetUp();
    disc.serve();
    StandardHeroFixture::SetUp();
    if (HasFatalFailure()) return;
    renderer = new rendertest::RecordingRenderer;
    renderer->install();
    worldtest::registerPlainWorldClasses();
    kTextPakSystem::set(new (kMemorySystem::getDefaultHeap()) kTextPakSystem());
    kStateEngineSystem::get()->setPakDirectory(kString("GAMEDATA/SEL"), kString());
    ASSERT_TRUE(kStateEngineSystem::get()->loadPak(true));
    if (kMessageSystem::get() == nullptr) {
      kMessageSystem::set(new (kMemorySystem::getDefaultHeap()) kMessageSystem());
      ownMessages = true;
    }
    // The systems outlive the fixture's world, which keeps their components to its end.
    static kWorldAnimatedSystem animatedSystem;
    static kVisualSystem visualSystem;
    ktSingleton<kWorldAnimatedSystem>::set(&animatedSystem);
    kVisualSystem::set(&visualSystem);
    world.registerWorldableSystem(animatedSystem);
    world.registerWorldableSystem(visualSystem);
    tGearedHeroArchetype::getFactory().reg(kToken("GearedHeroArchetype"), &tGearedHeroArchetype::instantiate);
    owner.add("BOLT", "inherits Thing;\n");
    owner.add("GearFromStart", gearedHeroDDF(true, true, true, true).c_str());
    owner.add("GearLater", gearedHeroDDF(true, false, true, false).c_str());
    owner.add("WeaponOnly", gearedHeroDDF(true, true, false, false).c_str());
    owner.add("EyeOnly", gearedHeroDDF(false, false, true, true).c_str());
  }
  void TearDown() override {
    // The heroes and their kinds go while the world's systems are still there.
    manager.clear();
    world.flushSceneDatabase();
    // Loaded models give their data back while the disc and the renderer are still there;
    // the fixture's world outlives both.
    const ktArray<kElement*>& elements = world.getSceneDatabase().getElementList();
    for (s32 i = 0; i < elements.getCount(); ++i)
      while (elements[i]->getAssetReferences() > 0 && !elements[i]->unloadAssets()) {
      }
    world.flushSceneDatabase();
    if (kStateEngineSystem* states = kStateEngineSystem::get()) states->unloadPak();
    kTextPakSystem::destroy();
    if (ownMessages) kMessageSystem::destroy();
    StandardHeroFixture::TearDown();
    kVisualSystem::set(nullptr);
    ktSingleton<kWorldAnimatedSystem>::set(nullptr);
    disc.TearDown();
    kRenderer::destroy();
  }

  // A hero of the kind under a name of its own, so several live side by side.
  tGearedProbeHero* spawnGeared(const char* kind) {
    const std::string name = std::string("geared") + std::to_string(nextId);
    load({place(kind, name.c_str(), nextId++, objtest::at(0.0f, 0.0f, 1.0f))});
    auto* hero = dynamic_cast<tGearedProbeHero*>(manager.getGameObject(kToken(name.c_str())));
    EXPECT_NE(hero, nullptr) << kind << ": " << tGearedHeroArchetype::lastError;
    return hero;
  }

  // Into ring 0, then flushes and loads until the instance is active.
  bool bringIn(kInstance* instance) {
    auto* renderable = dynamic_cast<kRenderableInstance*>(instance);
    if (renderable == nullptr) return false;
    renderable->ring(-1, 0);
    for (int f = 0; f < 200 && !renderable->isActive(); ++f) {
      world.flushSceneDatabase();
      disc.appFrame();
    }
    return renderable->isActive();
  }

  // The props and actors the world holds (the gear's and the hero's).
  int animatedInstances() {
    world.flushSceneDatabase();
    ktArray<kInstance*> instances;
    world.getInstances(instances);
    int count = 0;
    for (s32 i = 0; i < instances.getCount(); ++i)
      if (dynamic_cast<kPropInstance*>(instances[i]) != nullptr || dynamic_cast<kActorInstance*>(instances[i]) != nullptr)
        ++count;
    return count;
  }

  float fuelVariable(aStandardHero& hero) {
    float fuel = -1.0f;
    hero.getStateEngine()->getWorkingData()->getVariable(kToken("dezizerEviFuel"), fuel, true);
    return fuel;
  }

  static void expectSameTransform(const kTransform& actual, const kTransform& expected, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.getTranslate().x, expected.getTranslate().x, 1e-4f);
    EXPECT_NEAR(actual.getTranslate().y, expected.getTranslate().y, 1e-4f);
    EXPECT_NEAR(actual.getTranslate().z, expected.getTranslate().z, 1e-4f);
    EXPECT_NEAR(actual.getScale(), expected.getScale(), 1e-4f);
    // q and -q are the same turn.
    const kQuatF4& a = actual.getRotate();
    const kQuatF4& b = expected.getRotate();
    EXPECT_NEAR(std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w), 1.0f, 1e-4f);
  }

  tGearedHeroDisc disc;
  rendertest::RecordingRenderer* renderer = nullptr;
  bool ownMessages = false;
};

// Which gear the hero holds after creation for each combination the kind gives, with the
// props on its visuals and the state machine told of a working weapon.
TEST_F(StandardHeroGearTest, HoldsOnlyTheGearItsKindGivesAtLevelStart) {
  const struct {
    const char* kind;
    bool ownsWeapon;  // the kind's weapon flag, which attacks wait for
    bool weapon;
    bool eye;
  } cases[] = {
      {"GearFromStart", true, true, true},
      {"GearLater", true, false, false},
      {"WeaponOnly", true, true, false},
      {"EyeOnly", false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    tGearedProbeHero* hero = spawnGeared(c.kind);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getRangedWeapon() != nullptr, c.weapon);
    EXPECT_EQ(hero->getDezizerEvi() != nullptr, c.eye);
    EXPECT_EQ(boolVariable(*hero, "hasRangedWeapon"), c.weapon);
    EXPECT_EQ(boolVariable(*hero, "needsRangedWeaponToAttack"), c.ownsWeapon);
    // The weapon's third-person prop, the eye's actor and its cocoon.
    EXPECT_EQ(hero->getVisualsComponent().getRenderableAttachmentCount(), (c.weapon ? 1 : 0) + (c.eye ? 2 : 0));
    if (c.weapon) {
      EXPECT_NE(hero->getRangedWeapon()->getThirdPersonPropInstance(), nullptr);
    }
    if (c.eye) {
      EXPECT_NE(hero->getDezizerEvi()->getActorInstance(), nullptr);
      EXPECT_NE(hero->getDezizerEvi()->getCocoonInstance(), nullptr);
    }
  }
}

// The fuel reaches the state machine only in changes of more than half a unit, and always
// when it runs out; resets make the next tick send it again.
TEST_F(StandardHeroGearTest, TheTickSendsTheFuelInStepsAndAlwaysItsEnd) {
  tGearedProbeHero* hero = spawnGeared("GearFromStart");
  ASSERT_NE(hero, nullptr);
  activate();
  aDezizerEvi* eye = hero->getDezizerEvi();
  ASSERT_NE(eye, nullptr);
  // The eye burns one unit a second; the ticks are exact binary fractions.
  const struct {
    const char* what;
    float give;
    float tick;
    float fuel;  // after the tick
    float sent;  // the state variable after the tick
  } steps[] = {
      {"a full unit is sent", 1.0f, 0.25f, 0.75f, 0.75f},
      {"a quarter down is kept back", 0.0f, 0.25f, 0.5f, 0.75f},
      {"exactly a half down is kept back", 0.0f, 0.25f, 0.25f, 0.75f},
      {"running out is sent", 0.0f, 0.5f, 0.0f, 0.0f},
      {"empty stays empty", 0.0f, 0.25f, 0.0f, 0.0f},
      {"a half up is kept back", 0.625f, 0.125f, 0.5f, 0.0f},
      {"more than a half up is sent", 0.5f, 0.125f, 0.875f, 0.875f},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.give > 0.0f) eye->giveFuel(s.give);
    hero->tick(s.tick);
    EXPECT_FLOAT_EQ(eye->getFuelLevel(), s.fuel);
    EXPECT_FLOAT_EQ(fuelVariable(*hero), s.sent);
    EXPECT_FLOAT_EQ(hero->lastFuelLevelSent, s.sent);
  }

  // A hard reset keeps the fuel and forgets what was sent: the next tick sends it again.
  eye->giveFuel(5.0f);
  hero->tick(0.125f);
  EXPECT_FLOAT_EQ(fuelVariable(*hero), 5.75f);
  hero->processResetMessage(true);
  EXPECT_FLOAT_EQ(hero->lastFuelLevelSent, 0.0f);
  EXPECT_FLOAT_EQ(eye->getFuelLevel(), 5.75f);
  hero->tick(0.125f);
  EXPECT_FLOAT_EQ(fuelVariable(*hero), 5.625f);
  // A soft reset empties the tank.
  hero->processResetMessage(false);
  EXPECT_FLOAT_EQ(eye->getFuelLevel(), 0.0f);
  EXPECT_FLOAT_EQ(hero->lastFuelLevelSent, 0.0f);
  EXPECT_FALSE(hero->showDezizerEviFuelRatio());
  EXPECT_FLOAT_EQ(hero->getDezizerEviFuelRatio(), 0.0f);
  eye->giveFuel(2.5f);
  hero->tick(0.5f);
  EXPECT_FLOAT_EQ(fuelVariable(*hero), 2.0f);
  EXPECT_TRUE(hero->showDezizerEviFuelRatio());
  EXPECT_FLOAT_EQ(hero->getDezizerEviFuelRatio(), 0.2f);
}

// The props sit on their bones of the hero's actor, composed with the hero's transform and
// its lean; the view model is placed only in first person, at the screen offset from the
// first-person position.
TEST_F(StandardHeroGearTest, PropsFollowTheTiltedBodyAndTheViewModelItsOffset) {
  tGearedProbeHero* hero = spawnGeared("GearFromStart");
  ASSERT_NE(hero, nullptr);
  activate();
  ASSERT_TRUE(bringIn(hero->getVisualsComponent().getActorInstance()));
  aRangedWeapon* weapon = hero->getRangedWeapon();
  aDezizerEvi* eye = hero->getDezizerEvi();
  ASSERT_NE(weapon, nullptr);
  ASSERT_NE(eye, nullptr);
  kTransform hand, back;
  ASSERT_TRUE(hero->getVisualsComponent().getModelSpaceBoneTransform(kToken("Hand"), hand));
  ASSERT_TRUE(hero->getVisualsComponent().getModelSpaceBoneTransform(kToken("Back"), back));

  const kQuatF4 quarterTurn(kAxisAngle<kMathRight>(kVectorF3(0.0f, 0.0f, 1.0f), kMath::K_PI * 0.5f));
  const kQuatF4 lean(kAxisAngle<kMathRight>(kVectorF3(0.0f, 1.0f, 0.0f), 0.3f));
  const struct {
    const char* what;
    kTransform at;
    kQuatF4 tilt;
  } cases[] = {
      {"at the origin", kTransform(kVectorF3(0.0f, 0.0f, 0.0f), kQuatF4(), 1.0f), kQuatF4()},
      {"moved, turned and scaled", kTransform(kVectorF3(10.0f, -4.0f, 2.0f), quarterTurn, 2.0f), kQuatF4()},
      {"leaning", kTransform(kVectorF3(10.0f, -4.0f, 2.0f), quarterTurn, 2.0f), lean},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hero->setGearTilt(c.tilt);
    hero->onFinalizeTransform(c.at);
    world.flushSceneDatabase();
    const kQuatF4 body = c.at.getRotate() * c.tilt;
    for (const auto& [bone, instance, name] :
         {std::tuple<const kTransform*, kInstance*, const char*>{&hand, weapon->getThirdPersonPropInstance(), "weapon"},
          std::tuple<const kTransform*, kInstance*, const char*>{&back, eye->getActorInstance(), "eye"},
          std::tuple<const kTransform*, kInstance*, const char*>{&back, eye->getCocoonInstance(), "cocoon"}}) {
      ASSERT_NE(instance, nullptr) << name;
      const kTransform expected(c.at.getTranslate() + body.rotated(bone->getTranslate()) * c.at.getScale(),
                                body * bone->getRotate(), c.at.getScale() * bone->getScale());
      expectSameTransform(instance->getTransform(), expected, name);
    }
    // Rotation keeps the bone's distance from the hero, scaled.
    const kVectorF3 offset = weapon->getThirdPersonPropInstance()->getTransform().getTranslate() - c.at.getTranslate();
    EXPECT_NEAR(offset.length(), hand.getTranslate().length() * c.at.getScale(), 1e-4f);
  }
  // At the origin without a lean the props sit exactly on their bones.
  hero->setGearTilt(kQuatF4());
  hero->onFinalizeTransform(kTransform());
  world.flushSceneDatabase();
  expectSameTransform(weapon->getThirdPersonPropInstance()->getTransform(), hand, "weapon on its bone");

  // The view model: untouched in third person, placed in first person with the pointer at
  // the screen's centre, the screen offset turned by its own rotation.
  kInstance* view = weapon->getFirstPersonPropInstance();
  ASSERT_NE(view, nullptr);
  const kTransform before = view->getTransform();
  hero->onFinalizeTransform(objtest::at(3.0f, 0.0f, 0.0f));
  world.flushSceneDatabase();
  expectSameTransform(view->getTransform(), before, "third person leaves the view model");
  aHeroPlayerController* controller = hero->getHeroController();
  ASSERT_NE(controller, nullptr);
  controller->setFirstPersonMode(true);
  ASSERT_TRUE(controller->isInFirstPersonMode());
  ASSERT_FLOAT_EQ(controller->getFirstPersonPointerX(), 0.5f);
  ASSERT_FLOAT_EQ(controller->getFirstPersonPointerY(), 0.5f);
  hero->onFinalizeTransform(objtest::at(3.0f, 0.0f, 0.0f));
  world.flushSceneDatabase();
  const kTransform placed = view->getTransform();
  const kVectorF3 expected =
      hero->getFirstPersonPosition() + placed.getRotate().rotated(weapon->getFirstPersonWeaponScreenOffset());
  EXPECT_NEAR(placed.getTranslate().x, expected.x, 1e-4f);
  EXPECT_NEAR(placed.getTranslate().y, expected.y, 1e-4f);
  EXPECT_NEAR(placed.getTranslate().z, expected.z, 1e-4f);
  EXPECT_FLOAT_EQ(placed.getScale(), 1.0f);
  controller->setFirstPersonMode(false);
}

// Ticks, resets, hiding and deactivation with the gear in place, then destruction takes every
// prop and actor out of the world.
TEST_F(StandardHeroGearTest, GearLivesThroughTicksAndResetsAndLeavesWithTheHero) {
  const int before = animatedInstances();
  tGearedProbeHero* hero = spawnGeared("GearFromStart");
  ASSERT_NE(hero, nullptr);
  activate();
  // The hero's actor, the weapon's two props, the eye's actor and cocoon.
  EXPECT_EQ(animatedInstances(), before + 5);
  aRangedWeapon* weapon = hero->getRangedWeapon();
  aDezizerEvi* eye = hero->getDezizerEvi();
  hero->flags.turningTilt = true;
  hero->flags.idling = true;
  for (int i = 0; i < 30; ++i) {
    hero->tick(1.0f / 60.0f);
    hero->onFinalizeTransform(hero->getTransform());
  }
  weapon->setWeaponOut(true);
  for (const bool hard : {true, false}) {
    hero->processResetMessage(hard);
    EXPECT_EQ(hero->getRangedWeapon(), weapon);
    EXPECT_EQ(hero->getDezizerEvi(), eye);
    EXPECT_TRUE(boolVariable(*hero, "hasRangedWeapon")) << hard;
    hero->tick(1.0f / 60.0f);
  }
  hero->setVisible(false);
  world.flushSceneDatabase();
  EXPECT_FALSE(weapon->getThirdPersonPropInstance()->getPropertyMask().testFlag(kInstance::ePropertyVisible));
  EXPECT_FALSE(eye->getActorInstance()->getPropertyMask().testFlag(kInstance::ePropertyVisible));
  EXPECT_FALSE(eye->getCocoonInstance()->getPropertyMask().testFlag(kInstance::ePropertyVisible));
  hero->setVisible(true);
  world.flushSceneDatabase();
  EXPECT_TRUE(weapon->getThirdPersonPropInstance()->getPropertyMask().testFlag(kInstance::ePropertyVisible));
  EXPECT_TRUE(eye->getCocoonInstance()->getPropertyMask().testFlag(kInstance::ePropertyVisible));
  hero->onDeactivate();
  hero->onActivate();
  manager.clear();
  EXPECT_EQ(animatedInstances(), before);
}

// Back-tracking takes away gear given after the last advance unless the kind gives it at level
// start; gear held at the advance stays.
TEST_F(StandardHeroGearTest, BackTrackingKeepsOnlyGearHeldAtTheAdvanceOrFromTheStart) {
  const struct {
    const char* what;
    const char* kind;
    bool giveBeforeAdvance;
    bool keeps;
  } cases[] = {
      {"given after the advance", "GearLater", false, false},
      {"given before the advance", "GearLater", true, true},
      {"held from the start", "GearFromStart", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tGearedProbeHero* hero = spawnGeared(c.kind);
    ASSERT_NE(hero, nullptr);
    activate();
    const auto give = [&] {
      level.events.startEvent(1, kToken("GiveGun"), kMessageVariantArray());
      level.events.startEvent(1, kToken("GiveEye"), kMessageVariantArray());
    };
    if (c.giveBeforeAdvance) give();
    hero->onLevelProgressionAdvance();
    if (!c.giveBeforeAdvance) give();
    ASSERT_NE(hero->getRangedWeapon(), nullptr);
    ASSERT_NE(hero->getDezizerEvi(), nullptr);
    EXPECT_TRUE(boolVariable(*hero, "hasRangedWeapon"));
    const int attachments = hero->getVisualsComponent().getRenderableAttachmentCount();
    EXPECT_EQ(attachments, 3);

    hero->onLevelProgressionBackTrackInitialiseState();
    hero->onLevelProgressionBackTrackPostInitialiseState();
    EXPECT_EQ(hero->getRangedWeapon() != nullptr, c.keeps);
    EXPECT_EQ(hero->getDezizerEvi() != nullptr, c.keeps);
    EXPECT_EQ(boolVariable(*hero, "hasRangedWeapon"), c.keeps);
    EXPECT_EQ(hero->getVisualsComponent().getRenderableAttachmentCount(), c.keeps ? 3 : 0);
    // The hero ticks and places itself with whatever it kept.
    hero->tick(1.0f / 60.0f);
    hero->onFinalizeTransform(hero->getTransform());
  }
}

}  // namespace
