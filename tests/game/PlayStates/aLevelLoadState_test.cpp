// The level load state over a real play state and a level on a test disc: one stage a frame,
// the progress it shows, where it primes, the callbacks, a failed load, and a load state that
// finds no play state to load.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiInterfaces.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/DDFSystem/kDDFSystem.h"
#include "engine/framework/GameObjectSystem/kGameObjectFactory.h"
#include "engine/framework/TextPakSystem/kTextPakSystem.h"
#include "game/CameraSystem/aDebugFlyCamera.h"
#include "game/CheckpointSystem/aCheckpoint.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameManagement/aGameData.h"
#include "game/GameManagement/aLevelOptions.h"
#include "game/PlayStates/aHudComponent.h"
#include "game/PlayStates/aHudPresentations.h"
#include "game/PlayStates/aLevelLoadState.h"
#include "game/PlayStates/aLevelState.h"
#include "game/PlayStates/aPlayState.h"
#include "game/PlayStatistics/aGamePlayStatistics.h"
#include "game/PresentationStates/aStatisticsState.h"
#include "tests/engine/framework/GameLevelSystem/LevelTestSupport.h"
#include "tests/game/PlayStates/PlayStateTestSupport.h"
#include "tests/support/RecordingRenderer.h"
#include "tools/src/devtools/TextPakWriter.h"

namespace level_load_state_test {

using leveltest::logCall;

const char* const kLoadLevelPath = "GAMEDATA/LEVELS/LOAD.LVL";
const char* const kCheckpointDDF =
    "inherits Thing;\noverride string typeName = \"LoadTestCheckpoint\";\n"
    "override string[] objectMask = {\"Checkpoint\"};\n";

// A checkpoint with nothing but its number (from its name) and its place.
class LoadTestCheckpoint : public aCheckpoint {
 public:
  bool initialiseBare(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) {
    if (!kGameObject::initialise(record, archetype, error)) return false;
    if (!calculateCheckpointNumber()) error = "invalid checkpoint name";
    return error.isEmpty();
  }
};

class LoadTestCheckpointArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(LoadTestCheckpointArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    LoadTestCheckpoint* checkpoint = new (kMemorySystem::whatHeap(this)) LoadTestCheckpoint();
    if (!checkpoint->initialiseBare(record, *this, error)) {
      checkpoint->del();
      return nullptr;
    }
    return checkpoint;
  }
};

// A HUD with an (empty) screen, so that its load can be seen.
class LoadTestHud : public aHudComponent {
 public:
  LoadTestHud() { adoptPresentation(new (kMemorySystem::getDefaultHeap()) aHudPresentation()); }
};

class LoadTestPlayState : public aPlayState {
 public:
  explicit LoadTestPlayState(bool withHud) : m_withHud(withHud) {}
  void createHud() override {
    if (m_withHud) setHud(new (kMemorySystem::getDefaultHeap()) LoadTestHud());
  }
  void postLevelLoadCallback() override {
    logCall("post load");
    aPlayState::postLevelLoadCallback();
  }
  void postLevelPrimeCallback() override {
    logCall("post prime");
    aPlayState::postLevelPrimeCallback();
  }

 private:
  bool m_withHud;
};

// What the load state shows after each of its ticks, read before the stack can delete it.
struct tFrame {
  s32 stage;  // stages done
  float progress;
  kVectorF3 viewer;  // the level world's first viewer, when there is a world
};

class RecordedLoadState : public aLevelLoadState {
 public:
  explicit RecordedLoadState(std::vector<tFrame>& frames) : m_frames(frames) {}
  void tick(float timeStep, aGameEngine& engine) override {
    aLevelLoadState::tick(timeStep, engine);
    tFrame frame{getCurrentStage(), getProgress(), kVectorF3(-1.0f, -1.0f, -1.0f)};
    if (getPlayState() != nullptr)
      if (kWorld* world = getPlayState()->getWorkingData().getLevel().getWorld()) frame.viewer = world->getViewerPosition(0);
    m_frames.push_back(frame);
  }

 private:
  std::vector<tFrame>& m_frames;
};

// A state that stands for what lies below the level's states.
class BottomState : public aGameState {
 public:
  BottomState() { initialise(kToken("Bottom"), false); }
  void tick(float, aGameEngine&) override {}
  void render(const aGameEngine&) override {}
  void onFocus(aGameEngine&) override { ++focuses; }
  void onDefocus(const aGameEngine&) override {}
  int focuses = 0;
};

// A plain state with a name of the caller's choosing (an intro state, say).
class NamedState : public BottomState {
 public:
  explicit NamedState(const char* name) { initialise(kToken(name), false); }
};

// A level state that notes, at each focus, whether the level has ended.
class RecordedLevelState : public aLevelState {
 public:
  explicit RecordedLevelState(std::vector<bool>& endedAtFocus) : m_endedAtFocus(endedAtFocus) {}
  void onFocus(aGameEngine& engine) override {
    m_endedAtFocus.push_back(getWorkingData() != nullptr && getWorkingData()->isLevelEnded());
    aLevelState::onFocus(engine);
  }

 private:
  std::vector<bool>& m_endedAtFocus;
};

class LevelLoadStateTest : public leveltest::LevelFixture, public playstatetest::PlayStateHost {
 protected:
  void SetUp() override {
    leveltest::LevelFixture::SetUp();
    LoadTestCheckpointArchetype::getFactory().reg(kToken("LoadTestCheckpointArchetype"),
                                                  &LoadTestCheckpointArchetype::instantiate);
    registerFactory_aDebugFlyCamera();
    owner.add("LoadCp", kCheckpointDDF);
    kTextPakSystem::set(new (kMemorySystem::getDefaultHeap()) kTextPakSystem());
    kDDFSystem::set(new (kMemorySystem::getDefaultHeap()) kDDFSystem());
    kDDFSystem::get()->setPakDirectory(kString("GAMEDATA/DDF"), kString());
    options_.worldPath = path(kLoadLevelPath);
    makePlayData();
  }
  void TearDown() override {
    releasePlayData();
    kDDFSystem::destroy();
    kTextPakSystem::destroy();
    leveltest::LevelFixture::TearDown();
  }

  // The disc: the level with the placed objects and the pack of their kinds.
  void discWith(const std::vector<leveltest::tPlaced>& placed) {
    std::vector<qvtools::TextPakFile> files = {{"DDF/Thing.ddf", objtest::baseDDF()}, {"DDF/LoadCp.ddf", kCheckpointDDF},
                                                {"DDF/Early.ddf", "inherits Thing;\noverride int updateOrder = 0;\n"}};
    std::vector<char> pack;
    std::string error;
    ASSERT_TRUE(qvtools::buildTextPak(files, false, pack, error)) << error;
    disc({{kLoadLevelPath, levelFile(placed)}, {"GAMEDATA/DDF/DDF_PAK.PAK", std::string(pack.begin(), pack.end())}});
  }

  // An initialised play state under an intro state and the load state, as the level state
  // leaves them, on a bottom state; the load state has focus afterwards.
  void start(bool withHud = false, const ktArray<kToken>& players = ktArray<kToken>()) {
    frames_.clear();
    bottom_ = new (kMemorySystem::getDefaultHeap()) BottomState();
    play_ = new (kMemorySystem::getDefaultHeap()) LoadTestPlayState(withHud);
    ASSERT_TRUE(play_->initialise(*levelData_, *playOptions_, engine_, *this, extra_));
    intro_ = new (kMemorySystem::getDefaultHeap()) NamedState("Intro");
    load_ = new (kMemorySystem::getDefaultHeap()) RecordedLoadState(frames_);
    ASSERT_TRUE(load_->initialise(options_.reference, players));
    load_->addPostLevelLoadCallback(play_->getPostLevelLoadCallback());
    load_->addPostLevelPrimeCallback(play_->getPostLevelPrimeCallback());
    for (aGameState* state : {static_cast<aGameState*>(bottom_), static_cast<aGameState*>(play_),
                              static_cast<aGameState*>(intro_), static_cast<aGameState*>(load_)})
      ASSERT_TRUE(engine_.pushState(state));
    engine_.tick(0.0f);
    ASSERT_EQ(engine_.getCurrentState(), load_);
    ASSERT_EQ(load_->getPlayState(), play_);
  }
  // Frames until the load state has gone (or the limit); the frames it ticked.
  int run(int limit = 400) {
    int frames = 0;
    while (frames < limit && onStack(load_)) {
      engine_.tick(1.0f / 60.0f);
      appFrame();
      ++frames;
    }
    return frames;
  }
  // The frames whose last finished stage is the given one (1-based).
  std::vector<tFrame> framesAt(s32 stage) const {
    std::vector<tFrame> kept;
    for (const tFrame& f : frames_)
      if (f.stage == stage) kept.push_back(f);
    return kept;
  }

  std::vector<tFrame> frames_;
  BottomState* bottom_ = nullptr;
  LoadTestPlayState* play_ = nullptr;
  NamedState* intro_ = nullptr;
  RecordedLoadState* load_ = nullptr;
};

TEST_F(LevelLoadStateTest, InitialiseLaysOutSeventeenStagesAndKeepsTheNames) {
  aLevelLoadState state;
  ktArray<kToken> players;
  players.add(kToken("Hero"));
  EXPECT_EQ(state.getStageCount(), 0);
  EXPECT_TRUE(state.initialise(kToken("Level1"), players));
  EXPECT_EQ(state.getStageCount(), aLevelLoadState::STAGE_COUNT);
  EXPECT_EQ(state.getStageCount(), 17);
  EXPECT_STREQ(state.getLevelName().str(), "Level1");
  ASSERT_EQ(state.getPlayerNames().getCount(), 1);
  EXPECT_EQ(state.getPlayerNames()[0], kToken("Hero"));
  EXPECT_EQ(state.getProgress(), 0.0f);
  EXPECT_EQ(state.getCurrentStage(), 0);
  EXPECT_TRUE(state.typeinfo().isKindOf(aGameState::s_typeinfo));
  EXPECT_STREQ(state.typeinfo().name, "aLevelLoadState");
}

TEST_F(LevelLoadStateTest, OneStageAFrameWithProgressPerStageThenTheCallbacksAndThePlayState) {
  discWith({{"LoadCp", "Cp_2", 1, kVectorF3(20, 0, 0)}, {"Thing", "A", 2, kVectorF3(0, 0, 0)}});
  start(true);
  const int frames = run();
  ASSERT_FALSE(onStack(load_));
  ASSERT_FALSE(frames_.empty());
  EXPECT_EQ(frames, static_cast<int>(frames_.size()));
  // At most one stage a frame, and every stage takes a frame of its own.
  EXPECT_GE(frames, aLevelLoadState::STAGE_COUNT);
  for (size_t i = 0; i < frames_.size(); ++i) {
    const s32 before = i == 0 ? 0 : frames_[i - 1].stage;
    EXPECT_TRUE(frames_[i].stage == before || frames_[i].stage == before + 1) << "frame " << i;
  }
  for (s32 stage = 1; stage <= 10; ++stage) EXPECT_EQ(frames_[static_cast<size_t>(stage - 1)].stage, stage);
  EXPECT_EQ(frames_.back().stage, aLevelLoadState::STAGE_COUNT);

  // Nothing before the level's stage; then 0.1 to 0.5 while loading, 0.5 to 0.9 while first
  // priming and 0.9 to 1 while priming again.
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(frames_[i].progress, 0.0f) << "frame " << i;
  const struct {
    s32 stage;  // the frames still running it show the stage before as done
    float low, high;
  } ranges[] = {{11, 0.1f, 0.5f}, {13, 0.5f, 0.9f}, {16, 0.9f, 1.0f}};
  for (const auto& r : ranges) {
    std::vector<tFrame> running = framesAt(r.stage - 1);
    running.erase(running.begin());  // the frame that finished the stage before
    const std::vector<tFrame> done = framesAt(r.stage);
    ASSERT_FALSE(done.empty());
    for (const tFrame& f : running) {
      EXPECT_GE(f.progress, r.low) << r.stage;
      EXPECT_LT(f.progress, r.high) << r.stage;
    }
    EXPECT_FLOAT_EQ(done.front().progress, r.high) << r.stage;
  }
  // The level loads in steps of its own: its stage runs over several frames, rising.
  const std::vector<tFrame> loading = framesAt(10);
  EXPECT_GT(loading.size(), 2u);
  for (size_t i = 2; i < loading.size(); ++i) EXPECT_GE(loading[i].progress, loading[i - 1].progress);
  EXPECT_FLOAT_EQ(frames_.back().progress, 1.0f);

  // Post-load between the two primings, post-prime last, each once.
  std::vector<std::string> order;
  for (const std::string& entry : log)
    if (entry == "post load" || entry == "post prime" || entry == "world startPrime") order.push_back(entry);
  EXPECT_EQ(order, (std::vector<std::string>{"world startPrime", "post load", "world startPrime", "post prime"}));

  // The HUD's screen was loaded and started; the load state leaves the intro state on top.
  ASSERT_NE(play_->getHud(), nullptr);
  EXPECT_TRUE(play_->getHud()->getPresentation()->isActive());
  EXPECT_EQ(engine_.getTop(), intro_);
  EXPECT_TRUE(onStack(play_));
  EXPECT_FALSE(levelData_->isLevelEnded());
  // Once the intro state goes, the play state's first focus follows the priming.
  EXPECT_TRUE(play_->isPrimeFocusPending());
  engine_.popState(*intro_);
  engine_.tick(0.0f);
  EXPECT_EQ(engine_.getCurrentState(), play_);
  EXPECT_FALSE(play_->isPrimeFocusPending());
}

TEST_F(LevelLoadStateTest, PrimesAtTheLastReachedCheckpointElseTheStartElseWhereTheViewerWas) {
  const std::vector<leveltest::tPlaced> twoCheckpoints = {{"LoadCp", "Cp_5", 1, kVectorF3(50, 0, 0)},
                                                          {"LoadCp", "Cp_2", 2, kVectorF3(20, 0, 0)},
                                                          {"Thing", "A", 3, kVectorF3(5, 0, 0)}};
  const std::vector<leveltest::tPlaced> noCheckpoint = {{"Thing", "A", 1, kVectorF3(5, 0, 0)}};
  const struct {
    const char* what;
    bool withCheckpoints;
    s32 lastReached;
    float viewerX;  // -1: where the viewer was before priming
  } cases[] = {
      {"none reached: the level start", true, -1, 20.0f},
      {"the last reached", true, 5, 50.0f},
      {"a number that no longer exists: the level start", true, 7, 20.0f},
      {"no checkpoint at all", false, 2, -1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    discWith(c.withCheckpoints ? twoCheckpoints : noCheckpoint);
    levelData_->setLastReachedCheckpoint(c.lastReached);
    start();
    run();
    ASSERT_FALSE(onStack(load_));
    // Frames after the level stage (11 done), after the first prime start (12) and the second (15).
    const std::vector<tFrame> loaded = framesAt(11);
    const std::vector<tFrame> first = framesAt(12);
    const std::vector<tFrame> second = framesAt(15);
    ASSERT_FALSE(loaded.empty());
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // Without a HUD every stage still takes a frame.
    EXPECT_GE(frames_.size(), static_cast<size_t>(aLevelLoadState::STAGE_COUNT));
    const float expected = c.viewerX >= 0.0f ? c.viewerX : loaded.front().viewer.x;
    EXPECT_EQ(first.front().viewer.x, expected);
    EXPECT_EQ(second.front().viewer.x, expected);
  }
}

TEST_F(LevelLoadStateTest, AFailedLevelLoadEndsTheLevelAndTakesThePlayStateAndTheIntrosWithIt) {
  discWith({});
  options_.worldPath = path("GAMEDATA/LEVELS/MISSING.LVL");
  start();
  const int frames = run();
  EXPECT_FALSE(onStack(load_));
  EXPECT_FALSE(onStack(intro_));
  EXPECT_FALSE(onStack(play_));
  EXPECT_EQ(engine_.getCurrentState(), bottom_);
  EXPECT_EQ(bottom_->focuses, 1);
  EXPECT_TRUE(levelData_->isLevelEnded());
  // It ended in the level stage: nothing was primed and no callback ran.
  EXPECT_EQ(frames_.back().stage, 11);
  EXPECT_EQ(frames, static_cast<int>(frames_.size()));
  EXPECT_EQ(std::count(log.begin(), log.end(), "world startPrime"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "post load"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "post prime"), 0);
  // The play state reports no act of its own.
  EXPECT_TRUE(reports_.empty());
}

TEST_F(LevelLoadStateTest, WithoutAPlayStateOfTheLevelsNameTheLevelEndsAsForAFailedLoad) {
  enum eBelow { eNothing, eOtherState, eUninitialisedPlayState };
  const struct {
    const char* what;
    eBelow below;
  } cases[] = {
      {"no state of the name", eNothing},
      {"a state of the name that is not a play state", eOtherState},
      {"a play state that was never initialised", eUninitialisedPlayState},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine_.release();
    BottomState* bottom = new (kMemorySystem::getDefaultHeap()) BottomState();
    std::vector<bool> endedAtFocus;
    RecordedLevelState* levelState = new (kMemorySystem::getDefaultHeap()) RecordedLevelState(endedAtFocus);
    aLevelState::tStateList none;
    ASSERT_TRUE(levelState->initialise(data_, options_, *this, nullptr, statistics_, none, none, 0, 0.0f));
    aGameState* named = nullptr;
    if (c.below == eOtherState) named = new (kMemorySystem::getDefaultHeap()) NamedState("Level1");
    if (c.below == eUninitialisedPlayState) {
      LoadTestPlayState* play = new (kMemorySystem::getDefaultHeap()) LoadTestPlayState(false);
      play->aGameState::initialise(kToken("Level1"), false);
      named = play;
    }
    frames_.clear();
    RecordedLoadState* load = new (kMemorySystem::getDefaultHeap()) RecordedLoadState(frames_);
    ASSERT_TRUE(load->initialise(kToken("Level1"), ktArray<kToken>()));
    ASSERT_TRUE(engine_.pushState(bottom));
    ASSERT_TRUE(engine_.pushState(levelState));
    if (named != nullptr) {
      ASSERT_TRUE(engine_.pushState(named));
    }
    ASSERT_TRUE(engine_.pushState(load));
    engine_.tick(0.0f);
    ASSERT_EQ(engine_.getCurrentState(), load);
    // A play state is kept even when it cannot load anything; the first tick tells.
    EXPECT_EQ(load->getPlayState(), c.below == eUninitialisedPlayState ? named : nullptr);

    engine_.tick(1.0f / 60.0f);
    ASSERT_EQ(frames_.size(), 1u);
    EXPECT_EQ(frames_[0].stage, 0);  // no stage ran
    // The load state and whatever stood between it and the level state went; the level
    // state, in focus again, found the level over and left without results.
    EXPECT_FALSE(onStack(load));
    EXPECT_FALSE(onStack(levelState));
    if (named != nullptr) {
      EXPECT_FALSE(onStack(named));
    }
    EXPECT_EQ(endedAtFocus, std::vector<bool>{true});
    EXPECT_EQ(engine_.getCurrentState(), bottom);
    EXPECT_TRUE(reports_.empty());
    for (s32 i = 0; i < engine_.getStates().getCount(); ++i)
      EXPECT_FALSE(engine_.getStates()[i]->typeinfo().isKindOf(aStatisticsState::s_typeinfo));
  }
}

TEST_F(LevelLoadStateTest, CallbacksAreCalledOnceInTheOrderAddedAndHeldOnesAreFreed) {
  struct tRecorder : public ktFunctorImpl<void> {
    tRecorder(std::vector<int>& calls, int id) : calls(calls), id(id) {}
    tRecorder* clone() const override { return new (kMemorySystem::getDefaultHeap()) tRecorder(calls, id); }
    void operator()() override { calls.push_back(id); }
    std::vector<int>& calls;
    int id;
  };
  std::vector<int> calls;
  discWith({});
  start();
  for (int id : {1, 2, 3})
    load_->addPostLevelLoadCallback(aLevelLoadState::tCallback(new (kMemorySystem::getDefaultHeap()) tRecorder(calls, id)));
  for (int id : {10, 20})
    load_->addPostLevelPrimeCallback(aLevelLoadState::tCallback(new (kMemorySystem::getDefaultHeap()) tRecorder(calls, id)));
  EXPECT_EQ(load_->getPostLevelLoadCallbackCount(), 4);  // the play state's and three
  EXPECT_EQ(load_->getPostLevelPrimeCallbackCount(), 3);
  run();
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 10, 20}));

  // A load state that goes before its stages ran frees the callbacks it still holds (the
  // sanitizer build reports a leak otherwise).
  aLevelLoadState* early = new (kMemorySystem::getDefaultHeap()) aLevelLoadState();
  ASSERT_TRUE(early->initialise(kToken("Level1"), ktArray<kToken>()));
  early->addPostLevelLoadCallback(aLevelLoadState::tCallback(new (kMemorySystem::getDefaultHeap()) tRecorder(calls, 4)));
  early->addPostLevelPrimeCallback(aLevelLoadState::tCallback(new (kMemorySystem::getDefaultHeap()) tRecorder(calls, 5)));
  delete early;
  EXPECT_EQ(calls.size(), 5u);
}

TEST_F(LevelLoadStateTest, ThePlayersArchetypesLoadWithTheLevel) {
  discWith({{"Thing", "A", 1, kVectorF3(0, 0, 0)}});
  ktArray<kToken> players;
  players.add(kToken("Early"));
  start(false, players);
  run();
  ASSERT_FALSE(onStack(load_));
  const kGameObjectFactory* factory = play_->getWorkingData().getLevel().getGameObjectManager()->getFactory();
  ASSERT_NE(factory, nullptr);
  EXPECT_TRUE(factory->getArchetypes().exists(kToken("Early")));
  EXPECT_FALSE(levelData_->isLevelEnded());
}

// The progress values the loading screen hears.
class LoadEventRecorder : public kiGuiEventListener {
 public:
  void onEvent(const kGuiEvent& event) override {
    float value = -1.0f;
    event.getEventArguments().retrieveArgumentValue(kToken("propertyValue"), value);
    values.push_back(value);
  }
  std::vector<float> values;
};

TEST_F(LevelLoadStateTest, TheScreenHearsTheProgressOfEveryFrameOnceItIsUp) {
  discWith({{"LoadCp", "Cp_1", 1, kVectorF3(0, 0, 0)}});
  start();
  LoadEventRecorder recorder;
  load_->getProgressBar().registerEventListener(aLoadScreenPresentation::cLoadEvent, &recorder);
  run();
  // The first frame's value comes before the screen is up, which activates in that frame.
  // The GUI's text form of a float keeps two decimals.
  ASSERT_EQ(recorder.values.size() + 1, frames_.size());
  for (size_t i = 0; i < recorder.values.size(); ++i)
    EXPECT_NEAR(recorder.values[i], frames_[i + 1].progress, 0.0051f) << "frame " << i + 1;
  EXPECT_EQ(recorder.values.back(), 1.0f);
}

TEST_F(LevelLoadStateTest, EachFrameDrawsAClearingPassTheScreenAndADebugPass) {
  discWith({});
  start();
  rendertest::RecordingRenderer* renderer = new rendertest::RecordingRenderer();
  renderer->install();
  engine_.tick(1.0f / 60.0f);
  renderer->clear();
  engine_.render();
  std::vector<std::string> passes;
  for (const std::string& call : renderer->calls())
    if (call.rfind("startRender", 0) == 0 || call == "endRender" || call == "renderDebug") passes.push_back(call);
  // The loading screen draws its desk's layer and its overlay's layer.
  EXPECT_EQ(passes, (std::vector<std::string>{"startRender 3 0", "endRender", "startRender 2 0", "endRender",
                                              "startRender 2 0", "endRender", "startRender 2 0", "renderDebug",
                                              "endRender"}));
  kRenderer::destroy();
}

TEST_F(LevelLoadStateTest, AStateShownOverTheLoadingScreenHoldsTheStagesUntilItGoes) {
  discWith({{"LoadCp", "Cp_1", 1, kVectorF3(0, 0, 0)}});
  start();
  for (int i = 0; i < 3; ++i) engine_.tick(1.0f / 60.0f);
  ASSERT_EQ(frames_.size(), 3u);
  // A warning (an unplugged remote, say) goes over the load state: it is not ticked.
  NamedState* warning = new (kMemorySystem::getDefaultHeap()) NamedState("Warning");
  ASSERT_TRUE(engine_.pushState(warning));
  engine_.tick(1.0f / 60.0f);  // the load state's frame; the warning has focus after it
  ASSERT_EQ(engine_.getCurrentState(), warning);
  const size_t ticked = frames_.size();
  for (int i = 0; i < 5; ++i) engine_.tick(1.0f / 60.0f);
  EXPECT_EQ(frames_.size(), ticked);
  engine_.popState(*warning);
  engine_.tick(1.0f / 60.0f);
  ASSERT_EQ(engine_.getCurrentState(), load_);
  EXPECT_EQ(load_->getPlayState(), play_);
  run();
  EXPECT_FALSE(onStack(load_));
  EXPECT_EQ(frames_.back().stage, aLevelLoadState::STAGE_COUNT);
  EXPECT_EQ(engine_.getTop(), intro_);
  for (size_t i = 1; i < frames_.size(); ++i) EXPECT_LE(frames_[i].stage - frames_[i - 1].stage, 1);
}

}  // namespace level_load_state_test
