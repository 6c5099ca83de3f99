#include "game/ConversationSystem/aConversationComponent.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/External/kSystem.h"
#include "engine/core/SoundSystem/aVoiceOverSystem.h"
#include "engine/core/SoundSystem/kSound.h"
#include "engine/core/SoundSystem/kSoundManager.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlElement.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/ConversationSystem/aiConversant.h"
#include "game/PlayerSystem/aiPlayer.h"
#include "platform/sc/sc.h"
#include "tests/game/MiscZoneSystem/LevelZoneTestSupport.h"
#include "tests/game/TranslationSystem/TranslationFixture.h"
#include "tests/support/AudioWorld.h"
#include "tests/support/IdleController.h"
#include "tests/support/SoundDoubles.h"

namespace {

typedef std::vector<std::string> tLines;

// A side of a conversation that notes when it is told of an encounter.
class Talker : public kGameObject, public aiConversant {
 public:
  s32 getThunk(const char* name) const override {
    if (name != nullptr && kToken(name) == kToken("aiConversant")) return aInterfaceThunk<aiConversant>(*this);
    return kGameObject::getThunk(name);
  }
  kVectorF3 getSpeechBubbleSourcePosition() const override { return getPosition(); }
  s32 getGameObjectID() const override { return getID(); }
  void onEncounterStart() override { heard.push_back("start"); }
  void onEncounterEnd() override { heard.push_back("end"); }
  tLines heard;
};

class TalkerArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(TalkerArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<Talker>(*this, record, error);
  }
};

// A controller that reports the actions a test holds as triggered.
class HeldController : public testsupport::tIdleController {
 public:
  bool isInputTriggered(const kToken& action) const override { return held.count(action.str()) > 0; }
  std::set<std::string> held;
};

// A player with its own controller.
class Pad : public kGameObject, public aiPlayer {
 public:
  s32 getThunk(const char* name) const override {
    if (name != nullptr && kToken(name) == kToken("aiPlayer")) return aInterfaceThunk<aiPlayer>(*this);
    return kGameObject::getThunk(name);
  }
  bool isPlayerDead() const override { return false; }
  bool isPlayerVisibleToEnemies() const override { return true; }
  aiController* getAssignedController() const override { return const_cast<HeldController*>(&controller); }
  HeldController controller;
};

class PadArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(PadArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<Pad>(*this, record, error);
  }
};

// The owner: not a game object, so only the component's own calls reach it.
class Owner : public aiConversant {
 public:
  s32 getThunk(const char*) const override { return -1; }
  kVectorF3 getSpeechBubbleSourcePosition() const override { return kVectorF3(); }
  s32 getGameObjectID() const override { return 7; }
  void onEncounterStart() override { heard.push_back("start"); }
  void onEncounterEnd() override { heard.push_back("end"); }
  tLines heard;
};

constexpr const char* GOOD_FILE = "GAMEDATA\\CONVERSATIONS\\GOOD.XML";
constexpr const char* BROKEN_FILE = "GAMEDATA\\CONVERSATIONS\\BROKEN.XML";

// Two conversations; "guide" has a conditional, a default and an on-hit encounter.
const char* const kGoodFile = R"(<Conversations>
  <Conversation name="other">
    <Encounter type="default" responseSelection="repeat"><Response><Command type="dialogBubble" data="WRONG"/></Response></Encounter>
  </Conversation>
  <Conversation name="guide">
    <Encounter type="conditional" responseSelection="repeat">
      <Conditions><Condition event="alarm" count="=1"/><Condition event="gate"/></Conditions>
      <Response><Command type="dialogBubble" data="ALARM_LINE"/></Response>
    </Encounter>
    <Encounter type="default" responseSelection="repeat">
      <Response>
        <Command type="dialogBubble" data="HELLO"/>
        <Command type="waitForInput" data="ACTION_BUTTON"/>
        <Command type="fireEvent" data="talked"/>
        <Command type="waitForTime" data="0.5"/>
      </Response>
      <Response><Command type="dialogBubble" data="AGAIN"/></Response>
    </Encounter>
    <Encounter type="onHit" responseSelection="other"><Response><Command type="dialogBubble" data="OUCH"/></Response></Encounter>
  </Conversation>
</Conversations>)";

class ConversationTest : public translationtest::TranslationFixture {
 protected:
  void SetUp() override {
    TranslationFixture::SetUp();
    useConsoleLanguage(SC_LANG_ENGLISH);
    ASSERT_TRUE(audio.placed) << audio.error.str();
    aVoiceOverSystem::set(new aVoiceOverSystem());
    objtest::registerTestKinds();
    TalkerArchetype::getFactory().reg(kToken("TalkerArchetype"), &TalkerArchetype::instantiate);
    PadArchetype::getFactory().reg(kToken("PadArchetype"), &PadArchetype::instantiate);
    owner.add("Thing", objtest::baseDDF());
    owner.add("Talker", "inherits Thing;\noverride string typeName = \"Talker\";\n");
    owner.add("Pad", "inherits Thing;\noverride string typeName = \"Pad\";\n");
    records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
    level.manager = &manager;
    kString error;
    manager.initialise1(records, level, error);
    std::string made;
    hero = static_cast<Talker*>(levelzonetest::placeObject(*records, manager, "Talker", "hero", 5, objtest::at(0.0f), {}, made));
    ASSERT_NE(hero, nullptr) << made;
    for (const char* name : {"p1", "p2"}) {
      Pad* pad = static_cast<Pad*>(levelzonetest::placeObject(*records, manager, "Pad", name, name[1] == '1' ? 11 : 12,
                                                              objtest::at(0.0f), {}, made));
      ASSERT_NE(pad, nullptr) << made;
      pads.push_back(pad);
      level.logicalPlayers.push_back(pad);
    }
    events.listen(level.events, {"talked", "alarm", "gate"});
  }
  void TearDown() override {
    manager.clear();
    aVoiceOverSystem::destroy();
    TranslationFixture::TearDown();
  }

  // The disc with the conversation files and the translations, then the component made on
  // the conversation and stepped until its file has loaded.
  void disc(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> all = {
        {translationtest::FRONTEND_FILE,
         translationtest::translationFile(
             R"(<Line id="HELLO"><Translation lang="en_us" text="Hello there"/></Line>
<Line id="AGAIN"><Translation lang="en_us" text="Again?"/></Line>
<Line id="OUCH"><Translation lang="en_us" text="Ouch"/></Line>
<Line id="ALARM_LINE"><Translation lang="en_us" text="Run!"/></Line>
<Line id="HINT_ACTION_NEXT"><Translation lang="en_us" text="Press A"/></Line>
)")}};
    for (const auto& f : files) all.push_back({f.first, qvtest::text(f.second)});
    startWith(all);
    ASSERT_TRUE(load(translationtest::FRONTEND_FILE));
  }
  bool open(const char* name, const char* file = GOOD_FILE, std::string* report = nullptr) {
    kString error;
    const bool ok = conversation.initialise(&level, &speaker, &audio.audio, kToken(name), kString(file), error);
    if (report != nullptr) *report = error.str();
    for (int f = 0; f < 60 && conversation.isLoading(); ++f) {
      appFrame();
      conversation.tick(0.0f);
    }
    return ok;
  }
  void ready(const char* name = "guide") {
    disc({{GOOD_FILE, kGoodFile}});
    ASSERT_TRUE(open(name));
    ASSERT_FALSE(conversation.isLoading());
  }
  // The level messages sent since the last call.
  tLines messages() {
    tLines out = levelzonetest::levelMessages(level);
    level.levelMessages.clear();
    level.arguments.clear();
    return out;
  }
  void step(float dt = 0.0f) { conversation.tick(dt); }
  static bool stopped(s32 handle) {
    const kSound* sound = kSoundManager::get()->findSound(handle);
    return sound == nullptr || sound->getState() == kSound::eStopped;
  }

  soundtest::SoundRig sound;
  soundtest::ActiveAudio audio;
  ddftest::tMemoryDDFOwner owner;
  kRecordManager* records = nullptr;
  levelzonetest::SpyLevel level;
  kGameObjectManager manager;
  levelzonetest::EventRecorder events;
  Owner speaker;
  Talker* hero = nullptr;
  std::vector<Pad*> pads;
  aConversationComponent conversation;
};

TEST_F(ConversationTest, NothingStartsBeforeTheFileHasLoadedThenTheNamedConversationRuns) {
  disc({{GOOD_FILE, kGoodFile}});
  kString error;
  ASSERT_TRUE(conversation.initialise(&level, &speaker, &audio.audio, kToken("guide"), kString(GOOD_FILE), error));
  EXPECT_TRUE(conversation.isLoading());
  EXPECT_FALSE(conversation.hasValidEncounter());
  EXPECT_FALSE(conversation.startEncounter(5));
  for (int f = 0; f < 60 && conversation.isLoading(); ++f) {
    appFrame();
    step();
  }
  ASSERT_FALSE(conversation.isLoading());
  EXPECT_EQ(conversation.getConditionalEncounters().getCount(), 1);
  EXPECT_EQ(conversation.getDefaultEncounter().getResponseCount(), 2);
  EXPECT_EQ(conversation.getOnHitEncounter().getResponseCount(), 1);
  EXPECT_TRUE(conversation.startEncounter(5));
  EXPECT_EQ(speaker.heard, tLines{"start"});
  EXPECT_EQ(hero->heard, tLines{"start"});
  step();
  EXPECT_EQ(messages(), (tLines{"message_setDialogBubble('Hello there')", "message_setHintPopup('Press A',false)"}));
}

TEST_F(ConversationTest, SetUpFailuresComeInTheirOrder) {
  disc({{GOOD_FILE, kGoodFile}});
  struct tCase {
    kiGameLevel* level;
    aiConversant* conversant;
    aAudioComponent* audio;
    const char* file;
    const char* error;
  };
  const tCase cases[] = {
      {nullptr, nullptr, nullptr, GOOD_FILE, "ERROR: Game level is null. "},
      {&level, nullptr, nullptr, GOOD_FILE, "ERROR: Owner conversant is null. "},
      {&level, &speaker, nullptr, GOOD_FILE, "ERROR: Audio component is null. "},
      {&level, &speaker, &audio.audio, "GAMEDATA\\CONVERSATIONS\\NONE.XML",
       "ERROR: Unable to find the file GAMEDATA\\CONVERSATIONS\\NONE.XML for reading of conversation data"},
  };
  for (const tCase& c : cases) {
    aConversationComponent fresh;
    kString error;
    EXPECT_FALSE(fresh.initialise(c.level, c.conversant, c.audio, kToken("guide"), kString(c.file), error));
    EXPECT_STREQ(error.str(), c.error);
    EXPECT_FALSE(fresh.isLoading());
  }
}

TEST_F(ConversationTest, AFileThatIsNoXmlLeavesTheComponentWithoutEncounters) {
  disc({{BROKEN_FILE, "<Conversations><Conversation name=\"guide\"><Encounter"}});
  ASSERT_TRUE(open("guide", BROKEN_FILE));
  EXPECT_FALSE(conversation.isLoading());
  EXPECT_FALSE(conversation.hasValidEncounter());
  EXPECT_FALSE(conversation.startEncounter(5));
  EXPECT_FALSE(conversation.startOnHitEncounter());
  EXPECT_TRUE(speaker.heard.empty());
}

TEST_F(ConversationTest, AFileThatFailsToLoadIsGivenBackAndLeavesNoEncounters) {
  std::vector<uint8_t> packed = qvtest::kcff(qvtest::text(kGoodFile), 0);
  for (size_t i = 16; i < packed.size(); i += 5) packed[i] ^= 0x5A;
  startWith({{translationtest::FRONTEND_FILE, translationtest::translationFile("")}, {BROKEN_FILE, packed}});
  kString error;
  ASSERT_TRUE(conversation.initialise(&level, &speaker, &audio.audio, kToken("guide"), kString(BROKEN_FILE), error));
  for (int f = 0; f < 60 && conversation.isLoading(); ++f) {
    appFrame();
    step();
  }
  EXPECT_FALSE(conversation.isLoading());
  EXPECT_FALSE(conversation.hasValidEncounter());
  EXPECT_FALSE(conversation.startEncounter(5));
  EXPECT_TRUE(hero->heard.empty());
}

TEST_F(ConversationTest, TheConversationIsTheNamedOneTheFirstUnnamedOrTheLast) {
  const char* const file = R"(<R>
    <Conversation name="a"><Encounter type="default" responseSelection="x"><Response><Command type="dialogBubble" data="A"/></Response></Encounter></Conversation>
    <Conversation><Encounter type="default" responseSelection="x"><Response><Command type="dialogBubble" data="UNNAMED"/></Response></Encounter></Conversation>
    <Conversation name="c"><Encounter type="default" responseSelection="x"><Response><Command type="dialogBubble" data="C"/></Response></Encounter></Conversation>
  </R>)";
  const char* const named = R"(<R>
    <Conversation name="a"><Encounter type="default" responseSelection="x"><Response><Command type="dialogBubble" data="A"/></Response></Encounter></Conversation>
    <Conversation name="c"><Encounter type="default" responseSelection="x"><Response><Command type="dialogBubble" data="C"/></Response></Encounter></Conversation>
  </R>)";
  struct tCase {
    const char* text;
    const char* name;
    const char* bubble;
  };
  const tCase cases[] = {{file, "a", "A"}, {file, "c", "UNNAMED"}, {file, "zzz", "UNNAMED"},
                         {named, "c", "C"}, {named, "zzz", "C"},   {"<R/>", "a", nullptr}};
  disc({{GOOD_FILE, kGoodFile}});
  for (const tCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " in " + c.text);
    kXmlDocument document;
    document.LoadString(kString(c.text), kXML_ENCODING_UNKNOWN);
    aConversationComponent probe;
    kString error;
    ASSERT_TRUE(probe.initialise(&level, &speaker, &audio.audio, kToken(c.name), kString(GOOD_FILE), error));
    const kXmlElement* found = probe.findConversation(document.FirstChildElement());
    if (c.bubble == nullptr) {
      EXPECT_EQ(found, nullptr);
      kString loadError;
      EXPECT_FALSE(probe.loadXmlData(found, loadError));
      EXPECT_STREQ(loadError.str(), "Conversation component.loadXmlData passed null pointer. ");
      continue;
    }
    ASSERT_NE(found, nullptr);
    kString loadError;
    ASSERT_TRUE(probe.loadXmlData(found, loadError)) << loadError.str();
    EXPECT_STREQ(probe.getDefaultEncounter().getResponse(0).getCommand(0).getArgument().str(), c.bubble);
  }
}

// One conversation element per failure class, read through loadXmlData: the messages in chain
// order and the encounters read before the failure.
TEST_F(ConversationTest, LoaderMessagesComeInChainOrderAndKeepWhatWasRead) {
  const std::string good =
      R"(<Encounter type="default" responseSelection="repeat"><Response><Command type="dialogBubble"/></Response></Encounter>)";
  struct tCase {
    const char* what;
    std::string body;
    const char* error;
    s32 defaults;  // responses of the default encounter kept
  };
  const tCase cases[] = {
      {"no encounters", "<Other/>", "Could not find any Encounter tags. ", 0},
      {"no type", good + R"(<Encounter responseSelection="x"/>)",
       "Could not read Encounter type attribute. Could not initialise EncounterData object. ", 1},
      {"no selection", R"(<Encounter type="default"/>)",
       "Could not read Encounter selection attribute. Could not initialise EncounterData object. ", 0},
      {"unknown type", good + R"(<Encounter type="sometimes" responseSelection="x"><Response><Command type="a"/></Response></Encounter>)",
       "Encounter type 'sometimes' unknown. Please use default, onHit, or conditional. ", 1},
      {"no conditions element", R"(<Encounter type="conditional" responseSelection="x"><Response><Command type="a"/></Response></Encounter>)",
       "EncounterData.loadXmlConditions passed null pointer. Could not read encounter conditions. "
       "Could not initialise EncounterData object. ",
       0},
      {"no condition", R"(<Encounter type="conditional" responseSelection="x"><Conditions/></Encounter>)",
       "No conditions found in conditional encounter. Could not read encounter conditions. "
       "Could not initialise EncounterData object. ",
       0},
      {"condition without event",
       R"(<Encounter type="conditional" responseSelection="x"><Conditions><Condition count="1"/></Conditions></Encounter>)",
       "Could not find condition event attribute. Could not initialise encounter condition. "
       "Could not read encounter conditions. Could not initialise EncounterData object. ",
       0},
      {"no response", good + R"(<Encounter type="onHit" responseSelection="x"/>)",
       "No responses found in encounter. Could not read encounter responses. Could not initialise EncounterData object. ",
       1},
      {"no command", R"(<Encounter type="default" responseSelection="x"><Response/></Encounter>)",
       "No commands found in conversation response. Could not initialise Encounter response. "
       "Could not read encounter responses. Could not initialise EncounterData object. ",
       0},
      {"command without type", R"(<Encounter type="default" responseSelection="x"><Response><Command data="a"/></Response></Encounter>)",
       "Could not find command type attribute. Unable to initialise response command. Could not initialise Encounter "
       "response. Could not read encounter responses. Could not initialise EncounterData object. ",
       0},
      // Conditions of other kinds are not read at all.
      {"conditions ignored", R"(<Encounter type="default" responseSelection="x"><Conditions/><Response><Command type="a"/></Response></Encounter>)",
       "", 1},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    kXmlDocument document;
    document.LoadString(kString(("<Conversation>" + c.body + "</Conversation>").c_str()), kXML_ENCODING_UNKNOWN);
    aConversationComponent probe;
    kString error;
    EXPECT_EQ(probe.loadXmlData(document.FirstChildElement(), error), *c.error == '\0');
    EXPECT_STREQ(error.str(), c.error);
    EXPECT_EQ(probe.getDefaultEncounter().getResponseCount(), c.defaults);
  }
  // The data classes refuse a missing element with their own messages.
  struct tNull {
    const char* error;
    bool (*read)(kString&);
  };
  const tNull nulls[] = {
      {"EncounterData.loadXmlData passed null pointer. ", [](kString& e) { return aEncounterData().initialise(nullptr, e); }},
      {"EncounterData.loadXmlConditions passed null pointer. ",
       [](kString& e) { return aEncounterData().loadXmlConditions(nullptr, e); }},
      {"EncounterData.loadXmlResponse passed null pointer. ",
       [](kString& e) { return aEncounterData().loadXmlResponses(nullptr, e); }},
      {"EncounterCondition.loadXmlData passed null pointer. ",
       [](kString& e) { return aEncounterCondition().initialise(nullptr, e); }},
      {"EncounterResponse.loadXmlData passed null pointer. ",
       [](kString& e) { return aEncounterResponse().initialise(nullptr, e); }},
      {"ResponseCommand.loadXmlData passed null pointer. ",
       [](kString& e) { return aResponseCommand().initialise(nullptr, e); }},
  };
  for (const tNull& n : nulls) {
    kString error;
    EXPECT_FALSE(n.read(error));
    EXPECT_STREQ(error.str(), n.error);
  }
}

TEST_F(ConversationTest, ConditionsCompareTheRunningCount) {
  struct tCase {
    const char* count;  // null: no attribute
    s32 running;
    bool met;
  };
  const tCase cases[] = {{"=0", 0, true}, {"=0", 1, false}, {"2", 2, false}, {"2", 3, true}, {"!1", 0, true},
                         {"!1", 1, false}, {"!1", 2, true}, {"<2", 1, true}, {"<2", 2, false}, {">1", 2, true},
                         {">1", 1, false}, {nullptr, 0, false}, {nullptr, 1, true}, {"", 1, true}, {"=", 0, true}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(std::string(c.count ? c.count : "(none)") + " with " + std::to_string(c.running));
    kEventManager running;
    for (s32 i = 0; i < c.running; ++i) running.startEvent(1, kToken("e"), kMessageVariantArray());
    kXmlDocument document;
    const std::string text =
        std::string("<Condition event=\"e\"") + (c.count ? std::string(" count=\"") + c.count + "\"" : "") + "/>";
    document.LoadString(kString(text.c_str()), kXML_ENCODING_UNKNOWN);
    aEncounterCondition condition;
    kString error;
    ASSERT_TRUE(condition.initialise(document.FirstChildElement(), error));
    EXPECT_EQ(condition.conditionMet(running), c.met);
  }
}

TEST_F(ConversationTest, TheFirstMetConditionalEncounterElseTheDefaultIsChosen) {
  ready();
  // alarm =1 and gate >0.
  struct tCase {
    s32 alarm;
    s32 gate;
    const char* bubble;
  };
  const tCase cases[] = {{0, 0, "message_setDialogBubble('Hello there')"}, {1, 1, "message_setDialogBubble('Run!')"},
                         {2, 1, "message_setDialogBubble('Again?')"}, {1, 0, "message_setDialogBubble('Hello there')"}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.alarm) + "," + std::to_string(c.gate));
    kEventManager& e = level.events;
    while (e.getCurrentEventCount(kToken("alarm")) > 0) e.endEvent(1, kToken("alarm"));
    while (e.getCurrentEventCount(kToken("gate")) > 0) e.endEvent(1, kToken("gate"));
    for (s32 i = 0; i < c.alarm; ++i) e.startEvent(1, kToken("alarm"), kMessageVariantArray());
    for (s32 i = 0; i < c.gate; ++i) e.startEvent(1, kToken("gate"), kMessageVariantArray());
    conversation.reset();
    messages();
    ASSERT_TRUE(conversation.startEncounter(-1));
    step();
    const tLines sent = messages();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0], c.bubble);
  }
}

TEST_F(ConversationTest, EachSelectionRuleHasItsSequence) {
  struct tCase {
    const char* selection;
    std::vector<s32> starts;
  };
  const tCase cases[] = {{"repeat", {0, 1, 2, 0, 1}}, {"repeatLast", {0, 1, 2, 2, 2}}, {"first", {0, 0, 0, 0, 0}}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.selection);
    const std::string text = std::string("<Encounter type=\"default\" responseSelection=\"") + c.selection +
                             "\"><Response><Command type=\"a\"/></Response><Response><Command type=\"b\"/></Response>"
                             "<Response><Command type=\"c\"/></Response></Encounter>";
    kXmlDocument document;
    document.LoadString(kString(text.c_str()), kXML_ENCODING_UNKNOWN);
    aEncounterData encounter;
    kString error;
    ASSERT_TRUE(encounter.initialise(document.FirstChildElement(), error)) << error.str();
    for (s32 expected : c.starts) EXPECT_EQ(encounter.getCurrentResponseAndIterate(), &encounter.getResponse(expected));
  }
}

TEST_F(ConversationTest, ARandomEncounterStartsWithItsFirstResponseAndADrawOfOneStaysInside) {
  kXmlDocument document;
  document.LoadString(kString("<Encounter type=\"default\" responseSelection=\"random\"><Response><Command type=\"a\"/>"
                              "</Response><Response><Command type=\"b\"/></Response></Encounter>"),
                      kXML_ENCODING_UNKNOWN);
  aEncounterData encounter;
  kString error;
  ASSERT_TRUE(encounter.initialise(document.FirstChildElement(), error));
  // A seed whose first draw is the largest value the sequence gives.
  u32 seed = 1;
  for (; seed < 2000000u; ++seed) {
    kSystem::srand(seed);
    if (kSystem::rand() == 32767) break;
  }
  ASSERT_LT(seed, 2000000u);
  kSystem::srand(seed);
  EXPECT_EQ(encounter.getCurrentResponseAndIterate(), &encounter.getResponse(0));
  EXPECT_EQ(encounter.getNextResponse(), 1);
  EXPECT_EQ(encounter.getCurrentResponseAndIterate(), &encounter.getResponse(1));
  kSystem::srand(1);
}

TEST_F(ConversationTest, CommandsDoWhatTheirNamesSay) {
  disc({{GOOD_FILE, R"(<R><Conversation name="x"><Encounter type="default" responseSelection="x"><Response>
      <Command type="dialogBubble" data="HELLO"/>
      <Command type="dialogBubble"/>
      <Command type="dialogBubble" data="NO_SUCH_LINE"/>
      <Command type="dance" data="now"/>
      <Command type="fireEvent" data="talked"/>
      <Command type="playSound" data="GRIND"/>
      <Command type="playSound" data="SLIDE"/>
      <Command type="playSound"/>
      <Command type="playVO" data="GUIDE/HELLO01"/>
      <Command type="playVO"/>
      <Command type="waitForEvent"/>
      <Command type="waitForInput"/>
      <Command type="waitForTime" data="0"/>
      <Command type="waitForTime" data="-2"/>
      <Command type="waitForTime" data="soon"/>
      <Command type="waitForTime"/>
    </Response></Encounter></Conversation></R>)"}});
  ASSERT_TRUE(open("x"));
  ASSERT_TRUE(conversation.startEncounter(5));
  messages();
  step();
  // Nothing waited: the whole response ran in one tick and ended; the unknown command did nothing.
  EXPECT_EQ(messages(), (tLines{"message_setDialogBubble('Hello there')", "message_setDialogBubble('')",
                                "message_setDialogBubble('')"}));
  EXPECT_FALSE(conversation.isRunning());
  EXPECT_EQ(speaker.heard, (tLines{"start", "end"}));
  EXPECT_EQ(hero->heard, (tLines{"start", "end"}));
  EXPECT_EQ(events.take(7), tLines{"+talked()"});
  ASSERT_EQ(conversation.getFiredEvents().getCount(), 1);
  EXPECT_EQ(conversation.getSoundHandle(), -1);
  // The last stream asked for was stopped by the empty one.
  EXPECT_FALSE(audio.audio.isVOPlaying());
}

TEST_F(ConversationTest, BubblesAreTranslatedAndEmptyForNoOrUnknownLines) {
  disc({{GOOD_FILE, R"(<R><Conversation name="x"><Encounter type="default" responseSelection="x"><Response>
      <Command type="dialogBubble" data="HELLO"/><Command type="dialogBubble"/><Command type="dialogBubble" data="NOPE"/>
    </Response></Encounter></Conversation></R>)"}});
  ASSERT_TRUE(open("x"));
  ASSERT_TRUE(conversation.startEncounter(-1));
  messages();
  step();
  EXPECT_EQ(messages(), (tLines{"message_setDialogBubble('Hello there')", "message_setDialogBubble('')",
                                "message_setDialogBubble('')"}));
}

TEST_F(ConversationTest, ACueReplacesTheLastAndAnEmptyOneLeavesNone) {
  disc({{GOOD_FILE, R"(<R><Conversation name="x"><Encounter type="default" responseSelection="repeat">
      <Response><Command type="playSound" data="GRIND"/><Command type="waitForTime" data="1"/></Response>
      <Response><Command type="playSound" data="SLIDE"/><Command type="waitForTime" data="1"/></Response>
      <Response><Command type="playSound"/></Response>
    </Encounter></Conversation></R>)"}});
  ASSERT_TRUE(open("x"));
  ASSERT_TRUE(conversation.startEncounter(-1));
  step();
  const s32 grind = conversation.getSoundHandle();
  ASSERT_NE(grind, -1);
  EXPECT_NE(kSoundManager::get()->findSound(grind), nullptr);
  conversation.reset();
  ASSERT_TRUE(conversation.startEncounter(-1));
  step();
  const s32 slide = conversation.getSoundHandle();
  ASSERT_NE(slide, -1);
  EXPECT_NE(slide, grind);
  EXPECT_TRUE(stopped(grind)) << "the first cue is stopped by the second";
  conversation.reset();
  ASSERT_TRUE(conversation.startEncounter(-1));
  step();
  EXPECT_EQ(conversation.getSoundHandle(), -1);
  EXPECT_TRUE(stopped(slide)) << "an empty cue still stops the last";
}

TEST_F(ConversationTest, VoiceOverPlaysFromTheLanguageFolder) {
  disc({{GOOD_FILE, R"(<R><Conversation name="x"><Encounter type="default" responseSelection="x">
      <Response><Command type="playVO" data="GUIDE/HELLO01"/><Command type="waitForTime" data="1"/></Response>
    </Encounter></Conversation></R>)"}});
  ASSERT_TRUE(open("x"));
  ASSERT_TRUE(conversation.startEncounter(-1));
  step();
  const kStreamHandle handle = aVoiceOverSystem::get()->getChannelHandle(0);
  ASSERT_NE(handle, -1);
  kStreamBase* stream = kSoundManager::get()->findStream(handle);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(soundtest::text(stream->getPath()), "VO/ENGLISH/GUIDE/HELLO01");
}

TEST_F(ConversationTest, AnInputWaitShowsTheHintUntilAnyPlayerActs) {
  ready();
  ASSERT_TRUE(conversation.startEncounter(5));
  messages();
  step();
  EXPECT_EQ(messages(), (tLines{"message_setDialogBubble('Hello there')", "message_setHintPopup('Press A',false)"}));
  EXPECT_TRUE(conversation.isWaitingForInput());
  pads[0]->controller.held = {"JUMP"};
  step();
  step();
  EXPECT_TRUE(conversation.isBlocked());
  EXPECT_TRUE(messages().empty());
  // The second player's press ends it; the hint goes at once, the next commands a tick later.
  pads[1]->controller.held = {"ACTION_BUTTON"};
  step();
  EXPECT_FALSE(conversation.isBlocked());
  EXPECT_EQ(messages(), tLines{"message_setHintPopup('',false)"});
  EXPECT_TRUE(events.take(7).empty());
  pads[1]->controller.held.clear();
  step(0.25f);
  EXPECT_EQ(events.take(7), tLines{"+talked()"});
  EXPECT_TRUE(conversation.isWaitingForTime());
  // The time wait counts from the next tick: 0.25 + 0.25 is not below zero yet.
  step(0.25f);
  EXPECT_TRUE(conversation.isWaitingForTime());
  step(0.25f);
  EXPECT_FALSE(conversation.isWaitingForTime());
  EXPECT_TRUE(conversation.isRunning());
  EXPECT_EQ(hero->heard, tLines{"start"});
  step();
  EXPECT_FALSE(conversation.isRunning());
  EXPECT_EQ(hero->heard, (tLines{"start", "end"}));
  EXPECT_EQ(speaker.heard, (tLines{"start", "end"}));
  // The next start takes the second response.
  ASSERT_TRUE(conversation.startEncounter(5));
  step();
  EXPECT_EQ(messages(), tLines{"message_setDialogBubble('Again?')"});
}

TEST_F(ConversationTest, AnEventWaitEndsWhenTheCountRisesAndTheRestRunsTogetherNextTick) {
  disc({{GOOD_FILE, R"(<R><Conversation name="x"><Encounter type="default" responseSelection="x"><Response>
      <Command type="waitForEvent" data="gate"/><Command type="dialogBubble" data="HELLO"/><Command type="dialogBubble" data="AGAIN"/>
    </Response></Encounter></Conversation></R>)"}});
  ASSERT_TRUE(open("x"));
  level.events.startEvent(1, kToken("gate"), kMessageVariantArray());
  ASSERT_TRUE(conversation.startEncounter(-1));
  step();
  EXPECT_TRUE(conversation.isWaitingForEvent());
  // Already running when the wait began: only a rise counts.
  step();
  EXPECT_TRUE(conversation.isWaitingForEvent());
  level.events.endEvent(1, kToken("gate"));
  step();
  EXPECT_TRUE(conversation.isWaitingForEvent());
  level.events.startEvent(1, kToken("gate"), kMessageVariantArray());
  level.events.startEvent(1, kToken("gate"), kMessageVariantArray());
  messages();
  step();
  EXPECT_FALSE(conversation.isWaitingForEvent());
  EXPECT_TRUE(messages().empty());
  step();
  EXPECT_EQ(messages(), (tLines{"message_setDialogBubble('Hello there')", "message_setDialogBubble('Again?')"}));
  EXPECT_FALSE(conversation.isRunning());
}

TEST_F(ConversationTest, ResetForgetsTheResponseAndWaitsButNotTheOrderOrFiredEvents) {
  ready();
  ASSERT_TRUE(conversation.startEncounter(5));
  step();
  pads[0]->controller.held = {"ACTION_BUTTON"};
  step();
  pads[0]->controller.held.clear();
  step();
  ASSERT_TRUE(conversation.isWaitingForTime());
  ASSERT_EQ(conversation.getFiredEvents().getCount(), 1);
  hero->heard.clear();
  speaker.heard.clear();
  conversation.reset();
  EXPECT_FALSE(conversation.isRunning());
  EXPECT_FALSE(conversation.isBlocked());
  EXPECT_FALSE(conversation.isWaitingForTime());
  EXPECT_FLOAT_EQ(conversation.getRemainingWaitTime(), 0.0f);
  EXPECT_EQ(conversation.getOtherParticipant(), -1);
  EXPECT_EQ(conversation.getCommandIndex(), 0);
  EXPECT_EQ(conversation.getFiredEvents().getCount(), 1);
  EXPECT_TRUE(hero->heard.empty());
  EXPECT_TRUE(speaker.heard.empty());
  EXPECT_EQ(conversation.getDefaultEncounter().getNextResponse(), 1);
}

TEST_F(ConversationTest, ABackTrackEndsTheFiredEventsAndAnAdvanceKeepsThem) {
  disc({{GOOD_FILE, R"(<R><Conversation name="x"><Encounter type="default" responseSelection="x"><Response>
      <Command type="fireEvent" data="talked"/><Command type="fireEvent" data="talked"/>
    </Response></Encounter></Conversation></R>)"}});
  ASSERT_TRUE(open("x"));
  ASSERT_TRUE(conversation.startEncounter(-1));
  step();
  EXPECT_EQ(level.events.getCurrentEventCount(kToken("talked")), 2);
  conversation.onLevelProgressionAdvance();
  EXPECT_EQ(conversation.getFiredEvents().getCount(), 0);
  conversation.onLevelProgressionBackTrackInitialiseState();
  EXPECT_EQ(level.events.getCurrentEventCount(kToken("talked")), 2);
  ASSERT_TRUE(conversation.startEncounter(-1));
  step();
  events.take(7);
  conversation.onLevelProgressionBackTrackInitialiseState();
  EXPECT_EQ(events.take(7), (tLines{"-talked", "-talked"}));
  EXPECT_EQ(level.events.getCurrentEventCount(kToken("talked")), 2);
  EXPECT_EQ(conversation.getFiredEvents().getCount(), 0);
}

TEST_F(ConversationTest, AnOnHitEncounterTellsTheReplacedParticipantItsEncounterEnded) {
  ready();
  ASSERT_TRUE(conversation.startEncounter(5));
  step();
  ASSERT_TRUE(conversation.isWaitingForInput());
  messages();
  ASSERT_TRUE(conversation.startOnHitEncounter());
  // The hero leaves the replaced encounter; the owner is told of the new start.
  EXPECT_EQ(hero->heard, (tLines{"start", "end"}));
  EXPECT_EQ(speaker.heard, (tLines{"start", "start"}));
  EXPECT_EQ(conversation.getOtherParticipant(), -1);
  // The pending wait must end before the on-hit response runs.
  step();
  EXPECT_TRUE(messages().empty());
  pads[0]->controller.held = {"ACTION_BUTTON"};
  step();
  pads[0]->controller.held.clear();
  step();
  EXPECT_EQ(messages(), (tLines{"message_setHintPopup('',false)", "message_setDialogBubble('Ouch')"}));
  EXPECT_EQ(speaker.heard, (tLines{"start", "start", "end"}));
  EXPECT_EQ(hero->heard, (tLines{"start", "end"}));
}

}  // namespace
