// Object scripts end to end: built from the DDF item "script", sent messages before the
// native handlers, calling back through the object-script API, and scripted sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/InventorySystem/kInventory.h"
#include "engine/framework/ScriptSystem/SquirrelVM.h"
#include "engine/framework/ScriptSystem/aGameObjectScript.h"
#include "engine/framework/ScriptSystem/aScriptedSequence.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/ScriptSystem/kScriptInstance.h"
#include "engine/framework/ScriptSystem/kScriptSystem.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"
#include "tests/engine/framework/ScriptSystem/ScriptTestSupport.h"

using objtest::TestThing;
using scripttest::notes;

namespace {

// The framework makes the "Timer" kind by name only; this one stands in for the game's: a
// time-out counted from "startTimer", broadcast as "onTimer" with itself, a set number of times.
class ScriptTimer : public kGameObject {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  void onActivate() override {
    kGameObject::onActivate();
    registerMessage(kToken("setTimeOut"), ktMessageFunc(*this, &ScriptTimer::setTimeOut));
    registerMessage(kToken("setTimeOutLoopCount"), ktMessageFunc(*this, &ScriptTimer::setLoops));
    registerMessage(kToken("startTimer"), ktMessageFunc(*this, &ScriptTimer::start));
  }
  void tick(float dt) override {
    kGameObject::tick(dt);
    if (loopsLeft <= 0 || (elapsed += dt) < timeOut) return;
    elapsed -= timeOut;
    --loopsLeft;
    kMessageVariantArray args(static_cast<kGameObject*>(this));
    broadcastMessage(kToken("onTimer"), args);
  }
  void setTimeOut(float seconds) { timeOut = seconds; }
  void setLoops(s32 count) { loops = count; }
  void start() {
    loopsLeft = loops;
    elapsed = 0.0f;
  }
  float timeOut = 1.0f, elapsed = 0.0f;
  s32 loops = 1, loopsLeft = 0;
};
const kFrameworkTypeInfo ScriptTimer::s_typeinfo = {"ScriptTimer", &kGameObject::s_typeinfo};

class ScriptTimerArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(ScriptTimerArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<ScriptTimer>(*this, record, error);
  }
};

class ObjectScriptFixture : public objtest::ObjectFixture {
 protected:
  void SetUp() override {
    objtest::ObjectFixture::SetUp();
    registerFactory_aScriptedSequenceArchetype();
    ScriptTimerArchetype::getFactory().reg(kToken("ScriptTimerArchetype"), &ScriptTimerArchetype::instantiate);
    owner.add("Timer", "inherits Thing;\noverride string typeName = \"ScriptTimer\";\n");
    owner.add("Sequence", "inherits Thing;\noverride string typeName = \"aScriptedSequence\";\n");
    notes().clear();
    kScriptSystem* scripts = new (kMemorySystem::getDefaultHeap()) kScriptSystem();
    ktSingleton<kScriptSystem>::set(scripts);
    scripts->initialise();
    scripts->startup();
    sq_pushroottable(scripts->getMainVM());
    SquirrelVM::CreateFunction(&scripttest::noteFunction, "note", "*");
    sq_pop(scripts->getMainVM(), 1);
  }
  void TearDown() override {
    objtest::ObjectFixture::TearDown();
    ktSingleton<kScriptSystem>::destroy();
    aGameObjectScript::setDamageMaskLookup(nullptr);
  }

  kGameObjectRecord* placeScripted(const char* archetype, const char* name, s32 id, const std::string& script) {
    kGameObjectRecord* record = place(archetype, name, id);
    if (record != nullptr) setInstanceValue(record, "script", kDDFVariant(kToken(script.c_str())));
    return record;
  }
  void activateAll() { update({kVectorF3(0.0f, 0.0f, 0.0f)}); }
};

TEST_F(ObjectScriptFixture, TheScriptRunsBeforeTheNativeHandlers) {
  kGameObjectRecord* a = placeScripted("Thing", "Alpha", 1,
                                       "function hello(x, y) { ::note(\"script \" + x + \" \" + y); }\n"
                                       "function four(a, b, c, d) { ::note(\"four\"); }");
  ASSERT_EQ(load({a}), eResultSucceeded);
  TestThing* alpha = find("Alpha");
  ASSERT_NE(alpha, nullptr);
  ASSERT_NE(alpha->getScriptInstance(), nullptr);
  alpha->onTick = [](TestThing&) { notes().push_back("native"); };
  alpha->registerMessage(kToken("hello"), ktMessageFunc(*alpha, &TestThing::poke));

  kMessageVariantArray three(s32(1), s32(2), s32(3));
  EXPECT_TRUE(alpha->processMessage(kToken("hello"), three));
  EXPECT_EQ(notes(), (std::vector<std::string>{"script 1 2", "native"}));

  // A function wanting more arguments than sent is skipped; handlers that reject the
  // arguments still leave the result true when the script ran.
  notes().clear();
  EXPECT_FALSE(alpha->processMessage(kToken("four"), three));
  EXPECT_TRUE(notes().empty());
  alpha->registerMessage(kToken("four"), ktMessageFunc(*alpha, &TestThing::heardLongs));
  kMessageVariantArray four(s32(1), s32(2), s32(3), s32(4));
  EXPECT_TRUE(alpha->processMessage(kToken("four"), four));
  EXPECT_EQ(notes(), (std::vector<std::string>{"four"}));
}

TEST_F(ObjectScriptFixture, ScriptClassesAreNamedAfterValidObjectNames) {
  const std::string body = "function who() { ::note(typeof this + \" \" + self.getName()); }";
  kGameObjectRecord* a = placeScripted("Thing", "Alpha", 1, body);
  kGameObjectRecord* b = placeScripted("Thing", "Beta", 2, body);
  // A name that would break (or inject into) the class statement falls back to the fixed name.
  kGameObjectRecord* c = placeScripted("Thing", "bad name {} ::note(\"injected\"); class X", 3, body);
  kGameObjectRecord* d = placeScripted("Thing", "", 4, "\r\nfunction who() {\r\n ::note(\"crlf\");\r\n}\r\n");
  ASSERT_EQ(load({a, b, c, d}), eResultSucceeded);
  EXPECT_EQ(find("Alpha")->getScriptClassName(), kToken("Alpha"));
  EXPECT_EQ(find("Beta")->getScriptClassName(), kToken("Beta"));
  EXPECT_EQ(manager.getGameObject(s32(3))->getScriptClassName(), kToken("GameObjectScript"));
  EXPECT_EQ(manager.getGameObject(s32(4))->getScriptClassName(), kToken("GameObjectScript"));
  kMessageVariantArray none;
  for (s32 id = 1; id <= 4; ++id) manager.getGameObject(id)->processMessage(kToken("who"), none);
  EXPECT_EQ(notes(), (std::vector<std::string>{"kGameObject Alpha", "kGameObject Beta",
                                               "kGameObject bad name {} ::note(\"injected\"); class X", "crlf"}));
}

TEST_F(ObjectScriptFixture, ABrokenScriptLeavesTheObjectWithoutOne) {
  kGameObjectRecord* a = placeScripted("Thing", "Alpha", 1, "function oops( {");
  ASSERT_EQ(load({a}), eResultSucceeded);
  ASSERT_NE(find("Alpha"), nullptr);
  EXPECT_EQ(find("Alpha")->getScriptInstance(), nullptr);
  EXPECT_FALSE(find("Alpha")->shouldBroadcast());
}

TEST_F(ObjectScriptFixture, OnInitialiseReachesTheScriptOnceAndVectorsArriveAsCopies) {
  kGameObjectRecord* a = placeScripted("Thing", "Alpha", 1,
                                       "function onInitialise(me) { ::note(\"init \" + me.getName()); }\n"
                                       "function push(v) { v.x = 99.0; ::note(v.x); }");
  ASSERT_EQ(load({a}), eResultSucceeded);
  activateAll();
  activateAll();
  EXPECT_EQ(notes(), (std::vector<std::string>{"init Alpha"}));
  kVectorF3 sent(1.0f, 2.0f, 3.0f);
  kMessageVariantArray args(sent);
  find("Alpha")->processMessage(kToken("push"), args);
  EXPECT_EQ(args[0].get<kVectorF3>().x, 1.0f);
  EXPECT_EQ(notes().back(), "99");
}

TEST_F(ObjectScriptFixture, TheObjectScriptApi) {
  aGameObjectScript::setDamageMaskLookup([](const kToken& name) -> u32 {
    return name == kToken("Fire") ? 4u : (name == kToken("Ice") ? 16u : 0u);
  });
  kGameObjectRecord* a = placeScripted(
      "Thing", "Alpha", 1,
      "function run() {\n"
      "  ::note(getSelf().getName());\n"
      "  ::note(getGameObject(\"Beta\").getName());\n"
      "  ::note(getGameObject(\"Nobody\") == null);\n"
      "  ::note(getPlayer(0) == null && getPlayer(1) == null);\n"
      "  local r = rand(); ::note(r >= 0.0 && r <= 1.0);\n"
      "  try { screenShake(1, 2); } catch (e) { ::note(e); }\n"
      "  ::note(convertToDamageMask());\n"
      "  ::note(convertToDamageMask(\"Fire\", 3, \"Ice\"));\n"
      "  ::note(Inventory_HasItem(\"key\", 1));\n"
      "  Inventory_AddItem(\"key\", 1);\n"
      "  ::note(createTimer() == null);\n"
      "  wait(); synchronizeTo(getGameObject(\"Beta\"), \"go\");\n"
      "  hud_clockTextSet(2, \"soon\");\n"
      "  hud_fadeRemove(1);\n"
      "  playMusic(\"theme\");\n"
      "  showText(1, 2, \"x\"); playDialog(\"d\"); debugBreak();\n"
      "  registerCallbackEvent(getGameObject(\"Beta\"), \"rang\", \"onRang\", 7);\n"
      "  registerCallbackEvent(getGameObject(\"Beta\"), \"rang\", \"onRangToo\");\n"
      "  ::note(typeof this);\n"
      "}\n"
      "function onRang(sender, value) { ::note(\"rang \" + sender.getName() + \" \" + value); }\n"
      "function onRangToo(sender) { ::note(\"too\"); }\n"
      "function kill(other) { destroyGameObject(other); }");
  kGameObjectRecord* b = place("Thing", "Beta", 2);
  ASSERT_EQ(load({a, b}), eResultSucceeded);
  TestThing* alpha = find("Alpha");
  TestThing* beta = find("Beta");
  kMessageVariantArray none;
  alpha->processMessage(kToken("run"), none);
  EXPECT_EQ(notes(), (std::vector<std::string>{"Alpha", "Beta", "true", "true", "true", "Incorrect function argument",
                                               "0", "20", "false", "true", "kGameObject"}));
  EXPECT_EQ(level.levelMessages,
            (std::vector<std::string>{"message_clockTextSet", "message_fadeRemove", "message_playMusic"}));

  // Broadcasts that match the filter reach the script's functions through the subscription.
  notes().clear();
  kMessageVariantArray matching(static_cast<kGameObject*>(beta), s32(7));
  beta->broadcastMessage(kToken("rang"), matching);
  std::vector<std::string> heard = notes();
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{"rang Beta 7", "too"}));
  notes().clear();
  kMessageVariantArray other(static_cast<kGameObject*>(beta), s32(8));
  beta->broadcastMessage(kToken("rang"), other);
  EXPECT_EQ(notes(), (std::vector<std::string>{"too"}));

  // An object handed back to the script and destroyed: later calls see null, not a pointer.
  kMessageVariantArray victim(static_cast<kGameObject*>(beta));
  alpha->processMessage(kToken("kill"), victim);
  activateAll();
  EXPECT_EQ(find("Beta"), nullptr);
}

TEST_F(ObjectScriptFixture, TimersCreatedByAScriptCallItBack) {
  kGameObjectRecord* a = placeScripted("Thing", "Alpha", 1,
                                       "function arm() { ::timer <- createTimer(); ::note(typeof ::timer);\n"
                                       "  registerCallbackEvent(::timer, \"onTimer\", \"rang\"); }\n"
                                       "function go() { ::timer.setTimeOut(0.5); ::timer.setTimeOutLoopCount(2);\n"
                                       "  ::timer.startTimer(); }\n"
                                       "function rang(t) { ::note(\"rang\"); }\n"
                                       "function again() { ::note(::timer.getName()); }");
  // A placed timer has the level load the kind.
  kGameObjectRecord* placedTimer = place("Timer", "Placed", 2);
  ASSERT_EQ(load({a, placedTimer}), eResultSucceeded);
  activateAll();
  kMessageVariantArray none;
  TestThing* alpha = find("Alpha");
  alpha->processMessage(kToken("arm"), none);
  activateAll();  // the new timer activates and takes its messages from now on
  alpha->processMessage(kToken("go"), none);
  for (int i = 0; i < 6; ++i) update({kVectorF3(0.0f, 0.0f, 0.0f)}, 0.3f);
  EXPECT_EQ(notes(), (std::vector<std::string>{"ScriptTimer", "rang", "rang"}));
  // A spent timer stays until its script goes; the script still reaches it.
  notes().clear();
  alpha->processMessage(kToken("again"), none);
  EXPECT_EQ(notes().size(), 1u);
}

TEST_F(ObjectScriptFixture, ALiveTimerGoesWithItsScriptsObject) {
  kGameObjectRecord* a = placeScripted("Thing", "Alpha", 1, "function arm() { createTimer(); createTimer(); }");
  kGameObjectRecord* placedTimer = place("Timer", "Placed", 2);
  ASSERT_EQ(load({a, placedTimer}), eResultSucceeded);
  activateAll();
  kMessageVariantArray none;
  find("Alpha")->processMessage(kToken("arm"), none);
  activateAll();
  auto countTimers = [this]() {
    s32 n = 0;
    for (s32 g = 0; g < kGameObjectManager::UPDATE_GROUP_COUNT; ++g)
      for (kGameObject* o = manager.getUpdateGroup(g).getHead(); o != nullptr; o = o->m_tGameObjectList.m_pNext)
        if (o->typeinfo().isKindOf(ScriptTimer::s_typeinfo)) ++n;
    for (kGameObject* o = manager.getInactiveList().getHead(); o != nullptr; o = o->m_tGameObjectList.m_pNext)
      if (o->typeinfo().isKindOf(ScriptTimer::s_typeinfo)) ++n;
    return n;
  };
  EXPECT_EQ(countTimers(), 3);
  // Destroying the scripted object releases its script, which destroys the two timers.
  manager.destroyGameObject(*find("Alpha"));
  activateAll();
  activateAll();
  EXPECT_EQ(countTimers(), 1);
}

TEST_F(ObjectScriptFixture, ScriptedSequencesRunOnAThreadWithTheirTimeline) {
  kGameObjectRecord* s = placeScripted("Sequence", "Seq", 1,
                                       "function scriptSequence() {\n"
                                       "  ::note(\"a\"); wait(); ::note(\"b\"); wait();\n"
                                       "  synchronizeTo(getGameObject(\"Bell\"), \"ring\"); ::note(\"c\"); wait();\n"
                                       "  ::note(\"d\");\n"
                                       "}");
  kGameObjectRecord* bell = place("Thing", "Bell", 2);
  ASSERT_EQ(load({s, bell}), eResultSucceeded);
  aScriptedSequence* sequence = static_cast<aScriptedSequence*>(manager.getGameObject(kToken("Seq")));
  ASSERT_NE(sequence, nullptr);
  ASSERT_TRUE(sequence->typeinfo().isKindOf(aScriptedSequence::s_typeinfo));

  // wait() outside a running sequence does nothing.
  sequence->wait();
  EXPECT_TRUE(sequence->onStartScriptedSequence());
  EXPECT_EQ(notes(), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(sequence->onResumeScriptedSequence());
  EXPECT_EQ(notes().back(), "b");
  EXPECT_TRUE(sequence->onResumeScriptedSequence());
  EXPECT_EQ(notes().back(), "c");
  EXPECT_EQ(sequence->getPendingSynchronisations(), 1);
  // Held until the bell rings.
  EXPECT_TRUE(sequence->onResumeScriptedSequence());
  EXPECT_EQ(notes().back(), "c");
  kMessageVariantArray ring(static_cast<kGameObject*>(find("Bell")));
  find("Bell")->broadcastMessage(kToken("ring"), ring);
  EXPECT_EQ(sequence->getPendingSynchronisations(), 0);
  EXPECT_FALSE(sequence->onResumeScriptedSequence());
  EXPECT_EQ(notes(), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_FALSE(sequence->isRunning());

  // It can run again; "synch" with nothing pending stays at 0.
  sequence->script_synch();
  EXPECT_EQ(sequence->getPendingSynchronisations(), 0);
  EXPECT_TRUE(sequence->onStartScriptedSequence());
  EXPECT_EQ(notes().back(), "a");
}

TEST_F(ObjectScriptFixture, ADestroyedSequenceLeavesTheLevelQueue) {
  kGameObjectRecord* s = placeScripted("Sequence", "Seq", 1, "function scriptSequence() { wait(); }");
  ASSERT_EQ(load({s}), eResultSucceeded);
  auto* sequence = static_cast<aScriptedSequence*>(manager.getGameObject(kToken("Seq")));
  ASSERT_NE(sequence, nullptr);
  sequence->script_startScriptedSequence();
  ASSERT_EQ(level.queuedSequences.size(), 1u);
  manager.destroyGameObject(*sequence);
  activateAll();
  activateAll();
  EXPECT_TRUE(level.queuedSequences.empty());
}

TEST_F(ObjectScriptFixture, ASequenceWithoutWaitsEndsWhereItStarts) {
  kGameObjectRecord* s = placeScripted("Sequence", "Seq", 1, "function scriptSequence() { ::note(\"all\"); }");
  kGameObjectRecord* t = placeScripted("Sequence", "NoFunc", 2, "function other() {}");
  ASSERT_EQ(load({s, t}), eResultSucceeded);
  auto* sequence = static_cast<aScriptedSequence*>(manager.getGameObject(kToken("Seq")));
  EXPECT_FALSE(sequence->onStartScriptedSequence());
  EXPECT_EQ(notes(), (std::vector<std::string>{"all"}));
  auto* noFunction = static_cast<aScriptedSequence*>(manager.getGameObject(kToken("NoFunc")));
  EXPECT_FALSE(noFunction->onStartScriptedSequence());
}

}  // namespace

namespace {

// A level with players, an inventory and a camera manager, and a record of level messages
// with their arguments.
class RichLevel : public objtest::TestLevel {
 public:
  void broadcastLevelMessage(const kToken& name, const kMessageVariantArray& args) const override {
    levelMessages.push_back(name.str());
    lastArgs = args;
  }
  kGameObject* getLogicalPlayer(s32 index) const override {
    return index >= 0 && index < static_cast<s32>(players.size()) ? players[index] : nullptr;
  }
  s32 getLogicalPlayerCount() const override { return static_cast<s32>(players.size()); }
  kInventory* getInventory() override { return &inventory; }
  const kInventory* getInventory() const override { return &inventory; }
  kGameCameraManager* getGameCameraManager() override { return &cameras; }
  const kGameCameraManager* getGameCameraManager() const override { return &cameras; }

  std::vector<kGameObject*> players;
  kInventory inventory;
  kGameCameraManager cameras;
  mutable kMessageVariantArray lastArgs;
};

class RichLevelFixture : public ObjectScriptFixture {
 protected:
  // Loads the records into a level of this fixture's own.
  void loadRich(const std::vector<kGameObjectRecord*>& placed) {
    kString error;
    rich.manager = &manager;
    manager.initialise1(records, rich, error);
    for (kGameObjectRecord* record : placed) manager.initialise2(record, records, error);
    manager.initialise3(error);
    // The manager's factory owns the record manager now; the base fixture deletes this one.
    records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
  }
  RichLevel rich;
};

TEST_F(RichLevelFixture, ApiFunctionsReachTheLevelsServices) {
  kGameObjectRecord* a = placeScripted(
      "Thing", "Alpha", 1,
      "function run() {\n"
      "  ::note(getPlayer(1).getName()); ::note(getPlayer(2) == null);\n"
      "  screenShake(1.0, 2.0);\n"
      "  Inventory_AddItem(\"key\", 2); ::note(Inventory_HasItem(\"key\", 2));\n"
      "  Inventory_RemoveItem(\"key\", 1); ::note(Inventory_HasItem(\"key\", 2));\n"
      "  local c = kVectorF3(); c.x = 0.5;\n"
      "  hud_inventoryTextColourSet(3, \"gem\", c);\n"
      "}\n"
      "function nif() { hud_nifActivate(4, \"a\", \"b\", 0.25); }\n"
      "function clock() { hud_clockTextSet(2, \"soon\"); }");
  kGameObjectRecord* b = place("Thing", "Hero", 2);
  loadRich({a, b});
  rich.players.push_back(manager.getGameObject(kToken("Hero")));
  kMessageVariantArray none;
  kGameObject* alpha = manager.getGameObject(kToken("Alpha"));
  ASSERT_NE(alpha, nullptr);
  alpha->processMessage(kToken("run"), none);
  EXPECT_EQ(notes(), (std::vector<std::string>{"Hero", "true", "true", "false"}));
  ASSERT_EQ(rich.cameras.getCameraShakes().getCount(), 1);
  ASSERT_EQ(rich.levelMessages.back(), "message_inventoryTextColourSet");
  ASSERT_EQ(rich.lastArgs.getCount(), 3);
  EXPECT_EQ(rich.lastArgs[2].get<kVectorF3>().x, 0.5f);

  alpha->processMessage(kToken("clock"), none);
  ASSERT_EQ(rich.lastArgs.getCount(), 2);
  EXPECT_EQ(rich.lastArgs[0].get<s32>(), 2);
  EXPECT_EQ(rich.lastArgs[1].get<kToken>(), kToken("soon"));
  alpha->processMessage(kToken("nif"), none);
  EXPECT_EQ(rich.levelMessages.back(), "message_hudNifActivate");
  ASSERT_EQ(rich.lastArgs.getCount(), 4);
  EXPECT_EQ(rich.lastArgs[3].get<float>(), 0.25f);
}

// Every HUD function sends its level message with its arguments, in order.
TEST_F(RichLevelFixture, EveryHudFunctionSendsItsLevelMessage) {
  const struct {
    const char* call;
    const char* message;
    std::vector<std::string> args;  // as text: numbers, tokens, a colour's x
  } cases[] = {
      {"hud_fadeRemove(1)", "message_fadeRemove", {"1"}},
      {"hud_fadeOutToBlack(2)", "message_fadeOutToBlack", {"2"}},
      {"hud_fadeInFromBlack(3)", "message_fadeInFromBlack", {"3"}},
      {"hud_fadeOutToBlackIris(4)", "message_fadeOutToBlackIris", {"4"}},
      {"hud_fadeInFromBlackIris(5)", "message_fadeInFromBlackIris", {"5"}},
      {"hud_fadeOutToBlackSwipe(6)", "message_fadeOutToBlackSwipe", {"6"}},
      {"hud_fadeInFromBlackSwipe(7)", "message_fadeInFromBlackSwipe", {"7"}},
      {"hud_letterBoxEnter(8)", "message_letterBoxEnter", {"8"}},
      {"hud_letterBoxExit(9)", "message_letterBoxExit", {"9"}},
      {"hud_clockActivate(10)", "message_clockActivate", {"10"}},
      {"hud_clockDeactivate(11)", "message_clockDeactivate", {"11"}},
      {"hud_clockTextSet(12, \"noon\")", "message_clockTextSet", {"12", "noon"}},
      {"hud_clockTextColourSet(13, c)", "message_clockTextColourSet", {"13", "x0.5"}},
      {"hud_inventoryIconActivate(14, \"gem\")", "message_inventoryIconActivate", {"14", "gem"}},
      {"hud_inventoryIconDeactivate(15, \"gem\")", "message_inventoryIconDeactivate", {"15", "gem"}},
      {"hud_inventoryTextSet(16, \"gem\", \"three\")", "message_inventoryTextSet", {"16", "gem", "three"}},
      {"hud_inventoryTextColourSet(17, \"gem\", c)", "message_inventoryTextColourSet", {"17", "gem", "x0.5"}},
      {"hud_nifActivate(18, \"a\", \"b\", 0.25)", "message_hudNifActivate", {"18", "a", "b", "0.25"}},
  };
  std::string script;
  for (size_t i = 0; i < std::size(cases); ++i)
    script += "function h" + std::to_string(i) + "() { local c = kVectorF3(); c.x = 0.5; " + cases[i].call + "; }\n";
  loadRich({placeScripted("Thing", "Alpha", 1, script)});
  kGameObject* alpha = manager.getGameObject(kToken("Alpha"));
  ASSERT_NE(alpha, nullptr);
  for (size_t i = 0; i < std::size(cases); ++i) {
    rich.levelMessages.clear();
    alpha->processMessage(kToken(("h" + std::to_string(i)).c_str()), kMessageVariantArray());
    ASSERT_EQ(rich.levelMessages, std::vector<std::string>{cases[i].message}) << cases[i].call;
    std::vector<std::string> args;
    for (s32 a = 0; a < rich.lastArgs.getCount(); ++a) {
      const kMessageVariant& arg = rich.lastArgs[a];
      if (arg.isType<s32>()) args.push_back(std::to_string(arg.get<s32>()));
      else if (arg.isType<kToken>()) args.push_back(arg.get<kToken>().str());
      else if (arg.isType<float>()) args.push_back(arg.get<float>() == 0.25f ? "0.25" : "float");
      else if (arg.isType<kVectorF3>()) args.push_back(arg.get<kVectorF3>().x == 0.5f ? "x0.5" : "vector");
      else args.push_back("?");
    }
    EXPECT_EQ(args, cases[i].args) << cases[i].call;
  }
}

// screenShake makes one shake of the level's camera manager with the life time and the
// strength it was given, in that order.
TEST_F(RichLevelFixture, ScreenShakeTakesItsLifeTimeAndStrength) {
  loadRich({placeScripted("Thing", "Alpha", 1, "function run() { screenShake(1.5, 0.25); screenShake(3.0, 2.0); }")});
  manager.getGameObject(kToken("Alpha"))->processMessage(kToken("run"), kMessageVariantArray());
  const auto& shakes = rich.cameras.getCameraShakes();
  ASSERT_EQ(shakes.getCount(), 2);
  EXPECT_EQ(shakes[0]->getLifetime(), 1.5f);
  EXPECT_EQ(shakes[0]->getStrength(), 0.25f);
  EXPECT_EQ(shakes[0]->getElapsed(), 0.0f);
  EXPECT_EQ(shakes[1]->getLifetime(), 3.0f);
  EXPECT_EQ(shakes[1]->getStrength(), 2.0f);
}

// Outside a scripted sequence wait() does not stop the script and synchronizeTo subscribes
// to nothing.
TEST_F(RichLevelFixture, WaitAndSynchronizeToOutsideASequenceDoNothing) {
  loadRich({placeScripted("Thing", "Alpha", 1,
                          "function run() {\n"
                          "  ::note(\"a\"); wait(); ::note(\"b\");\n"
                          "  synchronizeTo(getGameObject(\"Beta\"), \"go\"); wait(); ::note(\"c\");\n"
                          "}"),
            place("Thing", "Beta", 2)});
  kGameObject* alpha = manager.getGameObject(kToken("Alpha"));
  kGameObject* beta = manager.getGameObject(kToken("Beta"));
  ASSERT_NE(beta, nullptr);
  alpha->processMessage(kToken("run"), kMessageVariantArray());
  EXPECT_EQ(notes(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_FALSE(beta->shouldBroadcast());  // no callback was registered on it
  // The script is not held anywhere: it runs whole again.
  notes().clear();
  alpha->processMessage(kToken("run"), kMessageVariantArray());
  EXPECT_EQ(notes(), (std::vector<std::string>{"a", "b", "c"}));
}

// rand() reaches both ends of its range, 0 and 1 exactly.
TEST_F(RichLevelFixture, RandReachesBothEndsOfItsRange) {
  loadRich({placeScripted("Thing", "Alpha", 1,
                          "function roll() { local r = rand(); ::note(r == 0.0 ? \"zero\" : (r == 1.0 ? \"one\" : \"between\")); }")});
  kGameObject* alpha = manager.getGameObject(kToken("Alpha"));
  for (int end : {0, 0x7FFF}) {
    // Where the generator's sequence from seed 1 gives the end value, then replayed to it.
    std::srand(1);
    int steps = 0;
    while ((std::rand() & 0x7FFF) != end && steps < (1 << 24)) ++steps;
    ASSERT_LT(steps, 1 << 24);
    std::srand(1);
    for (int i = 0; i < steps; ++i) std::rand();
    alpha->processMessage(kToken("roll"), kMessageVariantArray());
  }
  EXPECT_EQ(notes(), (std::vector<std::string>{"zero", "one"}));
}

}  // namespace
