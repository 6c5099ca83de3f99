#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameStates/aFMVState.h"
#include "platform/kpad/kpad.h"
#include "platform/sc/sc.h"
#include "platform/vi/vi.h"
#include "platform/wpad/wpad.h"
#include "tests/engine/core/VideoSystem/MovieDisc.h"
#include "tests/game/GameEngine/GameStateScript.h"
#include "tests/game/GameStates/FrontEndInput.h"
#include "tests/game/GameStates/RecordingMedia.h"

namespace {


using media_test::mediaLog;

class FMVStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mediaLog().clear();
    input_.start();
    video_ = new (kMemorySystem::getDefaultHeap()) media_test::RecordingVideoSystem();
    kVideoSystem::set(video_);
  }
  void TearDown() override {
    engine_.release();
    kVideoSystem::destroy();
    input_.stop();
  }
  aFMVState* push(const char* entry) {
    document_.Clear();
    document_.LoadString(kString(entry), kXML_ENCODING_UNKNOWN);
    aGameState* state = aXmlGameState::createXmlGameState(document_.FirstChildElement(), kMemorySystem::getDefaultHeap());
    engine_.pushState(state);
    engine_.tick(0.0f);  // the focus update
    return static_cast<aFMVState*>(state);
  }
  // One frame of step seconds with the buttons held on one remote.
  void frame(u32 held, s32 port, float step = 0.1f) {
    input_.sample(held, port, step);
    engine_.tick(step);
  }
  // Runs idle frames up to the time (from the movie's start), then presses the button once.
  void pressAt(float seconds, u32 button, s32 port) {
    for (float t = 0.1f; t < seconds - 0.05f; t += 0.1f) frame(0, port);
    frame(button, port);
  }

  frontend_test::RemoteInput input_;
  media_test::RecordingVideoSystem* video_ = nullptr;
  kXmlDocument document_;
  aGameEngine engine_;
};

TEST(aFMVStateEntry, NeedsAFileAndReadsTheSkipSettings) {
  registerFactory_aFMVState();
  struct Case {
    const char* entry;
    bool made;
    bool allowSkip;
    float delay;
  };
  const Case cases[] = {
      {R"(<GameState type="aFMVState" name="Intro"/>)", false, true, 0.0f},
      {R"(<GameState type="aFMVState" file=""/>)", false, true, 0.0f},
      {R"(<GameState type="aFMVState" file="FMV/INTRO.THP"/>)", true, true, 1.5f},
      {R"(<GameState type="aFMVState" file="FMV/INTRO.THP" allowSkip="false" skipDelay="0.25"/>)", true, false, 0.25f},
  };
  for (const Case& c : cases) {
    kXmlDocument document;
    document.LoadString(kString(c.entry), kXML_ENCODING_UNKNOWN);
    aGameState* state = aXmlGameState::createXmlGameState(document.FirstChildElement(), kMemorySystem::getDefaultHeap());
    ASSERT_EQ(state != nullptr, c.made) << c.entry;
    if (state == nullptr) continue;
    const aFMVState& fmv = static_cast<const aFMVState&>(*state);
    EXPECT_EQ(fmv.getAllowSkip(), c.allowSkip) << c.entry;
    EXPECT_FLOAT_EQ(fmv.getSkipDelay(), c.delay) << c.entry;
    EXPECT_TRUE(state->shouldRenderExclusively());
    delete state;
  }
}

TEST_F(FMVStateTest, SkippingWaitsForTheDelayAndNeedsPermission) {
  struct Case {
    const char* entry;
    float pressAt;
    bool skipped;
  };
  const Case cases[] = {
      {R"(<GameState type="aFMVState" file="A.THP"/>)", 1.0f, false},
      {R"(<GameState type="aFMVState" file="A.THP"/>)", 1.6f, true},
      {R"(<GameState type="aFMVState" file="A.THP" skipDelay="0"/>)", 0.1f, true},
      {R"(<GameState type="aFMVState" file="A.THP" allowSkip="0"/>)", 3.0f, false},
  };
  registerFactory_aFMVState();
  for (const Case& c : cases) {
    mediaLog().clear();
    push(c.entry);
    ASSERT_EQ(mediaLog(), std::vector<std::string>{"play A.THP"});
    pressAt(c.pressAt, KPAD_BUTTON_PLUS, 0);  // "START"
    EXPECT_EQ(engine_.getStates().isEmpty(), c.skipped) << c.entry << " at " << c.pressAt;
    EXPECT_EQ(video_->playing, !c.skipped);
    engine_.release();
    frame(0, 0);  // the button comes up again
  }
}

TEST_F(FMVStateTest, TheMovieEndingPopsTheStateAndAMovieThatCannotStartPopsAtOnce) {
  registerFactory_aFMVState();
  push(R"(<GameState type="aFMVState" file="A.THP" allowSkip="false"/>)");
  frame(0, 0);
  video_->render();
  EXPECT_FALSE(engine_.getStates().isEmpty());
  video_->playing = false;  // last frame reached
  frame(0, 0);
  EXPECT_TRUE(engine_.getStates().isEmpty());

  video_->refuse = true;
  push(R"(<GameState type="aFMVState" file="B.THP"/>)");
  frame(0, 0);
  EXPECT_TRUE(engine_.getStates().isEmpty());
}

TEST_F(FMVStateTest, WithoutActiveControllersAnyRemoteSkipsWithAOr2) {
  registerFactory_aFMVState();
  for (u32 button : {u32(KPAD_BUTTON_A), u32(KPAD_BUTTON_2)}) {
    push(R"(<GameState type="aFMVState" file="A.THP" skipDelay="0"/>)");
    frame(button, 1);
    EXPECT_TRUE(engine_.getStates().isEmpty()) << button;
    engine_.release();
  }
}

TEST_F(FMVStateTest, WithActiveControllersOnlyTheirSkipButtonsCount) {
  registerFactory_aFMVState();
  aControllerSystem::get()->activateController(1);
  push(R"(<GameState type="aFMVState" file="A.THP" skipDelay="0"/>)");
  frame(KPAD_BUTTON_PLUS, 0);  // "START" on a remote that does not play
  frame(KPAD_BUTTON_2, 0);
  EXPECT_FALSE(engine_.getStates().isEmpty());
  frame(KPAD_BUTTON_A, 1);  // "MENUSKIP" on the active one
  EXPECT_TRUE(engine_.getStates().isEmpty());
}

TEST_F(FMVStateTest, NoStreamIsLeftPlayingByADefocusARestartOrTheDestructor) {
  registerFactory_aFMVState();
  std::vector<std::string> log;
  aFMVState* fmv = push(R"(<GameState type="aFMVState" file="A.THP"/>)");
  EXPECT_EQ(fmv->getStream(), 1);
  auto* overlay = new (kMemorySystem::getDefaultHeap()) gamestate_test::ScriptedState(log, "Warning", false);
  engine_.pushState(overlay);
  frame(0, 0);
  EXPECT_FALSE(video_->playing);  // stopped when the warning covered it
  engine_.popState(*overlay);
  frame(0, 0);
  EXPECT_TRUE(video_->playing);  // every focus starts the movie again
  EXPECT_EQ(fmv->getStream(), 2);
  fmv->onFocus(engine_);  // focus again without a defocus: the held stream stops first
  EXPECT_EQ(fmv->getStream(), 3);
  engine_.release();
  EXPECT_EQ(mediaLog(), (std::vector<std::string>{"play A.THP", "stop 1", "play A.THP", "stop 2", "play A.THP",
                                                  "stop 3"}));
}

// The real video system playing movies from a disc.
class FMVStateOnDisc : public movietest::MovieDisc {
 protected:
  void SetUp() override {
    MovieDisc::SetUp();
    input_.start();
    VIHostSetPacing(FALSE);
    SCHostSetAspectRatio(SC_ASPECT_RATIO_4x3);
    kVideoSystem::set(new (kMemorySystem::getDefaultHeap()) kVideoSystem());
  }
  void TearDown() override {
    engine_.release();
    kVideoSystem::destroy();
    input_.stop();
    VIHostReset();
    MovieDisc::TearDown();
  }
  // Runs retraces, each one frame of the game, until the state stack empties or the limit;
  // returns the frames run.
  int runUntilEmpty(int limit) {
    int frames = 0;
    while (!engine_.getStates().isEmpty() && frames < limit) {
      movietest::retrace();
      input_.sample(0, 0);
      engine_.tick(1.0f / 60.0f);
      engine_.render();
      ++frames;
    }
    return frames;
  }

  frontend_test::RemoteInput input_;
  kXmlDocument document_;
  aGameEngine engine_;
};

// A movie whose frame rate the retrace clock cannot pace is refused, so a state that cannot
// be skipped ends at once, as for a missing movie, instead of waiting for a frame that never
// falls due; a movie it can pace plays to its end first.
TEST_F(FMVStateOnDisc, AMovieThatCannotBePacedEndsEvenAnUnskippableState) {
  registerFactory_aFMVState();
  struct tCase {
    const char* what;
    float rate;
    bool plays;
  };
  const tCase cases[] = {
      {"30 frames a second", 30.0f, true},
      {"a frame rate of 0", 0.0f, false},
      {"a frame rate below a hundredth", 0.005f, false},
      {"a huge frame rate", 1e30f, false},
      {"a frame rate that is not a number", std::numeric_limits<float>::quiet_NaN(), false},
  };
  for (const tCase& c : cases) {
    movietest::Movie movie = movietest::makeMovie(6);
    movietest::putFloat(movie.bytes, movietest::kFrameRateOffset, c.rate);
    write("CLIP", movie.bytes);
    document_.Clear();
    document_.LoadString(kString(R"(<GameState type="aFMVState" file="VIDEO\CLIP" allowSkip="false"/>)"),
                         kXML_ENCODING_UNKNOWN);
    engine_.pushState(
        aXmlGameState::createXmlGameState(document_.FirstChildElement(), kMemorySystem::getDefaultHeap()));
    const int frames = runUntilEmpty(600);
    EXPECT_TRUE(engine_.getStates().isEmpty()) << c.what;
    // Six frames at 30 a second take twelve retraces.
    if (c.plays) EXPECT_GE(frames, 12) << c.what;
    else EXPECT_LE(frames, 2) << c.what;
    engine_.release();
  }
}

}  // namespace
