#include "engine/framework/ScriptSystem/aEventTriggeredScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/framework/ScriptSystem/SquirrelVM.h"
#include "engine/framework/ScriptSystem/kScriptSystem.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"
#include "tests/engine/framework/ScriptSystem/ScriptTestSupport.h"

using scripttest::notes;

namespace {

class EventScriptFixture : public objtest::ObjectFixture {
 protected:
  void SetUp() override {
    objtest::ObjectFixture::SetUp();
    registerFactory_aEventTriggeredScriptArchetype();
    owner.add("Trigger", std::string("inherits Thing;\noverride string typeName = \"aEventTriggeredScript\";\n"
                                     "string scriptFunctionNameToCall = \"fire\";\nstring event = \"alarm\";\n"
                                     "int usesRemaining = -1;\nbool triggerScriptOnAnyEventChange = false;\n")
                             .c_str());
    owner.add("NoUses", "inherits Thing;\noverride string typeName = \"aEventTriggeredScript\";\n"
                        "string scriptFunctionNameToCall = \"fire\";\nstring event = \"alarm\";\n"
                        "bool triggerScriptOnAnyEventChange = false;\n");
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
  }

  aEventTriggeredScript* trigger(const char* name, s32 id, const char* script, s32 uses, bool anyChange,
                                 const char* event = "alarm") {
    kGameObjectRecord* record = place("Trigger", name, id);
    setInstanceValue(record, "script", kDDFVariant(kToken(script)));
    setInstanceValue(record, "usesRemaining", kDDFVariant(uses));
    setInstanceValue(record, "triggerScriptOnAnyEventChange", kDDFVariant(anyChange));
    setInstanceValue(record, "event", kDDFVariant(kToken(event)));
    m_placed.push_back(record);
    return nullptr;
  }
  aEventTriggeredScript* get(const char* name) {
    return static_cast<aEventTriggeredScript*>(manager.getGameObject(kToken(name)));
  }
  void start(s32 instigator = 7) { level.events.startEvent(instigator, kToken("alarm"), kMessageVariantArray()); }
  void end(s32 instigator = 7) { level.events.endEvent(instigator, kToken("alarm")); }

  std::vector<kGameObjectRecord*> m_placed;
};

TEST_F(EventScriptFixture, UsesLimitTheCalls) {
  trigger("Once", 1, "function fire(id, count) { ::note(\"once \" + id + \" \" + count); }", 1, false);
  trigger("Never", 2, "function fire() { ::note(\"never\"); }", 0, false);
  trigger("Always", 3, "function fire(id, count, name) { ::note(\"always \" + name); }", -5, false);
  trigger("Four", 4, "function fire(a, b, c, d) { ::note(\"four\"); }", 3, false);
  trigger("Lacks", 5, "function other() { ::note(\"other\"); }", 3, false);
  trigger("Deaf", 6, "function fire() { ::note(\"deaf\"); }", -1, false, "");
  ASSERT_EQ(load(m_placed), eResultSucceeded);
  EXPECT_EQ(get("Always")->getUsesRemaining(), -1);

  start();
  start();
  EXPECT_EQ(notes(), (std::vector<std::string>{"once 7 1", "always alarm", "always alarm"}));
  EXPECT_EQ(get("Once")->getUsesRemaining(), 0);
  EXPECT_EQ(get("Four")->getUsesRemaining(), 3);
  EXPECT_EQ(get("Lacks")->getUsesRemaining(), 3);
  EXPECT_EQ(typeid(*get("Once")), typeid(aEventTriggeredScript));
}

TEST_F(EventScriptFixture, AnyChangeCountsStartsAndEnds) {
  trigger("Both", 1, "function fire(id, count) { ::note(id + \" \" + count); }", 2, true);
  ASSERT_EQ(load(m_placed), eResultSucceeded);
  start(3);
  end(3);
  start(3);
  EXPECT_EQ(notes(), (std::vector<std::string>{"3 1", "3 0"}));
  EXPECT_EQ(get("Both")->getUsesRemaining(), 0);
}

TEST_F(EventScriptFixture, TypeofGivesTheNativeClassAndAScriptErrorStillCountsAUse) {
  trigger("Err", 1, "function fire() { ::note(typeof self); local x = null; x.boom(); }", 2, false);
  ASSERT_EQ(load(m_placed), eResultSucceeded);
  start();
  EXPECT_EQ(notes(), (std::vector<std::string>{"aEventTriggeredScript"}));
  EXPECT_EQ(get("Err")->getUsesRemaining(), 1);
}

TEST_F(EventScriptFixture, AMissingUsesItemFailsTheObject) {
  kGameObjectRecord* record = place("NoUses", "Broken", 1);
  ASSERT_NE(record, nullptr);
  aEventTriggeredScript probe;
  kString error;
  EXPECT_FALSE(probe.readItems(*record, error));
  EXPECT_STREQ(error.str(), "Could not get item: usesRemaining");
  load({record});
  EXPECT_EQ(manager.getGameObject(kToken("Broken")), nullptr);
}

}  // namespace
