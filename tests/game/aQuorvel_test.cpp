// The game's application from its command line to its shutdown, over small boot files that
// the tests write into a disc folder of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Application/kSystemMenu.h"
#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/CameraSystem/kCameraSystem.h"
#include "engine/core/ErrorSystem/kErrorSystem.h"
#include "engine/core/Foundation/kLanguage.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SaveSystem/kSaveSystem.h"
#include "engine/core/VideoSystem/kVideoSystem.h"
#include "engine/framework/WardlowSystems/kWardlowSystems.h"
#include "game/AttackSystem/aAttackSystem.h"
#include "game/BodySystem/aBodySystem.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/PresentationStates/aPresentationCreators.h"
#include "game/Presentations/aInGamePresentation.h"
#include "game/Presentations/aMainMenuPresentation.h"
#include "game/Presentations/aPromptPresentation.h"
#include "game/Presentations/aSaveAndLoadPresentation.h"
#include "game/Presentations/aStatsPresentation.h"
#include "game/TranslationSystem/aTranslationSystem.h"
#include "game/TutorialSystem/aTutorialSystem.h"
#include "game/aQuorvel.h"
#include "platform/dvd/dvd.h"
#include "platform/hbm/hbm.h"
#include "platform/vi/vi.h"
#include "platform/kpad/kpad.h"
#include "platform/nand/nand.h"
#include "platform/os/os.h"
#include "platform/wpad/wpad.h"
#include "tests/engine/core/Application/ApplicationFixture.h"
#include "tests/game/GameEngine/TestXmlStates.h"

namespace {

using gamestate_test::TestXmlState;

struct CommandLineCase {
  const char* name;
  std::vector<const char*> args;
  const char* forcedAct;
  // The system language afterwards, starting from a Dutch override; eLanguageNone: the
  // override was removed.
  keLanguage language;
};

const CommandLineCase kCommandLineCases[] = {
    {"OnlyTheProgramPath", {"quorvel"}, "", eLanguageDutch},
    {"TheFirstArgumentIsSkipped", {"Act1"}, "", eLanguageDutch},
    {"AnAct", {"quorvel", "Act1"}, "Act1", eLanguageDutch},
    {"TheLastActWins", {"quorvel", "Act1", "Act2"}, "Act2", eLanguageDutch},
    {"LangWithANumber", {"quorvel", "lang3"}, "", eLanguageFrench},
    {"LangAloneRemovesTheOverride", {"quorvel", "lang"}, "", eLanguageNone},
    {"TextBeforeLang", {"quorvel", "xlang4"}, "", eLanguageGerman},
    {"SlashesAreIgnoredEvenWithLang", {"quorvel", "dir/lang3", "a\\b", "/Act"}, "", eLanguageDutch},
    {"ActsAndLanguageTogether", {"quorvel", "Act1", "lang5", "Act3"}, "Act3", eLanguageItalian},
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {
 protected:
  void TearDown() override { kLanguage::setSystemLanguageOverride(eLanguageNone); }
};

TEST_P(CommandLineTest, FollowsTheRules) {
  kLanguage::setSystemLanguageOverride(eLanguageDutch);
  aQuorvel app;
  ktArray<kString> args;
  for (const char* arg : GetParam().args) args.add(kString(arg));
  app.onCommandLine(args);
  EXPECT_STREQ(app.getForcedAct().str(), GetParam().forcedAct);
  if (GetParam().language == eLanguageNone) {
    EXPECT_NE(kLanguage::getSystemLanguage(), eLanguageDutch);
  } else {
    EXPECT_EQ(kLanguage::getSystemLanguage(), GetParam().language);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineTest, ::testing::ValuesIn(kCommandLineCases),
                         [](const ::testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.name); });

const char* const kBootFileStart = R"(<Boot>
  <Paths><DDFPath path="GAMEDATA/DDF"/><SELPath path="GAMEDATA/SEL"/><BDFPath path="GAMEDATA/BDF"/><ADFPath path="GAMEDATA/ADF"/></Paths>
  <GameObjectSystems><ControllerSystem file="GAMEDATA/Controllers.xml"/></GameObjectSystems>
  <GameEngine/>
)";

std::string bootFile(const std::string& sequences) {
  return std::string(kBootFileStart) + "  <BootSequences>" + sequences + "</BootSequences>\n</Boot>\n";
}

class QuorvelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = std::filesystem::path(QV_TEST_BINARY_DIR) / "quorvel";
    std::filesystem::remove_all(scratch_);
    std::filesystem::create_directories(scratch_ / "save");
    std::filesystem::create_directories(scratch_ / "disc" / "GAMEDATA" / "BOOT");
    std::ofstream(scratch_ / "disc" / "GAMEDATA" / "Controllers.xml")
        << "<Base><Mappings><Controller priority=\"0\" devices=\"WiiRemote\">"
           "<Action name=\"MENU_SELECT\" input=\"WiiRemote_A\"/></Controller></Mappings></Base>\n";
    std::ofstream(scratch_ / "disc" / "GAMEDATA" / "NoMapping.xml") << "<Base><Mappings/></Base>\n";
    NANDHostReset();
    NANDHostSetRoot((scratch_ / "save").c_str());
    DVDHostSetRoot((scratch_ / "disc").c_str());
    gamestate_test::registerTestXmlStates();
    gamestate_test::xmlStateLog().clear();
    kErrorSystem::create();
  }
  void TearDown() override {
    OSHostSetFrameLimit(0);
    DVDHostSetRoot(nullptr);
    DVDHostReset();
    NANDHostReset();
    ktSingleton<kSaveSystem>::destroy();
    ktSingleton<kVideoSystem>::destroy();
    kErrorSystem::destroy();
    kLanguage::setSystemLanguageOverride(eLanguageNone);
    std::filesystem::remove_all(scratch_);
  }
  void writeBootFile(const std::string& text) {
    std::ofstream(scratch_ / "disc" / "GAMEDATA" / "BOOT" / "Boot.xml") << text;
  }
  // Starts the application and runs its frames (all it wants when limit is 0).
  void run(aQuorvel& app, std::vector<const char*> arguments, u32 limit) {
    OSHostSetFrameLimit(limit);
    ktArray<kString> args;
    for (const char* arg : arguments) args.add(kString(arg));
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(app.initialise(args));
    app.mainLoop();
    report_ = ::testing::internal::GetCapturedStderr();
  }
  static std::string stackNames(aQuorvel& app) {
    std::string names;
    const aGameEngine::tStateList& states = app.getGameEngine().getStates();
    for (s32 i = 0; i < states.getCount(); ++i)
      names += states[i]->getName().isEmpty() ? "[boot]" : states[i]->getName().str();
    return names;
  }

  std::filesystem::path scratch_;
  std::string report_;
};

const char* const kTwoSequences = R"(
    <BootSequence Name="Release" type="release">
      <GameState type="TestXmlState" name="A"/><GameState type="TestXmlState" name="B"/>
    </BootSequence>
    <BootSequence Name="Quorvel Development"><GameState type="TestXmlState" name="D"/></BootSequence>)";

TEST_F(QuorvelTest, ANormalStartRunsTheReleaseSequenceThroughTheBootState) {
  writeBootFile(bootFile(kTwoSequences));
  aQuorvel app;
  run(app, {"quorvel"}, 3);
  EXPECT_EQ(stackNames(app), "BA");
  EXPECT_TRUE(app.getGameEngine().getForcedActRef().isEmpty());
  ASSERT_NE(aBodySystem::get(), nullptr);
  EXPECT_EQ(aBodySystem::get()->getPakDirectory(), kString("GAMEDATA/BDF"));
  EXPECT_EQ(aAttackSystem::get()->getPakDirectory(), kString("GAMEDATA/ADF"));
  app.kill();
  EXPECT_EQ(app.getExitCode(), 0);
  EXPECT_EQ(aControllerSystem::get(), nullptr);
  EXPECT_EQ(aBodySystem::get(), nullptr);
  EXPECT_EQ(ktSingleton<kWardlowSystems>::get(), nullptr);
}

TEST_F(QuorvelTest, AnActOnTheCommandLineRunsTheDevelopmentSequence) {
  writeBootFile(bootFile(kTwoSequences));
  aQuorvel app;
  run(app, {"quorvel", "Act1", "Sample"}, 3);
  EXPECT_EQ(stackNames(app), "D");
  EXPECT_EQ(app.getGameEngine().getForcedActRef(), kToken("Sample"));
  ktArray<s32> ports;
  aControllerSystem::get()->getLocalActiveControllerPorts(ports);
  ASSERT_EQ(ports.getCount(), 2);
  EXPECT_EQ(ports[0], 0);
  EXPECT_EQ(ports[1], 1);
  app.kill();
}

// Owners hold their screens by kind: after start-up each kind makes the game's own screen.
TEST_F(QuorvelTest, StartUpRegistersTheGamesOwnScreensByKind) {
  writeBootFile(bootFile(kTwoSequences));
  for (const kToken* kind : {&aPresentationCreators::STATS_PRESENTATION, &aPresentationCreators::INGAME_PRESENTATION,
                             &aPresentationCreators::PROMPT_PRESENTATION,
                             &aPresentationCreators::SAVE_AND_LOAD_PRESENTATION,
                             &aPresentationCreators::MAIN_MENU_PRESENTATION})
    aPresentationCreators::reg(*kind, nullptr);
  aQuorvel app;
  run(app, {"quorvel"}, 1);
  kABCHeap& heap = kMemorySystem::getDefaultHeap();
  auto made = [&heap](const kToken& kind) { return aPresentationCreators::create(kind, heap, 0, false); };
  aBasePresentation* screens[] = {made(aPresentationCreators::STATS_PRESENTATION),
                                  made(aPresentationCreators::INGAME_PRESENTATION),
                                  made(aPresentationCreators::PROMPT_PRESENTATION),
                                  made(aPresentationCreators::SAVE_AND_LOAD_PRESENTATION),
                                  made(aPresentationCreators::MAIN_MENU_PRESENTATION)};
  EXPECT_NE(dynamic_cast<aStatsPresentation*>(screens[0]), nullptr);
  EXPECT_NE(dynamic_cast<aInGamePresentation*>(screens[1]), nullptr);
  EXPECT_NE(dynamic_cast<aPromptPresentation*>(screens[2]), nullptr);
  EXPECT_NE(dynamic_cast<aSaveAndLoadPresentation*>(screens[3]), nullptr);
  EXPECT_NE(dynamic_cast<aMainMenuPresentation*>(screens[4]), nullptr);
  for (aBasePresentation* screen : screens) delete screen;
  app.kill();
}

struct QuitCase {
  const char* name;
  std::string bootFile;  // empty: no boot file at all
  std::vector<const char*> args;
  const char* report;
  u32 frames;
  s32 exitCode;
};

constexpr s32 kBootFailed = kApplication::EXIT_BOOT_FAILED;

const QuitCase kQuitCases[] = {
    {"NoBootFile", "", {"quorvel"}, "ERROR: Unable to find the file GAMEDATA/BOOT/Boot.xml\n", 1, kBootFailed},
    {"ABootFileCutShort", "<Boot><Paths/><GameObjectSystems/>\n<GameEngine/><BootSeq", {"quorvel"},
     "ERROR: Unable to load the file GAMEDATA/BOOT/Boot.xml: ", 1, kBootFailed},
    {"AnEmptyBootFile", " ", {"quorvel"}, "ERROR: Unable to load the file GAMEDATA/BOOT/Boot.xml", 1, kBootFailed},
    {"NoPaths", "<Boot><GameObjectSystems/><GameEngine/><BootSequences/></Boot>", {"quorvel"},
     "ERROR: The file GAMEDATA/BOOT/Boot.xml has no Paths element", 1, kBootFailed},
    {"NoGameObjectSystems", "<Boot><Paths/><GameEngine/><BootSequences/></Boot>", {"quorvel"},
     "has no GameObjectSystems element", 1, kBootFailed},
    {"NoGameEngine", "<Boot><Paths/><GameObjectSystems/><BootSequences/></Boot>", {"quorvel"},
     "has no GameEngine element", 1, kBootFailed},
    {"NoBootSequences", "<Boot><Paths/><GameObjectSystems/><GameEngine/></Boot>", {"quorvel"},
     "has no BootSequences element", 1, kBootFailed},
    {"AnActWithoutADevelopmentSequence",
     bootFile(R"(<BootSequence Name="Release" type="release"><GameState type="TestXmlState" name="A"/></BootSequence>)"),
     {"quorvel", "Sample"}, "ERROR: There is no boot sequence Quorvel Development\n", 1, kBootFailed},
    {"AReleaseSequenceWhoseStatesCannotBeMade",
     bootFile(R"(<BootSequence Name="Release" type="release"><GameState type="NoSuchState" name="A"/>)"
              R"(<GameState name="B"/></BootSequence>)"),
     {"quorvel"},
     "ERROR: Unable to make the game state (no type) (B) of the boot sequence Release\n"
     "ERROR: Unable to make the game state NoSuchState (A) of the boot sequence Release\n",
     1, kBootFailed},
    {"AReleaseSequenceWithoutStates", bootFile(R"(<BootSequence Name="Release" type="release"/>)"), {"quorvel"},
     "ERROR: The boot sequence Release has no GameState\n", 1, kBootFailed},
    {"AControllerMappingWithoutABlock",
     std::string(R"(<Boot><Paths/><GameObjectSystems><ControllerSystem file="GAMEDATA/NoMapping.xml"/>)"
                 R"(</GameObjectSystems><GameEngine/><BootSequences/></Boot>)"),
     {"quorvel"}, "ERROR: The file GAMEDATA/NoMapping.xml has no Controller block in Base/Mappings\n", 1, kBootFailed},
    {"AControllerMappingThatIsMissing",
     std::string(R"(<Boot><Paths/><GameObjectSystems><ControllerSystem file="GAMEDATA/NoSuch.xml"/>)"
                 R"(</GameObjectSystems><GameEngine/><BootSequences/></Boot>)"),
     {"quorvel"}, "ERROR: Unable to find the file GAMEDATA/NoSuch.xml\n", 1, kBootFailed},
    {"NoControllerMappingNamed", "<Boot><Paths/><GameObjectSystems/><GameEngine/><BootSequences/></Boot>", {"quorvel"},
     "ERROR: The file GAMEDATA/BOOT/Boot.xml names no controller mapping file\n", 1, kBootFailed},
    {"TheLastStatePopsItself",
     bootFile(R"(<BootSequence Name="Release" type="release"><GameState type="TestXmlState" name="P" popOnTick="1"/></BootSequence>)"),
     {"quorvel"}, "", 2, 0},
};

class QuorvelQuitTest : public QuorvelTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuorvelQuitTest, QuitsOnceTheStackIsEmpty) {
  if (!GetParam().bootFile.empty()) writeBootFile(GetParam().bootFile);
  aQuorvel app;
  run(app, GetParam().args, 0);
  EXPECT_EQ(OSHostGetFrameCount(), GetParam().frames);
  EXPECT_NE(report_.find(GetParam().report), std::string::npos) << report_;
  EXPECT_TRUE(app.getGameEngine().getStates().isEmpty());
  app.kill();
  EXPECT_EQ(app.getExitCode(), GetParam().exitCode);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuorvelQuitTest, ::testing::ValuesIn(kQuitCases),
                         [](const ::testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

TEST_F(QuorvelTest, WhileAStateRendersExclusivelyOnlyTheControllersAndTheStackTick) {
  writeBootFile(bootFile(
      R"(<BootSequence Name="Release" type="release"><GameState type="TestXmlState" name="Video" exclusive="1"/></BootSequence>)"));
  aQuorvel app;
  run(app, {"quorvel"}, 5);
  const auto* video = static_cast<const TestXmlState*>(app.getGameEngine().getCurrentState());
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->ticks, 4);  // every frame after the first
  // The framework ticked in the first frame only, before the video came on top.
  EXPECT_EQ(ktSingleton<kWardlowSystems>::get()->getFrameCount(), 1u);
  ASSERT_NE(kCameraSystem::get(), nullptr);
  EXPECT_FALSE(kCameraSystem::get()->isTickable());
  ASSERT_NE(kAssetSystem::get(), nullptr);
  EXPECT_FALSE(kAssetSystem::get()->isTickable());
  app.kill();
}

TEST_F(QuorvelTest, TheBootFilesTutorialFileIsReadAtStartUpAndTheSystemGoesAtShutdown) {
  std::ofstream(scratch_ / "disc" / "GAMEDATA" / "TUT.XML")
      << "<Tutorials><TutorialEvent trigger=\"go\"><Command type=\"waitForTime\" data=\"1\"/></TutorialEvent>"
         "<TutorialEvent trigger=\"go\"><Command type=\"waitForTime\" data=\"2\"/></TutorialEvent></Tutorials>\n";
  const struct {
    const char* name;
    const char* element;
    s32 events;
    const char* report;
  } cases[] = {
      {"no element", "", 0, nullptr},
      {"no file attribute", "<TutorialSystem/>", 0, nullptr},
      {"a file with a fault", "<TutorialSystem file=\"GAMEDATA/TUT.XML\"/>", 1,
       "go trigger has already been used. File: GAMEDATA/TUT.XML.\n"},
      {"a missing file", "<TutorialSystem file=\"GAMEDATA/NONE.XML\"/>", 0,
       "ERROR: Unable to find the file GAMEDATA/NONE.XML for reading of tutorial data\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeBootFile(std::string("<Boot><Paths/><GameObjectSystems><ControllerSystem file=\"GAMEDATA/Controllers.xml\"/>") +
                  c.element + "</GameObjectSystems><GameEngine/><BootSequences>" + kTwoSequences +
                  "</BootSequences></Boot>");
    aQuorvel app;
    run(app, {"quorvel"}, 2);
    ASSERT_NE(aTutorialSystem::get(), nullptr);
    EXPECT_EQ(aTutorialSystem::get()->getEvents().getCount(), c.events);
    if (c.report != nullptr) {
      EXPECT_NE(report_.find(c.report), std::string::npos) << report_;
    }
    app.kill();
    EXPECT_EQ(aTutorialSystem::get(), nullptr);
  }
}

// Frames of the running application with HOME held (or not) on the first remote.
void runWithHome(aQuorvel& app, bool held, u32 frames) {
  for (u32 f = 0; f < frames; ++f) {
    KPADStatus status = KPADHostRestingSample();
    status.hold = held ? u32{KPAD_BUTTON_HOME} : 0u;
    for (int i = 0; i < 3; ++i) KPADHostPushSample(0, status);
    OSHostSetFrameLimit(1);
    app.mainLoop();
  }
}

std::vector<std::string> takeRendererLog() {
  std::vector<std::string> log;
  for (const std::string& line : apptest::eventLog())
    if (line.rfind("renderer startRender", 0) == 0 || line == "renderer endRender") log.push_back(line);
  apptest::eventLog().clear();
  return log;
}

TEST_F(QuorvelTest, WhileTheSystemMenuIsOpenTheStackRestsAndAnEmptyFrameIsDrawn) {
  writeBootFile(bootFile(
      R"(<BootSequence Name="Release" type="release"><GameState type="TestXmlState" name="A"/></BootSequence>)"));
  WPADHostReset();
  HBMHostReset();
  // The menu keeps the frame shown when it opens: not a frame buffer an earlier test freed.
  VIHostReset();
  VIHostSetPacing(FALSE);
  KPADHostClearScript();
  WPADHostConnect(0, WPAD_DEV_CORE);
  apptest::eventLog().clear();
  kRenderer::s_renderer = apptest::makeRecordingRenderer();
  aQuorvel app;
  run(app, {"quorvel"}, 3);
  ASSERT_NE(kSystemMenu::get(), nullptr);
  kSystemMenu::get()->setSystemMenuEnabled(true);
  const auto* top = static_cast<const TestXmlState*>(app.getGameEngine().getCurrentState());
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->getName(), kToken("A"));
  const std::vector<std::string> emptyFrame = {"renderer startRender 4 0", "renderer endRender"};
  takeRendererLog();
  runWithHome(app, false, 1);
  EXPECT_TRUE(takeRendererLog().empty());  // the state itself draws nothing

  // HOME opens the menu at the end of the frame's tick: that frame's stack still ticks,
  // its render is already the empty frame.
  const s32 ticksBefore = top->ticks;
  runWithHome(app, true, 1);
  ASSERT_TRUE(kSystemMenu::get()->isInSystemMenu());
  EXPECT_EQ(top->ticks, ticksBefore + 1);
  EXPECT_EQ(takeRendererLog(), emptyFrame);

  // Open: the stack neither ticks nor renders, the framework and the menu go on.
  const u32 frameworkFrames = ktSingleton<kWardlowSystems>::get()->getFrameCount();
  const u32 menuDraws = HBMHostGetDrawCount();
  runWithHome(app, false, 4);
  ASSERT_TRUE(kSystemMenu::get()->isInSystemMenu());
  EXPECT_EQ(top->ticks, ticksBefore + 1);
  EXPECT_EQ(ktSingleton<kWardlowSystems>::get()->getFrameCount(), frameworkFrames + 4);
  EXPECT_EQ(HBMHostGetDrawCount(), menuDraws + 4);
  std::vector<std::string> four;
  for (int i = 0; i < 4; ++i) four.insert(four.end(), emptyFrame.begin(), emptyFrame.end());
  EXPECT_EQ(takeRendererLog(), four);
  EXPECT_EQ(app.getGameEngine().getCurrentState(), top);  // an open menu is no empty stack

  // A second press closes the menu during the frame's tick, after the stack would have
  // ticked: the stack ticks again from the next frame, and the state draws again at once.
  runWithHome(app, true, 1);
  EXPECT_FALSE(kSystemMenu::get()->isInSystemMenu());
  EXPECT_EQ(top->ticks, ticksBefore + 1);
  runWithHome(app, false, 2);
  EXPECT_EQ(top->ticks, ticksBefore + 3);
  EXPECT_TRUE(takeRendererLog().empty());
  app.kill();
  WPADHostReset();
  HBMHostReset();
}

TEST_F(QuorvelTest, WithoutExclusiveRenderingEverySystemTicks) {
  writeBootFile(bootFile(kTwoSequences));
  aQuorvel app;
  run(app, {"quorvel"}, 5);
  EXPECT_EQ(ktSingleton<kWardlowSystems>::get()->getFrameCount(), 5u);
  EXPECT_TRUE(kCameraSystem::get()->isTickable());
  EXPECT_TRUE(kAssetSystem::get()->isTickable());
  app.kill();
}

TEST_F(QuorvelTest, TheFactoryRunsTheWholeProgram) {
  writeBootFile(bootFile(kTwoSequences));
  OSHostSetFrameLimit(2);
  ktArray<kString> args;
  args.add(kString("quorvel"));
  kErrorSystem::destroy();  // the factory makes its own
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(kApplicationCreate(args), 0);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(ktSingleton<kApplication>::get(), nullptr);
  kErrorSystem::create();  // for the fixture's tear-down
}

TEST_F(QuorvelTest, AFailingStartStillEndsCleanly) {
  NANDHostSetInitResult(NAND_RESULT_FATAL_ERROR);
  ktArray<kString> args;
  kErrorSystem::destroy();  // the factory makes its own
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(kApplicationCreate(args), kApplication::EXIT_START_FAILED);
  const std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("ERROR: kSaveSystem could not be started\n"), std::string::npos) << report;
  EXPECT_EQ(ktSingleton<kApplication>::get(), nullptr);
  kErrorSystem::create();
}

// One line in the two languages a console may default to.
std::string translationFile(const char* id) {
  return std::string("<TranslationData><Line id=\"") + id + "\"><Source text=\"" + id + "\"/>" +
         "<Translation lang=\"en_us\" text=\"" + id + " text\"/><Translation lang=\"en_gb\" text=\"" + id +
         " text\"/></Line></TranslationData>\n";
}

struct TranslationCase {
  const char* name;
  const char* objectSystems;
  bool named;   // the named file's line is loaded
  bool booted;  // without a controller mapping the boot fails
};

const TranslationCase kTranslationCases[] = {
    {"MappingAndTranslation",
     R"(<ControllerSystem file="GAMEDATA/Controllers.xml"/><TranslationSystem file="GAMEDATA\LANGUAGES\MINE.XML"/>)", true,
     true},
    {"NoTranslationElement", R"(<ControllerSystem file="GAMEDATA/Controllers.xml"/>)", false, true},
    {"NoControllerMapping", R"(<TranslationSystem file="GAMEDATA\LANGUAGES\MINE.XML"/>)", false, false},
    {"AMappingThatCannotBeRead",
     R"(<ControllerSystem file="GAMEDATA/NoSuch.xml"/><TranslationSystem file="GAMEDATA\LANGUAGES\MINE.XML"/>)", false,
     false},
};

class QuorvelTranslationTest : public QuorvelTest, public ::testing::WithParamInterface<TranslationCase> {};

TEST_P(QuorvelTranslationTest, TheFixedFilesAreAlwaysLoaded) {
  std::filesystem::create_directories(scratch_ / "disc" / "GAMEDATA" / "LANGUAGES");
  std::ofstream(scratch_ / "disc" / "GAMEDATA" / "LANGUAGES" / "MINE.XML") << translationFile("Mine");
  std::ofstream(scratch_ / "disc" / "GAMEDATA" / "LANGUAGES" / "PRESENTATION_TRANSLATIONDATA_ALL.XML")
      << translationFile("All");
  std::ofstream(scratch_ / "disc" / "GAMEDATA" / "LANGUAGES" / "PRESENTATION_TRANSLATIONDATA_WII.XML")
      << translationFile("Wii");
  writeBootFile(std::string("<Boot><Paths/><GameObjectSystems>") + GetParam().objectSystems +
                "</GameObjectSystems><GameEngine/><BootSequences>" + kTwoSequences + "</BootSequences></Boot>");
  aQuorvel app;
  run(app, {"quorvel"}, 2);
  EXPECT_EQ(app.getGameEngine().getCurrentState() != nullptr, GetParam().booted);
  const auto line = [](const char* id) {
    kToken text("UNDEFINED_LINE_ID");
    aTranslationSystem::get()->getLineText(kToken(id), text);
    return text;
  };
  ASSERT_NE(aTranslationSystem::get(), nullptr);
  EXPECT_EQ(line("All"), kToken("All text"));
  EXPECT_EQ(line("Wii"), kToken("Wii text"));
  EXPECT_EQ(line("Mine"), GetParam().named ? kToken("Mine text") : kToken("UNDEFINED_LINE_ID"));
  EXPECT_EQ(line("NoSuchLine"), kToken("UNDEFINED_LINE_ID"));
  app.kill();
  EXPECT_EQ(aTranslationSystem::get(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuorvelTranslationTest, ::testing::ValuesIn(kTranslationCases),
                         [](const ::testing::TestParamInfo<TranslationCase>& info) { return std::string(info.param.name); });

}  // namespace
