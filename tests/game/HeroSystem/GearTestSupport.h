#pragma once
// Shared pieces of the hero gear tests: a disc with a small weapon model and clips written by
// the animation dev tool (a third-person prop, a view model, a bare model without bones, the
// flutter eye's actor and cocoon), a weapon state machine in a state-machine pack, and a world
// with animated and visual components over the recording renderer. Records come from DDF
// text held in memory.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/AnimationSystem/kActorInstance.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/VisualSystem/kGeometryInstance.h"
#include "engine/core/VisualSystem/kVisualSystem.h"
#include "engine/core/WorldSystem/kViewerSetup.h"
#include "engine/core/WorldSystem/kWorldSystem.h"
#include "engine/framework/MessageSystem/kMessageSystem.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineSystem.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "engine/framework/TextPakSystem/kTextPakSystem.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"
#include "tests/engine/core/WorldSystem/PlainWorldObjects.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"
#include "tests/support/RecordingRenderer.h"
#include "tools/src/devtools/TextPakWriter.h"

namespace geartest {

// A grip under the root and a muzzle ("ProjNode") two units along -Y of the grip. "Swing"
// turns the grip a quarter turn about Z; "VM_Deploy" carries the tag that readies firing.
inline const char* const kGearModelText = R"(
bone root -1 0 0 0
bone grip 0 0 0 1
bone ProjNode 1 0 -2 0
clip Default 1
pos grip 0 0 0 1
clip Swing 1
rot grip 0 0 0 0 1
rot grip 1 0 0 0.70710678 0.70710678
clip VM_Deploy 0.5
pos grip 0 0 0 1
tag 0.25 ALLOWFIRE
clip VM_Idle 1
pos grip 0 0 0 1
clip DezizerEviPodIdle 1
pos grip 0 0 0 1
clip DezizerEviExpand 0.5
pos grip 0 0 0 1
clip DezizerEviFold 0.5
pos grip 0 0 0 1
clip DezizerEviGlide 1
pos grip 0 0 0 1
)";

// A model with a root only: no grip, no muzzle.
inline const char* const kBareModelText = R"(
bone root -1 0 0 0
clip Default 1
pos root 0 0 0 0
clip VM_Deploy 0.5
pos root 0 0 0 0
)";

inline std::string gearTemplate(const char* model, const std::vector<std::string>& clips) {
  std::string xml = std::string("<ActorTemplate><Model File=\"") + model + "\"/><Mesh File=\"w.nif\"/><Animations>";
  for (const std::string& clip : clips) xml += "<Animation Name=\"" + clip + "\" File=\"" + clip + ".kaf\"/>";
  return xml + "</Animations></ActorTemplate>";
}

// The weapon's state machine: idle until an attack (which swings with the trail on) or a
// deploy (which plays the view model's deploy, then idles in first-person mode).
inline std::string weaponMachine() {
  return R"XML(<StateEngine><Data><Variables>
<Variable name="inFirstPersonMode" type="bool" defaultValue="false" internalPermissions="all" externalPermissions="all"/>
<Variable name="allowFire" type="bool" defaultValue="false" internalPermissions="all" externalPermissions="all"/>
<Variable name="currentWeaponAttack" type="string" defaultValue="none" internalPermissions="all" externalPermissions="all"/>
</Variables></Data>
<States defaultState="Idle">
<State name="Idle" type="classic"><StateTransitions>
<StateTransition ifEvent="PERFORM_WEAPON_ATTACK" transitionTo="Attack"/>
<StateTransition ifEvent="DEPLOY_FIRSTPERSON" transitionTo="Deploying"/>
</StateTransitions></State>
<State name="Attack" type="visual">
<AnimationOptions><Animation play="animName Swing"/></AnimationOptions>
<OnEnterActions><Action sendMessage="se_setActiveTrace(string 'Blade'); se_enableTrace(bool true)"/></OnEnterActions>
<StateTransitions><StateTransition ifEvent="END_WEAPON_ATTACK" sendMessage="se_enableTrace(bool false)" transitionTo="Idle"/></StateTransitions>
<EndOfStateTransitions><StateTransition sendMessage="se_enableTrace(bool false)" transitionTo="Idle"/></EndOfStateTransitions>
</State>
<State name="Deploying" type="visual">
<AnimationOptions><Animation play="animName VM_Deploy"/></AnimationOptions>
<StateTransitions><StateTransition ifEvent="RETRACT_FIRSTPERSON" transitionTo="Idle"/></StateTransitions>
<EndOfStateTransitions><StateTransition transitionTo="Ready"/></EndOfStateTransitions>
</State>
<State name="Ready" type="classic">
<StateTransitions><StateTransition ifEvent="RETRACT_FIRSTPERSON" transitionTo="Idle"/></StateTransitions>
</State>
</States></StateEngine>)XML";
}

// The DDF items of the weapon (with its ammunition and one trace) and the flutter eye, by key;
// tests drop or replace lines before joining them.
inline std::map<std::string, std::string> gearItems() {
  return {
      {"rangedWeaponThirdpersonPropFileName", "string rangedWeaponThirdpersonPropFileName = \"gun.xml\";"},
      {"rangedWeaponFirstpersonPropFileName", "string rangedWeaponFirstpersonPropFileName = \"view.xml\";"},
      {"rangedWeaponStateEngineFileName", "string rangedWeaponStateEngineFileName = \"GAMEDATA/SEL/WEAPON.SEL\";"},
      {"rangedWeaponThirdpersonPropBoneName", "string rangedWeaponThirdpersonPropBoneName = \"Hand\";"},
      {"firstPersonWeaponScreenOffset", "vector firstPersonWeaponScreenOffset = (0.5, 2, -0.25);"},
      {"firstPersonReticuleTargetMinDistance", "float firstPersonReticuleTargetMinDistance = 1.5;"},
      {"firstPersonReticuleTargetMaxDistance", "float firstPersonReticuleTargetMaxDistance = 40.0;"},
      {"firstPersonReticuleTargetMasks", "string[] firstPersonReticuleTargetMasks = {\"Enemy\", \"Switch\"};"},
      {"traceNames", "string[] traceNames = {\"Blade\"};"},
      {"traceBoneNames", "string[] traceBoneNames = {\"grip\"};"},
      {"traceVertexPool", "vector[] traceVertexPool = {(0, 0, 0), (1, 0, 0)};"},
      {"traceSizeIndexs", "int[] traceSizeIndexs = {2, 0, 1};"},
      {"traceTextureNames", "string[] traceTextureNames = {\"\"};"},
      {"traceGlowTextureNames", "string[] traceGlowTextureNames = {\"\"};"},
      {"traceSegmentLengths", "int[] traceSegmentLengths = {4};"},
      {"traceAlphas", "float[] traceAlphas = {0.5};"},
      {"traceRadius", "float traceRadius = 20.0;"},
      {"traceEmittances", "vector[] traceEmittances = {(1, 0.5, 0)};"},
      {"traceBlendModeSrc", "int traceBlendModeSrc = 6;"},
      {"traceBlendModeDst", "int traceBlendModeDst = 112;"},
      {"ammoTypesNames", "string[] ammoTypesNames = {\"Single\", \"Auto\", \"Heavy\"};"},
      {"ammoTypesProjectileNames", "string[] ammoTypesProjectileNames = {\"BOLT\", \"BOLT\", \"SHOTGUN_BLAST\"};"},
      {"ammoTypesUsageCosts", "int[] ammoTypesUsageCosts = {1, 1, 50};"},
      {"ammoTypesCoolDownPeriods", "float[] ammoTypesCoolDownPeriods = {0.25, 0.5, 1.0};"},
      {"ammoTypesAutomaticFire", "bool[] ammoTypesAutomaticFire = {false, true, false};"},
      {"defaultAmmoLimit", "int defaultAmmoLimit = 10;"},
      {"dezizerEviPropFileName", "string dezizerEviPropFileName = \"eye.xml\";"},
      {"dezizerEviPropCocoonFileName", "string dezizerEviPropCocoonFileName = \"cocoon.xml\";"},
      {"dezizerEviPropBoneName", "string dezizerEviPropBoneName = \"Back\";"},
      {"dezizerEviMaxFuel", "float dezizerEviMaxFuel = 10.0;"},
      {"dezizerEviFuelUsagePerSecond", "float dezizerEviFuelUsagePerSecond = 1.0;"},
      {"dezizerEviFuelUsageScaleWhileLifting", "float dezizerEviFuelUsageScaleWhileLifting = 3.0;"},
      {"fuelFountainGiveFuelRatePerSecond", "float fuelFountainGiveFuelRatePerSecond = 4.0;"},
      {"liftMaxSpeed", "float liftMaxSpeed = 6.0;"},
      {"liftAcceleration", "float liftAcceleration = 8.0;"},
      {"gravityAcceleration", "float gravityAcceleration = 4.0;"},
  };
}

inline std::string joinItems(const std::map<std::string, std::string>& items) {
  std::string ddf = "inherits Thing;\n";
  for (const auto& [key, line] : items) ddf += line + "\n";
  return ddf;
}

class GearWorld : public qvtest::ClipFixture {
 protected:
  void SetUp() override {
    qvtest::ClipFixture::SetUp();
    renderer_ = new rendertest::RecordingRenderer;
    renderer_->install();
    worldtest::registerPlainWorldClasses();
    objtest::registerTestKinds();
    const qvtools::AnimationSet gear = qvtest::animationSet(kGearModelText);
    const qvtools::AnimationSet bare = qvtest::animationSet(kBareModelText);
    std::vector<qvtools::PakMember> files = {
        {"w.kmf", qvtools::buildModelData(gear.model)},
        {"b.kmf", qvtools::buildModelData(bare.model)},
        {"w.nif", qvtest::pattern(64, 1)},
        {"gun.xml", qvtest::text(gearTemplate("w.kmf", {"Default", "Swing"}))},
        {"view.xml", qvtest::text(gearTemplate("w.kmf", {"Default", "VM_Deploy", "VM_Idle"}))},
        {"bare.xml", qvtest::text(gearTemplate("b.kmf", {"Default", "VM_Deploy"}))},
        {"eye.xml", qvtest::text(gearTemplate("w.kmf", {"DezizerEviPodIdle", "DezizerEviExpand", "DezizerEviFold",
                                                        "DezizerEviGlide"}))},
        {"cocoon.xml", qvtest::text(gearTemplate("w.kmf", {"Default"}))},
        {"GAMEDATA/SEL/SEL_PAK.PAK", textPak({{"GAMEDATA/SEL/WEAPON.SEL", weaponMachine()}})}};
    for (size_t i = 0; i < gear.clips.size(); ++i)
      files.push_back({gear.clipNames[i] + ".kaf", qvtest::clipFile(gear.clips[i])});
    start(files);
    kTextPakSystem::set(new (kMemorySystem::getDefaultHeap()) kTextPakSystem());
    kStateEngineSystem::set(new (kMemorySystem::getDefaultHeap()) kStateEngineSystem());
    kStateEngineSystem::get()->initialise();
    kStateEngineSystem::get()->setPakDirectory(kString("GAMEDATA/SEL"), kString());
    ASSERT_TRUE(kStateEngineSystem::get()->loadPak(true));
    kMessageSystem::set(new (kMemorySystem::getDefaultHeap()) kMessageSystem());
    ktSingleton<kWorldAnimatedSystem>::set(&animatedSystem_);
    kVisualSystem::set(&visualSystem_);
    kWorldSystem::set(new (kMemorySystem::getDefaultHeap()) kWorldSystem);
    kWorldSystem::get()->registerWorldableSystem(animatedSystem_);
    kWorldSystem::get()->registerWorldableSystem(visualSystem_);
    world_ = kWorldSystem::get()->createWorld(kViewerSetup(), 1024.0f, kTokenPath());
    ASSERT_NE(world_, nullptr);
    level.world = world_;
    owner.add("Thing", objtest::baseDDF());
    records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
  }
  void TearDown() override {
    if (records != nullptr) records->del();
    records = nullptr;
    if (kWorldSystem* worlds = kWorldSystem::get()) {
      worlds->releaseAllWorlds();
      worlds->deregisterWorldableSystem(visualSystem_);
      worlds->deregisterWorldableSystem(animatedSystem_);
      kWorldSystem::destroy();
    }
    kVisualSystem::set(nullptr);
    ktSingleton<kWorldAnimatedSystem>::set(nullptr);
    kMessageSystem::destroy();
    if (kStateEngineSystem* states = kStateEngineSystem::get()) states->unloadPak();
    kStateEngineSystem::destroy();
    kTextPakSystem::destroy();
    qvtest::ClipFixture::TearDown();
    kRenderer::destroy();
  }

  // The record of a kind made of the given DDF text.
  const kArchetypeRecord* record(const char* kind, const std::string& ddf) {
    owner.add(kind, ddf.c_str());
    kString errors;
    const kArchetypeRecord* made = records->loadArchetype(kToken(kind), errors);
    EXPECT_NE(made, nullptr) << kind << ": " << errors.str();
    return made;
  }

  // The record of a fresh kind (prefix and a count) made of the gear items with the given
  // lines replaced (an empty line drops the item); null when it does not load.
  const kArchetypeRecord* gearRecord(const char* prefix, const std::map<std::string, std::string>& changes) {
    std::map<std::string, std::string> items = gearItems();
    for (const auto& [key, line] : changes) {
      if (line.empty())
        items.erase(key);
      else
        items[key] = line;
    }
    return record((prefix + std::to_string(++gearKinds_)).c_str(), joinItems(items));
  }

  // Loads the foundation from gearRecord(prefix, changes) into the test level; the error
  // text ("no record" when the record did not load), the result through result.
  template <class Foundation>
  std::string loadGear(const char* prefix, Foundation& foundation, const std::map<std::string, std::string>& changes,
                       bool* result = nullptr) {
    if (result != nullptr) *result = false;
    const kArchetypeRecord* made = gearRecord(prefix, changes);
    if (made == nullptr) return "no record";
    kString error;
    const bool ok = foundation.initialise(*made, level, error);
    if (result != nullptr) *result = ok;
    return error.str();
  }

  // Into ring 0, then flushes (and loads) until the activation has settled.
  bool activate(kRenderableInstance& instance) {
    instance.ring(-1, 0);
    for (int f = 0; f < 200 && !instance.isActive(); ++f) {
      world_->flushSceneDatabase();
      appFrame();
    }
    return instance.isActive();
  }
  bool visible(const kInstance& instance) const {
    return instance.getPropertyMask().testFlag(kInstance::ePropertyVisible);
  }

  static std::vector<uint8_t> textPak(const std::vector<qvtools::TextPakFile>& files) {
    std::vector<char> bytes;
    std::string error;
    EXPECT_TRUE(qvtools::buildTextPak(files, false, bytes, error)) << error;
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  }

  rendertest::RecordingRenderer* renderer_ = nullptr;
  kWorldAnimatedSystem animatedSystem_;
  kVisualSystem visualSystem_;
  kWorld* world_ = nullptr;
  ddftest::tMemoryDDFOwner owner;
  kRecordManager* records = nullptr;
  objtest::TestLevel level;
  int gearKinds_ = 0;
};

}  // namespace geartest
