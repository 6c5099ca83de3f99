// Instances and the kind of element each stands for: a world archive whose instance names
// another kind's element is refused with a line naming both, and an instance made in code
// with another kind's element stays inert instead of reading the element as its own kind.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Application/kTessericSystems.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/LightSystem/kLightComponent.h"
#include "engine/core/LightSystem/kLightElement.h"
#include "engine/core/LightSystem/kLightRegistry.h"
#include "engine/core/LightSystem/kLightSystem.h"
#include "engine/core/SoundSystem/kSoundComponent.h"
#include "engine/core/SoundSystem/kSoundElement.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/core/WorldSystem/kWorldSystem.h"
#include "tests/support/ScribeInMemory.h"

namespace elementkind {

std::string worldSeed(const char* name) {
  std::ifstream in(std::string(QV_PROJECT_SOURCE_DIR "/tests/fuzz/corpus/world/") + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class InstanceElementKinds : public ::testing::Test {
 protected:
  void SetUp() override { registerTessericClasses(); }
};

// Loads the archive through a world system; a world that loads has every instance activated
// and the scene database flushed. Returns the first message of the archive.
std::string loadAndActivate(const std::string& text, s32* instanceCount = nullptr) {
  kWorldSystem worlds;
  kWorld* world = nullptr;
  const std::string error =
      scribetest::loadArchive(kScribe::eScribeTextRead, text, [&](kScribe& s) { world = worlds.loadWorld(s); });
  if (world != nullptr && error.empty()) {
    ktArray<kInstance*> instances;
    world->getInstances(instances);
    if (instanceCount != nullptr) *instanceCount = instances.getCount();
    for (kInstance* instance : instances) instance->submitActivationTransaction();
    world->flushSceneDatabase();
    for (kInstance* instance : instances) EXPECT_TRUE(instance->isActive()) << instance->typeinfo().name;
  }
  worlds.releaseAllWorlds();
  return error;
}

TEST_F(InstanceElementKinds, AWorldWhoseInstanceNamesAnotherKindsElementIsRefusedNamingBoth) {
  struct tCase {
    const char* file;
    const char* line;
  };
  const tCase cases[] = {
      {"world-collision-instance-light-element.txt",
       "World: instance 1, a kCollisionInstance, names element 1, a kLightElement, not a kCollisionElement."},
      {"world-sound-instance-sphere-element.txt",
       "World: instance 1, a kSoundInstance, names element 1, a kCollisionSphere, not a kSoundElement."},
      {"world-light-instance-sphere-element.txt",
       "World: instance 1, a kLightInstance, names element 1, a kCollisionSphere, not a kLightElement."},
  };
  for (const tCase& c : cases) {
    const std::string text = worldSeed(c.file);
    ASSERT_FALSE(text.empty()) << c.file;
    EXPECT_EQ(loadAndActivate(text), c.line) << c.file;
  }
}

TEST_F(InstanceElementKinds, InstancesOfTheirOwnKindsOfElementLoadAndActivate) {
  s32 count = 0;
  EXPECT_EQ(loadAndActivate(worldSeed("world-matching-elements.txt"), &count), "");
  EXPECT_EQ(count, 3);
}

TEST_F(InstanceElementKinds, EachKindOfInstanceNamesTheKindOfElementItNeeds) {
  struct tCase {
    const char* instance;
    const char* element;
  };
  const tCase cases[] = {
      {"kCollisionInstance", "kCollisionElement"}, {"kSoundInstance", "kSoundElement"},
      {"kLightInstance", "kLightElement"},         {"kVisualInstance", "kVisualElement"},
      {"kWaterInstance", "kWaterElement"},         {"kPropInstance", "kAnimatedElement"},
      {"kActorInstance", "kAnimatedElement"},
  };
  for (const tCase& c : cases) {
    kInstance* instance =
        static_cast<kInstance*>(kInstance::getFactory().create(kToken(c.instance), kMemorySystem::getDefaultHeap()));
    ASSERT_NE(instance, nullptr) << c.instance;
    EXPECT_STREQ(instance->getElementType().name, c.element) << c.instance;
    // Without an element nothing is refused: the world counts such an instance apart.
    EXPECT_TRUE(instance->fitsElement()) << c.instance;
    instance->del();
  }
}

// Instances made in code take any element: one of another kind must not be used as its own.
TEST_F(InstanceElementKinds, AnInstanceMadeWithAnotherKindsElementStaysInert) {
  kWorldSystem worlds;
  kCollisionSystem collision;
  kLightSystem light;
  kSoundSystem sound;
  ktSingleton<kCollisionSystem>::set(&collision);
  ktSingleton<kLightSystem>::set(&light);
  ktSingleton<kSoundSystem>::set(&sound);
  worlds.registerWorldableSystem(collision);
  worlds.registerWorldableSystem(light);
  worlds.registerWorldableSystem(sound);
  kWorld* world = worlds.createWorld(kViewerSetup(), 1024.0f, kTokenPath());
  ASSERT_NE(world, nullptr);
  const ktPrimitiveMask<u32> masks(1u);
  kCollisionSphere* sphere = world->getWorldComponent<kCollisionSystem>()->loadCollisionSphere(0.7f, masks, masks);
  kLightComponent* lights = world->getWorldComponent<kLightSystem>();
  kLightDesc desc;
  desc.setType(eLightPoint);
  desc.setRadius(5.0f);
  kLightElement* lamp = lights->loadElement(desc, true, 0);
  ktArray<kToken> cues;
  cues.add(kToken("HUM"));
  kSoundElement* hum = world->getWorldComponent<kSoundSystem>()->loadSoundElement(4.0f, cues, ktArray<kStreamDesc>());
  ASSERT_NE(sphere, nullptr);
  ASSERT_NE(lamp, nullptr);
  ASSERT_NE(hum, nullptr);

  const kTransform at(kVectorF3(0.0f, 0.0f, 0.0f), kQuatF4(), 1.0f);
  auto* wrongShape = ::new (kCollisionInstance::alloc(kMemorySystem::getDefaultHeap(), "kCollisionInstance"))
      kCollisionInstance(*lamp, at, 1.0f, ktPrimitiveMask<u32>(0x220u), masks, masks);
  auto* wrongSound = ::new (kSoundInstance::alloc(kMemorySystem::getDefaultHeap(), "kSoundInstance"))
      kSoundInstance(*sphere, at, 4.0f, ktPrimitiveMask<u32>(kSoundElement::INSTANCE_PROPERTIES));
  auto* wrongLight = ::new (kLightInstance::alloc(kMemorySystem::getDefaultHeap(), "kLightInstance"))
      kLightInstance(*sphere, at, 1.0f, ktPrimitiveMask<u32>(0u));
  // The right kinds beside them, so that the wrong ones are seen to differ.
  auto* shape = static_cast<kCollisionInstance*>(sphere->createInstance(at));
  auto* lit = static_cast<kLightInstance*>(lamp->createInstance(at));
  auto* sounding = static_cast<kSoundInstance*>(hum->createInstance(at));
  world->flushSceneDatabase();
  for (kInstance* instance : std::initializer_list<kInstance*>{wrongShape, wrongSound, wrongLight, shape, lit, sounding})
    instance->submitActivationTransaction();
  world->flushSceneDatabase();

  EXPECT_FALSE(wrongShape->fitsElement());
  EXPECT_TRUE(wrongShape->isActive());
  EXPECT_EQ(wrongShape->getGeom(), nullptr);
  EXPECT_NE(shape->getGeom(), nullptr);

  EXPECT_FALSE(wrongSound->fitsElement());
  EXPECT_TRUE(wrongSound->isActive());

  EXPECT_FALSE(wrongLight->fitsElement());
  EXPECT_EQ(wrongLight->getLightElement(), nullptr);
  EXPECT_FALSE(wrongLight->castsShadows());
  EXPECT_EQ(wrongLight->getLightDesc().radius, kLightDesc().radius);
  EXPECT_EQ(lights->getRegistry()->getInstanceCollection(*wrongLight), nullptr);
  EXPECT_NE(lights->getRegistry()->getInstanceCollection(*lit), nullptr);
  EXPECT_TRUE(lit->castsShadows());
  EXPECT_EQ(lit->getLightDesc().radius, 5.0f);

  worlds.releaseAllWorlds();
  worlds.deregisterWorldableSystem(sound);
  worlds.deregisterWorldableSystem(light);
  worlds.deregisterWorldableSystem(collision);
  ktSingleton<kSoundSystem>::set(nullptr);
  ktSingleton<kLightSystem>::set(nullptr);
  ktSingleton<kCollisionSystem>::set(nullptr);
}

}  // namespace elementkind
