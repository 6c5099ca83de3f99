#include <gtest/gtest.h>

#include <string>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "tests/game/GameEngine/TestXmlStates.h"

namespace {

using gamestate_test::xmlStateLog;

struct EntryCase {
  const char* name;
  const char* entry;
  bool made;
  const char* stateName;
  bool translucent;
  bool refused;  // the type is known but its state refused the entry
};

const EntryCase kEntryCases[] = {
    {"KnownTypeWithNameAndFlag", R"(<GameState type="TestXmlState" name="Title" translucent="true"/>)", true, "Title",
     true, false},
    {"NoTranslucentMeansOpaque", R"(<GameState type="TestXmlState" name="Title"/>)", true, "Title", false, false},
    {"NoNameGivesAnEmptyName", R"(<GameState type="TestXmlState"/>)", true, "", false, false},
    {"NoType", R"(<GameState name="Title"/>)", false, "", false, false},
    {"TheBaseTypeMakesNothing", R"(<GameState type="aXmlGameState" name="Title"/>)", false, "", false, false},
    {"AnUnregisteredType", R"(<GameState type="aNoSuchState" name="Title"/>)", false, "", false, false},
    {"AStateThatRefusesTheEntry", R"(<GameState type="TestFailingXmlState" name="Title"/>)", false, "", false,
     true},
};

class CreateXmlGameStateTest : public ::testing::TestWithParam<EntryCase> {
 protected:
  void SetUp() override {
    gamestate_test::registerTestXmlStates();
    xmlStateLog().clear();
  }
};

TEST_P(CreateXmlGameStateTest, MakesTheStateOfTheEntry) {
  kXmlDocument document;
  document.LoadString(kString(GetParam().entry), kXML_ENCODING_UNKNOWN);
  ASSERT_NE(document.FirstChildElement(), nullptr);
  bool refused = !GetParam().refused;  // each case must set it either way
  aGameState* state =
      aXmlGameState::createXmlGameState(document.FirstChildElement(), kMemorySystem::getDefaultHeap(), &refused);
  ASSERT_EQ(state != nullptr, GetParam().made);
  EXPECT_EQ(refused, GetParam().refused);
  if (state == nullptr) {
    // A state that refused its entry is gone again.
    if (std::string(GetParam().name) == "AStateThatRefusesTheEntry") {
      EXPECT_EQ(xmlStateLog(), (std::vector<std::string>{"delete failing"}));
    }
    return;
  }
  EXPECT_STREQ(state->getName().str(), GetParam().stateName);
  EXPECT_EQ(state->isTranslucent(), GetParam().translucent);
  delete state;
}

INSTANTIATE_TEST_SUITE_P(Entries, CreateXmlGameStateTest, ::testing::ValuesIn(kEntryCases),
                         [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

TEST(CreateXmlGameStateNullTest, ANullEntryMakesNothing) {
  EXPECT_EQ(aXmlGameState::createXmlGameState(nullptr, kMemorySystem::getDefaultHeap()), nullptr);
  bool refused = true;
  EXPECT_EQ(aXmlGameState::createXmlGameState(nullptr, kMemorySystem::getDefaultHeap(), &refused), nullptr);
  EXPECT_FALSE(refused);
}

}  // namespace
