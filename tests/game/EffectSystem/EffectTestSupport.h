#pragma once
// What the effect and attachment tests share: a world with collision, lights, animation and
// sound; players that note the rumble, hits and knock-backs they are sent; a camera manager
// that keeps the shakes it is asked for; and a fixture that makes effects of DDF kinds held in
// memory whose "propElement" is a prop element handing out fake props.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/LightSystem/kLightElement.h"
#include "engine/core/LightSystem/kLightSystem.h"
#include "engine/core/WorldSystem/kSceneDatabase.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordManager.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/BodySystem/aiBodyComponentOwner.h"
#include "game/EffectSystem/aDamageEffect.h"
#include "game/EffectSystem/aEffect.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/framework/DDFSystem/DDFTestOwner.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"
#include "tests/game/PropSystem/FakePropSupport.h"
#include "tests/support/AudioWorld.h"
#include "tests/support/ObjectErrors.h"

namespace efftest {

inline kLightSystem& lightSystem() {
  if (kLightSystem::get() == nullptr) ktSingleton<kLightSystem>::set(new (kMemorySystem::getDefaultHeap()) kLightSystem());
  return *kLightSystem::get();
}

inline kWorldAnimatedSystem& animatedSystem() {
  if (kWorldAnimatedSystem::get() == nullptr)
    ktSingleton<kWorldAnimatedSystem>::set(new (kMemorySystem::getDefaultHeap()) kWorldAnimatedSystem());
  return *kWorldAnimatedSystem::get();
}

// A collision world that also has lights and loads animated elements.
class EffectWorld : public colltest::tCollisionWorld {
 public:
  EffectWorld() {
    registerWorldableSystem(lightSystem());
    registerWorldableSystem(animatedSystem());
  }
  // The light elements the world holds now.
  int lightElements() const {
    int count = 0;
    for (kElement* element : getSceneDatabase().getElementList())
      count += element->typeinfo().isKindOf(kLightElement::s_typeinfo) ? 1 : 0;
    return count;
  }
  int lightInstances() const {
    ktArray<kInstance*> instances;
    getSceneDatabase().getInstanceList(instances);
    int count = 0;
    for (kInstance* instance : instances) count += instance->isKindOf(kLightInstance::s_typeinfo) ? 1 : 0;
    return count;
  }
};

// What a hit message carried.
struct Hit {
  s32 attacker;
  s32 damageMask;
  kVectorF3 direction;
  float damage;
  std::string bodyPart;
};

// A character stand-in: notes rumble, hits and knock-backs, and names the part behind each
// of its shapes ("part" followed by the shape's index among those it was given).
class Target : public kGameObject, public kABCCollisionListener, public aiBodyComponentOwner {
 public:
  s32 getThunk(const char* name) const override {
    const kToken wanted(name);
    if (wanted == kToken("kABCCollisionListener")) return aInterfaceThunk<kABCCollisionListener>(*this);
    if (wanted == kToken("aiBodyComponentOwner") && namesParts) return aInterfaceThunk<aiBodyComponentOwner>(*this);
    return kGameObject::getThunk(name);
  }
  bool processMessage(const kToken& name, const kMessageVariantArray& args) override {
    const std::string text = name.str();
    if (text == "message_shakeMyController" && args.getCount() == 2)
      rumble.push_back({args[0].get<float>(), args[1].get<float>()});
    if (text == "message_hit" && args.getCount() == 5)
      hits.push_back({args[0].get<s32>(), args[1].get<s32>(), args[2].get<kVectorF3>(), args[3].get<float>(),
                      args[4].get<kToken>().str()});
    if (text == "message_slideBack" && args.getCount() == 3)
      slides.push_back({args[0].get<float>(), args[1].get<float>()});
    return kGameObject::processMessage(name, args);
  }
  void getBodyPartName(const kCollisionInstance* instance, kToken& name) const override {
    for (size_t i = 0; i < shapes.size(); ++i)
      if (shapes[i] == instance) name = kToken(("part" + std::to_string(i)).c_str());
  }
  void onCollide(kCollisionInstance&, kCollisionInstance&, kABCCollisionListener*, const kContactData&) override {}

  std::vector<std::pair<float, float>> rumble;
  std::vector<Hit> hits;
  std::vector<std::pair<float, float>> slides;
  std::vector<const kCollisionInstance*> shapes;
  bool namesParts = true;
};

class TargetArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(TargetArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<Target>(*this, record, error);
  }
};

// Every effect key in reading order, each with its DDF line.
typedef std::vector<std::pair<std::string, std::string>> tItems;
inline tItems effectItems() {
  return {{"loopTimes", "int loopTimes = 0;"},
          {"lightReceiver", "bool lightReceiver = true;"},
          {"effectAnimation", "string effectAnimation = \"burst\";"},
          {"propElement", "element propElement = null;"},
          {"effectMesh", "string effectMesh = \"\";"},
          {"randomXRotationFactor", "float randomXRotationFactor = 0.0;"},
          {"randomYRotationFactor", "float randomYRotationFactor = 0.0;"},
          {"randomZRotationFactor", "float randomZRotationFactor = 0.0;"},
          {"cameraShakeDuration", "float cameraShakeDuration = 0.0;"},
          {"cameraShakeIntensity", "float cameraShakeIntensity = 0.0;"},
          {"cameraShakeTerminalThresholdDistance", "float cameraShakeTerminalThresholdDistance = 0.0;"},
          {"controllerShakeDuration", "float controllerShakeDuration = 0.0;"},
          {"controllerShakeIntensity", "float controllerShakeIntensity = 0.0;"},
          {"controllerShakeTerminalThresholdDistance", "float controllerShakeTerminalThresholdDistance = 0.0;"},
          {"visualScale", "float visualScale = 2.0;"},
          {"soundCueNameSpawn", "string soundCueNameSpawn = \"\";"}};
}

// The damage keys in reading order.
inline tItems damageItems() {
  return {{"defaultRadius", "float defaultRadius = 5.0;"},
          {"maxScale", "float maxScale = 2.0;"},
          {"vulnerableMask", "string[] vulnerableMask = {\"Player\"};"},
          {"innerRadius", "float innerRadius = 2.0;"},
          {"height", "float height = 0.0;"},
          {"damage", "float damage = 25.0;"},
          {"proceduralKnockBackDurationFactor", "float proceduralKnockBackDurationFactor = 0.0;"},
          {"proceduralKnockBackSpeedScale", "float proceduralKnockBackSpeedScale = 3.0;"},
          {"scaleNodeName", "string scaleNodeName = \"\";"},
          {"immuneMask", "string[] immuneMask = {\"Ghost\"};"},
          {"damageMask", "string[] damageMask = {\"Fire\"};"},
          {"usesAnimationContactTags", "bool usesAnimationContactTags = false;"}};
}

// The items with some lines replaced by key (an empty line drops the key).
inline std::string itemsWith(const tItems& items, const tItems& changes) {
  std::string text;
  for (const auto& item : items) {
    std::string line = item.second;
    for (const auto& change : changes)
      if (change.first == item.first) line = change.second;
    if (!line.empty()) text += line + "\n";
  }
  return text;
}

class EffectFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
    objtest::registerTestKinds();
    registerFactory_aEffectArchetype();
    registerFactory_aDamageEffectArchetype();
    TargetArchetype::getFactory().reg(kToken("TargetArchetype"), &TargetArchetype::instantiate);
    owner.add("Thing", objtest::baseDDF());
    owner.add("Target", "inherits Thing;\noverride string typeName = \"Target\";\n"
                        "override string[] objectMask = {\"Player\"};\n");
    records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
    level.manager = &manager;
    level.world = &world;
    level.cameras = &cameras;
    sound.give(world);
    kString error;
    manager.initialise1(records, level, error);
    // Past the first update, moves made between updates reach the next finalisation.
    manager.update(0.0f, ktArray<kVectorF3>(), nullptr);
  }
  void TearDown() override {
    manager.clear();
    world.flushSceneDatabase();
    level.world = nullptr;
    aAudioSystem::destroy();
  }

  // An effect kind (typeName "aEffect" or "aDamageEffect") whose prop element is the fixture's.
  void kind(const char* name, const char* typeName, const tItems& changes = {}, bool damage = false,
            kElement* element = nullptr) {
    std::string text = std::string("inherits Thing;\noverride string typeName = \"") + typeName + "\";\n" +
                       itemsWith(effectItems(), changes);
    if (damage) text += itemsWith(damageItems(), changes);
    owner.add(name, text.c_str());
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(name), errors);
    ASSERT_NE(record, nullptr) << errors.str();
    auto& items = const_cast<kDDFRecord::tItemsMap&>(record->getDDFRecord()->getItems());
    auto* item = items.find(kToken("propElement"));
    if (item != items.end()) item->data().Variant = kDDFVariant(element != nullptr ? element : &props);
  }
  kGameObject* make(const char* archetype, const char* name, const kTransform& at, std::string* error = nullptr) {
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(archetype), errors);
    if (record == nullptr) {
      if (error != nullptr) *error = errors.str();
      return nullptr;
    }
    kGameObjectRecord* placed =
        new (kMemorySystem::getDefaultHeap()) kGameObjectRecord(*record, at, kToken(name), ++m_ids);
    records->backwardsCompatibilityAdd(placed);
    const keResult result = manager.initialise2(placed, records, errors);
    if (error != nullptr) *error = errors.str();
    if (result != eResultSucceeded) return nullptr;
    manager.initialise3(errors);
    return manager.getGameObject(kToken(name));
  }
  // The reason an effect kind fails to make an object ("" when it makes one).
  std::string failure(const char* archetype) {
    std::string error;
    const std::string name = "failing" + std::to_string(m_ids + 1);
    kGameObject* made = make(archetype, name.c_str(), objtest::at(0.0f), &error);
    return made == nullptr ? objerrors::reason(error) : std::string();
  }

  aEffect* effect(const char* archetype, const kVectorF3& at = kVectorF3(0.0f, 0.0f, 0.0f)) {
    std::string error;
    const std::string name = "effect" + std::to_string(m_ids + 1);
    kGameObject* made = make(archetype, name.c_str(), kTransform(at, kQuatF4()), &error);
    EXPECT_NE(made, nullptr) << error;
    return static_cast<aEffect*>(made);
  }
  Target* target(const char* name, const kVectorF3& at) {
    kGameObject* made = make("Target", name, kTransform(at, kQuatF4()));
    EXPECT_NE(made, nullptr);
    return static_cast<Target*>(made);
  }
  proptest::FakeProp& lastProp() { return props.instances.back(); }
  // The manager's destroy list is emptied at its next update.
  bool destroyed(const kGameObject& object) const { return object.isDestroyed(); }

  soundtest::SoundSupply sound;
  ddftest::tMemoryDDFOwner owner;
  objtest::TestLevel level;
  kGameObjectManager manager;
  kGameCameraManager cameras;
  kRecordManager* records = nullptr;
  EffectWorld world;
  proptest::FakePropElement props;
  int m_ids = 0;
};

}  // namespace efftest
