// The sample disc's state machines: their definition files, packed from the sample's
// state-machine pack folder with the dev tools' folder packer (as the disc build does), load and
// run: the lamp, and the sample hero's holds on ledges, walls, vines, the pole and the rail.
#include "engine/framework/StateSystem/kState.h"
#include "tests/engine/framework/StateSystem/StateSystemFixture.h"

namespace {

typedef std::vector<std::string> tTrace;

class SampleStates : public statetest::StateSystemFixture {
 protected:
  void SetUp() override {
    StateSystemFixture::SetUp();
    std::vector<qvtools::TextPakFile> files;
    std::string error;
    const std::string folder = std::string(QV_PROJECT_SOURCE_DIR) + "/data/sample/textpaks/GAMEDATA/SEL/SEL_PAK";
    ASSERT_TRUE(qvtools::collectTextFolder(folder, files, error)) << error;
    startStates(files);
  }
};

class SampleLamp : public SampleStates {};

TEST_F(SampleLamp, SwitchesOnAndOffAndBurnsOut) {
  std::string report;
  kStateEngineCommonData* lamp = load("GAMEDATA\\GAMEOBJECT\\Sample\\SampleLamp\\SAMPLELAMP.SEL", &report);
  ASSERT_NE(lamp, nullptr) << report;
  EXPECT_EQ(count("GAMEDATA/GAMEOBJECT/Sample/SAMPLESWITCHABLE.SEL"), 1);

  statetest::RecordingOwner owner;
  kStateEngine* engine = system().createStateEngine(*lamp, owner);
  ASSERT_NE(engine, nullptr);
  const kToken toggle("TOGGLE");
  engine->tick(0.0f);
  EXPECT_EQ(owner.take(), tTrace{"play off_idle speed=1 blend=0 time=0.1 loop=1/1 restart=1"});

  for (int round = 1; round <= 2; ++round) {
    engine->setEvent(toggle);
    engine->tick(0.0f);
    EXPECT_EQ(owner.take(), tTrace{round == 1 ? "play flicker speed=1.5 blend=1 time=0.1 loop=0/0 restart=1"
                                              : "play flicker_weak speed=1 blend=1 time=0.1 loop=0/0 restart=1"});
    EXPECT_TRUE(engine->visualRepresentationFinished());
    engine->tick(0.0f);
    EXPECT_EQ(owner.take(), (tTrace{"play glow speed=0.5 blend=1 time=0.1 loop=1/1 restart=1",
                                    "message_switchedOn(" + std::to_string(round) + ",'lamp')"}));
    bool isOn = false;
    EXPECT_TRUE(engine->getVariable(kToken("isOn"), isOn));
    EXPECT_TRUE(isOn);
    engine->setEvent(kToken("FLICKER"));
    engine->setEvent(kToken("FLICKER"));
    engine->tick(0.0f);
    EXPECT_EQ(owner.take(), tTrace{"message_flicker()"});
    engine->setEvent(toggle);
    engine->tick(0.0f);
    EXPECT_EQ(owner.take(), (tTrace{"message_switchedOff(" + std::to_string(round) + ")",
                                    "play off_idle speed=1 blend=0 time=0.1 loop=1/1 restart=1"}));
  }

  engine->setEvent(toggle);
  engine->tick(0.0f);
  owner.take();
  engine->visualRepresentationFinished();
  engine->tick(0.0f);
  EXPECT_EQ(owner.take(), tTrace{"message_burntOut()"});
  engine->setEvent(toggle);
  engine->tick(0.0f);
  EXPECT_EQ(owner.take(), tTrace{});
  engine->setEvent(kToken("REPAIR"));
  engine->tick(0.0f);
  EXPECT_EQ(owner.take(), tTrace{"play off_idle speed=1 blend=0 time=0.1 loop=1/1 restart=1"});
  s32 switches = -1;
  EXPECT_TRUE(engine->getVariable(kToken("switchCount"), switches));
  EXPECT_EQ(switches, 0);

  system().releaseStateEngine(*engine);
  system().unloadStateEngine(*lamp);
  EXPECT_EQ(system().getCachedCount(), 0);
}

// ---- the sample hero ----------------------------------------------------------------------------

class SampleHeroMachine : public SampleStates {
 protected:
  void SetUp() override {
    SampleStates::SetUp();
    std::string report;
    hero = load("GAMEDATA\\GAMEOBJECT\\Sample\\SampleHero\\SAMPLEHERO.SEL", &report);
    ASSERT_NE(hero, nullptr) << report;
  }
  void TearDown() override {
    if (engine != nullptr) system().releaseStateEngine(*engine);
    if (hero != nullptr) system().unloadStateEngine(*hero);
    SampleStates::TearDown();
  }

  // A machine of its own, ticked into its default state with the trace emptied.
  void start() {
    if (engine != nullptr) system().releaseStateEngine(*engine);
    engine = system().createStateEngine(*hero, owner);
    ASSERT_NE(engine, nullptr);
    engine->tick(0.0f);
    owner.take();
  }
  std::string state() const {
    const kState* current = engine->getWorkingData()->getCurrentState();
    return current != nullptr ? statetest::str(current->getName()) : "<none>";
  }
  // The messages of the trace, without the animations played.
  tTrace messages() {
    tTrace out;
    for (const std::string& line : owner.take())
      if (line.rfind("play ", 0) != 0) out.push_back(line);
    return out;
  }
  // The last gravity switch among the messages: "true", "false", or "" when none.
  static std::string lastGravity(const tTrace& trace) {
    std::string last;
    for (const std::string& line : trace)
      if (line.rfind("se_setGravity(", 0) == 0) last = line.substr(14, line.size() - 15);
    return last;
  }

  kStateEngineCommonData* hero = nullptr;
  kStateEngine* engine = nullptr;
  statetest::RecordingOwner owner;
};

// A state the hero holds on in (on a ledge, a wall, a vine, the pole or the rail), what keeps it
// there and what letting go of the hold sends.
struct tHoldCase {
  const char* state;
  const char* heldVariable;  // an int variable set to 1 so that the state stays, or null
  tTrace release;
};

// Letting go of a ledge while shimmying, of a climbed wall, of a vine, and a wall run's end
// (naming the side the camera was on).
const tTrace kShimmyRelease = {"se_stoppedLedgeStafing()", "se_useStrafingVelocityDrive(false,0f)",
                               "se_endControllerDrive()",   "se_detachFromLedge()",
                               "se_allowTurning(true)",     "se_setGravity(true)"};
const tTrace kWallClimbRelease = {"se_isMovingAcrossWall(0,0)", "se_isWallClimbing(false)",
                                  "se_resetWall()",             "se_useAnimationDrive(false)",
                                  "se_setWallClimbCameraActive(false)", "se_allowTurning(true)",
                                  "se_setGravity(true)"};
const tTrace kVineRelease = {"se_detachFromTarvinGrabbableObject()", "se_setSwingingVineCameraActive(false)",
                             "se_clearPreviousTarvinGrabbable()", "se_enableTarvinGrabbableGrabbing(false)"};
tTrace wallRunRelease(bool right) {
  return {"se_endWallRun()",
          "se_setTestingForTerminatingSurfaces(false)",
          std::string("se_setHorizontalWallRunCameraActive(false,") + (right ? "true" : "false") + ")",
          "se_useForwardBackwardsVelocityDrive(false,0f)",
          "se_allowTurning(true)",
          "se_setGravity(true)"};
}

const tHoldCase kHoldCases[] = {
    {"Hang", nullptr, {"se_detachFromLedge()", "se_allowTurning(true)", "se_setGravity(true)"}},
    {"ShimmyRight", nullptr, kShimmyRelease},
    {"ShimmyLeft", nullptr, kShimmyRelease},
    {"WallRunRight", nullptr, wallRunRelease(true)},
    {"WallRunLeft", nullptr, wallRunRelease(false)},
    {"Climb", nullptr, kWallClimbRelease},
    {"ClimbingUp", "climbWallDirection", kWallClimbRelease},
    {"VineSlide", nullptr, kVineRelease},
    {"VineSwing", nullptr, kVineRelease},
    {"Pole", nullptr,
     {"se_detachFromTarvinGrabbableObject()", "se_clearPreviousTarvinGrabbable()",
      "se_enableTarvinGrabbableGrabbing(false)", "se_setGravity(true)"}},
    {"Grind", nullptr,
     {"se_enableMovingAlongGrindRail(false)", "se_detachFromGrindRail(true)", "se_setGrindRailCameraActive(false)"}},
};

// Sent back from a pit (the hero survived the fall), the hero has already been teleported and
// its controller reset, which let go of the hold: the machine must let go too and stand the hero
// where it was put, in a state that takes the player's input again. Killed by the pit, it lets
// go the same way on its way to the pit death, and the back-track's reset brings it back.
TEST_F(SampleHeroMachine, APitLetsGoOfEveryHoldAndTheHeroTakesInputAgain) {
  const kToken sentBack("GO_TO_PIT_RETURN_POINT");
  for (const tHoldCase& c : kHoldCases) {
    SCOPED_TRACE(c.state);
    for (const bool killed : {false, true}) {
      SCOPED_TRACE(killed ? "killed" : "sent back");
      start();
      if (c.heldVariable != nullptr) {
        ASSERT_TRUE(engine->setVariable(kToken(c.heldVariable), static_cast<s32>(1)));
      }
      engine->changeState(kToken(c.state));
      engine->tick(0.0f);
      ASSERT_EQ(state(), c.state);
      owner.take();

      if (killed) {
        ASSERT_TRUE(engine->setVariable(kToken("enteredPitZone"), true));
      } else {
        engine->setEvent(sentBack);
      }
      engine->tick(0.0f);
      const tTrace trace = messages();
      ASSERT_GE(trace.size(), c.release.size());
      EXPECT_EQ(tTrace(trace.begin(), trace.begin() + static_cast<std::ptrdiff_t>(c.release.size())), c.release);
      if (killed) {
        EXPECT_EQ(state(), "PitDeath");
        engine->visualRepresentationFinished();
        engine->tick(0.0f);
        EXPECT_EQ(state(), "Dead");
        engine->processResetMessage();
        engine->tick(0.0f);
      }
      EXPECT_EQ(state(), "Idle");
      owner.take();
      engine->setEvent(kToken("JUMP"));
      engine->tick(0.0f);
      EXPECT_EQ(state(), "Jump");
    }
  }
}

// The pole holds the hero up: a hero that jumped into it (the jump's landing turning gravity
// back on) holds on without gravity, whatever way it leaves the pole turns gravity on again, and
// climbing or holding on never touches it.
TEST_F(SampleHeroMachine, ThePoleHoldsTheHeroWithoutGravity) {
  struct tLeave {
    const char* name;
    const char* event;     // raised, or null
    const char* variable;  // a bool set true, or null
    const char* to;
  };
  const tLeave leaves[] = {{"let go", "TARVIN_GRABBABLE_DROP", nullptr, "PoleLetGo"},
                           {"sent back", "GO_TO_PIT_RETURN_POINT", nullptr, "Idle"},
                           {"killed by a pit", nullptr, "enteredPitZone", "PitDeath"}};
  for (const tLeave& leave : leaves) {
    SCOPED_TRACE(leave.name);
    start();
    engine->changeState(kToken("JumpAir"));
    engine->tick(0.0f);
    ASSERT_TRUE(engine->setVariable(kToken("airborne"), true));
    engine->setEvent(kToken("GRAB_POLE"));
    engine->tick(0.0f);
    ASSERT_EQ(state(), "Pole");
    EXPECT_EQ(lastGravity(messages()), "false");
    for (const s32 climbing : {3, 2, 5}) {
      ASSERT_TRUE(engine->setVariable(kToken("poleClimbingState"), climbing));
      ASSERT_TRUE(engine->setVariable(kToken("performHandStand"), climbing == 2));
      engine->tick(0.0f);
    }
    EXPECT_EQ(state(), "Pole");
    EXPECT_EQ(lastGravity(messages()), "");
    if (leave.event != nullptr) engine->setEvent(kToken(leave.event));
    if (leave.variable != nullptr) {
      ASSERT_TRUE(engine->setVariable(kToken(leave.variable), true));
    }
    engine->tick(0.0f);
    EXPECT_EQ(state(), leave.to);
    EXPECT_EQ(lastGravity(messages()), "true");
  }
  // Killed by a blow on the pole.
  start();
  engine->changeState(kToken("Pole"));
  engine->tick(0.0f);
  owner.take();
  ASSERT_TRUE(engine->setVariable(kToken("healthRatio"), 0.0f));
  engine->tick(0.0f);
  EXPECT_EQ(state(), "Dead");
  const tTrace trace = messages();
  EXPECT_EQ(lastGravity(trace), "true");
}

}  // namespace
