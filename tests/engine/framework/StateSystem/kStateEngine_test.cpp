// The runtime, traced through a recording owner: the order of enter, update, exit and end
// steps, the cap on state changes per tick, item use counts, event counts and frame stamps,
// variables, resets and idle ticks.
#include "engine/framework/StateSystem/kState.h"
#include "engine/framework/StateSystem/kStateSystemTokens.h"
#include "tests/engine/framework/StateSystem/StateTestSupport.h"

namespace {

using statetest::loadDefinition;
using statetest::machine;
typedef std::vector<std::string> tTrace;

class tMachine {
 public:
  explicit tMachine(const std::string& xml) : loaded(loadDefinition(xml)) {
    EXPECT_NE(loaded.definition, nullptr) << loaded.report;
    if (loaded.definition) engine.reset(new (kMemorySystem::getDefaultHeap()) kStateEngine(*loaded.definition, owner));
  }
  tTrace tick() {
    engine->tick(1.0f / 60.0f);
    return owner.take();
  }
  kStateEngineWorkingData& wd() { return *engine->getWorkingData(); }
  std::string current() {
    const kState* state = wd().getCurrentState();
    return state != nullptr ? state->getName().str() : "<none>";
  }

  statetest::Loaded loaded;
  statetest::RecordingOwner owner;
  std::unique_ptr<kStateEngine> engine;
};

std::string enterExit(const char* name, const char* next, const char* type = "classic") {
  std::string s = std::string("<State name=\"") + name + "\" type=\"" + type + "\"><OnEnterActions><Action sendMessage=\"enter(string '" +
                  name + "')\"/></OnEnterActions><EventBasedActions><Action ifEvent=\"_FIRST_TICK\" sendMessage=\"update(string '" +
                  name + "')\"/></EventBasedActions><OnExitActions><Action sendMessage=\"exit(string '" + name +
                  "')\"/></OnExitActions>";
  if (std::string(type) == "transitional")
    s += std::string("<EndOfStateTransitions><StateTransition sendMessage=\"end(string '") + name + "')\" transitionTo=\"" + next +
         "\"/></EndOfStateTransitions>";
  else
    s += std::string("<StateTransitions><StateTransition ifEvent=\"GO\" transitionTo=\"") + next + "\"/></StateTransitions>";
  return s + "</State>";
}

TEST(Runtime, NothingRunsBeforeTheFirstTickAndEarlierEventsAreLost) {
  tMachine m(machine("", enterExit("A", "A"), "A"));
  EXPECT_EQ(m.current(), "<none>");
  EXPECT_TRUE(m.owner.trace.empty());
  m.engine->setEvent(kToken("GO"));
  EXPECT_EQ(m.tick(), (tTrace{"enter('A')"}));
  EXPECT_EQ(m.current(), "A");
  EXPECT_EQ(m.wd().eventOccurranceCount(kToken("GO")), 0);
  EXPECT_EQ(m.wd().eventOccurranceCount(kStateSystemTokens::_STATE_ENTERED), 1);
  EXPECT_EQ(m.wd().eventOccurranceCount(kStateSystemTokens::_FIRST_TICK), 1);
  EXPECT_EQ(m.wd().getFrameStamp(kStateSystemTokens::_STATE_ENTERED), 0);
  EXPECT_EQ(m.wd().getFrameStamp(kStateSystemTokens::_FIRST_TICK), 0);
  EXPECT_EQ(m.wd().getFrameStamp(kToken("GO")), -1);
  EXPECT_EQ(m.wd().getFrameCounter(), 0);
  // Entering left the data dirty, so the next tick updates once.
  EXPECT_EQ(m.tick(), (tTrace{"update('A')"}));
  EXPECT_EQ(m.wd().getFrameCounter(), 1);
  // Nothing changed since: idle ticks do nothing.
  EXPECT_EQ(m.tick(), tTrace{});
  EXPECT_EQ(m.wd().getFrameCounter(), 1);
}

TEST(Runtime, EnterUpdateExitOrderAcrossAChange) {
  tMachine m(machine("", enterExit("A", "B") + enterExit("B", "A"), "A"));
  m.tick();
  m.tick();
  m.engine->setEvent(kToken("GO"));
  // Update (the transition fires), exit with the event pass run again, then enter.
  EXPECT_EQ(m.tick(), (tTrace{"exit('A')", "enter('B')"}));
  EXPECT_EQ(m.current(), "B");
  EXPECT_EQ(m.tick(), (tTrace{"update('B')"}));
}

TEST(Runtime, AChainOfTransitionalStatesStopsAfterFiveChangesPerTick) {
  std::string states;
  const char* names[] = {"T1", "T2", "T3", "T4", "T5", "T6", "C"};
  for (int i = 0; i < 6; ++i) states += enterExit(names[i], names[i + 1], "transitional");
  states += enterExit("C", "C");
  tMachine m(machine("", states, "T1"));
  // Each leaves at once from its own entry; leaving runs the event pass once more, which
  // fires the _FIRST_TICK item that no update reached.
  EXPECT_EQ(m.tick(), (tTrace{"enter('T1')", "end('T1')", "update('T1')", "exit('T1')", "enter('T2')", "end('T2')",
                              "update('T2')", "exit('T2')", "enter('T3')", "end('T3')", "update('T3')", "exit('T3')",
                              "enter('T4')", "end('T4')", "update('T4')", "exit('T4')", "enter('T5')", "end('T5')"}));
  EXPECT_EQ(m.current(), "T5");
  ASSERT_NE(m.wd().getPendingState(), nullptr);
  EXPECT_EQ(m.wd().getPendingState()->getName(), kToken("T6"));
  EXPECT_TRUE(m.wd().isDirty());
  EXPECT_EQ(m.tick(), (tTrace{"update('T5')", "exit('T5')", "enter('T6')", "end('T6')", "update('T6')", "exit('T6')",
                              "enter('C')"}));
  EXPECT_EQ(m.current(), "C");
}

TEST(Runtime, OnlyTheLastChangeBetweenTicksIsTaken) {
  tMachine m(machine("", enterExit("A", "A") + enterExit("B", "A") + enterExit("C", "A"), "A"));
  m.tick();
  m.engine->changeState(kToken("B"));
  m.engine->changeState(kToken("C"));
  m.engine->changeState(kToken("nowhere"));  // ignored
  EXPECT_EQ(m.tick(), (tTrace{"update('A')", "exit('A')", "enter('C')"}));
}

TEST(Runtime, VariablesMarkTheMachineDirtyButDefaultsDoNot) {
  tMachine m(machine("<Variable name=\"hp\" type=\"int\" defaultValue=\"3\" internalPermissions=\"all\"/>"
                     "<Variable name=\"ratio\" type=\"float\"/>",
                     enterExit("A", "A"), "A"));
  m.tick();
  m.tick();
  ASSERT_FALSE(m.wd().isDirty());
  EXPECT_TRUE(m.wd().setDefaultVariableValue(kToken("hp"), s32(3)));
  EXPECT_FALSE(m.wd().isDirty());
  EXPECT_TRUE(m.engine->setVariable(kToken("hp"), s32(3)));  // unchanged value
  EXPECT_TRUE(m.wd().isDirty());
  m.tick();
  EXPECT_EQ(m.wd().getFrameCounter(), 2);
  // Another type's name, or an undeclared one, is refused and changes nothing.
  EXPECT_FALSE(m.engine->setVariable(kToken("hp"), 2.0f));
  EXPECT_FALSE(m.engine->setVariable(kToken("nothing"), s32(1)));
  EXPECT_FALSE(m.wd().isDirty());
  bool flag = true;
  EXPECT_FALSE(m.engine->getVariable(kToken("hp"), flag));
  EXPECT_TRUE(flag);
  s32 hp = 0;
  EXPECT_TRUE(m.engine->getVariable(kToken("hp"), hp));
  EXPECT_EQ(hp, 3);
}

TEST(Runtime, LeavingRunsTheEventPassOnceMoreWithStateExited) {
  tMachine m(machine("", "<State name=\"A\" type=\"classic\"><EventBasedActions><Action ifEvent=\"_STATE_EXITED\" "
                         "sendMessage=\"exited()\"/></EventBasedActions><StateTransitions><StateTransition ifEvent=\"GO\" "
                         "transitionTo=\"B\"/></StateTransitions></State>" + enterExit("B", "A"),
                     "A"));
  m.tick();
  EXPECT_EQ(m.tick(), tTrace{});
  m.engine->setEvent(kToken("GO"));
  EXPECT_EQ(m.tick(), (tTrace{"exited()", "enter('B')"}));
}

TEST(Runtime, AVisualStateEndsWhenItsAnimationFinishes) {
  tMachine m(machine("<Variable name=\"fast\" type=\"bool\" internalPermissions=\"read\"/>",
                     "<State name=\"V\" type=\"visual\"><AnimationOptions><Animation ifVariable=\"fast == true\" "
                     "play=\"animName run\"/><Animation play=\"animName walk, animSpeed 1.5\"/><Animation play=\"animName "
                     "spare\"/></AnimationOptions><EndOfStateTransitions><StateTransition ifEvent=\"STOP\" "
                     "sendMessage=\"stopped()\"/><StateTransition sendMessage=\"walked()\" transitionTo=\"A\"/>"
                     "<StateTransition sendMessage=\"never()\" transitionTo=\"A\"/></EndOfStateTransitions></State>" +
                         enterExit("A", "V"),
                     "V"));
  EXPECT_EQ(m.tick(), (tTrace{"play walk speed=1.5 blend=1 time=0.1 loop=0/0 restart=1"}));
  EXPECT_EQ(m.wd().getFrameStamp(kStateSystemTokens::_VISUAL_STATE_FINISHED), -1);
  // With STOP recorded the first end item holds, fires and stops the scan: no change.
  m.engine->setEvent(kToken("STOP"));
  EXPECT_TRUE(m.engine->visualRepresentationFinished());
  EXPECT_EQ(m.owner.take(), (tTrace{"stopped()"}));
  EXPECT_EQ(m.wd().eventOccurranceCount(kStateSystemTokens::_VISUAL_STATE_FINISHED), 1);
  EXPECT_EQ(m.tick(), tTrace{});
  EXPECT_EQ(m.current(), "V");

  tMachine plain(machine("<Variable name=\"fast\" type=\"bool\" defaultValue=\"true\" internalPermissions=\"read\"/>",
                         "<State name=\"V\" type=\"visual\"><AnimationOptions><Animation ifVariable=\"fast == true\" "
                         "play=\"animName run\"/><Animation play=\"animName walk\"/></AnimationOptions>"
                         "<EndOfStateTransitions><StateTransition sendMessage=\"walked()\" transitionTo=\"A\"/>"
                         "</EndOfStateTransitions></State>" +
                             enterExit("A", "V"),
                         "V"));
  EXPECT_EQ(plain.tick(), (tTrace{"play run speed=1 blend=1 time=0.1 loop=0/0 restart=1"}));
  EXPECT_TRUE(plain.engine->visualRepresentationFinished());
  EXPECT_EQ(plain.owner.take(), (tTrace{"walked()"}));
  EXPECT_EQ(plain.tick(), (tTrace{"enter('A')"}));
}

TEST(Runtime, AClassicStateHasNoEnd) {
  tMachine m(machine("", enterExit("A", "A"), "A"));
  EXPECT_TRUE(m.engine->visualRepresentationFinished());  // no state yet
  m.tick();
  EXPECT_FALSE(m.engine->visualRepresentationFinished());
  EXPECT_EQ(m.wd().getFrameStamp(kStateSystemTokens::_VISUAL_STATE_FINISHED), -1);
}

TEST(Runtime, UseCountsLimitEventActionsAndRestartWithTheState) {
  tMachine m(machine("<Variable name=\"hp\" type=\"int\" defaultValue=\"3\" internalPermissions=\"all\"/>",
                     "<State name=\"A\" type=\"classic\"><EventBasedActions><Action ifEvent=\"HIT\" numberOfUses=\"2\" "
                     "sendMessage=\"hit(int hp)\" setVariable=\"hp = (hp + -1)\"/><Action ifEvent=\"HIT; HIT; LAND\" "
                     "sendMessage=\"both()\"/></EventBasedActions><StateTransitions><StateTransition ifEvent=\"GO\" "
                     "transitionTo=\"A\"/></StateTransitions></State>",
                     "A"));
  m.tick();
  m.tick();
  const kToken hit("HIT"), land("LAND");
  m.engine->setEvent(hit);
  EXPECT_EQ(m.tick(), (tTrace{"hit(3)"}));
  m.engine->setEvent(hit);
  m.engine->setEvent(land);
  EXPECT_EQ(m.tick(), (tTrace{"hit(2)", "both()"}));
  m.engine->setEvent(hit);
  EXPECT_EQ(m.tick(), tTrace{});  // the limit of two uses is reached; LAND needs a second recording
  m.engine->setEvent(land);
  EXPECT_EQ(m.tick(), (tTrace{"both()"}));
  const kState* a = m.wd().getCurrentState();
  const auto& items = *a->getSection(kStateSystemTokens::EventBasedActions);
  EXPECT_EQ(m.wd().actionStateItemUsageCount(items[0]), 2);
  EXPECT_EQ(m.wd().actionStateItemUsageCount(items[1]), 2);
  EXPECT_EQ(m.wd().eventOccurranceCount(hit), 3);
  // Re-entering the state clears every record and count.
  m.engine->setEvent(kToken("GO"));
  m.tick();
  EXPECT_EQ(m.wd().actionStateItemUsageCount(items[0]), 0);
  EXPECT_EQ(m.wd().eventOccurranceCount(hit), 0);
  m.engine->setEvent(hit);
  EXPECT_EQ(m.tick(), (tTrace{"hit(1)"}));
}

TEST(Runtime, AChangeEmptiesEveryRecordHoweverManyThereWere) {
  for (int distinct : {3, kStateEngineWorkingData::RECORDS_KEPT_ON_CHANGE + 8}) {
    tMachine m(machine("", enterExit("A", "A"), "A"));
    m.tick();
    for (int i = 0; i < distinct; ++i) m.engine->setEvent(kToken(kString::format("E%d", i)));
    m.tick();
    EXPECT_EQ(m.wd().eventOccurranceCount(kToken("E0")), 1);
    m.engine->setEvent(kToken("GO"));
    m.tick();
    for (int i = 0; i < distinct; ++i) {
      const kToken name(kString::format("E%d", i));
      EXPECT_EQ(m.wd().eventOccurranceCount(name), 0) << distinct;
      EXPECT_EQ(m.wd().getFrameStamp(name), -1) << distinct;
    }
    EXPECT_EQ(m.wd().getFrameStamp(kToken("GO")), -1);
    EXPECT_EQ(m.wd().eventOccurranceCount(kStateSystemTokens::_STATE_ENTERED), 1);
    m.engine->setEvent(kToken("E1"));
    EXPECT_EQ(m.wd().eventOccurranceCount(kToken("E1")), 1);
    EXPECT_EQ(m.wd().getFrameStamp(kToken("E1")), 0);
  }
}

TEST(Runtime, EventsRecordedBetweenTicksCarryTheLastTicksFrame) {
  tMachine m(machine("", "<State name=\"A\" type=\"classic\"><EventBasedActions><Action ifEvent=\"B\" "
                         "eventOrder=\"A &lt; B\" sendMessage=\"ordered()\"/><Action ifEvent=\"B\" eventOrder=\"A &gt;= B\" "
                         "sendMessage=\"same()\"/></EventBasedActions><StateTransitions><StateTransition ifEvent=\"GO\" "
                         "transitionTo=\"A\"/></StateTransitions></State>",
                     "A"));
  m.tick();
  m.engine->setEvent(kToken("A"));
  EXPECT_EQ(m.wd().getFrameStamp(kToken("A")), 0);
  m.tick();  // frame 1
  EXPECT_EQ(m.wd().getFrameCounter(), 1);
  m.tick();  // nothing changed: idle
  EXPECT_EQ(m.wd().getFrameCounter(), 1);
  m.engine->setEvent(kToken("B"));
  EXPECT_EQ(m.wd().getFrameStamp(kToken("B")), 1);
  EXPECT_EQ(m.tick(), (tTrace{"ordered()"}));
  // Both in the same frame: A < B fails, A >= B holds.
  m.engine->setEvent(kToken("A"));
  m.engine->setEvent(kToken("B"));
  EXPECT_EQ(m.tick(), (tTrace{"same()"}));
}

TEST(Runtime, ResetRestoresDefaultsAndSkipsTheOldStatesExit) {
  tMachine m(machine("<Variable name=\"hp\" type=\"int\" defaultValue=\"3\" internalPermissions=\"all\"/>",
                     enterExit("A", "B") + enterExit("B", "A"), "A"));
  m.tick();
  m.engine->setEvent(kToken("GO"));
  m.tick();
  EXPECT_EQ(m.current(), "B");
  m.engine->setVariable(kToken("hp"), s32(0));
  m.engine->setEvent(kToken("HIT"));
  m.engine->processResetMessage();
  EXPECT_EQ(m.current(), "<none>");
  EXPECT_EQ(m.wd().eventOccurranceCount(kToken("HIT")), 0);
  s32 hp = 0;
  m.engine->getVariable(kToken("hp"), hp);
  EXPECT_EQ(hp, 3);
  EXPECT_EQ(m.tick(), (tTrace{"enter('A')"}));
}

TEST(Runtime, TransitionsToUnknownStatesAreIgnoredAtRunTime) {
  tMachine m(machine("", "<State name=\"A\" type=\"classic\"><StateTransitions><StateTransition ifEvent=\"GO\" "
                         "transitionTo=\"Nowhere\"/><StateTransition ifEvent=\"GO\" sendMessage=\"second()\" "
                         "transitionTo=\"A\"/></StateTransitions></State>",
                     "A"));
  m.tick();
  m.engine->setEvent(kToken("GO"));
  // The first transition whose conditions hold ends the scan, whether or not its name matched.
  EXPECT_EQ(m.tick(), tTrace{});
  EXPECT_EQ(m.current(), "A");
  EXPECT_EQ(m.wd().getPendingState(), nullptr);
}

TEST(Runtime, SetVariableActionsSeeEarlierAssignments) {
  tMachine m(machine("<Variable name=\"a\" type=\"int\" defaultValue=\"1\" internalPermissions=\"all\"/>"
                     "<Variable name=\"b\" type=\"int\" internalPermissions=\"all\"/>"
                     "<Variable name=\"s\" type=\"string\" defaultValue=\"x\" internalPermissions=\"read\"/>",
                     "<State name=\"A\" type=\"classic\"><OnEnterActions><Action setVariable=\"a = (a + 1); b = (a + a); "
                     "s = (s + 'y')\" sendMessage=\"values(int a, int b, string s)\"/></OnEnterActions>"
                     "<StateTransitions><StateTransition ifVariable=\"b &gt;= 4; s == 'xy'\" sendMessage=\"done()\" "
                     "transitionTo=\"A\"/></StateTransitions></State>",
                     "A"));
  EXPECT_EQ(m.tick(), (tTrace{"values(2,4,'xy')"}));
  EXPECT_EQ(m.tick(), (tTrace{"done()", "values(3,6,'xyy')"}));
}

}  // namespace
