#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameManagement/aCheatManager.h"
#include "tests/engine/core/AssetSystem/AssetFixture.h"

namespace {

using eInput = aCheatSequence::eCheatInput;
constexpr eInput U = aCheatSequence::eUp, D = aCheatSequence::eDown, L = aCheatSequence::eLeft,
                 R = aCheatSequence::eRight;

aCheatSequence sequenceOf(std::initializer_list<eInput> inputs) {
  aCheatSequence sequence;
  for (eInput input : inputs) sequence.addInputToSequence(input);
  return sequence;
}

std::vector<std::string> namesOf(const ktArray<kToken>& names) {
  std::vector<std::string> out;
  for (const kToken& name : names) out.push_back(name.str());
  return out;
}

TEST(aCheatSequence, MatchesWhenTheCheatEndsTheEnteredInputs) {
  const aCheatSequence cheat = sequenceOf({U, U, D});
  struct Case {
    std::initializer_list<eInput> entered;
    bool matches;
  };
  for (const Case& c : {Case{{U, U, D}, true}, Case{{L, U, U, D}, true}, Case{{U, U, D, L}, false},
                        Case{{U, D}, false}, Case{{}, false}}) {
    EXPECT_EQ(sequenceOf(c.entered) == cheat, c.matches) << c.entered.size() << " inputs";
  }
  EXPECT_FALSE(sequenceOf({U}) == aCheatSequence());  // an empty cheat never matches
}

TEST(aCheatSequence, KeepsTheLastSixInputsAndIgnoresExternalActivation) {
  aCheatSequence entered = sequenceOf({L, L, U, D, L, R, U, D});
  entered.addInputToSequence(aCheatSequence::eExternalActivation);
  EXPECT_EQ(entered.getLength(), 6);
  EXPECT_TRUE(entered == sequenceOf({U, D, L, R, U, D}));
  entered.clearSequence();
  EXPECT_TRUE(entered.isSequenceEmpty());
}

class CheatManager : public ::testing::Test {
 protected:
  void cheat(const char* name, const char* sequence, const char* group = "", bool beneficial = false) {
    manager.parseSequence(kToken(name), kString(sequence), *group ? kToken(group) : aCheatManager::INVALID_GROUP,
                          beneficial);
  }
  std::vector<std::string> activated() const {
    ktArray<kToken> names;
    manager.getActivatedCheats(names);
    return namesOf(names);
  }
  std::vector<std::string> possible() const {
    ktArray<kToken> names;
    manager.getAllPossibleCheats(names);
    return namesOf(names);
  }

  aCheatManager manager;
};

TEST_F(CheatManager, SequenceTextsParseOrDropTheCheat) {
  cheat("Commas", "UP, DOWN ,LEFT,RIGHT");
  cheat("Spaces", "UP DOWN");
  cheat("Long", "UP,UP,DOWN,DOWN,LEFT,RIGHT,LEFT,RIGHT");
  cheat("Unknown", "UP,SIDEWAYS,DOWN");
  cheat("Lower", "up,down");
  cheat("Empty", "");
  cheat("Outside", "EXTERNAL_ACTIVATION");
  cheat("StopsAtTheKeyword", "LEFT, EXTERNAL_ACTIVATION, SIDEWAYS");
  EXPECT_EQ(possible(), (std::vector<std::string>{"Commas", "Spaces", "Long", "Outside", "StopsAtTheKeyword"}));

  EXPECT_TRUE(manager.parseCheatSequence(sequenceOf({U, D, L, R})));
  EXPECT_TRUE(manager.parseCheatSequence(sequenceOf({L, U, D})));
  // Of the eight directions only the last six stay.
  EXPECT_TRUE(manager.parseCheatSequence(sequenceOf({D, D, L, R, L, R})));
  EXPECT_EQ(activated(), (std::vector<std::string>{"Commas", "Spaces", "Long"}));
}

TEST_F(CheatManager, ExternallyActivatedCheatsComeOnOnlyByName) {
  cheat("Outside", "EXTERNAL_ACTIVATION");
  EXPECT_FALSE(manager.parseCheatSequence(sequenceOf({U, D, L, R})));
  manager.turnOnSpecificCheat(kToken("Outside"));
  manager.turnOnSpecificCheat(kToken("Outside"));
  manager.turnOnSpecificCheat(kToken("NoSuchCheat"));
  EXPECT_EQ(activated(), (std::vector<std::string>{"Outside"}));
}

TEST_F(CheatManager, TheFirstMatchingCheatInFileOrderWins) {
  cheat("Short", "DOWN");
  cheat("Longer", "UP,DOWN");
  EXPECT_TRUE(manager.parseCheatSequence(sequenceOf({U, D})));
  EXPECT_EQ(activated(), (std::vector<std::string>{"Short"}));
  EXPECT_FALSE(manager.parseCheatSequence(sequenceOf({L})));
}

TEST_F(CheatManager, GroupsKeepOneCheatAndGrouplessCheatsAreListedOnce) {
  cheat("Big", "UP", "Size");
  cheat("Small", "DOWN", "Size");
  cheat("Fast", "LEFT");
  EXPECT_TRUE(manager.parseCheatSequence(sequenceOf({U})));
  EXPECT_TRUE(manager.parseCheatSequence(sequenceOf({L})));
  EXPECT_TRUE(manager.parseCheatSequence(sequenceOf({L})));
  EXPECT_TRUE(manager.parseCheatSequence(sequenceOf({D})));
  EXPECT_EQ(activated(), (std::vector<std::string>{"Fast", "Small"}));
  // Entering a grouped cheat again moves it to the end of the list.
  EXPECT_TRUE(manager.parseCheatSequence(sequenceOf({D})));
  manager.turnOnSpecificCheat(kToken("Big"));  // by name the group is left alone
  EXPECT_EQ(activated(), (std::vector<std::string>{"Fast", "Small", "Big"}));
  manager.deactivateGroup(aCheatManager::INVALID_GROUP);
  EXPECT_EQ(activated().size(), 3u);
  manager.deactivateGroup(kToken("Size"));
  EXPECT_EQ(activated(), (std::vector<std::string>{"Fast"}));
  manager.clearCheats();
  EXPECT_TRUE(activated().empty());
}

TEST_F(CheatManager, BeneficialListsAppendWithoutEmptying) {
  cheat("Health", "UP", "", true);
  cheat("Mime", "DOWN", "", false);
  cheat("Health", "LEFT", "", true);  // two entries of one name
  manager.turnOnSpecificCheat(kToken("Mime"));
  manager.turnOnSpecificCheat(kToken("Health"));
  ktArray<kToken> names;
  manager.getBeneficialActivatedCheats(names);
  EXPECT_EQ(namesOf(names), (std::vector<std::string>{"Health", "Health"}));
  manager.getBeneficialActivatedCheats(names);
  EXPECT_EQ(names.getCount(), 4);
}

class CheatsFile : public qvtest::AssetFixture {
 protected:
  aCheatManager manager;
};

TEST_F(CheatsFile, ReadsEveryCheatFromTheFirstOnAndKeepsTheActivatedList) {
  start({{"GAMEDATA/CHEATS.XML", qvtest::text("<?xml version=\"1.0\"?>\n"
                                              "<Cheats>\n"
                                              "  <Note/>\n"
                                              "  <Cheat name=\"Big\" sequence=\"UP,UP\" groupID=\"Size\" beneficial=\"true\"/>\n"
                                              "  <Cheat name=\"Mime\" sequence=\"RIGHT,RIGHT\" beneficial=\"no\"/>\n"
                                              "  <Cheat name=\"NoFlag\" sequence=\"LEFT\"/>\n"
                                              "  <Cheat name=\"EmptyFlag\" sequence=\"LEFT\" beneficial=\"\"/>\n"
                                              "  <Other name=\"Odd\" sequence=\"RIGHT\" beneficial=\"TRUE\"/>\n"
                                              "  <Cheat name=\"Small\" sequence=\"UP,DOWN\" groupID=\"Size\" beneficial=\"True\"/>\n"
                                              "</Cheats>\n")},
         {"GAMEDATA/NOCHEATS.XML", qvtest::text("<Root><Cheat name=\"A\" sequence=\"UP\" beneficial=\"TRUE\"/></Root>")},
         {"GAMEDATA/BROKEN.XML", qvtest::text("<Cheats><Cheat name=\"A\"")}});

  manager.turnOnSpecificCheat(kToken("Anything"));  // unknown before any file: ignored
  ASSERT_TRUE(manager.parseCheats(kString("GAMEDATA/CHEATS.XML")));
  ktArray<kToken> names;
  manager.getAllPossibleCheats(names);
  EXPECT_EQ(namesOf(names), (std::vector<std::string>{"Big", "Mime", "Odd", "Small"}));

  aCheatSequence entered;
  entered.addInputToSequence(aCheatSequence::eUp);
  entered.addInputToSequence(aCheatSequence::eUp);
  EXPECT_TRUE(manager.parseCheatSequence(entered));
  manager.turnOnSpecificCheat(kToken("Mime"));
  ktArray<kToken> beneficial;
  manager.getBeneficialActivatedCheats(beneficial);
  EXPECT_EQ(namesOf(beneficial), (std::vector<std::string>{"Big"}));
  entered.addInputToSequence(aCheatSequence::eDown);
  EXPECT_TRUE(manager.parseCheatSequence(entered));  // Small replaces Big in the group
  manager.getActivatedCheats(names);
  EXPECT_EQ(namesOf(names), (std::vector<std::string>{"Mime", "Small"}));

  // A file that fails leaves an empty table and the activated list as it was.
  for (const char* bad : {"GAMEDATA/NOCHEATS.XML", "GAMEDATA/BROKEN.XML", "GAMEDATA/MISSING.XML"}) {
    EXPECT_FALSE(manager.parseCheats(kString(bad))) << bad;
    manager.getAllPossibleCheats(names);
    EXPECT_EQ(names.getCount(), 0) << bad;
  }
  manager.getActivatedCheats(names);
  EXPECT_EQ(namesOf(names), (std::vector<std::string>{"Mime", "Small"}));
}

}  // namespace
