#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/Application/kSystemMenu.h"
#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/AssetSystem/kiAssetRenderer.h"
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/CameraSystem/kCameraSystem.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/ConsoleSystem/kConsoleSystem.h"
#include "engine/core/FileSystem/kFileSystem.h"
#include "engine/core/FileSystem/kNativeAsyncFileRequestsWii.h"
#include "engine/core/Foundation/kTimer.h"
#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/LightSystem/kLightSystem.h"
#include "engine/core/SaveSystem/kSaveSystem.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/core/TaskSystem/kTaskSystem.h"
#include "engine/core/VideoSystem/kVideoSystem.h"
#include "engine/core/VisualSystem/kVisualSystem.h"
#include "engine/core/WorldSystem/kWorldSystem.h"
#include "tests/engine/core/Application/ApplicationFixture.h"

namespace apptest {
namespace {

using Log = std::vector<std::string>;

const Log kStartupOrder = {
    "onCommandLine 0",
    "registerClasses",
    "initialise kTimer",
    "create kTaskSystem",
    "create kFileSystem",
    "create kRenderer",
    // the start-up frame
    "renderer startFrame",
    "renderer startRender 4 8",
    "renderer endRender",
    "renderer renderBloomed",
    "renderer endFrame",
    "create kAssetSystem",
    "create kInputSystem",
    "create kCameraSystem",
    "create kVideoSystem",
    "create kSaveSystem",
    "create kConsoleSystem",
    "create kWorldSystem",
    "create kWorldAnimatedSystem",
    "create kCollisionSystem",
    "create kLightSystem",
    "create kSoundSystem",
    "create kVisualSystem",
    "onInitialise",
};

const Log kShutdownOrder = {
    "onKill",
    "delete kVisualSystem",
    "delete kSoundSystem",
    "delete kLightSystem",
    "delete kCollisionSystem",
    "delete kWorldAnimatedSystem",
    "delete kWorldSystem",
    "delete kCameraSystem",
    "delete kConsoleSystem",
    "delete kInputSystem",
    "delete kAssetSystem",
    "delete kFileSystem",
    "delete kTaskSystem",
    "renderer deleted",
    "destroy kRenderer",
    "destroy kTimer",
};

TEST_F(ApplicationTest, StartupAndShutdownRunInOrder) {
  TestApplication app;
  ktArray<kString> args;
  ASSERT_TRUE(app.initialise(args));
  EXPECT_EQ(eventLog(), kStartupOrder);
  // Every service exists, each worldable system is registered with the world system.
  ASSERT_NE(kWorldSystem::get(), nullptr);
  EXPECT_EQ(kWorldSystem::get()->getWorldableSystemCount(), 5);
  EXPECT_TRUE(kWorldSystem::get()->isWorldableSystemRegistered(*kSoundSystem::get()));
  EXPECT_TRUE(kInputSystem::get()->hasKeyboardReceiver(*kConsoleSystem::get()));
  EXPECT_TRUE(kConsoleSystem::get()->isInitialised());
  EXPECT_NE(kVideoSystem::get(), nullptr);
  EXPECT_NE(kSystemMenu::get(), nullptr);
  // Without "MAIN.PAK" on the disc start-up still goes on, with loose files only.
  ASSERT_NE(kFileSystem::get(), nullptr);
  EXPECT_EQ(kFileSystem::get()->getPAKFileSystem(), nullptr);
  EXPECT_NE(kNativeAsyncFileRequestsWii::get(), nullptr);
  // The renderer is the asset kinds' renderer while it exists.
  EXPECT_NE(kiAssetRenderer::get(), nullptr);
  // The camera system took the display's aspect ratio as every camera's default.
  EXPECT_FLOAT_EQ(kCameraParams().getAspectRatio(), 16.0f / 9.0f);

  eventLog().clear();
  app.kill();
  EXPECT_EQ(eventLog(), kShutdownOrder);
  EXPECT_EQ(kTaskSystem::get(), nullptr);
  EXPECT_EQ(kWorldSystem::get(), nullptr);
  EXPECT_EQ(kInputSystem::get(), nullptr);
  EXPECT_EQ(kRenderer::s_renderer, nullptr);
  EXPECT_EQ(kFileSystem::get(), nullptr);
  EXPECT_EQ(kNativeAsyncFileRequestsWii::get(), nullptr);
  EXPECT_EQ(kAssetSystem::get(), nullptr);
  EXPECT_EQ(kiAssetRenderer::get(), nullptr);
  // The save and video systems stay until the program ends.
  EXPECT_NE(ktSingleton<kSaveSystem>::get(), nullptr);
  EXPECT_NE(kVideoSystem::get(), nullptr);
  ktSingleton<kSaveSystem>::destroy();
  ktSingleton<kVideoSystem>::destroy();
}

TEST_F(ApplicationTest, TemporalSystemsTickInRegistrationOrder) {
  TestApplication app;
  ktArray<kString> args;
  ASSERT_TRUE(app.initialise(args));
  const kTessericSystems& systems = app.getSystems();
  const std::vector<kABCTemporalSystem*> expected = {
      kTaskSystem::get(), kAssetSystem::get(), kInputSystem::get(), ktSingleton<kSaveSystem>::get(), kConsoleSystem::get(),
      kSoundSystem::get(), &app, kCameraSystem::get(), kSystemMenu::get(), kErrorSystem::get()};
  ASSERT_EQ(systems.getTemporalSystemCount(), static_cast<s32>(expected.size()));
  for (s32 i = 0; i < systems.getTemporalSystemCount(); ++i) {
    EXPECT_EQ(systems.getTemporalSystem(i).system, expected[static_cast<size_t>(i)]) << i;
    // Registrations with -1 carry the counter's values in the order they were made.
    if (i > 0) {
      EXPECT_EQ(systems.getTemporalSystem(i).priority, systems.getTemporalSystem(i - 1).priority + 1) << i;
    }
  }
  app.kill();
  // After shutdown only the save system, the application, the menu and the error system
  // are left in the list.
  ASSERT_EQ(app.getSystems().getTemporalSystemCount(), 4);
  EXPECT_EQ(app.getSystems().getTemporalSystem(0).system, ktSingleton<kSaveSystem>::get());
  EXPECT_EQ(app.getSystems().getTemporalSystem(1).system, &app);
  ktSingleton<kSaveSystem>::destroy();
  ktSingleton<kVideoSystem>::destroy();
}

TEST_F(ApplicationTest, QuitRequestedFirstStillFinishesTheFrame) {
  TestApplication app;
  ktArray<kString> args;
  ASSERT_TRUE(app.initialise(args));
  RecordingSystem first("first", true), last("last");
  app.getSystems().registerTemporalSystem(first, -2000000000);
  app.getSystems().registerTemporalSystem(last, 2000000000);
  eventLog().clear();
  app.mainLoop();
  const Log oneFrame = {
      "renderer startFrame", "tick first", "onHeartBeat", "tick last", "render", "renderer endFrame", "finalise",
  };
  EXPECT_EQ(eventLog(), oneFrame);
  app.getSystems().removeTemporalSystem(first);
  app.getSystems().removeTemporalSystem(last);
  app.kill();
  ktSingleton<kSaveSystem>::destroy();
  ktSingleton<kVideoSystem>::destroy();
}

TEST_F(ApplicationTest, FrameTimeIsCappedAndSeenAlikeByTheGameAndTheSystems) {
  TestApplication app;
  app.quitAfter = 4;
  ktArray<kString> args;
  ASSERT_TRUE(app.initialise(args));
  RecordingSystem probe("probe");
  app.getSystems().registerTemporalSystem(probe, 2000000000);
  // Each frame advances the clock before its heartbeat: exactly 0.1 s (from the time
  // start-up ended, so the difference is exact in single precision), 0.25 s, 0.05 s, 0.
  const double advances[] = {0.1, 0.25, 0.05, 0.0};
  std::vector<float> expected = {0.1f, 0.1f, 0.05f, 0.0f};
  for (double a : advances) {
    advance(a);
    app.getSystems().startFrame();
    app.getSystems().heartBeat();
    app.getSystems().endFrame();
  }
  ASSERT_EQ(probe.steps.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(probe.steps[i], expected[i]) << i;
    EXPECT_EQ(app.deltas[i], probe.steps[i]) << i;
  }
  EXPECT_EQ(probe.steps[0], 0.1f);  // 0.1 itself is capped
  EXPECT_EQ(probe.steps[1], 0.1f);  // a longer frame yields exactly the cap
  app.getSystems().removeTemporalSystem(probe);
  app.kill();
  ktSingleton<kSaveSystem>::destroy();
  ktSingleton<kVideoSystem>::destroy();
}

TEST_F(ApplicationTest, FailingSaveSystemStartFailsStartupAndTearsDown) {
  NANDHostSetInitResult(NAND_RESULT_FATAL_ERROR);
  TestApplication app;
  ktArray<kString> args;
  EXPECT_FALSE(app.initialise(args));
  const Log teardown = logFrom("create kSaveSystem");
  const Log expected = {
      "create kSaveSystem",
      "delete kCameraSystem",
      "delete kInputSystem",
      "delete kAssetSystem",
      "delete kFileSystem",
      "delete kTaskSystem",
      "renderer deleted",
      "destroy kRenderer",
      "destroy kTimer",
  };
  EXPECT_EQ(teardown, expected);
  EXPECT_EQ(std::count(eventLog().begin(), eventLog().end(), "onInitialise"), 0);
  EXPECT_EQ(kTaskSystem::get(), nullptr);
  EXPECT_EQ(kInputSystem::get(), nullptr);
  EXPECT_EQ(kCameraSystem::get(), nullptr);
  EXPECT_EQ(kConsoleSystem::get(), nullptr);
  EXPECT_EQ(kWorldSystem::get(), nullptr);
  EXPECT_EQ(kRenderer::s_renderer, nullptr);
  EXPECT_EQ(kFileSystem::get(), nullptr);
  EXPECT_EQ(kNativeAsyncFileRequestsWii::get(), nullptr);  // the platform systems stopped too
  EXPECT_EQ(app.getSystems().getTemporalSystemCount(), 0);
  EXPECT_EQ(app.getExitCode(), kApplication::EXIT_START_FAILED);
  ktSingleton<kSaveSystem>::destroy();
  ktSingleton<kVideoSystem>::destroy();
}

TEST_F(ApplicationTest, FailingOnInitialiseLeavesWhatWasMade) {
  TestApplication app;
  app.initialiseResult = false;
  ktArray<kString> args;
  EXPECT_FALSE(app.initialise(args));
  EXPECT_EQ(app.getExitCode(), kApplication::EXIT_START_FAILED);
  EXPECT_EQ(kSystemMenu::get(), nullptr);
  EXPECT_NE(kTaskSystem::get(), nullptr);
  // The application and the camera system were already registered.
  EXPECT_EQ(app.getSystems().getTemporalSystemCount(), 8);
  app.getSystems().kill();
  app.killPlatformSystems();
  ktSingleton<kSaveSystem>::destroy();
  ktSingleton<kVideoSystem>::destroy();
}

TEST(kTessericSystemsTicks, ExplicitPrioritiesPlaceByValueAndTiesKeepOrder) {
  eventLog().clear();
  kTessericSystems systems;
  RecordingSystem a("a"), b("b"), c("c"), d("d"), e("e"), f("f");
  // The counter is shared by the whole program: learn where it stands from d.
  systems.registerTemporalSystem(d, -1);
  const s32 p = systems.getTemporalSystem(0).priority;
  systems.registerTemporalSystem(a, p + 50);
  systems.registerTemporalSystem(b, p + 10);
  systems.registerTemporalSystem(c, p + 50);
  systems.registerTemporalSystem(f, -1);  // the counter's next value, p + 1
  systems.registerTemporalSystem(e, p + 10);
  EXPECT_EQ(systems.getTemporalSystem(1).priority, p + 1);
  systems.heartBeat();
  EXPECT_EQ(eventLog(), (Log{"tick d", "tick f", "tick b", "tick e", "tick a", "tick c"}));
  // A system registered twice ticks twice; removal takes every entry.
  systems.registerTemporalSystem(a, p + 60);
  eventLog().clear();
  systems.heartBeat();
  EXPECT_EQ(std::count(eventLog().begin(), eventLog().end(), "tick a"), 2);
  systems.removeTemporalSystem(a);
  eventLog().clear();
  systems.heartBeat();
  EXPECT_EQ(eventLog(), (Log{"tick d", "tick f", "tick b", "tick e", "tick c"}));
}

// A 60 Hz frame measures 1/60 s however long the game has run.
TEST(kTessericSystemsTicks, FrameStepsStayExactAfterDaysOfPlay) {
  eventLog().clear();
  OSTime now = 1000;
  OSHostSetClock(&fixedClock, &now);
  kTimer::initialise();
  for (double hours : {0.0, 24.0, 7.0 * 24.0}) {
    kTessericSystems systems;
    RecordingSystem probe("probe");
    systems.registerTemporalSystem(probe, -1);
    now = 1000 + static_cast<OSTime>(hours * 3600.0) * OS_TIMER_CLOCK_HZ;
    systems.heartBeat();  // from the timer's start: capped
    for (int frame = 0; frame < 12; ++frame) {
      now += OS_TIMER_CLOCK_HZ / 60;
      systems.heartBeat();
    }
    ASSERT_EQ(probe.steps.size(), 13u);
    for (size_t i = 1; i < probe.steps.size(); ++i)
      EXPECT_NEAR(probe.steps[i], 1.0 / 60.0, 1e-6) << hours << " h, frame " << i;
  }
  OSHostSetClock(nullptr, nullptr);
}

TEST_F(ApplicationTest, WithoutInputTheConsoleGetsNoKeyboardAndNoInputTicks) {
  kTessericSystems systems;
  ktArray<kString> args;
  ASSERT_TRUE(systems.initialise(false, args));
  EXPECT_EQ(kInputSystem::get(), nullptr);
  EXPECT_NE(kConsoleSystem::get(), nullptr);
  const std::vector<kABCTemporalSystem*> expected = {kTaskSystem::get(), kAssetSystem::get(),
                                                      ktSingleton<kSaveSystem>::get(), kConsoleSystem::get(),
                                                      kSoundSystem::get()};
  ASSERT_EQ(systems.getTemporalSystemCount(), 5);
  for (s32 i = 0; i < 5; ++i) EXPECT_EQ(systems.getTemporalSystem(i).system, expected[static_cast<size_t>(i)]);
  systems.kill();
  ktSingleton<kSaveSystem>::destroy();
  ktSingleton<kVideoSystem>::destroy();
}

TEST_F(ApplicationTest, CommandLineArgumentsReachTheGame) {
  TestApplication app;
  ktArray<kString> args;
  args.add(kString("quorvel"));
  args.add(kString("lang3"));
  ASSERT_TRUE(app.initialise(args));
  EXPECT_EQ(eventLog().front(), "onCommandLine 2");
  app.kill();
  ktSingleton<kSaveSystem>::destroy();
  ktSingleton<kVideoSystem>::destroy();
}

}  // namespace
}  // namespace apptest
