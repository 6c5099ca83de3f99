// The sample disc through the game's front end: the release sequence shows the strap warning
// over the game authority; the boot menu's front end (no strap warning) shows the main menu's
// press-start screen until a remote presses +, and the load state, the first file and Play start
// the sample level with its lamp; an act on the command line starts that level at once through
// the development sequence.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/ErrorSystem/kErrorSystem.h"
#include "engine/core/SaveSystem/kSaveSystem.h"
#include "engine/core/SoundSystem/kSoundManager.h"
#include "engine/core/VideoSystem/kVideoSystem.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/PlayStates/aPlayState.h"
#include "game/PresentationStates/aMainMenuState.h"
#include "game/ThrowableSystem/aThrowableProp.h"
#include "game/ThrowableSystem/aiThrowableObjectHandler.h"
#include "game/Presentations/aBasePresentation.h"
#include "game/aQuorvel.h"
#include "main/aSampleClasses.h"
#include "main/aSampleLamp.h"
#include "main/aSampleText.h"
#include "platform/dvd/dvd.h"
#include "platform/gx/gx.h"
#include "platform/kpad/kpad.h"
#include "platform/nand/nand.h"
#include "platform/os/os.h"
#include "platform/vi/vi.h"
#include "platform/wpad/wpad.h"

namespace {

class SampleFrontEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The cases run as several ctest entries at once in one folder: each process saves apart,
    // so that one's clean-up cannot take another's save folder away in the middle of a start.
    root_ = std::filesystem::path(QV_TEST_BINARY_DIR) / ("frontend-save-" + std::to_string(getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    NANDHostReset();
    NANDHostSetRoot(root_.c_str());
    WPADHostReset();
    KPADHostClearScript();
    registerSampleClasses();
    kErrorSystem::create();
    // No case here looks at pixels: like a headless run's unkept frames, none are drawn.
    GXHostSetPixelFilter([]() -> BOOL { return FALSE; });
    // Level loads are sliced by time budgets: on the retrace clock a busy machine reaches the
    // same state at the same frame, as the program's runs do.
    VIHostSetFixedTime(TRUE);
    ASSERT_TRUE(DVDHostSetRoot(QV_SAMPLE_DISC_DIR));
  }
  void TearDown() override {
    VIHostSetFixedTime(FALSE);
    GXHostSetPixelFilter(nullptr);
    OSHostSetFrameLimit(0);
    KPADHostClearScript();
    WPADHostReset();
    DVDHostSetRoot(nullptr);
    DVDHostReset();
    NANDHostReset();
    std::filesystem::remove_all(root_);
    ktSingleton<kSaveSystem>::destroy();
    ktSingleton<kVideoSystem>::destroy();
    kErrorSystem::destroy();
  }
  // Starts the application and runs it for a number of frames, under the input script when
  // one is named (a file of data/sample/input).
  void run(aQuorvel& app, std::vector<const char*> arguments, u32 frames, const char* script = nullptr) {
    ktArray<kString> args;
    for (const char* arg : arguments) args.add(kString(arg));
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(app.initialise(args));
    if (script != nullptr) {
      const std::string path = std::string(QV_PROJECT_SOURCE_DIR) + "/data/sample/input/" + script;
      ASSERT_EQ(KPADHostLoadScriptFile(path.c_str()), 0);
    }
    OSHostSetFrameLimit(frames);
    app.mainLoop();
  }
  std::string finish(aQuorvel& app) {
    app.kill();
    EXPECT_EQ(app.getExitCode(), 0);
    return ::testing::internal::GetCapturedStderr();
  }
  static std::string stackNames(aQuorvel& app) {
    std::string names;
    const aGameEngine::tStateList& states = app.getGameEngine().getStates();
    for (s32 i = 0; i < states.getCount(); ++i) names += std::string(i ? " " : "") + states[i]->typeinfo().name;
    return names;
  }
  static ktArray<s32> activePorts() {
    ktArray<s32> ports;
    aControllerSystem::get()->getLocalActiveControllerPorts(ports);
    return ports;
  }
  // The level the play state on top runs; null when no play state is on top.
  static kGameLevel* runningLevel(aQuorvel& app) {
    auto* play = dynamic_cast<aPlayState*>(app.getGameEngine().getCurrentState());
    return play != nullptr && play->findWorkingData() != nullptr ? &play->getWorkingData().getLevel() : nullptr;
  }
  // The story play state on top runs the sample level with its placed lamp going through its
  // state machine.
  static void expectTheLevelRuns(aQuorvel& app) {
    ASSERT_NE(app.getGameEngine().getCurrentState(), nullptr);
    ASSERT_STREQ(app.getGameEngine().getCurrentState()->typeinfo().name, "aStoryPlayState");
    kGameLevel* running = runningLevel(app);
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->getCurrentLoadStep(), kGameLevel::LOAD_STEP_COUNT);
    const auto* lamp =
        dynamic_cast<const aSampleLamp*>(running->getGameObjectManager()->getGameObject(kToken("Lamp1")));
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(lamp->isActive());
    EXPECT_NE(lamp->getStateEngine(), nullptr);
    EXPECT_FALSE(lamp->getStateName().isEmpty());
    // Its looks are an active prop of the level's world, whose animated component shares the
    // lamp's element (beside the elements of the practice dummy's bolt, of the sample player's
    // weapon, view model and flutter-eye cocoon, of the characters' blob shadow, of the grind
    // rail's bar and the throwable crate, of the checkpoints' marker, of the sliding door's and
    // the moving platform's placed props, of the swinging vine, of the sample props (barrel, small
    // box, chest, gate machine and their corner marker), of the court's drawbridge and banner
    // pole, plant and lantern, of the sample effects' burst, of the flame vent's grate and the
    // spike strip, of the six pickup kinds and the health fountain near the sentry, of the
    // lever, the wall target, the pressure plate and their glow past the second checkpoint, of the
    // trap's cannon north-west of the start and of the heavy urn by the plate, and of the
    // alcove's bell, pot spawner and pot; the brass key's model is an actor's, not a prop's).
    const kPropInstance* prop = lamp->getPropInstance();
    ASSERT_NE(prop, nullptr);
    kWorld* world = running->getWorld();
    EXPECT_EQ(prop->getWorld(), world);
    EXPECT_TRUE(prop->isActive());
    EXPECT_EQ(prop->getBoneCount(), 3u);
    EXPECT_EQ(prop->getModelCount(), 1u) << "the lamp's skinned mesh";
    ASSERT_NE(world->getWorldComponent<kWorldAnimatedSystem>(), nullptr);
    EXPECT_EQ(world->getWorldComponent<kWorldAnimatedSystem>()->getPropMap().getCount(), 40);
  }

  std::filesystem::path root_;
};

TEST_F(SampleFrontEndTest, WithoutInputTheStrapWarningStays) {
  aQuorvel app;
  // The strap warning leaves only after its 20 seconds.
  run(app, {"quorvel"}, 180);
  EXPECT_EQ(stackNames(app), "aGameAuthorityState aWiiStrapAndLicenseState");
  EXPECT_TRUE(activePorts().isEmpty());
  // The boot file names the sample's translation file.
  EXPECT_EQ(app.getGameEngine().getCurrentState()->getTranslationText(kToken("CorruptFileTitle")),
            kToken("Corrupt File"));
  // Paced at 60 frames a second; a busy machine only makes frames longer.
  ASSERT_NE(kSoundManager::get(), nullptr);
  EXPECT_GT(kSoundManager::get()->getTime(), 180.0f / 60.0f - 0.5f);
  finish(app);
}

// The boot menu's "Sample Title" (button 1 held, six downs, A) shows the title.
TEST_F(SampleFrontEndTest, TheTitleLoopsTheMenuMusic) {
  aQuorvel app;
  run(app, {"quorvel"}, 140, "title_music.txt");
  // A sequence the boot menu starts goes on top of the boot state.
  EXPECT_EQ(stackNames(app), "aBootState aGameAuthorityState aTitleState");
  EXPECT_TRUE(activePorts().isEmpty());
  // The sound system was served every frame; the title's music (the disc's loose
  // GAMEDATA/MUSIC/MENU.OGG) goes on looping and no cue plays.
  ASSERT_NE(kSoundManager::get(), nullptr);
  EXPECT_GT(kSoundManager::get()->getTime(), 140.0f / 60.0f - 0.5f);
  ASSERT_EQ(kSoundManager::get()->getStreamList().getCount(), 1);
  const kVorbisStream& music = *kSoundManager::get()->getStreamList()[0];
  EXPECT_STREQ(music.getPath().asString('/').str(), "GAMEDATA/MUSIC/MENU");
  EXPECT_TRUE(music.testFlag(kStreamDesc::eLoop));
  EXPECT_NE(music.getState(), kVorbisStream::eFailed);
  EXPECT_NE(music.getState(), kVorbisStream::eStoppedState);
  EXPECT_EQ(kSoundManager::get()->getSoundList().getCount(), 0);
  const std::string report = finish(app);
  EXPECT_EQ(report.find("MUSIC"), std::string::npos) << report;
}

TEST_F(SampleFrontEndTest, PressStartAndPlayStartTheSampleLevelWithThatRemote) {
  aQuorvel app;
  // The boot menu is asked for by input held at power-on: the script is read before start-up.
  const std::string script = std::string(QV_PROJECT_SOURCE_DIR) + "/data/sample/input/title_start.txt";
  ASSERT_EQ(KPADHostLoadScriptFile(script.c_str()), 0);
  run(app, {"quorvel"}, 553);
  EXPECT_EQ(stackNames(app),
            "aBootState aGameAuthorityState aMainMenuState aGameManagerState aLevelState aStoryPlayState");
  const ktArray<s32> ports = activePorts();
  ASSERT_EQ(ports.getCount(), 1);
  EXPECT_EQ(ports[0], 0);
  expectTheLevelRuns(app);
  const std::string report = finish(app);
  EXPECT_NE(report.find("lamp Lamp1: active, running SAMPLELAMP.SEL"), std::string::npos) << report;
}

TEST_F(SampleFrontEndTest, AnActOnTheCommandLineStartsItsLevelAtOnce) {
  aQuorvel app;
  run(app, {"quorvel", "Sample"}, 180);
  EXPECT_EQ(stackNames(app), "aGameAuthorityState aDevMenuState aLevelState aStoryPlayState");
  EXPECT_TRUE(app.getGameEngine().getForcedActRef().isEmpty());
  expectTheLevelRuns(app);
  finish(app);
}

// The lamp as the level runs it: its audio component listens to its prop, its action bounds
// stand below it, and the action is allowed, and switches it on, only while it is off.
TEST_F(SampleFrontEndTest, TheLampHearsItsClipsAndIsSwitchedOnByAnActionOnlyWhileOff) {
  aQuorvel app;
  // The placed sample player's level with both remotes the development sequence hands out
  // connected, so that no missing one pauses it and every frame ticks it.
  run(app, {"quorvel", "SamplePell"}, 181, "remotes_idle.txt");
  kGameLevel* level = runningLevel(app);
  ASSERT_NE(level, nullptr);
  auto* lamp = dynamic_cast<aSampleLamp*>(level->getGameObjectManager()->getGameObject(kToken("Lamp1")));
  kGameObject* player = level->getGameObjectManager()->getGameObject(kToken("Player1"));
  ASSERT_NE(lamp, nullptr);
  ASSERT_NE(player, nullptr);
  ASSERT_NE(lamp->getAudioComponent(), nullptr);
  ASSERT_NE(lamp->getPropInstance(), nullptr);
  EXPECT_TRUE(lamp->getAudioComponent()->isListeningTo(*lamp->getPropInstance()));
  ASSERT_NE(lamp->getActionableComponent().getActionBoundsInstance(), nullptr);
  const kVectorF3 point = lamp->getActionablePoint();
  EXPECT_NEAR(point.z, lamp->getPosition().z - 3.0f, 1e-3f);
  EXPECT_FALSE(lamp->isAutomaticallyActioned());

  const auto step = [&app]() {
    OSHostSetFrameLimit(1);
    app.mainLoop();
  };
  // It switches itself every quarter second: right after it has gone off, the next change
  // can only come from the action.
  for (int i = 0; i < 120 && lamp->getStateName() != aSampleLamp::STATE_OFF; ++i) step();
  ASSERT_STREQ(lamp->getStateName().str(), aSampleLamp::STATE_OFF.str());
  EXPECT_TRUE(lamp->shouldAllowAction(*player));
  lamp->onAction(*player);
  step();
  EXPECT_STREQ(lamp->getStateName().str(), "SwitchingOn");
  EXPECT_FALSE(lamp->shouldAllowAction(*player));
  lamp->onAction(*player);  // not off: nothing happens
  step();
  EXPECT_STREQ(lamp->getStateName().str(), "SwitchingOn");
  const std::string report = finish(app);
  EXPECT_NE(report.find("lamp Lamp1: actioned by Player1 while Off\nlamp Lamp1: switching on\n"), std::string::npos)
      << report;
  EXPECT_NE(report.find("lamp Lamp1: actioned by Player1 while SwitchingOn\n"), std::string::npos) << report;
  EXPECT_EQ(report.find("switching on", report.find("switching on") + 1), std::string::npos) << report;
}

// The throwable crate is the game's small throwable prop: its action bounds stand around it,
// a player with no throw handler may not take it, and held, then thrown, it flies off as a
// projectile without telling its holder of a forced drop, and lands on the floor.
TEST_F(SampleFrontEndTest, TheCrateIsASmallThrowablePropThatFliesAndLands) {
  aQuorvel app;
  // Both remotes connected, so that every frame ticks the level.
  run(app, {"quorvel", "SamplePell"}, 181, "remotes_idle.txt");
  kGameLevel* level = runningLevel(app);
  ASSERT_NE(level, nullptr);
  auto* crate =
      dynamic_cast<aThrowablePropSmall*>(level->getGameObjectManager()->getGameObject(kToken("ThrowCrate1")));
  kGameObject* player = level->getGameObjectManager()->getGameObject(kToken("Player1"));
  ASSERT_NE(crate, nullptr);
  ASSERT_NE(player, nullptr);
  ASSERT_NE(crate->getActionableComponent().getActionBoundsInstance(), nullptr);
  ASSERT_NE(crate->getPropInstance(), nullptr);
  EXPECT_NEAR(crate->getActionablePoint().x, crate->getPosition().x, 1e-3f);
  EXPECT_FALSE(crate->shouldAllowAction(*player)) << "the sample player has no throw handler";
  // A holder that counts the forced drops it is told of.
  struct tHolder : aiThrowableObjectHandler {
    s32 getThunk(const char*) const override { return -1; }
    void beginThrowableObjectPickUp(aiThrowableObject&) override {}
    void throwableHasForcedDrop(aiThrowableObject&, bool) override { ++forcedDrops; }
    void setThrowableIgnoreListener(kABCCollisionListener*) override {}
    bool canPickUpThrowableObject(const aiThrowableObject&) const override { return true; }
    kVectorF3 getWorldSpaceAttachmentPoint() const override { return kVectorF3(); }
    aiThrowableObject* getCurrentHeldThrowableObject() const override { return nullptr; }
    int forcedDrops = 0;
  } holder;
  crate->hasBeenPickedUp(holder);
  EXPECT_EQ(crate->getCarryState(), aThrowableProp::eHeld);
  EXPECT_EQ(crate->getHolder(), &holder);
  const float placed = crate->getPosition().z;
  crate->hasBeenThrown(player->getID(), kVectorF3(0.0f, 2.0f, 4.0f));
  EXPECT_EQ(crate->getCarryState(), aThrowableProp::eThrown);
  EXPECT_EQ(crate->getHolder(), nullptr);
  EXPECT_EQ(holder.forcedDrops, 0);
  EXPECT_TRUE(crate->getProjectileComponent().isLaunched());
  for (int i = 0; i < 120 && crate->getProjectileComponent().isLaunched(); ++i) {
    OSHostSetFrameLimit(1);
    app.mainLoop();
  }
  EXPECT_FALSE(crate->getProjectileComponent().isLaunched()) << "landed";
  EXPECT_GT(crate->getPosition().y, 0.5f) << "it flew along its throw";
  EXPECT_LT(crate->getPosition().z, placed) << "it came down";
  EXPECT_GT(crate->getPosition().z, 0.0f) << "onto the floor, not through it";
  finish(app);
}

// Stopping during the load (the frame limit comes first) deletes the half-loaded level with
// its play state.
TEST_F(SampleFrontEndTest, StopsCleanlyInTheMiddleOfTheLoad) {
  aQuorvel app;
  run(app, {"quorvel", "Sample"}, 4);
  EXPECT_EQ(stackNames(app), "aGameAuthorityState aDevMenuState aLevelState aStoryPlayState aLevelLoadState");
  finish(app);
}

}  // namespace

// The main menu of the boot menu's "Sample Front End": play starts the sample level; when the level
// goes, the main menu is built again and shown at its main screen, without the press-start screen
// or the fly-in, with the chapters and options sent again and its music on.
TEST_F(SampleFrontEndTest, TheMainMenuComesBackAtItsMainScreenAfterALevel) {
  // What the menu's owner fires into it, one line an event.
  std::string fired;
  aBasePresentation::setFireEventTrace(
      [](const aBasePresentation&, const kGuiEvent& event, void* context) {
        if (event.getName() == kGuiCursorEvent::name()) return;
        *static_cast<std::string*>(context) += std::string(event.getName().str()) + sampleEventArguments(event) + "\n";
      },
      &fired);
  aQuorvel app;
  // The boot menu is asked for by input held at power-on: the script is read before start-up.
  const std::string script = std::string(QV_PROJECT_SOURCE_DIR) + "/data/sample/input/main_menu_play.txt";
  ASSERT_EQ(KPADHostLoadScriptFile(script.c_str()), 0);
  ktArray<kString> args;
  args.add(kString("quorvel"));
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(app.initialise(args));
  OSHostSetFrameLimit(590);
  app.mainLoop();
  // The level's load state may still be on top.
  EXPECT_EQ(stackNames(app).rfind(
                "aBootState aGameAuthorityState aMainMenuState aGameManagerState aLevelState aStoryPlayState", 0),
            0u)
      << stackNames(app);
  EXPECT_NE(fired.find("press button=accept channel=0\nresetEvent\n"), std::string::npos) << fired;

  // The level ends: everything above the menu goes.
  fired.clear();
  const aGameEngine::tStateList& states = app.getGameEngine().getStates();
  for (s32 i = states.getCount() - 1; i >= 3; --i) app.getGameEngine().popState(*states[i]);
  OSHostSetFrameLimit(120);
  app.mainLoop();
  aBasePresentation::setFireEventTrace(nullptr, nullptr);
  EXPECT_EQ(stackNames(app), "aBootState aGameAuthorityState aMainMenuState");
  ASSERT_TRUE(states[2]->typeinfo().isKindOf(aMainMenuState::s_typeinfo));
  const aMainMenuState& menu = static_cast<const aMainMenuState&>(*states[2]);
  // The shortcut opens the main screen, where the menu listens for cheats; no set-up was asked
  // for (no reset), and the press-start screen did not switch the controllers off.
  EXPECT_TRUE(menu.isListeningForCheats());
  EXPECT_EQ(activePorts().getCount(), 1);
  // The tutorial system leaving the level clears the level's tutorial pop-up first.
  EXPECT_EQ(fired,
            "hideTutEvent\n"
            "moveToScreenEvent\n"
            "chapterUnlockEvent enabled=false propertyValue=1\n"
            "chapterUnlockEvent enabled=false propertyValue=2\n"
            "chapterUnlockEvent enabled=false propertyValue=3\n"
            "chapterUnlockEvent enabled=false propertyValue=4\n"
            "chapterUnlockEvent enabled=false propertyValue=5\n"
            "invertXSetEvent invertX=offState\n"
            "invertYSetEvent invertY=offState\n"
            "vibrateSetEvent vibrate=onState\n"
            "musicSetEvent music=0.50\n"
            "effectsSetEvent effects=0.80\n"
            "musicEvent enabled=true\n");
  finish(app);
}
