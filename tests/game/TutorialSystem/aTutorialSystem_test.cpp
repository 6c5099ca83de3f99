#include "game/TutorialSystem/aTutorialSystem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Math/kTransform.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/MessageSystem/kiMessageHandler.h"
#include "platform/sc/sc.h"
#include "tests/game/PlayStates/PlayLevelTestSupport.h"
#include "tests/game/TranslationSystem/TranslationFixture.h"

namespace {

typedef std::vector<std::string> tLog;

constexpr const char* TUTORIAL_FILE = "GAMEDATA/TUTORIAL/Tutorial.xml";

// Hears the level's messages: the pop-up's text, "-" when it is hidden.
class PopupLog : public kiMessageHandler {
 public:
  bool processMessage(const kToken& name, const kMessageVariantArray& args) override {
    if (name != kToken("message_setTutorialPopup")) return true;
    const bool text = args.getCount() == 1 && args[0].isType<kToken>();
    log.push_back(!text ? "?" : args[0].get<kToken>().isEmpty() ? "-" : args[0].get<kToken>().str());
    return true;
  }
  tLog log;
};

// A controller that reports one action triggered while a test holds it.
class ActionController : public playtest::TestController {
 public:
  bool isInputTriggered(const kToken& action) const override { return action == held; }
  kToken held;
};

class TutorialTest : public translationtest::TranslationFixture {
 protected:
  void SetUp() override {
    TranslationFixture::SetUp();
    useConsoleLanguage(SC_LANG_ENGLISH);
  }
  void TearDown() override {
    tutorials_.setGameLevel(nullptr);
    TranslationFixture::TearDown();
  }
  // The disc with the tutorial files (path, contents) and a translation of "TUT_A".
  void disc(const std::vector<std::pair<std::string, std::string>>& tutorials) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
        {translationtest::FRONTEND_FILE,
         translationtest::translationFile(R"(<Line id="TUT_A"><Translation lang="en_us" text="Jump!"/></Line>)")}};
    for (const auto& tutorial : tutorials) files.push_back({tutorial.first, qvtest::text(tutorial.second)});
    startWith(files);
    ASSERT_TRUE(load(translationtest::FRONTEND_FILE));
  }
  bool read(const char* tutorial, std::string* error = nullptr) {
    disc({{TUTORIAL_FILE, tutorial}});
    kString text;
    const bool ok = tutorials_.initialise(kString(TUTORIAL_FILE), text);
    if (error != nullptr) *error = text.str();
    return ok;
  }
  // A level of two logical players with controllers, attached to the tutorials.
  void attach() {
    play_.start({"Hero", "Sidekick"}, 2);
    kGameObjectManager& objects = *play_.level().getGameObjectManager();
    for (s32 i = 0; i < 2; ++i) {
      auto* player = static_cast<playtest::TestPlayer*>(
          objects.createGameObjectWithName(kToken(i == 0 ? "Hero" : "Sidekick"), kTransform(), kToken(i == 0 ? "P1" : "P2")));
      ASSERT_NE(player, nullptr);
      player->assignController(&controllers_[i]);
    }
    play_.level().registerLevelEventListener(popups_);
    tutorials_.setGameLevel(&play_.level());
    popups_.log.clear();
  }
  void fire(const char* event) { play_.level().getEventManager()->startEvent(-1, kToken(event), kMessageVariantArray()); }
  tLog tick(float dt) {
    popups_.log.clear();
    tutorials_.tick(dt);
    return popups_.log;
  }
  aTutorialEvent::eTutorialEventState state(const char* trigger) {
    const auto* entry = tutorials_.getEvents().find(kToken(trigger));
    return entry != tutorials_.getEvents().end() ? entry->data().getState() : aTutorialEvent::eNotRun;
  }

  aTutorialSystem tutorials_;
  playtest::PlayLevel play_;
  ActionController controllers_[2];
  PopupLog popups_;
};

TEST_F(TutorialTest, FileFaultsGiveTheirTexts) {
  const struct {
    const char* what;
    const char* contents;  // null: no such file
    std::string error;
    s32 eventsKept;
  } cases[] = {
      {"no file", nullptr, "ERROR: Unable to find the file @ for reading of tutorial data", 0},
      {"no trigger", "<T><TutorialEvent><Command type=\"fireEvent\" data=\"x\"/></TutorialEvent></T>",
       "Could not find a trigger attribute for TutorialEvent.  File: @.", 0},
      {"a trigger twice",
       "<T><TutorialEvent trigger=\"A\"><Command type=\"fireEvent\" data=\"x\"/></TutorialEvent>"
       "<TutorialEvent trigger=\"A\"><Command type=\"fireEvent\" data=\"y\"/></TutorialEvent></T>",
       "A trigger has already been used. File: @.", 1},
      {"no commands", "<T><TutorialEvent trigger=\"A\"><Other/></TutorialEvent></T>",
       "No commands found in tutorial event. Could not initialise TutorialEvent object with trigger A.  File: @.", 0},
      {"no type",
       "<T><TutorialEvent trigger=\"B\"><Command type=\"fireEvent\" data=\"x\"/></TutorialEvent>"
       "<TutorialEvent trigger=\"A\"><Command data=\"x\"/></TutorialEvent></T>",
       "Command missing type. Could not initialise TutorialEvent object with trigger A.  File: @.", 1},
      {"no data", "<T><TutorialEvent trigger=\"A\"><Command type=\"waitForTime\"/></TutorialEvent></T>",
       "Command missing data. Could not initialise TutorialEvent object with trigger A.  File: @.", 0},
  };
  std::vector<std::pair<std::string, std::string>> files;
  for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    if (cases[i].contents != nullptr) files.push_back({"GAMEDATA/TUT/" + std::to_string(i) + ".XML", cases[i].contents});
  disc(files);
  for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    const auto& c = cases[i];
    const std::string path = "GAMEDATA/TUT/" + std::to_string(i) + ".XML";
    std::string expected = c.error;
    expected.replace(expected.find('@'), 1, path);
    aTutorialSystem tutorials;
    kString error;
    EXPECT_FALSE(tutorials.initialise(kString(path.c_str()), error)) << c.what;
    EXPECT_EQ(std::string(error.str()), expected) << c.what;
    EXPECT_EQ(tutorials.getEvents().getCount(), c.eventsKept) << c.what;
  }
  kString error;
  EXPECT_FALSE(tutorials_.loadXmlData(nullptr, error));
  EXPECT_EQ(error, kString("TutorialSystem.loadXmlData passed null pointer. "));
  aTutorialEvent event;
  error = kString();
  EXPECT_FALSE(event.initialise(nullptr, error));
  EXPECT_EQ(error, kString("TutorialEvent.loadXmlData passed null pointer. "));
}

TEST_F(TutorialTest, AScriptShowsWaitsAndHidesAcrossTicks) {
  ASSERT_TRUE(read(R"(<Anything>
    <Ignored trigger="X"/>
    <TutorialEvent trigger="levelEvent_tutStart">
      <Command type="dialogBubble" data="TUT_A"/>
      <Command type="waitForInput" data="JUMP"/>
      <Command type="dialogBubble" data="UNKNOWN_ID"/>
      <Command type="fireEvent" data="levelEvent_fromTutorial"/>
      <Command type="waitForTime" data="2"/>
      <Command type="unknownType" data="x"/>
      <Command type="waitForEvent" data="levelEvent_door"/>
      <Command type="dialogBubble" data=""/>
    </TutorialEvent></Anything>)"));
  EXPECT_EQ(tutorials_.getEvents().getCount(), 1);
  attach();
  EXPECT_EQ(tick(0.5f), tLog{});  // nothing runs before its trigger
  fire("levelEvent_tutStart");
  EXPECT_EQ(popups_.log, tLog{"-"});
  EXPECT_EQ(state("levelEvent_tutStart"), aTutorialEvent::eRunSinceCheckpoint);
  EXPECT_EQ(tick(0.5f), tLog{"Jump!"});
  EXPECT_TRUE(tutorials_.isWaitingForInput());
  EXPECT_EQ(tick(0.5f), tLog{});
  // The second logical player's controller ends the wait; the script goes on next frame.
  controllers_[1].held = kToken("JUMP");
  EXPECT_EQ(tick(0.5f), tLog{});
  EXPECT_FALSE(tutorials_.isWaiting());
  controllers_[1].held = kToken();
  const s32 fired = play_.level().getEventManager()->getCurrentEventCount(kToken("levelEvent_fromTutorial"));
  EXPECT_EQ(tick(0.5f), tLog{"-"});  // unknown id: hidden; the time wait begins and counts this frame
  EXPECT_EQ(play_.level().getEventManager()->getCurrentEventCount(kToken("levelEvent_fromTutorial")), fired + 1);
  EXPECT_TRUE(tutorials_.isWaitingForTime());
  EXPECT_FLOAT_EQ(tutorials_.getWaitTime(), 1.5f);
  EXPECT_EQ(tick(1.0f), tLog{});
  EXPECT_EQ(tick(1.0f), tLog{});  // below 0: done
  EXPECT_FALSE(tutorials_.isWaitingForTime());
  // An instance of the awaited event already running does not end the wait; a new one does.
  fire("levelEvent_door");
  EXPECT_EQ(tick(0.5f), tLog{});
  EXPECT_TRUE(tutorials_.isWaitingForEvent());
  EXPECT_EQ(tick(0.5f), tLog{});
  fire("levelEvent_door");
  EXPECT_EQ(tick(0.5f), tLog{});
  EXPECT_FALSE(tutorials_.isWaitingForEvent());
  EXPECT_EQ(tick(0.5f), tLog{"-"});
  EXPECT_EQ(tutorials_.getRunningEvent(), nullptr);
  // Once per attempt.
  fire("levelEvent_tutStart");
  EXPECT_EQ(tutorials_.getRunningEvent(), nullptr);
}

std::string sourceFile(const std::string& path) {
  std::ifstream file(std::string(QV_PROJECT_SOURCE_DIR) + "/" + path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The sample disc's tutorial with its translations: the gear zone's event shows the jump
// bubble, a jump the flutter bubble, and two seconds later the pop-up is cleared; the arena
// boss's death says so for three seconds.
TEST_F(TutorialTest, TheSampleDiscsTutorialTeachesTheJump) {
  startWith({{translationtest::FRONTEND_FILE,
              qvtest::text(sourceFile("data/sample/disc/GAMEDATA/LANGUAGES/FRONTEND_TRANSLATIONDATA.XML"))},
             {TUTORIAL_FILE, qvtest::text(sourceFile("data/sample/disc/GAMEDATA/TUTORIAL/Tutorial.xml"))}});
  ASSERT_TRUE(load(translationtest::FRONTEND_FILE));
  kString error;
  ASSERT_TRUE(tutorials_.initialise(kString(TUTORIAL_FILE), error)) << error.str();
  ASSERT_EQ(tutorials_.getEvents().getCount(), 2);
  EXPECT_NE(sourceFile("data/sample/disc/GAMEDATA/BOOT/Boot.xml").find("<TutorialSystem file=\"" +
                                                                        std::string(TUTORIAL_FILE) + "\"/>"),
            std::string::npos);
  attach();
  fire("levelEvent_giveDezizerEvi");
  EXPECT_EQ(tick(1.0f / 60.0f), tLog{"Press A to jump."});
  EXPECT_EQ(tick(1.0f), tLog{});
  controllers_[0].held = kToken("JUMP");
  EXPECT_EQ(tick(1.0f / 60.0f), tLog{});
  controllers_[0].held = kToken();
  EXPECT_EQ(tick(1.0f / 60.0f), tLog{"Hold A in the air to flutter."});
  EXPECT_EQ(tick(1.9f), tLog{});
  EXPECT_EQ(tick(0.2f), tLog{});  // the wait ends below 0
  EXPECT_EQ(tick(1.0f / 60.0f), tLog{"-"});
  EXPECT_EQ(tutorials_.getRunningEvent(), nullptr);

  fire("arenaBoss_dead");
  EXPECT_EQ(tick(1.0f / 60.0f), tLog{"The boss is beaten! The gate at the far end leads back out."});
  EXPECT_EQ(tick(2.9f), tLog{});
  EXPECT_EQ(tick(0.2f), tLog{});
  EXPECT_EQ(tick(1.0f / 60.0f), tLog{"-"});
  EXPECT_EQ(tutorials_.getRunningEvent(), nullptr);
}

TEST_F(TutorialTest, WaitsThatDoNotWait) {
  ASSERT_TRUE(read(R"(<T><TutorialEvent trigger="go">
      <Command type="waitForTime" data="0"/>
      <Command type="waitForTime" data="soon"/>
      <Command type="waitForInput" data=""/>
      <Command type="waitForEvent" data=""/>
      <Command type="dialogBubble" data="TUT_A"/>
    </TutorialEvent></T>)"));
  attach();
  fire("go");
  EXPECT_EQ(tick(0.1f), (tLog{"Jump!"}));
  EXPECT_EQ(tutorials_.getRunningEvent(), nullptr);
}

TEST_F(TutorialTest, CheckpointsKeepEventsBacktracksFreeThemAndCompletionForgetsAll) {
  ASSERT_TRUE(read(R"(<T>
    <TutorialEvent trigger="first"><Command type="waitForTime" data="100"/></TutorialEvent>
    <TutorialEvent trigger="second"><Command type="dialogBubble" data="TUT_A"/></TutorialEvent>
    </T>)"));
  attach();
  fire("first");
  EXPECT_EQ(state("first"), aTutorialEvent::eRunSinceCheckpoint);
  tick(0.1f);
  // A new event replaces the running one, which keeps its state.
  fire("second");
  EXPECT_EQ(tutorials_.getRunningEvent(), &tutorials_.getEvents().find(kToken("second"))->data());
  EXPECT_FALSE(tutorials_.isWaiting());
  fire("levelEvent_checkpointReached");
  EXPECT_EQ(state("first"), aTutorialEvent::eRunAndKept);
  EXPECT_EQ(state("second"), aTutorialEvent::eRunAndKept);
  fire("levelEvent_backtrackLevel");
  EXPECT_EQ(state("first"), aTutorialEvent::eRunAndKept);  // never again in this level
  fire("first");
  EXPECT_EQ(tutorials_.getRunningEvent(), nullptr);

  // Run since the checkpoint: a back-track lets it run again and hides the pop-up.
  tutorials_.setGameLevel(&play_.level());
  fire("first");
  tick(0.1f);
  popups_.log.clear();
  fire("levelEvent_backtrackLevel");
  EXPECT_EQ(popups_.log, tLog{"-"});
  EXPECT_EQ(state("first"), aTutorialEvent::eNotRun);
  EXPECT_FALSE(tutorials_.isWaiting());
  fire("first");
  EXPECT_EQ(state("first"), aTutorialEvent::eRunSinceCheckpoint);

  for (const char* end : {"LEVEL_COMPLETE", "levelEvent_levelComplete"}) {
    fire("second");
    fire("levelEvent_checkpointReached");
    popups_.log.clear();
    fire(end);
    EXPECT_EQ(popups_.log, tLog{"-"}) << end;
    EXPECT_EQ(state("first"), aTutorialEvent::eNotRun) << end;
    EXPECT_EQ(state("second"), aTutorialEvent::eNotRun) << end;
  }
}

TEST_F(TutorialTest, AttachAndDetachResetAndNothingRunsDetached) {
  ASSERT_TRUE(read(R"(<T><TutorialEvent trigger="go"><Command type="dialogBubble" data="TUT_A"/></TutorialEvent></T>)"));
  attach();
  fire("go");
  tick(0.1f);
  EXPECT_EQ(state("go"), aTutorialEvent::eRunSinceCheckpoint);
  popups_.log.clear();
  tutorials_.setGameLevel(nullptr);
  EXPECT_EQ(popups_.log, tLog{"-"});  // hidden on the level it leaves
  EXPECT_EQ(state("go"), aTutorialEvent::eNotRun);
  EXPECT_EQ(tutorials_.getGameLevel(), nullptr);
  tutorials_.onEventStatusChange(kToken("go"), -1, kiEventListener::eEventStatusStart, 1, kMessageVariantArray());
  EXPECT_EQ(tick(0.1f), tLog{});  // detached: nothing is sent
  tutorials_.setGameLevel(&play_.level());
  EXPECT_EQ(state("go"), aTutorialEvent::eNotRun);
  EXPECT_EQ(tutorials_.getRunningEvent(), nullptr);
}

}  // namespace
