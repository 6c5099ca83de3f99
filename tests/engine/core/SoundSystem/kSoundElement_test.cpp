#include <gtest/gtest.h>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SoundSystem/kSoundElement.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "tests/support/SoundDoubles.h"

namespace {

// A sound system whose banks know "HUM" and whose manager makes test sounds, and a world
// with its sound component.
class SoundWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    system = new kSoundSystem();
    system->initialise();
    ktSingleton<kSoundSystem>::set(system);
    banks = new soundtest::RecordingBankManager();
    kBankManager::destroy();
    kBankManager::set(banks);
    kSoundManager::destroy();
    kSoundManager::set(new soundtest::TestSoundManager());
    banks->cues = {{"HUM", &hum}};
    world = new (kMemorySystem::getDefaultHeap()) kWorld;
    world->registerWorldableSystem(*system);
    component = static_cast<kSoundComponent*>(world->getComponentOf(*system));
  }
  void TearDown() override {
    delete world;
    ktSingleton<kSoundSystem>::set(nullptr);
    delete system;
  }

  kSoundInstance* place(kSoundElement& element) {
    kSoundInstance* instance = static_cast<kSoundInstance*>(element.createInstance(kTransform()));
    world->flushSceneDatabase();
    return instance;
  }
  void activate(kSoundInstance& instance) {
    instance.submitActivationTransaction();
    for (int f = 0; f < 20 && !instance.isActive(); ++f) world->flushSceneDatabase();
  }

  kSoundSystem* system = nullptr;
  soundtest::RecordingBankManager* banks = nullptr;
  soundtest::TestCue hum{1};
  kWorld* world = nullptr;
  kSoundComponent* component = nullptr;
};

TEST_F(SoundWorld, ElementsKeepTheirRadiusAndListsAndGiveInactiveInstances) {
  ASSERT_NE(component, nullptr);
  ktArray<kToken> cues;
  cues.add(kToken("HUM"));
  kSoundElement* element = component->loadSoundElement(2.5f, cues, ktArray<kStreamDesc>());
  ASSERT_NE(element, nullptr);
  EXPECT_FLOAT_EQ(element->getRadius(), 2.5f);
  ASSERT_EQ(element->getStartupCues().getCount(), 1);
  EXPECT_TRUE(element->getStartupCues()[0] == kToken("HUM"));
  EXPECT_TRUE(element->isElementLoaded());

  kSoundInstance* a = place(*element);
  kSoundInstance* b = place(*element);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(a->isActive());
  EXPECT_FLOAT_EQ(a->getRadius(), 2.5f);
  EXPECT_EQ(static_cast<u32>(a->getPropertyMask()), kSoundElement::INSTANCE_PROPERTIES);
  EXPECT_NE(a->getOwner(), b->getOwner());
}

TEST_F(SoundWorld, InstancesPlayOnlyWhileActiveAndOnlyTouchTheirOwnSounds) {
  kSoundElement* element = component->loadSoundElement(1.0f, ktArray<kToken>(), ktArray<kStreamDesc>());
  kSoundInstance* a = place(*element);
  kSoundInstance* b = place(*element);
  // Inactive: cue and stream requests answer -1; unknown handles read as stopped.
  EXPECT_EQ(a->playSound(kToken("HUM")), -1);
  kStreamDesc desc;
  desc.path = kTokenPath(kString("VO/line"));
  EXPECT_EQ(a->primeStream(desc), -1);
  EXPECT_EQ(a->getSoundState(-1), eSoundStopped);
  EXPECT_EQ(a->getStreamState(12345), eStreamStopped);

  activate(*a);
  activate(*b);
  ASSERT_TRUE(a->isActive());
  EXPECT_EQ(a->playSound(kToken("NOPE")), -1);
  const kSoundHandle mine = a->playSound(kToken("HUM"));
  const kSoundHandle theirs = b->playSound(kToken("HUM"));
  ASSERT_NE(mine, -1);
  ASSERT_NE(theirs, -1);
  EXPECT_EQ(a->getSoundState(mine), eSoundPending);

  // Another instance's handle is ignored.
  a->setSoundVolume(theirs, -20.0f);
  a->stopSound(theirs);
  EXPECT_EQ(b->getSoundState(theirs), eSoundPending);
  a->setSoundVolume(mine, -20.0f);
  EXPECT_FLOAT_EQ(kSoundManager::get()->findSound(mine)->getVolume(), -20.0f);

  a->stopAllSounds();
  kSoundManager::get()->update(0.0f);
  EXPECT_EQ(a->getSoundState(mine), eSoundStopped);
  EXPECT_NE(b->getSoundState(theirs), eSoundStopped);
}

TEST_F(SoundWorld, ActivationPlaysTheStartupCues) {
  ktArray<kToken> cues;
  cues.add(kToken("HUM"));
  cues.add(kToken("NOPE"));
  kSoundElement* element = component->loadSoundElement(1.0f, cues, ktArray<kStreamDesc>());
  kSoundInstance* instance = place(*element);
  activate(*instance);
  ktArray<kSoundHandle> owned;
  kSoundManager::get()->getActiveSounds(owned, instance->getOwner());
  EXPECT_EQ(owned.getCount(), 1);
}

}  // namespace
