#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SoundSystem/aVoiceOverSystem.h"
#include "game/AttackSystem/aAttackSystem.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/BodySystem/aBodySystem.h"
#include "game/BrindleObjectsSystems/aBrindleObjectsSystems.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/DamageSystem/aDamageMask.h"
#include "game/SenseSystem/aSenseSystem.h"
#include "game/TranslationSystem/aTranslationSystem.h"

namespace {

class BrindleSystems : public ::testing::Test {
 protected:
  void SetUp() override { aBrindleObjectsSystems::setLifecycleHook(&record, &m_steps); }
  void TearDown() override {
    aBrindleObjectsSystems::setLifecycleHook(nullptr, nullptr);
    m_systems.destroySystems();
  }
  static void record(const char* step, void* context) {
    static_cast<std::vector<std::string>*>(context)->push_back(step);
  }

  aBrindleObjectsSystems m_systems;
  std::vector<std::string> m_steps;
};

TEST_F(BrindleSystems, ServicesAreCreatedAndDestroyedInTheirOrders) {
  m_systems.createSystems();
  const std::vector<std::string> created = {
      "create aBodySystem",  "create aAttackSystem",     "create aAudioSystem",       "create aSenseSystem",
      "create aVoiceOverSystem", "create aControllerSystem", "create aTranslationSystem"};
  EXPECT_EQ(m_steps, created);
  EXPECT_TRUE(aBodySystem::created() && aAttackSystem::created() && aAudioSystem::created() &&
              aSenseSystem::created() && aVoiceOverSystem::created() && aControllerSystem::created() &&
              aTranslationSystem::created());

  m_steps.clear();
  m_systems.destroySystems();
  const std::vector<std::string> destroyed = {
      "delete aAttackSystem", "delete aBodySystem",  "delete aControllerSystem", "delete aAudioSystem",
      "delete aSenseSystem",  "delete aTranslationSystem", "delete aVoiceOverSystem"};
  EXPECT_EQ(m_steps, destroyed);
  EXPECT_FALSE(aBodySystem::created() || aAttackSystem::created() || aAudioSystem::created() ||
               aSenseSystem::created() || aVoiceOverSystem::created() || aControllerSystem::created() ||
               aTranslationSystem::created());

  // A second shutdown finds nothing left to release.
  m_steps.clear();
  m_systems.destroySystems();
  EXPECT_TRUE(m_steps.empty());
}

TEST_F(BrindleSystems, CreatingAgainReplacesEachServiceBeforeMakingItsSuccessor) {
  m_systems.createSystems();
  m_steps.clear();
  m_systems.createSystems();
  ASSERT_EQ(m_steps.size(), 14u);
  EXPECT_EQ(m_steps[0], "delete aBodySystem");
  EXPECT_EQ(m_steps[1], "create aBodySystem");
  EXPECT_EQ(m_steps[13], "create aTranslationSystem");
  EXPECT_NE(aAudioSystem::get(), nullptr);
}

TEST_F(BrindleSystems, DamageTypesHaveRoomForAllThirtyTwoBits) {
  m_systems.createSystems();
  EXPECT_GE(aDamageMask::getTypeToMaskMap().getCapacity(), 32);
}

TEST_F(BrindleSystems, TickingWithoutServicesIsHarmless) {
  m_systems.tickSystems(1.0f / 60.0f);
  m_systems.createSystems();
  m_systems.tickSystems(1.0f / 60.0f);
  EXPECT_TRUE(aSenseSystem::created());
}

}  // namespace
