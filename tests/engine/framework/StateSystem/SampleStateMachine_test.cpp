// The sample disc's lamp: its definition files, packed from the sample's state-machine pack
// folder with the dev tools' folder packer (as the disc build does), load and run.
#include "tests/engine/framework/StateSystem/StateSystemFixture.h"

namespace {

typedef std::vector<std::string> tTrace;

class SampleLamp : public statetest::StateSystemFixture {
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

}  // namespace
