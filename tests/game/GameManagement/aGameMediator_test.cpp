#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/core/VideoSystem/kVideoSystem.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameManagement/aGameMediator.h"
#include "game/GameManagement/aSaveGameData.h"
#include "game/PlayStates/aLevelState.h"
#include "game/PresentationStates/aGameManagerState.h"
#include "tests/engine/core/AssetSystem/AssetFixture.h"

// Named, so that its helpers keep apart from its neighbours' in a unity build.
namespace a_game_mediator_test {

std::vector<std::string> namesOf(const ktArray<kToken>& names) {
  std::vector<std::string> out;
  for (const kToken& name : names) out.push_back(name.str());
  return out;
}

std::vector<std::string> typesOf(const aGameMediator::tStateList& states) {
  std::vector<std::string> out;
  for (const kXmlElement* state : states) out.push_back(state->Attribute("name"));
  return out;
}

const char* const kLevels = R"(<Levels first="L1" last="L3">
  <Hud file="UI/HUD.XML"/>
  <InGameMenu file="UI/MENU.XML"/>
  <Tier>
    <Chapter number="1" name="One">
      <Players><Player name="Pell"/><Player name="Sorrel"/></Players>
      <Level ref="L1" name="First" sequence="1" presence="3">
        <World file="W/L1.LVL"/><Sky file="W/SKY.LVL"/>
        <IntroStates><GameState type="aFMVState" name="I1"/><GameState type="aFMVState" name="I2"/></IntroStates>
        <OutroStates><GameState type="aFMVState" name="O1"/><GameState type="aFMVState" name="O2"/></OutroStates>
        <GoalTime value="90.5"/>
      </Level>
      <Level name="NoRef" sequence="9"/>
      <Level ref="A1" sequence="-1"><PlayMode name="ARCADE_COOP"/><GameType name="Flying"/>
        <PlayerOverrides><Player name="Skarrow"/><Other name="X"/></PlayerOverrides></Level>
    </Chapter>
  </Tier>
  <Tier>
    <Chapter number="2"><Level ref="L2" sequence="2" saveOnComplete="false"/><Level ref="L3" sequence="4"/>
      <Level ref="L3b" sequence="4"/><Level ref="AR" sequence="3"><PlayMode name="ARCADE"/></Level></Chapter>
    <Chapter number="3"/>
  </Tier>
</Levels>)";

class MediatorTest : public qvtest::AssetFixture {
 protected:
  void SetUp() override {
    qvtest::AssetFixture::SetUp();
    kSoundSystem::set(new (kMemorySystem::getDefaultHeap()) kSoundSystem());
    kVideoSystem::set(new (kMemorySystem::getDefaultHeap()) kVideoSystem());
  }
  void TearDown() override {
    engine.release();
    kVideoSystem::destroy();
    kSoundSystem::destroy();
    qvtest::AssetFixture::TearDown();
  }
  void startWith(const char* levels) {
    start({{"GAMEDATA/LEVELS.XML", qvtest::text(levels)},
           {"GAMEDATA/HUB.XML", qvtest::text(R"(<Hub><Tier><Chapter number="0"><Level ref="H" sequence="-1"/></Chapter></Tier>
                                               <Levels file="GAMEDATA\LEVELS.XML"/></Hub>)")},
           {"GAMEDATA/BADHUB.XML", qvtest::text(R"(<Hub><Tier/><Levels file="GAMEDATA/NONE.XML"/></Hub>)")},
           {"GAMEDATA/NOTIER.XML", qvtest::text(R"(<Levels first="X"><Chapter/></Levels>)")}});
    ASSERT_TRUE(mediator.initialise(kString("GAMEDATA/LEVELS.XML"), nullptr));
  }
  // The sample disc's own levels file.
  void startWithSampleLevels() {
    std::ifstream file(std::string(QV_PROJECT_SOURCE_DIR) + "/data/sample/disc/GAMEDATA/FRONTEND/Levels.xml");
    std::stringstream text;
    text << file.rdbuf();
    const std::string levels = text.str();
    ASSERT_FALSE(levels.empty());
    startWith(levels.c_str());
  }
  // Plays a level to its end.
  void play(const char* level, bool completed) {
    ASSERT_TRUE(mediator.loadLevel(kToken(level), ktArray<kToken>(), false, engine));
    aiActHandler::tActCompleteData data;
    data.level = kToken(level);
    data.completed = completed;
    data.playTime = 12.0f;
    mediator.setActComplete(data);
  }
  void collect(s32 puffwicks, s32 bananas) {
    aCollectiblePickupManager& collectibles = mediator.getGameData().getCollectiblePickupManager();
    for (s32 i = 0; i < puffwicks; ++i)
      collectibles.addCollectablePickupToCollectedList(kToken(("p" + std::to_string(i)).c_str()), kToken("Puffwick"));
    for (s32 i = 0; i < bananas; ++i)
      collectibles.addCollectablePickupToCollectedList(kToken(("b" + std::to_string(i)).c_str()), kToken("RedoVizudu"));
  }

  // A mediator on the same levels file loads the record the sink holds.
  static void loadRecord(aGameMediator& into, kSink& sink) {
    char* bytes = nullptr;
    s32 length = 0;
    sink.getBuffer(&bytes, length);
    ASSERT_TRUE(into.initialise(kString("GAMEDATA/LEVELS.XML"), nullptr));
    ASSERT_TRUE(into.loadData(reinterpret_cast<const unsigned char*>(bytes), aSaveGameData::SAVE_FILE_SIZE));
  }

  aGameMediator mediator;
  aGameEngine engine;
};

TEST_F(MediatorTest, ReadsTheLevelsFileIntoLevelOptions) {
  startWith(kLevels);
  EXPECT_EQ(mediator.getFirstLevel(), kToken("L1"));
  EXPECT_EQ(mediator.getLastLevel(), kToken("L3"));
  ASSERT_EQ(mediator.getLevels().getCount(), 6);  // the level without a reference is skipped
  const aGameMediator::tLevelData& first = mediator.getLevels()[0];
  const aLevelOptions& options = *first.options;
  EXPECT_EQ(options.friendlyName, kToken("First"));
  EXPECT_EQ(options.worldPath, kTokenPath(kString("W/L1.LVL")));
  EXPECT_EQ(options.skyPath, kTokenPath(kString("W/SKY.LVL")));
  EXPECT_EQ(options.hudPath, kTokenPath(kString("UI/HUD.XML")));
  EXPECT_EQ(options.inGameMenuPath, kTokenPath(kString("UI/MENU.XML")));
  EXPECT_EQ(options.gameType, kToken("Platforming"));
  EXPECT_EQ(options.playMode, 0);
  EXPECT_EQ(first.sequence, 1);
  EXPECT_EQ(first.presence, 3);
  EXPECT_TRUE(first.saveOnComplete);
  EXPECT_FLOAT_EQ(first.goalTime, 90.5f);
  // Kept last first: the level state pushes them in this order, so the first listed runs first.
  EXPECT_EQ(typesOf(*first.introStates), (std::vector<std::string>{"I2", "I1"}));
  EXPECT_EQ(typesOf(*first.outroStates), (std::vector<std::string>{"O2", "O1"}));
  ktArray<kToken> players;
  options.players.getPlayerNames(players);
  EXPECT_EQ(namesOf(players), (std::vector<std::string>{"Pell", "Sorrel"}));
  EXPECT_EQ(options.players.getLogicalPlayerCount(), 2);  // no active controller: all local

  const aLevelOptions& arcade = *mediator.getLevels()[1].options;
  EXPECT_EQ(arcade.playMode, 2);
  EXPECT_EQ(arcade.gameType, kToken("Flying"));
  players.setCount(0);
  arcade.players.getPlayerNames(players);
  EXPECT_EQ(namesOf(players), std::vector<std::string>{"Skarrow"});
  EXPECT_EQ(mediator.getLevels()[5].options->playMode, 1);
  EXPECT_FALSE(mediator.getLevels()[2].saveOnComplete);
  ASSERT_EQ(mediator.getChapters().getCount(), 3);
  EXPECT_EQ(namesOf(mediator.getChapters()[0].levels), (std::vector<std::string>{"L1", "A1"}));
  EXPECT_TRUE(mediator.getChapters()[2].levels.isEmpty());
}

TEST_F(MediatorTest, AHubAddsItsLevelsBeforeThoseOfItsLevelsFile) {
  startWith(kLevels);
  ASSERT_TRUE(mediator.initialise(kString("GAMEDATA/HUB.XML"), nullptr));
  EXPECT_EQ(mediator.getLevels().getCount(), 7);
  EXPECT_EQ(mediator.getLevels()[0].options->reference, kToken("H"));
  EXPECT_TRUE(mediator.getLevels()[0].options->hudPath.isEmpty());
  EXPECT_EQ(mediator.getFirstLevel(), kToken("L1"));
  EXPECT_EQ(mediator.getChapters().getCount(), 4);
}

TEST_F(MediatorTest, FilesWithoutTiersOrSecondFilesFail) {
  startWith(kLevels);
  for (const char* bad : {"GAMEDATA/NOTIER.XML", "GAMEDATA/BADHUB.XML", "GAMEDATA/MISSING.XML"})
    EXPECT_FALSE(mediator.initialise(kString(bad), nullptr)) << bad;
}

TEST_F(MediatorTest, StartingALevelPushesItsLevelStateWithItsOptions) {
  startWith(kLevels);
  ktArray<kToken> cheats;
  cheats.add(kToken("Big"));
  EXPECT_FALSE(mediator.loadLevel(kToken("Nowhere"), cheats, true, engine));
  EXPECT_TRUE(engine.getStates().isEmpty());
  ASSERT_TRUE(mediator.loadLevel(kToken("L1"), cheats, true, engine));
  ASSERT_EQ(engine.getStates().getCount(), 1);
  const aLevelState& state = static_cast<const aLevelState&>(*engine.getStates()[0]);
  EXPECT_STREQ(state.typeinfo().name, "aLevelState");
  const aLevelOptions& options = state.getPlayOptions()->getLevelOptions();
  EXPECT_EQ(options.reference, kToken("L1"));
  EXPECT_EQ(namesOf(options.activeCheats), std::vector<std::string>{"Big"});
  EXPECT_TRUE(options.anyBeneficialCheatActive);
  EXPECT_EQ(state.getExtraData().sequence, 1);
  EXPECT_FLOAT_EQ(state.getExtraData().goalTime, 90.5f);
  EXPECT_EQ(typesOf(state.getIntroStates()), (std::vector<std::string>{"I2", "I1"}));
  EXPECT_EQ(mediator.getCurrentLevel(), kToken("L1"));
  EXPECT_EQ(mediator.getGameData().getCurrentLevel(), kToken("L1"));  // a story level
  EXPECT_EQ(mediator.getGameData().getGamePlayEventRecorder(), &mediator.getGameplayStatistics());
}

TEST_F(MediatorTest, ALevelStateThatAFullStackRefusesStartsNoLevel) {
  startWith(kLevels);
  for (s32 i = 0; i < aGameEngine::MAX_STATES; ++i) {
    aGameManagerState* filler = new (kMemorySystem::getDefaultHeap()) aGameManagerState();
    filler->GameManagerStateInitialise(nullptr);
    ASSERT_TRUE(engine.pushState(filler));
  }
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(mediator.loadLevel(kToken("L1"), ktArray<kToken>(), false, engine));
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(engine.getStates().getCount(), aGameEngine::MAX_STATES);
  EXPECT_TRUE(mediator.getCurrentLevel().isEmpty());
  EXPECT_TRUE(mediator.getGameData().getCurrentLevel().isEmpty());
}

TEST_F(MediatorTest, SequencingFollowsTheStoryLevels) {
  startWith(kLevels);
  kToken next;
  mediator.getNextProgressiveLevel(next);
  EXPECT_EQ(next, kToken("L1"));  // nothing played: the first level
  play("L1", true);
  mediator.getNextSequentialLevel(next);
  EXPECT_EQ(next, kToken("L2"));
  EXPECT_EQ(mediator.getLastLevelPlayed(), kToken("L1"));
  EXPECT_TRUE(mediator.wasLastLevelCompleted());
  EXPECT_TRUE(mediator.saveAfterCurrentLevelComplete());
  play("L3", true);
  mediator.getNextSequentialLevel(next);
  EXPECT_TRUE(next.isEmpty());
  EXPECT_TRUE(mediator.isLastLevel());
  play("L2", true);  // a lower sequence leaves the last level played
  EXPECT_EQ(mediator.getLastLevelPlayed(), kToken("L3"));
  EXPECT_FALSE(mediator.saveAfterCurrentLevelComplete());
  mediator.getNextSequentialLevel(next);
  EXPECT_EQ(next, kToken("AR"));  // sequence 3
  EXPECT_EQ(mediator.getNextNearestSequence(3), 4);
  EXPECT_EQ(mediator.getNextNearestSequence(0), -1);

  play("A1", true);  // sequence -1: no story progress
  EXPECT_FALSE(mediator.isStoryLevel(kToken("A1")));
  EXPECT_EQ(mediator.getGameData().getCurrentLevel(), kToken("L2"));
  mediator.getNextSequentialLevel(next);
  EXPECT_TRUE(next.isEmpty());
  play("L1", false);  // a quit
  EXPECT_FALSE(mediator.wasLastLevelCompleted());
  mediator.resetLastLevelPlayed();
  mediator.getNextProgressiveLevel(next);
  EXPECT_EQ(next, kToken("L1"));
}

TEST_F(MediatorTest, ListsAndCompletionPercentages) {
  startWith(kLevels);
  ktArray<kToken> refs;
  ktArray<s32> numbers;
  mediator.getListOfLevels(refs, numbers);
  mediator.getListOfLevels(refs, numbers);  // adds nothing the second time
  EXPECT_EQ(namesOf(refs), (std::vector<std::string>{"L1", "A1", "L2", "L3", "L3b", "AR"}));
  EXPECT_EQ(numbers.getCount(), 3);
  EXPECT_EQ(mediator.getPercentageComplete(), 0);
  // Story levels: L1, L2, L3, L3b (A1 and AR are arcade).
  struct Case {
    const char* level;
    s32 percent;
    std::vector<std::string> completed;
  };
  const Case cases[] = {
      {"L1", 25, {"L1"}},
      {"L2", 50, {"L1", "L2"}},
      {"L3", 100, {"L1", "L2", "L3", "L3b", "AR"}},  // everything up to sequence 4
  };
  for (const Case& c : cases) {
    play(c.level, true);
    EXPECT_EQ(mediator.getPercentageComplete(), c.percent) << c.level;
    refs.setCount(0);
    numbers.setCount(0);
    mediator.getListOfCompletedLevels(refs, numbers);
    EXPECT_EQ(namesOf(refs), c.completed) << c.level;
  }
}

TEST_F(MediatorTest, PercentagesRoundUpInSinglePrecisionAndNoStoryLevelGivesZero) {
  struct Case {
    s32 levels;
    s32 completed;
    s32 percent;
  };
  for (const Case& c : {Case{10, 3, 31}, Case{100, 7, 7}, Case{6, 4, 67}, Case{3, 0, 0}, Case{0, 0, 0}}) {
    std::string text = "<Levels><Tier><Chapter number=\"1\">";
    for (s32 i = 1; i <= c.levels; ++i)
      text += "<Level ref=\"S" + std::to_string(i) + "\" sequence=\"" + std::to_string(i) + "\"/>";
    text += "<Level ref=\"Arcade\" sequence=\"-1\"><PlayMode name=\"ARCADE\"/></Level></Chapter></Tier></Levels>";
    aGameMediator fresh;
    kXmlDocument document;
    ASSERT_TRUE(document.LoadString(kString(text.c_str()), kXML_ENCODING_UNKNOWN));
    ASSERT_TRUE(fresh.loadLevelsXml(document));
    if (c.completed > 0) {
      ASSERT_TRUE(fresh.loadLevel(kToken(("S" + std::to_string(c.completed)).c_str()), ktArray<kToken>(), false, engine));
      aiActHandler::tActCompleteData data;
      data.completed = true;
      fresh.setActComplete(data);
      engine.release();
    }
    EXPECT_EQ(fresh.getPercentageComplete(), c.percent) << c.completed << " of " << c.levels;
  }
}

// A story-mode level outside the sequence (an act the command line boots) is never completed for
// the file, so it takes no share of the completion either: the story's own levels reach 100.
TEST_F(MediatorTest, AStoryModeLevelOutsideTheSequenceTakesNoShareOfTheCompletion) {
  startWith(R"(<Levels first="S1"><Tier>
    <Chapter number="1"><Level ref="S1" sequence="1"/><Level ref="Act"/><Level ref="Zero" sequence="0"/></Chapter>
    <Chapter number="2"><Level ref="S2" sequence="2"/><Level ref="Arcade"><PlayMode name="ARCADE"/></Level></Chapter>
  </Tier></Levels>)");
  struct Step {
    const char* level;
    s32 percent;
  };
  const Step steps[] = {{"Act", 0}, {"S1", 50}, {"Act", 50}, {"Zero", 50}, {"Arcade", 50}, {"S2", 100}, {"Act", 100}};
  for (const Step& step : steps) {
    play(step.level, true);
    EXPECT_EQ(mediator.getPercentageComplete(), step.percent) << step.level;
  }
}

TEST_F(MediatorTest, CollectiblesUnlockExtrasAndCostumes) {
  struct Case {
    s32 total;
    std::vector<std::string> extras;
    std::vector<std::string> costumes;
  };
  ktArray<aGameMediator::tExtraUnlockData> extras, costumes;
  extras.add({36, "FMVUNLOCK1"});
  extras.add({72, "FMVUNLOCK2"});
  costumes.add({1, "UnlockPellMime"});
  costumes.add({3, "UnlockSorrelBumblebee"});
  for (const Case& c : {Case{0, {}, {}}, Case{1, {}, {"UnlockPellMime"}}, Case{35, {}, {"UnlockPellMime", "UnlockSorrelBumblebee"}},
                        Case{36, {"FMVUNLOCK1"}, {"UnlockPellMime", "UnlockSorrelBumblebee"}}}) {
    ktArray<kToken> unlocked;
    unlocked.add(kToken("stale"));
    aGameMediator::calculateExtrasContentUnlocked(c.total, extras, unlocked);
    EXPECT_EQ(namesOf(unlocked), c.extras) << c.total;
    aGameMediator::calculateExtrasContentUnlocked(c.total, costumes, unlocked);
    EXPECT_EQ(namesOf(unlocked), c.costumes) << c.total;
  }

  startWith(kLevels);
  collect(60, 1);
  play("L1", false);  // even a quit updates the unlocked lists
  EXPECT_EQ(namesOf(*mediator.getCurrentPuffwickUnlockedExtras()), std::vector<std::string>{"FMVUNLOCK1"});
  EXPECT_EQ(namesOf(*mediator.getNewlyUnlockedPuffwickExtras()), std::vector<std::string>{"FMVUNLOCK1"});
  EXPECT_EQ(namesOf(*mediator.getCurrentRedovizuduUnlockedExtras()), std::vector<std::string>{"UnlockPellMime"});
  ASSERT_TRUE(mediator.loadLevel(kToken("L1"), ktArray<kToken>(), false, engine));  // a start empties the new lists
  EXPECT_TRUE(mediator.getNewlyUnlockedPuffwickExtras()->isEmpty());
  collect(15, 0);  // 75 in all
  aiActHandler::tActCompleteData data;
  data.completed = true;
  mediator.setActComplete(data);
  EXPECT_EQ(namesOf(*mediator.getNewlyUnlockedPuffwickExtras()), std::vector<std::string>{"FMVUNLOCK2"});
  EXPECT_EQ(namesOf(*mediator.getCurrentPuffwickUnlockedExtras()), (std::vector<std::string>{"FMVUNLOCK1", "FMVUNLOCK2"}));

  mediator.resetAll();
  EXPECT_TRUE(mediator.getCurrentPuffwickUnlockedExtras()->isEmpty());
  EXPECT_EQ(mediator.getNewlyUnlockedPuffwickExtras()->getCount(), 1);  // left as it was
  EXPECT_TRUE(mediator.getLastLevelPlayed().isEmpty());
}

TEST_F(MediatorTest, TheSaveRecordCarriesTheProgressAndRefusesWhatDoesNotFit) {
  startWith(kLevels);
  collect(40, 2);
  play("L2", true);
  kSink sink;
  ASSERT_TRUE(mediator.saveData(sink, aSaveGameData::SAVE_FILE_SIZE));
  char* bytes = nullptr;
  s32 length = 0;
  sink.getBuffer(&bytes, length);
  ASSERT_EQ(length, static_cast<s32>(aSaveGameData::SAVE_FILE_SIZE));
  const std::vector<unsigned char> record(bytes, bytes + length);

  aGameMediator loaded;
  ASSERT_TRUE(loaded.initialise(kString("GAMEDATA/LEVELS.XML"), nullptr));
  ASSERT_TRUE(loaded.loadData(record.data(), aSaveGameData::SAVE_FILE_SIZE));
  EXPECT_EQ(loaded.getLastLevelPlayed(), kToken("L2"));
  EXPECT_EQ(loaded.getCurrentLevel(), kToken("L2"));
  EXPECT_EQ(namesOf(*loaded.getCurrentPuffwickUnlockedExtras()), std::vector<std::string>{"FMVUNLOCK1"});
  EXPECT_EQ(loaded.getPercentageComplete(), 50);
  kSink again;
  ASSERT_TRUE(loaded.saveData(again, aSaveGameData::SAVE_FILE_SIZE));
  again.getBuffer(&bytes, length);
  EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + length), record);  // byte for byte

  std::vector<unsigned char> wrong = record;
  wrong[3] = 5;
  aGameMediator untouched;
  EXPECT_FALSE(untouched.loadData(wrong.data(), aSaveGameData::SAVE_FILE_SIZE));
  EXPECT_TRUE(untouched.getLastLevelPlayed().isEmpty());
  kSink tooSmall;
  EXPECT_FALSE(mediator.saveData(tooSmall, 16));
  EXPECT_EQ(tooSmall.getSize(), 0);
}

// A level's Unlocks: finishing it (not quitting it) unlocks its extras after those of the
// Puffwick total, without counting a collectible; the save record keeps them with the
// collectibles, and a reset forgets them.
TEST_F(MediatorTest, FinishingALevelUnlocksItsExtrasAndTheFileKeepsThem) {
  startWith(R"(<Levels first="L1"><Tier><Chapter number="1">
      <Level ref="L1" sequence="1"/>
      <Level ref="A"><PlayMode name="ARCADE"/>
        <Unlocks><Extra name="MINIGAMEUNLOCK2"/><Extra name=""/><Extra name="MINIGAMEUNLOCK1"/><Extra name="MINIGAMEUNLOCK2"/></Unlocks></Level>
      <Level ref="B"><PlayMode name="ARCADE"/><Unlocks><Extra name="MINIGAMEUNLOCK1"/></Unlocks></Level>
    </Chapter></Tier></Levels>)");
  const std::vector<std::string> none;
  const std::vector<std::string> both{"MINIGAMEUNLOCK2", "MINIGAMEUNLOCK1"};
  play("A", false);  // a quit unlocks nothing
  EXPECT_EQ(namesOf(*mediator.getCurrentPuffwickUnlockedExtras()), none);
  play("L1", true);  // a level without Unlocks
  EXPECT_EQ(namesOf(*mediator.getCurrentPuffwickUnlockedExtras()), none);
  play("A", true);
  EXPECT_EQ(namesOf(*mediator.getCurrentPuffwickUnlockedExtras()), both);
  EXPECT_EQ(namesOf(*mediator.getNewlyUnlockedPuffwickExtras()), both);
  EXPECT_EQ(mediator.getGameData().getCollectiblePickupManager().getTotalPuffwicksCollected(), 0);
  play("B", true);  // already unlocked: nothing new
  EXPECT_EQ(namesOf(*mediator.getNewlyUnlockedPuffwickExtras()), none);
  collect(36, 0);
  play("L1", true);
  EXPECT_EQ(namesOf(*mediator.getCurrentPuffwickUnlockedExtras()),
            (std::vector<std::string>{"FMVUNLOCK1", "MINIGAMEUNLOCK2", "MINIGAMEUNLOCK1"}));

  kSink sink;
  ASSERT_TRUE(mediator.saveData(sink, aSaveGameData::SAVE_FILE_SIZE));
  aGameMediator loaded;
  loadRecord(loaded, sink);
  if (HasFatalFailure()) return;
  EXPECT_EQ(namesOf(*loaded.getCurrentPuffwickUnlockedExtras()),
            (std::vector<std::string>{"FMVUNLOCK1", "MINIGAMEUNLOCK2", "MINIGAMEUNLOCK1"}));
  loaded.resetAll();
  EXPECT_EQ(namesOf(*loaded.getCurrentPuffwickUnlockedExtras()), none);
}

// A record whose last level is no story level (an arcade level written by an older build, or
// a level the levels file no longer has) loads as a fresh story: Play starts the first level,
// the rest of the record is taken, and the next save writes no level.
TEST_F(MediatorTest, ALoadedLastLevelThatIsNoStoryLevelCountsAsNone) {
  startWith(kLevels);
  struct Case {
    const char* saved;
    const char* lastPlayed;
    const char* next;
  };
  const Case cases[] = {
      {"L2", "L2", "AR"}, {"A1", "", "L1"}, {"AR", "AR", "L3"}, {"GONE", "", "L1"}, {"", "", "L1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    aGameData data;
    data.getCollectiblePickupManager().addCollectablePickupToCollectedList(kToken("p"), kToken("Puffwick"));
    data.setInvertX(true);
    kToken reference(c.saved);
    kSink sink;
    ASSERT_EQ(aSaveGameData::transferRecord(sink, reference, data, aSaveGameData::SAVE_FILE_SIZE),
              aSaveGameData::eRecordComplete);
    aGameMediator loaded;
    loadRecord(loaded, sink);
    if (HasFatalFailure()) return;
    EXPECT_EQ(loaded.getLastLevelPlayed(), kToken(c.lastPlayed));
    EXPECT_EQ(loaded.getCurrentLevel(), kToken(c.lastPlayed));
    kToken next;
    loaded.getNextProgressiveLevel(next);
    EXPECT_EQ(next, kToken(c.next));
    EXPECT_EQ(loaded.getGameData().getCollectiblePickupManager().getTotalPuffwicksCollected(), 1);
    EXPECT_TRUE(loaded.getGameData().getInvertX());

    kSink again;
    ASSERT_TRUE(loaded.saveData(again, aSaveGameData::SAVE_FILE_SIZE));
    aGameMediator reloaded;
    loadRecord(reloaded, again);
    if (HasFatalFailure()) return;
    EXPECT_EQ(reloaded.getLastLevelPlayed(), kToken(c.lastPlayed));
  }
}

// The sample disc's levels: its arcade levels stand outside the story, so playing them to their
// end moves neither what Play starts nor the completion, before or after a save.
TEST_F(MediatorTest, TheSampleDiscsArcadeLevelsLeaveTheStoryAlone) {
  startWithSampleLevels();
  if (HasFatalFailure()) return;
  // Each player is made under its name, and a name already taken makes nobody: a level's
  // players need names of their own (the two-player run once named its creature twice).
  for (const aGameMediator::tLevelData& level : mediator.getLevels()) {
    SCOPED_TRACE(level.options->reference.str());
    ktArray<kToken> names;
    level.options->players.getPlayerNames(names);
    for (s32 i = 0; i < names.getCount(); ++i)
      for (s32 j = i + 1; j < names.getCount(); ++j) EXPECT_NE(names[i], names[j]);
  }
  EXPECT_EQ(mediator.findLevel(kToken("F1C_MP"))->options->players.getPlayerCount(), 2);
  const char* const arcade[] = {"F1C_SP", "F1T_SP", "F1S_SP", "F1C_MP"};
  struct Step {
    const char* storyLevel;  // completed first, or null
    const char* next;        // what Play starts afterwards, arcade runs or not
  };
  const Step steps[] = {{nullptr, "M1"}, {"M1", "SampleFlying"}, {"SampleArena", ""}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.storyLevel != nullptr ? step.storyLevel : "fresh");
    if (step.storyLevel != nullptr) play(step.storyLevel, true);
    const kToken last = mediator.getLastLevelPlayed();
    const s32 percent = mediator.getPercentageComplete();
    if (step.storyLevel == nullptr) {
      EXPECT_EQ(percent, 0);
    }
    for (const char* level : arcade) {
      SCOPED_TRACE(level);
      EXPECT_FALSE(mediator.isStoryLevel(kToken(level)));
      play(level, true);
      EXPECT_EQ(mediator.getLastLevelPlayed(), last);
      kToken next;
      mediator.getNextProgressiveLevel(next);
      EXPECT_EQ(next, kToken(step.next));
      EXPECT_EQ(mediator.getPercentageComplete(), percent);
    }
    kSink sink;
    ASSERT_TRUE(mediator.saveData(sink, aSaveGameData::SAVE_FILE_SIZE));
    aGameMediator loaded;
    loadRecord(loaded, sink);
    if (HasFatalFailure()) return;
    kToken next;
    loaded.getNextProgressiveLevel(next);
    EXPECT_EQ(next, kToken(step.next));
    EXPECT_EQ(loaded.getPercentageComplete(), percent);
  }
}

// The sample disc's story as Play goes through it on a fresh file: each level it reaches offers
// the save after it (finished or quit), and finishing it moves the completion and what Play
// starts next, which a save and a load keep. The command line's act and the placed player's
// level stand outside it: finishing them moves neither and offers no save.
TEST_F(MediatorTest, TheSampleDiscsStoryOffersTheSaveAfterEachOfItsLevels) {
  startWithSampleLevels();
  if (HasFatalFailure()) return;
  struct Step {
    const char* level;
    s32 percent;
    const char* next;
  };
  const Step story[] = {{"M1", 34, "SampleFlying"}, {"SampleFlying", 67, "SampleArena"}, {"SampleArena", 100, ""}};
  kToken next;
  mediator.getNextProgressiveLevel(next);
  for (const Step& step : story) {
    SCOPED_TRACE(step.level);
    ASSERT_EQ(next, kToken(step.level));
    ASSERT_TRUE(mediator.loadLevel(next, ktArray<kToken>(), false, engine));
    EXPECT_TRUE(mediator.saveAfterCurrentLevelComplete());
    aiActHandler::tActCompleteData data;
    data.completed = true;
    mediator.setActComplete(data);
    EXPECT_EQ(mediator.getPercentageComplete(), step.percent);
    mediator.getNextSequentialLevel(next);  // where the game manager goes on
    EXPECT_EQ(next, kToken(step.next));
    for (const char* outside : {"Sample", "SamplePell"}) {
      SCOPED_TRACE(outside);
      EXPECT_FALSE(mediator.isStoryLevel(kToken(outside)));
      play(outside, true);
      EXPECT_FALSE(mediator.saveAfterCurrentLevelComplete());
      EXPECT_EQ(mediator.getPercentageComplete(), step.percent);
    }
    kSink sink;
    ASSERT_TRUE(mediator.saveData(sink, aSaveGameData::SAVE_FILE_SIZE));
    aGameMediator loaded;
    loadRecord(loaded, sink);
    if (HasFatalFailure()) return;
    EXPECT_EQ(loaded.getPercentageComplete(), step.percent);
    loaded.getNextProgressiveLevel(next);
    EXPECT_EQ(next, kToken(step.next));
  }
  EXPECT_EQ(mediator.getLastLevelPlayed(), mediator.getLastLevel());
}

}  // namespace a_game_mediator_test
