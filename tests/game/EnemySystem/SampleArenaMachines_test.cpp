#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/game/EnemySystem/EnemyTestSupport.h"

namespace {

// The sample arena's state machines, which a broken file would leave without their enemies.
class SampleArenaMachines : public enemytest::EnemyFixture {};

TEST_F(SampleArenaMachines, EveryKindsMachineLoads) {
  for (const char* name : {"ARENAFROGS", "ARENAPLANT", "ARENAQUACK", "ARENASHOOTER", "ARENASANDWORM", "ARENASHINOBIS",
                           "ARENAPLODEY", "ARENAWITCHDOCTOR", "ARENABOSS"}) {
    std::ifstream in(std::string(QV_PROJECT_SOURCE_DIR) +
                     "/data/sample/textpaks/GAMEDATA/SEL/SEL_PAK/GAMEDATA/GAMEOBJECT/Sample/Arena/" + name + ".SEL");
    std::stringstream text;
    text << in.rdbuf();
    const statetest::Loaded loaded = statetest::loadDefinition(text.str());
    EXPECT_NE(loaded.definition, nullptr) << name << ": " << loaded.report;
  }
}

}  // namespace
