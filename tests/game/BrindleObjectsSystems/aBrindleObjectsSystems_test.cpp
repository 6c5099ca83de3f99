#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/SoundSystem/aVoiceOverSystem.h"
#include "game/AttackSystem/aAttackSystem.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/BodySystem/aBodySystem.h"
#include "game/BrindleObjectsSystems/aBrindleObjectsSystems.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/DamageSystem/aDamageMask.h"
#include "game/SenseSystem/aSenseSystem.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "game/TranslationSystem/aTranslationSystem.h"
#include "tests/game/TranslationSystem/TranslationFixture.h"

namespace {

class BrindleSystems : public ::testing::Test {
 protected:
  void SetUp() override { aBrindleObjectsSystems::setLifecycleHook(&record, &m_steps); }
  void TearDown() override {
    aBrindleObjectsSystems::setLifecycleHook(nullptr, nullptr);
    m_systems.destroySystems();
  }
  static void record(const char* step, void* context) {
    static_cast<std::vector<std::string>*>(context)->push_back(step);
  }

  aBrindleObjectsSystems m_systems;
  std::vector<std::string> m_steps;
};

TEST_F(BrindleSystems, ServicesAreCreatedAndDestroyedInTheirOrders) {
  m_systems.createSystems();
  const std::vector<std::string> created = {
      "create aBodySystem",  "create aAttackSystem",     "create aAudioSystem",       "create aSenseSystem",
      "create aVoiceOverSystem", "create aControllerSystem", "create aTranslationSystem"};
  EXPECT_EQ(m_steps, created);
  EXPECT_TRUE(aBodySystem::created() && aAttackSystem::created() && aAudioSystem::created() &&
              aSenseSystem::created() && aVoiceOverSystem::created() && aControllerSystem::created() &&
              aTranslationSystem::created());

  m_steps.clear();
  m_systems.destroySystems();
  const std::vector<std::string> destroyed = {
      "delete aAttackSystem", "delete aBodySystem",  "delete aControllerSystem", "delete aAudioSystem",
      "delete aSenseSystem",  "delete aTranslationSystem", "delete aVoiceOverSystem"};
  EXPECT_EQ(m_steps, destroyed);
  EXPECT_FALSE(aBodySystem::created() || aAttackSystem::created() || aAudioSystem::created() ||
               aSenseSystem::created() || aVoiceOverSystem::created() || aControllerSystem::created() ||
               aTranslationSystem::created());

  // A second shutdown finds nothing left to release.
  m_steps.clear();
  m_systems.destroySystems();
  EXPECT_TRUE(m_steps.empty());
}

TEST_F(BrindleSystems, CreatingAgainReplacesEachServiceBeforeMakingItsSuccessor) {
  m_systems.createSystems();
  m_steps.clear();
  m_systems.createSystems();
  ASSERT_EQ(m_steps.size(), 14u);
  EXPECT_EQ(m_steps[0], "delete aBodySystem");
  EXPECT_EQ(m_steps[1], "create aBodySystem");
  EXPECT_EQ(m_steps[13], "create aTranslationSystem");
  EXPECT_NE(aAudioSystem::get(), nullptr);
}

TEST_F(BrindleSystems, DamageTypesHaveRoomForAllThirtyTwoBits) {
  m_systems.createSystems();
  EXPECT_GE(aDamageMask::getTypeToMaskMap().getCapacity(), 32);
}

TEST_F(BrindleSystems, TickingWithoutServicesIsHarmless) {
  m_systems.tickSystems(1.0f / 60.0f);
  m_systems.createSystems();
  m_systems.tickSystems(1.0f / 60.0f);
  EXPECT_TRUE(aSenseSystem::created());
}

// Start-up's translation files on a disc: a file that is missing, does not parse or holds a
// bad line is said at once in its own words (a file that does not parse with the parser's
// error), and start-up goes on with the lines of the others. Only the boot file's own
// translation file decides the result; the error text keeps the last failure's words.
namespace startup {

using translationtest::ALL_FILE;
using translationtest::FRONTEND_FILE;
using translationtest::PLATFORM_FILE;
using translationtest::translationFile;
typedef std::vector<std::pair<std::string, std::vector<uint8_t>>> tFiles;

const std::string kBoot = R"(<Line id="Boot"><Translation lang="en_us" text="boot"/></Line>)";
const std::string kAll = R"(<Line id="All"><Translation lang="en_us" text="all"/></Line>)";
const std::string kWii = R"(<Line id="Wii"><Translation lang="en_us" text="wii"/></Line>)";

// The root's end tag misnamed: the file is there but does not parse.
std::vector<uint8_t> unparsable(const std::string& lines) {
  return qvtest::text("<?xml version=\"1.0\"?>\n<TranslationData>\n" + lines + "\n</TranslationDatax>\n");
}
std::string notFound(const char* file) {
  return std::string("ERROR: Unable to find the file ") + file + " for reading of translation data";
}
// The parser stops at the misnamed end tag, on the file's fourth line.
std::string notParsing(const char* file) { return notFound(file) + ": Error reading end tag. (line 4)"; }

struct Case {
  const char* what;
  tFiles files;  // beside the controller mapping
  bool result;
  std::vector<std::string> said;  // each failure's text, in order
  std::vector<std::string> kept;  // the line ids loaded, of Boot, All and Wii
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

std::vector<Case> cases() {
  return {
      {"AllThreeRead",
       {{FRONTEND_FILE, translationFile(kBoot)}, {ALL_FILE, translationFile(kAll)}, {PLATFORM_FILE, translationFile(kWii)}},
       true, {}, {"Boot", "All", "Wii"}},
      {"TheBootFilesOwnDoesNotParse",
       {{FRONTEND_FILE, unparsable(kBoot)}, {ALL_FILE, translationFile(kAll)}, {PLATFORM_FILE, translationFile(kWii)}},
       false, {notParsing(FRONTEND_FILE)}, {"All", "Wii"}},
      {"TheSecondIsMissingAndTheThirdDoesNotParse",
       {{FRONTEND_FILE, translationFile(kBoot)}, {PLATFORM_FILE, unparsable(kWii)}},
       true, {notFound(ALL_FILE), notParsing(PLATFORM_FILE)}, {"Boot"}},
      {"ABadLineInTheThird",
       {{FRONTEND_FILE, translationFile(kBoot)},
        {ALL_FILE, translationFile(kAll)},
        {PLATFORM_FILE, translationFile(kWii + R"(<Line id="Empty"><Translation lang="en_us" text=""/></Line>)")}},
       true, {std::string("ERROR: Line could not be read - Empty.\n - File: ") + PLATFORM_FILE + "."},
       {"Boot", "All", "Wii"}},
  };
}

class BrindleTranslations : public translationtest::TranslationFixture, public ::testing::WithParamInterface<Case> {
 protected:
  void TearDown() override {
    m_systems.destroySystems();
    TranslationFixture::TearDown();
  }

  aBrindleObjectsSystems m_systems;
};

TEST_P(BrindleTranslations, EachFileThatFailsIsSaidAndTheOthersStillLoad) {
  const Case& c = GetParam();
  useConsoleLanguage(SC_LANG_ENGLISH);
  tFiles files = c.files;
  files.push_back({"GAMEDATA/CONTROLS/Controllers.xml",
                   qvtest::text(R"(<Base><Mappings><Controller priority="0" devices="WiiRemote"/></Mappings></Base>)")});
  startWith(files);
  m_systems.createSystems();
  kXmlDocument element;
  element.LoadString(kString(R"(<GameObjectSystems>
      <ControllerSystem file="GAMEDATA/CONTROLS/Controllers.xml"/>
      <TranslationSystem file="GAMEDATA\LANGUAGES\FRONTEND_TRANSLATIONDATA.XML"/>
    </GameObjectSystems>)"),
                     kXML_ENCODING_UNKNOWN);
  ASSERT_NE(element.FirstChildElement(), nullptr);

  kString error("before");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(m_systems.initialise(element.FirstChildElement(), error), c.result);
  std::string said;
  for (const std::string& text : c.said) said += text + "\n";
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), said);
  EXPECT_EQ(std::string(error.str()), c.said.empty() ? std::string("before") : c.said.back());
  for (const std::string id : {"Boot", "All", "Wii"}) {
    const bool loaded = std::find(c.kept.begin(), c.kept.end(), id) != c.kept.end();
    EXPECT_EQ(line(id.c_str()) != "<none>", loaded) << id;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, BrindleTranslations, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

}  // namespace startup

}  // namespace
