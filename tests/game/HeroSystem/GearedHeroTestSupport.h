#pragma once
// A standard hero carrying real gear: a weapon and a flutter eye made from models and clips on
// a test disc (served by a clip fixture run inside the hero fixture), hung on the bones of
// the hero's own actor, over the box world with its cameras.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/AnimationSystem/kActorElement.h"
#include "engine/core/AnimationSystem/kActorInstance.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/VisualSystem/kVisualSystem.h"
#include "engine/core/WorldSystem/kElement.h"
#include "engine/core/WorldSystem/kSceneDatabase.h"
#include "engine/framework/MessageSystem/kMessageSystem.h"
#include "engine/framework/StateSystem/kStateEngineSystem.h"
#include "engine/framework/TextPakSystem/kTextPakSystem.h"
#include "game/HeroSystem/aDezizerEvi.h"
#include "game/HeroSystem/aRangedWeapon.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"
#include "tests/engine/core/WorldSystem/PlainWorldObjects.h"
#include "tests/game/HeroSystem/GearTestSupport.h"
#include "tests/game/HeroSystem/StandardHeroTestSupport.h"
#include "tests/support/RecordingRenderer.h"

namespace gearedherotest {

// The hero's skeleton: the weapon hangs on "Hand", the flutter eye on "Back"; third-person
// shots leave from "ProjNode".
inline const char* const kGearedHeroModelText = R"(
bone root -1 0 0 0
bone Hand 0 1 0 1
bone Back 0 0 0.5 1.5
bone ProjNode 0 0.5 -1.5 1.25
clip Stand 1
pos Hand 0 1 0 1
pos ProjNode 0 0.5 -1.5 1.25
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
  using qvtest::ClipFixture::TearDown;

  void SetUp() override {
    if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr) {
      qvtest::ClipFixture::SetUp();
      return;
    }
    // A benchmark runs outside any test: its disc takes a directory of its own.
    root_ = std::filesystem::path(QV_TEST_BINARY_DIR) / "disc_geared_hero";
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    DVDHostReset();
    DVDHostSetRoot(root_.c_str());
  }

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
inline std::string gearedHeroDDF(bool weapon, bool weaponAtStart, bool eye, bool eyeAtStart) {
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

class GearedHeroFixture : public stdherotest::StandardHeroFixture {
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

}  // namespace gearedherotest
