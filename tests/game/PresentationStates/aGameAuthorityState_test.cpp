#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameManagement/aLevelOptions.h"
#include "game/PlayStates/aLevelState.h"
#include "game/PresentationStates/aGameAuthorityState.h"
#include "game/PresentationStates/aGameManagerState.h"
#include "game/PresentationStates/aTitleState.h"
#include "game/PresentationStates/aiGameManagerServices.h"
#include "game/kQuorvelRegistrations.h"
#include "platform/kpad/kpad.h"
#include "platform/vi/vi.h"
#include "platform/wpad/wpad.h"
#include "tests/engine/core/AssetSystem/AssetFixture.h"
#include "tests/game/GameEngine/GameStateScript.h"
#include "tests/game/GameStates/FrontEndInput.h"
#include "tests/game/GameStates/RecordingMedia.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/SoundDoubles.h"

namespace {


using media_test::mediaLog;

const char* const kAuthority = R"(<Authority>
  <PresentationData file="GAMEDATA/PRESENT.XML"/>
  <Levels file="GAMEDATA/LEVELS.XML"/>
  <Achievements file="GAMEDATA/NOT_READ.XML"/>
  <Cheats file="GAMEDATA/CHEATS.XML"/>
</Authority>)";

const char* const kPresentations = R"(<Front>
  <Presentations start="TITLE">
    <Presentation name="TITLE" type="aTitleState" file="UI/TITLE.XML"/>
    <Presentation name="TITLE" type="aPresentationState" file="UI/OTHER.XML"/>
    <Presentation name="BASE" file="UI/BASE.XML"/>
  </Presentations>
  <Music file="MUSIC/MENU.OGG"/>
  <SoundEffects><Sound file="SOUND/MENU"/><Sound file="SOUND/EXTRA"/></SoundEffects>
  <AttractFMV file="FMV/ATTRACT.THP"/>
</Front>)";

const char* const kLevelsFile = R"(<Levels first="L1" last="L2"><Tier><Chapter number="1">
  <Level ref="L1" sequence="1"/><Level ref="L2" sequence="2"/></Chapter></Tier></Levels>)";

const char* const kCheats = R"(<Cheats><Cheat name="Big" sequence="UP,UP" beneficial="true"/></Cheats>)";

class AuthorityTest : public qvtest::AssetFixture {
 protected:
  void SetUp() override {
    qvtest::AssetFixture::SetUp();
    mediaLog().clear();
    registerQuorvelClasses();
    input_.start();
    sound_ = new (kMemorySystem::getDefaultHeap()) media_test::RecordingSoundSystem();
    kSoundSystem::set(sound_);
    banks_ = new soundtest::RecordingBankManager();
    kBankManager::destroy();
    kBankManager::set(banks_);
    kVideoSystem::set(new (kMemorySystem::getDefaultHeap()) kVideoSystem());
  }
  void TearDown() override {
    engine_.release();
    kVideoSystem::destroy();
    kSoundSystem::destroy();
    input_.stop();
    qvtest::AssetFixture::TearDown();
  }
  // The four files, with any of them replaced (an empty text leaves the file out, unless it is
  // to be kept as a file of no bytes).
  void disc(std::map<std::string, std::string> replaced = {}, bool keepEmpty = false) {
    std::map<std::string, std::string> files = {{"GAMEDATA/AUTH.XML", kAuthority},
                                                {"GAMEDATA/PRESENT.XML", kPresentations},
                                                {"GAMEDATA/LEVELS.XML", kLevelsFile},
                                                {"GAMEDATA/CHEATS.XML", kCheats}};
    for (const auto& [path, text] : replaced) files[path] = text;
    std::vector<qvtools::PakMember> members;
    for (const auto& [path, text] : files)
      if (keepEmpty || !text.empty()) members.push_back({path, qvtest::text(text)});
    start(members);
  }
  aGameAuthorityState* make(const char* file = "GAMEDATA/AUTH.XML") {
    const std::string entry = std::string("<GameState type=\"aGameAuthorityState\" name=\"AUTHORITY\" file=\"") + file + "\"/>";
    kXmlDocument document;
    document.LoadString(kString(entry.c_str()), kXML_ENCODING_UNKNOWN);
    return static_cast<aGameAuthorityState*>(
        aXmlGameState::createXmlGameState(document.FirstChildElement(), kMemorySystem::getDefaultHeap()));
  }
  // One frame with the buttons held on one remote.
  void frameInput(u32 held = 0, s32 port = 0) {
    input_.sample(held, port);
    engine_.tick(1.0f / 60.0f);
  }
  std::string stack() const {
    std::string names;
    for (s32 i = 0; i < engine_.getStates().getCount(); ++i)
      names += std::string(i ? " " : "") + engine_.getStates()[i]->getName().str();
    return names;
  }

  frontend_test::RemoteInput input_;
  media_test::RecordingSoundSystem* sound_ = nullptr;
  soundtest::RecordingBankManager* banks_ = nullptr;
  aGameEngine engine_;
};

TEST_F(AuthorityTest, StartsUpFromItsFiles) {
  disc();
  aGameAuthorityState* authority = make();
  ASSERT_NE(authority, nullptr);
  EXPECT_EQ(authority->getStartPresentation(), kToken("TITLE"));
  EXPECT_EQ(authority->getPresentations().find(kToken("TITLE"))->data().type, kToken("aTitleState"));  // first wins
  EXPECT_EQ(authority->getPresentations().find(kToken("BASE"))->data().type, kToken("aPresentationState"));
  EXPECT_EQ(authority->getMenuMusic(), kTokenPath(kString("MUSIC/MENU.OGG")));
  EXPECT_EQ(authority->getAttractVideo(), kTokenPath(kString("FMV/ATTRACT.THP")));
  EXPECT_EQ(authority->getMenuSoundBanks().getCount(), 2);
  EXPECT_EQ(authority->getGameMediator()->getFirstLevel(), kToken("L1"));
  ktArray<kToken> cheats;
  authority->getAllPossibleCheats(cheats);
  EXPECT_EQ(cheats.getCount(), 1);
  authority->del();
}

TEST_F(AuthorityTest, TheSampleDiscsFilesStartTheAuthority) {
  std::vector<qvtools::PakMember> members;
  for (const char* name : {"Authority.xml", "Presentations.xml", "Levels.xml", "Cheats.xml"}) {
    std::ifstream file(std::string(QV_PROJECT_SOURCE_DIR) + "/data/sample/disc/GAMEDATA/FRONTEND/" + name);
    std::stringstream text;
    text << file.rdbuf();
    members.push_back({std::string("GAMEDATA/FRONTEND/") + name, qvtest::text(text.str())});
  }
  start(members);
  aGameAuthorityState* authority = make("GAMEDATA/FRONTEND/Authority.xml");
  ASSERT_NE(authority, nullptr);
  EXPECT_EQ(authority->getGameMediator()->getFirstLevel(), kToken("M1"));
  ASSERT_EQ(authority->getGameMediator()->getLevels().getCount(), 9);
  // The title's level: the sample level's world without its placed player, the sample hero its
  // one player, as the story's first level and as the command line's act; the flying level, its
  // creature on the rail; the placed player's level, the sample level's world as placed; the
  // enemy kinds' arena with the sample hero; the four arcade levels over the flying level's
  // world, time attack's with its rail carried on in laps, the last for two players.
  struct LevelRow {
    const char* reference;
    const char* world;
    const char* player;
    s32 playerCount;
  };
  const LevelRow rows[] = {{"M1", "GAMEDATA/LEVELS/SampleHero.lvl", "SampleHero", 1},
                           {"Sample", "GAMEDATA/LEVELS/SampleHero.lvl", "SampleHero", 1},
                           {"SampleFlying", "GAMEDATA/LEVELS/SampleFlying.lvl", "Skarrow", 1},
                           {"SamplePell", "GAMEDATA/LEVELS/Sample.lvl", "Pell", 1},
                           {"SampleArena", "GAMEDATA/LEVELS/SampleArena.lvl", "SampleHero", 1},
                           {"F1C_SP", "GAMEDATA/LEVELS/SampleFlying.lvl", "Skarrow", 1},
                           {"F1T_SP", "GAMEDATA/LEVELS/SampleFlyingTimeAttack.lvl", "Skarrow", 1},
                           {"F1S_SP", "GAMEDATA/LEVELS/SampleFlying.lvl", "Skarrow", 1},
                           {"F1C_MP", "GAMEDATA/LEVELS/SampleFlying.lvl", "Skarrow", 2}};
  for (s32 i = 0; i < 9; ++i) {
    SCOPED_TRACE(rows[i].reference);
    const aLevelOptions& level = *authority->getGameMediator()->getLevels()[i].options;
    EXPECT_EQ(level.reference, kToken(rows[i].reference));
    EXPECT_EQ(level.worldPath, kTokenPath(kString(rows[i].world)));
    ktArray<kToken> players;
    level.players.getPlayerNames(players);
    ASSERT_EQ(players.getCount(), rows[i].playerCount);
    EXPECT_EQ(players[0], kToken(rows[i].player));
  }
  // The command line's act is the same level outside the story's order.
  EXPECT_TRUE(authority->getGameMediator()->isStoryLevel(kToken("M1")));
  EXPECT_FALSE(authority->getGameMediator()->isStoryLevel(kToken("Sample")));
  const aLevelOptions& flying = *authority->getGameMediator()->getLevels()[2].options;
  EXPECT_EQ(flying.gameType, kToken("Flying"));
  EXPECT_EQ(flying.playMode, aLevelOptions::ePlayModeStory);
  // The hero level's music: idle and one action track, the first ambient track at checkpoint 1
  // leaving with the bank's transition cue, the second at checkpoint 2.
  const aAudioData& audio = authority->getGameMediator()->getLevels()[0].options->audioData;
  EXPECT_EQ(audio.getIdleMusicTrackFile().asString('/'), kString("GAMEDATA/MUSIC/SAMPLE_IDLE"));
  ASSERT_EQ(audio.getActionMusicTracks().getCount(), 1);
  EXPECT_EQ(audio.getActionMusicTracks()[0].asString('/'), kString("GAMEDATA/MUSIC/SAMPLE_ACTION"));
  const char* const ambientFiles[] = {"GAMEDATA/MUSIC/SAMPLE_AMBIENT_A", "GAMEDATA/MUSIC/SAMPLE_AMBIENT_B"};
  const char* const ambientCues[] = {"AmbientTransition", ""};
  for (s32 i = 0; i < 2; ++i) {
    const aAudioData::tAmbientTrack& ambient = audio.getAmbientTrack(i);
    EXPECT_EQ(ambient.file.asString('/'), kString(ambientFiles[i]));
    EXPECT_EQ(ambient.transitionCue, kToken(ambientCues[i]));
    ASSERT_EQ(ambient.checkpoints.getCount(), 1);
    EXPECT_EQ(ambient.checkpoints[0], i + 1);
  }
  EXPECT_TRUE(audio.getAmbientTrack(2).file.isEmpty());
  authority->del();
}

TEST_F(AuthorityTest, AMissingOrMalformedFileDiscardsTheAuthority) {
  const std::map<std::string, std::string> cases[] = {
      {{"GAMEDATA/AUTH.XML", ""}},
      {{"GAMEDATA/AUTH.XML", "<Authority"}},
      {{"GAMEDATA/PRESENT.XML", ""}},
      {{"GAMEDATA/PRESENT.XML", "<Front><Music file=\"M.OGG\"/></Front>"}},
      {{"GAMEDATA/LEVELS.XML", "<Levels/>"}},
      {{"GAMEDATA/CHEATS.XML", "<Cheats><Cheat"}},
      {{"GAMEDATA/AUTH.XML", "<Authority><Levels file=\"GAMEDATA/LEVELS.XML\"/></Authority>"}},
  };
  for (const auto& replaced : cases) {
    disc(replaced);
    EXPECT_EQ(make(), nullptr) << replaced.begin()->first << ": " << replaced.begin()->second;
    stopAssets();
    stopFileSystem();
    stopReader();
  }
}

// A file the authority reads, cut before its first element, loads without a parse error: its
// reader names it in one line all the same, as it names a file cut later or missing.
TEST_F(AuthorityTest, AFileCutBeforeItsFirstElementIsNamed) {
  const struct {
    const char* file;
    const char* text;
    const char* line;
  } cases[] = {
      {"GAMEDATA/LEVELS.XML", "", "ERROR: Unable to load the file GAMEDATA/LEVELS.XML: it is empty"},
      {"GAMEDATA/LEVELS.XML", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n",
       "ERROR: Unable to load the file GAMEDATA/LEVELS.XML: it has no element"},
      {"GAMEDATA/LEVELS.XML", "<?xml ver", "ERROR: Unable to load the file GAMEDATA/LEVELS.XML: it has no element"},
      {"GAMEDATA/LEVELS.XML", "<!-- the levels", "ERROR: Unable to load the file GAMEDATA/LEVELS.XML: it has no element"},
      {"GAMEDATA/PRESENT.XML", "", "ERROR: Unable to load the file GAMEDATA/PRESENT.XML: it is empty"},
      {"GAMEDATA/PRESENT.XML", "<?xml version=\"1.0\"?>",
       "ERROR: Unable to load the file GAMEDATA/PRESENT.XML: it has no element"},
      {"GAMEDATA/PRESENT.XML", "<?x", "ERROR: Unable to load the file GAMEDATA/PRESENT.XML: it has no element"},
      {"GAMEDATA/AUTH.XML", "", "ERROR: Unable to load the file GAMEDATA/AUTH.XML: it is empty"},
      {"GAMEDATA/AUTH.XML", "<?xml version=\"1.0\"?>",
       "ERROR: Unable to load the file GAMEDATA/AUTH.XML: it has no element"},
      // Cut later, and not there at all: named as before.
      {"GAMEDATA/LEVELS.XML", "<Levels first=\"L1\"><Tier>",
       "ERROR: Unable to load the file GAMEDATA/LEVELS.XML: Error reading Element value."},
      {"GAMEDATA/PRESENT.XML", nullptr, "ERROR: Unable to find the file GAMEDATA/PRESENT.XML"},
      // A presentation file whose root holds no presentations.
      {"GAMEDATA/PRESENT.XML", "<Front><Music file=\"M.OGG\"/></Front>",
       "ERROR: The file GAMEDATA/PRESENT.XML has no Presentations element"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + (c.text ? c.text : "(missing)"));
    disc({{c.file, c.text ? c.text : ""}}, c.text != nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(make(), nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(std::string(c.line) + "\n"), std::string::npos) << said;
    // One line, about the one file.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    stopAssets();
    stopFileSystem();
    stopReader();
  }
}

TEST_F(AuthorityTest, TheStartPresentationIsPushedWheneverTheAuthorityIsOnTop) {
  disc();
  engine_.pushState(make());
  frameInput();
  EXPECT_EQ(stack(), "AUTHORITY TITLE");
  EXPECT_EQ(mediaLog(), (std::vector<std::string>{"cue SELECT", "prime MUSIC/MENU.OGG loop music", "start 7"}));
  EXPECT_EQ(banks_->loads("SOUND/MENU.XWB"), 1);
  EXPECT_EQ(banks_->loads("SOUND/EXTRA.XSB"), 1);

  // Pushing a presentation already on the stack returns to it, without a cue.
  mediaLog().clear();
  std::vector<std::string> log;
  engine_.pushState(new (kMemorySystem::getDefaultHeap()) gamestate_test::ScriptedState(log, "OVER", false));
  frameInput();
  EXPECT_EQ(mediaLog(), (std::vector<std::string>{"stop 7", "stopAll"}));  // the title left focus
  EXPECT_EQ(banks_->loads("SOUND/MENU.XWB"), 0);
  auto* authority = static_cast<aGameAuthorityState*>(engine_.getStates()[0]);
  mediaLog().clear();
  EXPECT_TRUE(authority->pushPresentation(kToken("TITLE"), engine_, true));
  frameInput();
  EXPECT_EQ(stack(), "AUTHORITY TITLE");
  EXPECT_EQ(mediaLog(), (std::vector<std::string>{"prime MUSIC/MENU.OGG loop music", "start 8"}));
  EXPECT_FALSE(authority->pushPresentation(kToken("BASE"), engine_, true));  // the base type makes nothing
  EXPECT_FALSE(authority->pushPresentation(kToken("NONE"), engine_, true));

  // Once everything above it has gone, the title comes back.
  engine_.popState(*engine_.getStates()[1]);
  frameInput();
  EXPECT_EQ(stack(), "AUTHORITY TITLE");
}

TEST_F(AuthorityTest, WithoutAStartPresentationTheAuthorityLeaves) {
  disc({{"GAMEDATA/PRESENT.XML", "<Front><Presentations><Presentation name=\"TITLE\" type=\"aTitleState\"/></Presentations></Front>"}});
  engine_.pushState(make());
  frameInput();
  EXPECT_TRUE(engine_.getStates().isEmpty());
}

TEST_F(AuthorityTest, MenuMusicLoadsTheBanksOnceAndStopsEverything) {
  disc();
  aGameAuthorityState* authority = make();
  authority->startMenuMusic();
  authority->startMenuMusic();
  EXPECT_EQ(mediaLog(), (std::vector<std::string>{"prime MUSIC/MENU.OGG loop music", "start 7"}));
  EXPECT_EQ(banks_->loads("SOUND/MENU.XSB"), 1);
  authority->stopMenuMusic();
  authority->stopMenuMusic();
  EXPECT_EQ(mediaLog(), (std::vector<std::string>{"prime MUSIC/MENU.OGG loop music", "start 7", "stop 7", "stopAll",
                                                  "stopAll"}));
  EXPECT_FALSE(authority->areBanksLoaded());
  authority->del();
}

// Every push and focus of the stack, with the active ports at that moment.
std::vector<std::string>& stackEvents() {
  static std::vector<std::string> events;
  return events;
}
void recordStackEvent(const char* what, const aGameState& state, void*) {
  ktArray<s32> ports;
  aControllerSystem::get()->getLocalActiveControllerPorts(ports);
  std::string active;
  for (s32 port : ports) active += std::to_string(port);
  stackEvents().push_back(std::string(what) + " " + state.typeinfo().name + " [" + active + "]");
}

TEST_F(AuthorityTest, AcceptOnTheTitleActivatesThatRemoteAndStartsTheFirstLevel) {
  disc();
  aControllerSystem::get()->activateController(0);
  aGameAuthorityState* authority = make();
  engine_.pushState(authority);
  frameInput();
  ktArray<s32> ports;
  aControllerSystem::get()->getLocalActiveControllerPorts(ports);
  EXPECT_TRUE(ports.isEmpty());  // the title emptied the list
  stackEvents().clear();
  aGameEngine::setReportHook(&recordStackEvent, nullptr);
  frameInput(KPAD_BUTTON_A, 1);
  aGameEngine::setReportHook(nullptr, nullptr);
  // Without the level systems the level cannot be made: it ends at its first focus, the game
  // manager leaves with the save question pushed, which (with no slot chosen) leaves at its
  // first tick, and the title is back.
  EXPECT_EQ(stackEvents(), (std::vector<std::string>{"push aGameManagerState [1]", "push aLevelState [1]",
                                                     "focus aLevelState [1]", "focus aGameManagerState [1]",
                                                     "push aSaveState [1]", "focus aSaveState [1]"}));
  frameInput();
  EXPECT_EQ(stack(), "AUTHORITY TITLE");
  EXPECT_EQ(authority->getGameMediator()->getCurrentLevel(), kToken("L1"));
  EXPECT_FALSE(authority->wasLastLevelCompleted());
}

TEST_F(AuthorityTest, AFailedStartRemovesTheGameManagerAgain) {
  disc();
  aGameAuthorityState* authority = make();
  engine_.pushState(authority);
  frameInput();
  EXPECT_FALSE(authority->startGameWithLevel(kToken("Nowhere"), engine_));
  frameInput();
  EXPECT_EQ(stack(), "AUTHORITY TITLE");
}

// Level-flow answers for the game manager tests.
class ScriptedServices : public aiGameManagerServices {
 public:
  bool shouldProceedToNextLevel() const override { return proceed; }
  bool loadLevel(const kToken&, aGameEngine&) override { return false; }
  bool loadNextSequentialLevel(aGameEngine& engine) override {
    log.push_back("next");
    if (hasNext) engine.pushState(new (kMemorySystem::getDefaultHeap()) gamestate_test::ScriptedState(states, "NEXT", false));
    return hasNext;
  }
  bool isLastLevel() override { return false; }
  void resetLastLevelPlayed() override {}
  bool wasLastLevelCompleted() const override { return proceed; }
  bool shouldSaveAfterLastLevelPlayed() const override { return save; }
  bool pushSavePrompt(aGameEngine& engine) override {
    log.push_back("save prompt over " + std::string(engine.getTop() ? engine.getTop()->getName().str() : "nothing"));
    return true;
  }

  bool proceed = false, hasNext = false, save = false;
  std::vector<std::string> log;
  std::vector<std::string> states;
};

TEST(aGameManagerState, DecidesWhatFollowsALevel) {
  struct Case {
    bool proceed, hasNext, save;
    const char* stack;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {true, true, true, "MENU GAMEMANAGER NEXT", {"next", "save prompt over NEXT"}},
      {true, true, false, "MENU GAMEMANAGER NEXT", {"next"}},
      {true, false, false, "MENU", {"next"}},
      {false, true, true, "MENU", {"save prompt over MENU"}},
      {false, false, false, "MENU", {}},
  };
  for (const Case& c : cases) {
    ScriptedServices services;
    services.proceed = c.proceed;
    services.hasNext = c.hasNext;
    services.save = c.save;
    std::vector<std::string> log;
    aGameEngine engine;
    engine.pushState(new (kMemorySystem::getDefaultHeap()) gamestate_test::ScriptedState(log, "MENU", false));
    auto* manager = new (kMemorySystem::getDefaultHeap()) aGameManagerState();
    manager->GameManagerStateInitialise(&services);
    engine.pushState(manager);
    auto* level = new (kMemorySystem::getDefaultHeap()) gamestate_test::ScriptedState(log, "LEVEL", false);
    engine.pushState(level);
    engine.tick(0.0f);
    services.log.clear();
    engine.popState(*level);  // the level leaves: the game manager regains focus
    engine.tick(0.0f);
    std::string names;
    for (s32 i = 0; i < engine.getStates().getCount(); ++i)
      names += std::string(i ? " " : "") + engine.getStates()[i]->getName().str();
    EXPECT_EQ(names, c.stack) << c.proceed << c.hasNext << c.save;
    EXPECT_EQ(services.log, c.calls) << c.proceed << c.hasNext << c.save;
  }

  // Without services it leaves at once.
  std::vector<std::string> log;
  aGameEngine engine;
  engine.pushState(new (kMemorySystem::getDefaultHeap()) gamestate_test::ScriptedState(log, "MENU", false));
  auto* manager = new (kMemorySystem::getDefaultHeap()) aGameManagerState();
  manager->GameManagerStateInitialise(nullptr);
  engine.pushState(manager);
  engine.tick(0.0f);
  EXPECT_EQ(engine.getStates().getCount(), 1);
}

}  // namespace

TEST_F(AuthorityTest, TheTitleDrawsItsPictureWhileFocusedAndGivesItBackEachTime) {
  auto* renderer = new rendertest::RecordingRenderer();
  renderer->install();
  disc({{"UI/PR/PRTITLE_HD.NIF", "a picture"}});
  aGameAuthorityState* authority = make();
  engine_.pushState(authority);
  frameInput();
  ASSERT_EQ(stack(), "AUTHORITY TITLE");
  const auto* title = static_cast<const aTitleState*>(engine_.getStates()[1]);
  EXPECT_EQ(renderer->matching("createTextureData").size(), 1u);
  EXPECT_NE(renderer->matching("createTextureData")[0].find("PRTITLE_HD.NIF"), std::string::npos);
  EXPECT_EQ(renderer->matching("createScreenTexture"), (std::vector<std::string>{"createScreenTexture textureData#1 -> screenTexture#2"}));
  EXPECT_EQ(renderer->matching("screenTexture#2.setRectangles"), (std::vector<std::string>{"screenTexture#2.setRectangles 1"}));
  const kABCScreenTexture* drawn = title->getScreenTexture().getObject();
  ASSERT_NE(drawn, nullptr);

  renderer->clear();
  engine_.render();
  EXPECT_EQ(renderer->calls(), (std::vector<std::string>{"startRender 4 0", "renderScreenTexture screenTexture#2",
                                                         "renderDebug", "endRender"}));

  // Another state over the title takes the picture away; back on top, the title makes it anew.
  renderer->clear();
  aGameState* over = engine_.getStates()[1];
  over->onDefocus(engine_);
  EXPECT_EQ(renderer->matching("destroyScreenTexture"), (std::vector<std::string>{"destroyScreenTexture screenTexture#2"}));
  EXPECT_FALSE(title->getScreenTexture().isValid());
  renderer->clear();
  engine_.render();
  EXPECT_EQ(renderer->matching("renderScreenTexture").size(), 0u) << "no picture, no draw";
  over->onFocus(engine_);
  EXPECT_EQ(renderer->matching("createScreenTexture").size(), 1u);
  EXPECT_TRUE(title->getScreenTexture().isValid());

  // Leaving for good destroys the picture held.
  renderer->clear();
  engine_.release();
  EXPECT_EQ(renderer->matching("destroyScreenTexture").size(), 1u);
  // The picture went back to the asset system, which lets its texture go when flushed.
  kAssetSystem::get()->flush();
  EXPECT_EQ(renderer->matching("destroyTextureData").size(), 1u);
  kRenderer::destroy();
}

TEST_F(AuthorityTest, WithoutItsPictureTheTitleStillDrawsTheDebugTexts) {
  auto* renderer = new rendertest::RecordingRenderer();
  renderer->install();
  disc();
  engine_.pushState(make());
  frameInput();
  ASSERT_EQ(stack(), "AUTHORITY TITLE");
  EXPECT_TRUE(renderer->matching("createScreenTexture").empty());
  renderer->clear();
  engine_.render();
  EXPECT_EQ(renderer->calls(), (std::vector<std::string>{"startRender 4 0", "renderDebug", "endRender"}));
  engine_.release();
  kRenderer::destroy();
}
