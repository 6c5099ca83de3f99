// State items, their conditions and their actions: tables of attribute texts with the
// report each gives, and tables of what each kind evaluates or does for one owner.
#include "engine/core/External/kSystem.h"
#include "engine/framework/StateSystem/kStateItemAnimationAction.h"
#include "engine/framework/StateSystem/kStateItemEventCondition.h"
#include "engine/framework/StateSystem/kStateItemMessageAction.h"
#include "engine/framework/StateSystem/kStateItemNumberOfUsesCondition.h"
#include "engine/framework/StateSystem/kStateItemTransitionAction.h"
#include "engine/framework/StateSystem/kStateSystemTokens.h"
#include "tests/engine/framework/StateSystem/StateTestSupport.h"

// Named, so that its helpers keep apart from its neighbours' in a unity build.
namespace k_state_item_test {

using statetest::str;
using statetest::TestVariables;
typedef kiStateEngineCommonData D;
typedef std::vector<std::string> tTrace;

const TestVariables& variables() {
  static const TestVariables table({{"a", D::TYPE_INT, true},
                                    {"b", D::TYPE_INT, true},
                                    {"hidden", D::TYPE_INT, false},
                                    {"f", D::TYPE_FLOAT, true},
                                    {"s", D::TYPE_STRING, true},
                                    {"flag", D::TYPE_BOOL, true},
                                    {"currentAnim", D::TYPE_STRING, true},
                                    {"runSpeed", D::TYPE_FLOAT, true},
                                    {"again", D::TYPE_BOOL, true},
                                    {"missing", D::TYPE_INT, true}},
                                   {"Walk"});
  return table;
}

// One owner's variables (all declared ones except "missing") and its recorded calls.
class tOwnerData {
 public:
  tOwnerData() : data(owner) {
    typedef kStateEngineWorkingData W;
    data.createIntValue(kToken("a"), W::PERMISSION_ALL, W::PERMISSION_ALL, 2);
    data.createIntValue(kToken("b"), W::PERMISSION_ALL, W::PERMISSION_ALL, 3);
    data.createIntValue(kToken("hidden"), W::PERMISSION_NONE, W::PERMISSION_NONE, 0);
    data.createFloatValue(kToken("f"), W::PERMISSION_ALL, W::PERMISSION_ALL, 1.5f);
    data.createStringValue(kToken("s"), W::PERMISSION_ALL, W::PERMISSION_ALL, kString("hi"));
    data.createBoolValue(kToken("flag"), W::PERMISSION_ALL, W::PERMISSION_ALL, true);
    data.createStringValue(kToken("currentAnim"), W::PERMISSION_ALL, W::PERMISSION_ALL, kString("idle"));
    data.createFloatValue(kToken("runSpeed"), W::PERMISSION_ALL, W::PERMISSION_ALL, 2.0f);
    data.createBoolValue(kToken("again"), W::PERMISSION_ALL, W::PERMISSION_ALL, false);
  }
  statetest::RecordingOwner owner;
  kStateEngineWorkingData data;
};

// An item built from one element in a section of a state of the given kind (the marker
// rule the state would set: Classic, Visual or Transitional).
struct tBuilt {
  std::unique_ptr<kStateItem> item;
  std::string report;
};

tBuilt buildItem(const char* section, const char* stateKind, const std::string& element,
                 const kiStateEngineCommonData& data = variables()) {
  statetest::registerCreators();
  tBuilt built;
  kXmlDocument document;
  EXPECT_TRUE(document.LoadString(kString(element.c_str()), static_cast<kXmlEncoding>(0))) << element;
  kRuleOfficer officer;
  officer.pushState();
  officer.addInclusionRule(kToken(kString(stateKind) + "StateItemRules"), kRuleOfficer::INCLUSION_REQUIRED, nullptr);
  auto* item = new (kMemorySystem::getDefaultHeap()) kStateItem();
  if (item->createFromXML(document.FirstChildElement(), officer, data, kToken(section))) {
    built.item.reset(item);
  } else {
    delete item;
  }
  officer.popState();
  EXPECT_EQ(officer.getScopeDepth(), 0);
  built.report = str(officer.getErrorOutput());
  return built;
}

struct tAttributeCase {
  const char* section;
  const char* element;
  const char* report;  // empty: the item builds (a report may still hold notes, see below)
};

const char* const kSeparatorNotes =
    "Arguments need to be separated with a semi-colon. If you weren't specifying 2 argument(s) then the last part of "
    "the argument may not have been parsed properly. Possible reasons are:\n-You're trying to mix Variable data types. "
    "All data types must be the same for the expression.\n-You've made a typo in a Constant value. All strings must be "
    "enclosed in single quotes, and the rules for ints and floats are straightforward.\n";

const tAttributeCase kConditionCases[] = {
    {"OnExitActions", "<Action ifEvent=\"HIT; HIT; LAND\"/>", ""},
    {"OnExitActions", "<Action ifEvent=\"  A;B;  \"/>", ""},
    {"OnExitActions", "<Action ifEvent=\"\"/>", "- Attribute: ifEvent\nNo tags were successfully read\n"},
    {"OnExitActions", "<Action ifEvent=\"HIT, LAND\"/>",
     "- Attribute: ifEvent\nUnexpected character(s) when reading ifEvent argument number 2. Event names follow the "
     "same convention as C names.\nUnparsable part of the string is , LAND\n"},
    {"OnExitActions", "<Action eventOrder=\"A &lt; B; C &gt;= D\"/>", ""},
    {"OnExitActions", "<Action eventOrder=\"A &lt;= B\"/>",
     "- Attribute: eventOrder\nUnexpected character(s) when reading eventOrder.\nUnparsable part of the string is = B\n"},
    {"OnExitActions", "<Action eventOrder=\"A &gt; B\"/>", "- Attribute: eventOrder\nExpected < or >= for event order.\n"},
    {"OnExitActions", "<Action eventOrder=\"\"/>",
     "- Attribute: eventOrder\nNo event order conditions were successfully read\n"},
    {"OnExitActions", "<Action eventOrder=\"1A &lt; B\"/>",
     "- Attribute: eventOrder\nUnexpected character(s) when reading eventOrder.\nUnparsable part of the string is 1A "
     "< B\n"},
    {"EventBasedActions", "<Action ifEvent=\"X\" numberOfUses=\"2\"/>", ""},
    {"EventBasedActions", "<Action numberOfUses=\"0\"/>",
     "- Attribute: numberOfUses\nError reading numberOfUses condition - the value 0 is out of range. Value must be "
     "greater than 0 because any number lower makes the condition is impossible.\n"},
    {"EventBasedActions", "<Action numberOfUses=\"-2\"/>",
     "- Attribute: numberOfUses\nError reading numberOfUses condition - the value -2 is out of range. Value must be "
     "greater than 0 because any number lower makes the condition is impossible.\n"},
    {"EventBasedActions", "<Action numberOfUses=\"x\"/>",
     "- Attribute: numberOfUses\nError reading numberOfUses condition - int value expected. Valid int values are whole "
     "numbers with an optional minus sign.\n"},
    {"OnExitActions", "<Action chance=\"1.0\"/>", ""},
    {"OnExitActions", "<Action chance=\"0\"/>", ""},
    {"OnExitActions", "<Action chance=\"1.5\"/>",
     "- Attribute: chance\nError reading random condition - the probability value is out of range. Value must be "
     "between 0.0 and 1.0 inclusive.\n"},
    {"OnExitActions", "<Action chance=\"-0.1\"/>",
     "- Attribute: chance\nError reading random condition - the probability value is out of range. Value must be "
     "between 0.0 and 1.0 inclusive.\n"},
    {"OnExitActions", "<Action chance=\"1e300\"/>",
     "- Attribute: chance\nError reading random condition - the probability value is out of range. Value must be "
     "between 0.0 and 1.0 inclusive.\n"},
    {"OnExitActions", "<Action chance=\"often\"/>",
     "- Attribute: chance\nError reading random condition - Float probability value expected. Valid floats are numbers "
     "with one decimal point and an optional minus sign.\n"},
    {"OnExitActions", "<Action ifVariable=\"a == 2; f &gt; 1.5\"/>", ""},
    {"OnExitActions", "<Action ifVariable=\"a == 2;\"/>", ""},
    {"OnExitActions", "<Action ifVariable=\"nothing == 1\"/>",
     "- Attribute: ifVariable\n- Argument number: 1\nVariable named 'nothing' is not recognised. You can only use "
     "variables declared in this state engine. Please check your spelling.\n"},
    {"OnExitActions", "<Action ifVariable=\"a == 1; b =&gt; 2\"/>", "- Attribute: ifVariable\n- Argument number: 2\n"},
    {"OnExitActions", "<Action ifVariable=\"a == f\"/>",
     "- Attribute: ifVariable\n- Argument number: 1\nError in variable named 'f' - variable is either the wrong data "
     "type, or doesn't exist in the state engine at all.\n"},
    {"OnExitActions", "<Action ifVariable=\"hidden == 1\"/>",
     "- Attribute: ifVariable\n- Argument number: 1\nError in variable 'hidden' - the state engine does not have read "
     "permission for that variable. Please change this variables internal permission to read or all, or remove it "
     "from the expression.\n"},
    {"OnExitActions", "<Action ifVariable=\"== 1\"/>",
     "- Attribute: ifVariable\n- Argument number: 1\nUnable to read variable name. Please ensure it has been specified "
     "and does not contain any characters other than alphanumerics and underscores.\n"},
    {"OnExitActions", "<Action ifVariable=\"\"/>", "- Attribute: ifVariable\nNo thresholds were successfully read\n"},
    {"OnExitActions", "<Action ifVariable=\"flag &gt; true\"/>", "- Attribute: ifVariable\n- Argument number: 1\n"},
};

const tAttributeCase kActionCases[] = {
    {"OnExitActions", "<Action sendMessage=\"first(); second(int 1, string 'x')\"/>", ""},
    {"OnExitActions", "<Action sendMessage=\"\"/>", ""},
    {"OnExitActions", "<Action sendMessage=\"first int 1)\"/>",
     "- Attribute: sendMessage\nUnexpected character(s) when reading sendMessage argument number 1. Opening Bracket "
     "expected. You must specify an argument list (even if its empty) with round brackets.\nUnparsable part of the "
     "string is int 1)\n"},
    {"OnExitActions", "<Action sendMessage=\"ok(); 1st()\"/>",
     "- Attribute: sendMessage\nUnexpected character(s) when reading sendMessage argument number 2. Function name "
     "expected - function names follow the same convention as C names.\nUnparsable part of the string is 1st()\n"},
    {"OnExitActions", "<Action sendMessage=\"go(integer 5)\"/>",
     "- Attribute: sendMessage\nError parsing sendMessage argument number 1\nData type integer is not recognized.\n"},
    {"OnExitActions", "<Action sendMessage=\"go(int 5\"/>",
     "- Attribute: sendMessage\nError parsing sendMessage argument number 1\nExpected a data type, but could not pass "
     "the string from 5.\n"},
    {"OnExitActions", "<Action setVariable=\"a = 5; b = (a + 1)\"/>", ""},
    {"OnExitActions", "<Action setVariable=\"hidden = 4\"/>", ""},
    {"OnExitActions", "<Action setVariable=\"nothing = 1\"/>",
     "- Attribute: setVariable\n- Argument number: 1\nVariable named 'nothing' is not recognised. You can only use "
     "variables declared in this state engine. Please check your spelling.\n"},
    {"OnExitActions", "<Action setVariable=\"a += 1\"/>",
     "- Attribute: setVariable\n- Argument number: 1\nError - equals sign expected. = must be used to specify which "
     "variable will receive the value. Short circuit operators like += are not supported.\n"},
    {"OnExitActions", "<Action setVariable=\"\"/>", "- Attribute: setVariable\nNo assignments were successfully read\n"},
    {"OnExitActions", "<Action setVariable=\"a = f\"/>",
     "- Attribute: setVariable\n- Argument number: 1\nError in variable named 'f' - variable is either the wrong data "
     "type, or doesn't exist in the state engine at all.\n"},
    {"StateTransitions", "<StateTransition transitionTo=\"Walk\"/>", ""},
    // No rule forbids play on a transition of a transitional state.
    {"StateTransitions", "<StateTransition play=\"animName a\" transitionTo=\"Walk\"/>", ""},
    {"StateTransitions", "<StateTransition transitionTo=\"Nowhere\"/>", ""},
    {"StateTransitions", "<StateTransition transitionTo=\"\"/>",
     "- Attribute: transitionTo\nA state name must be specified with the transitionTo attribute.\n"},
    {"OnEnterActions", "<Action play=\"animName idle\"/>", ""},
    {"OnEnterActions", "<Action play=\"animName a, blendType cubic\"/>",
     "- Attribute: play\nUnable to recognize blend function type cubic. Please select either linear or bezier, or omit "
     "the variableName parameter.\n"},
    {"OnEnterActions", "<Action play=\"animName a animSpeed 2\"/>",
     "- Attribute: play\nError reading attribute play's argument 2. You can only specify another animation argument "
     "after finishing the previous one with a comma. Please insert a comma or ensure that last argument's value wasn't "
     "half parsed.\nUnparsable part of the string is animSpeed 2\n"},
    {"OnEnterActions", "<Action play=\"animName a, animSped 2\"/>",
     "- Attribute: play\nError reading attribute play's argument 2. Variable name expected. Valid animation variables "
     "are animName (the name of the animation), blendTime (the time that should be taken blending from the previous "
     "animation to this animation) and animSpeed (the speed the animation should play at - 1.0 is normal, -1.0 is "
     "backwards, 2.0 is double speed etc).\nUnparsable part of the string is 2\n"},
    {"OnEnterActions", "<Action play=\"animSpeed fast\"/>",
     "- Attribute: play\nError reading attribute play's argument 2. You can only specify another animation argument "
     "after finishing the previous one with a comma. Please insert a comma or ensure that last argument's value wasn't "
     "half parsed.\nUnparsable part of the string is fast\n"},
    {"OnEnterActions", "<Action play=\"animName a, resetsSameAnim maybe\"/>",
     "- Attribute: play\nError reading attribute play's argument 2. Boolean value expected. Only true or false may be "
     "used.\nUnparsable part of the string is maybe\n"},
    {"OnEnterActions", "<Action play=\"1abc\"/>",
     "- Attribute: play\nError reading attribute play's argument 1. Variable name expected. Variable names follow "
     "standard C name rules.\nUnparsable part of the string is 1abc\n"},
    {"OnEnterActions", "<Action play=\"animName @ 5\"/>",
     "- Attribute: play\nError reading attribute play's argument 1. Name expected. Names follow standard C naming "
     "rules.\nUnparsable part of the string is 5\n"},
    {"OnEnterActions", "<Action play=\"animName a,\"/>", ""},
    {"OnEnterActions", "<Action play=\"resetsSameAnim false, blendTime 0.5\"/>",
     "- Attribute: play\nError reading attribute play. No animation was given: animName must name the animation to "
     "play, or a string variable holding it after @.\n"},
};

void checkCases(const tAttributeCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const tAttributeCase& c = cases[i];
    tBuilt built = buildItem(c.section, "Transitional", c.element);
    EXPECT_EQ(built.item != nullptr, *c.report == '\0') << c.element;
    if (*c.report != 0) {
      EXPECT_EQ(built.report, c.report) << c.element;
    }
  }
}

TEST(StateItems, ConditionAttributeTable) { checkCases(kConditionCases, std::size(kConditionCases)); }

TEST(StateItems, ActionAttributeTable) { checkCases(kActionCases, std::size(kActionCases)); }

TEST(StateItems, MissingSemicolonsLeaveNotesButTheAttributeHolds) {
  tBuilt condition = buildItem("OnExitActions", "Classic", "<Action ifVariable=\"a == 2 b == 3\"/>");
  ASSERT_NE(condition.item, nullptr);
  EXPECT_EQ(condition.report, kSeparatorNotes);
  tOwnerData owner;
  EXPECT_TRUE(condition.item->conditionTrue(owner.data));

  tBuilt assignment = buildItem("OnExitActions", "Classic", "<Action setVariable=\"a = 1 b = 2\"/>");
  ASSERT_NE(assignment.item, nullptr);
  EXPECT_EQ(assignment.report,
            "Arguments need to be separated with a semi-colon. If you weren't specifying 2 argument(s) then the last "
            "part of the argument may not have been parsed properly. Possible reasons are:\n-You're trying to mix "
            "Variable data types. All data types must be the same for the expression.\n-You've made a typo in a "
            "Constant value. All strings must be enclosed in single quotes, and the rules for ints and floats are "
            "straightforward.\n-You wrote an expression to assign to the variable without enclosing it in curly "
            "brackets ( and ). All expression must go between these brackets.\n");
  assignment.item->action(owner.data);
  s32 a = 0, b = 0;
  owner.data.getVariable(kToken("a"), a, false);
  owner.data.getVariable(kToken("b"), b, false);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
}

TEST(StateItems, ListsAreNullWhenTheElementHasNoneOfTheirAttributes) {
  tOwnerData owner;
  tBuilt empty = buildItem("OnExitActions", "Classic", "<Action/>");
  ASSERT_NE(empty.item, nullptr);
  EXPECT_FALSE(empty.item->hasConditions());
  EXPECT_FALSE(empty.item->hasActions());
  EXPECT_TRUE(empty.item->conditionTrue(owner.data));
  EXPECT_TRUE(empty.item->action(owner.data));

  tBuilt conditions = buildItem("OnExitActions", "Classic", "<Action ifEvent=\"X\" chance=\"1\"/>");
  ASSERT_NE(conditions.item, nullptr);
  EXPECT_TRUE(conditions.item->hasConditions());
  EXPECT_FALSE(conditions.item->hasActions());
  EXPECT_EQ(conditions.item->getConditions()->conditionsCount(), 2);

  tBuilt actions = buildItem("OnExitActions", "Classic", "<Action sendMessage=\"m()\" setVariable=\"a = 3\"/>");
  ASSERT_NE(actions.item, nullptr);
  EXPECT_FALSE(actions.item->hasConditions());
  EXPECT_TRUE(actions.item->conditionTrue(owner.data));
  EXPECT_EQ(actions.item->getActions()->actionsCount(), 2);
  EXPECT_TRUE(actions.item->action(owner.data));
  EXPECT_EQ(owner.owner.take(), tTrace{"m()"});
}

TEST(StateItems, TheConditionPassReportsForbiddenAndUnknownAttributesFirst) {
  // The broken message would fail the action pass; the forbidden transition is seen first.
  tBuilt forbidden = buildItem("OnEnterActions", "Classic", "<Action sendMessage=\"bad(\" transitionTo=\"Walk\"/>");
  EXPECT_EQ(forbidden.item, nullptr);
  EXPECT_EQ(forbidden.report, "You can not specify state transitions in OnEnterActions\n");
  tBuilt misspelt = buildItem("OnExitActions", "Classic", "<Action sendMessage=\"bad(\" ifEvnt=\"X\"/>");
  EXPECT_EQ(misspelt.report, "Invalid attribute 'ifEvnt' - the state engine doesn't recognise it. Please check your spelling.\n");
  tBuilt eventOnAnimation = buildItem("AnimationOptions", "Visual", "<Animation ifEvent=\"X\" play=\"animName a\"/>");
  EXPECT_EQ(eventOnAnimation.report,
            "You can not use event conditionals for animations - no events will be reached when this test is made\n");
  tBuilt eventBased = buildItem("EventBasedActions", "Visual", "<Action ifEvent=\"X\" sendMessage=\"m()\"/>");
  EXPECT_NE(eventBased.item, nullptr);
  // A section without rules is reported but does not stop the item.
  tBuilt unmapped = buildItem("Elsewhere", "Classic", "<Action sendMessage=\"m()\"/>");
  EXPECT_NE(unmapped.item, nullptr);
  EXPECT_EQ(unmapped.report, "section has no ruleOfficer mapped for it\n");
}

struct tEvaluationCase {
  const char* element;
  bool expected;
};

TEST(StateItems, VariableConditionsEvaluateForTheOwner) {
  tOwnerData owner;
  const tEvaluationCase cases[] = {
      {"<Action ifVariable=\"a == 2\"/>", true},
      {"<Action ifVariable=\"a &gt; b\"/>", false},
      {"<Action ifVariable=\"a &lt; (b + 1)\"/>", true},
      {"<Action ifVariable=\"f &gt;= 1.5\"/>", true},
      {"<Action ifVariable=\"s == 'hi'\"/>", true},
      {"<Action ifVariable=\"s &lt; 'a'\"/>", false},
      {"<Action ifVariable=\"flag != false\"/>", true},
      {"<Action ifVariable=\"a == 2; b == 4\"/>", false},
      {"<Action ifVariable=\"missing == 0\"/>", true},
      {"<Action ifVariable=\"a != missing\"/>", true},
  };
  for (const tEvaluationCase& c : cases) {
    tBuilt built = buildItem("OnExitActions", "Classic", c.element);
    ASSERT_NE(built.item, nullptr) << c.element << built.report;
    EXPECT_EQ(built.item->conditionTrue(owner.data), c.expected) << c.element;
    // A copied item evaluates the same.
    kStateItem copy(*built.item);
    EXPECT_EQ(copy.conditionTrue(owner.data), c.expected) << c.element;
  }
}

TEST(StateItems, EventConditionsCompareCountsWithUses) {
  tOwnerData owner;
  tBuilt built = buildItem("EventBasedActions", "Classic", "<Action ifEvent=\"HIT; HIT; LAND\" numberOfUses=\"2\"/>");
  ASSERT_NE(built.item, nullptr);
  const auto* events = dynamic_cast<const kStateItemEventCondition*>(built.item->getConditions()->getCondition(0));
  ASSERT_NE(events, nullptr);
  ASSERT_EQ(events->getEvents().getCount(), 2);
  EXPECT_EQ(events->getEvents()[1], kToken("LAND"));
  EXPECT_FALSE(built.item->conditionTrue(owner.data));
  owner.data.recordEvent(kToken("HIT"));
  EXPECT_FALSE(built.item->conditionTrue(owner.data));
  owner.data.recordEvent(kToken("LAND"));
  EXPECT_TRUE(built.item->conditionTrue(owner.data));
  owner.data.recordActionStateItemUsed(built.item.get());
  EXPECT_FALSE(built.item->conditionTrue(owner.data));
  owner.data.recordEvent(kToken("HIT"));
  owner.data.recordEvent(kToken("LAND"));
  EXPECT_TRUE(built.item->conditionTrue(owner.data));
  owner.data.recordActionStateItemUsed(built.item.get());
  owner.data.recordEvent(kToken("HIT"));
  owner.data.recordEvent(kToken("LAND"));
  EXPECT_FALSE(built.item->conditionTrue(owner.data));  // two uses: the limit
}

TEST(StateItems, EventOrderNeedsRecordedEvents) {
  tOwnerData owner;
  tBuilt less = buildItem("OnExitActions", "Classic", "<Action eventOrder=\"A &lt; B\"/>");
  tBuilt notLess = buildItem("OnExitActions", "Classic", "<Action eventOrder=\"A &gt;= B\"/>");
  ASSERT_NE(less.item, nullptr);
  ASSERT_NE(notLess.item, nullptr);
  EXPECT_FALSE(less.item->conditionTrue(owner.data));
  EXPECT_FALSE(notLess.item->conditionTrue(owner.data));
  owner.data.recordEvent(kToken("A"));
  EXPECT_TRUE(less.item->conditionTrue(owner.data));
  EXPECT_FALSE(notLess.item->conditionTrue(owner.data));
  owner.data.recordEvent(kToken("B"));  // the same frame
  EXPECT_FALSE(less.item->conditionTrue(owner.data));
  EXPECT_TRUE(notLess.item->conditionTrue(owner.data));
}

TEST(StateItems, ChanceDrawsOnlyWhenReached) {
  tOwnerData owner;
  kSystem::srand(1);
  const s32 first = kSystem::rand();
  const s32 second = kSystem::rand();
  ASSERT_NE(first, 0);

  // chance first: a failed draw stops the evaluation before ifEvent.
  tBuilt chanceFirst = buildItem("OnExitActions", "Classic", "<Action chance=\"0.0\" ifEvent=\"X\"/>");
  ASSERT_NE(chanceFirst.item, nullptr);
  kSystem::srand(1);
  EXPECT_FALSE(chanceFirst.item->conditionTrue(owner.data));
  EXPECT_EQ(kSystem::rand(), second);

  // ifEvent first: without the event nothing is drawn.
  tBuilt eventFirst = buildItem("OnExitActions", "Classic", "<Action ifEvent=\"X\" chance=\"1.0\"/>");
  ASSERT_NE(eventFirst.item, nullptr);
  kSystem::srand(1);
  EXPECT_FALSE(eventFirst.item->conditionTrue(owner.data));
  EXPECT_EQ(kSystem::rand(), first);
  owner.data.recordEvent(kToken("X"));
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(eventFirst.item->conditionTrue(owner.data));
}

TEST(StateItems, MessagesAndAssignmentsRunInWrittenOrder) {
  tOwnerData owner;
  tBuilt built = buildItem("OnExitActions", "Classic",
                           "<Action setVariable=\"a = 5; b = (a + 1); s = (s + '!')\" sendMessage=\"first(); "
                           "second(int b, string s, bool flag, float (f + 1), int missing, int)\"/>");
  ASSERT_NE(built.item, nullptr) << built.report;
  EXPECT_TRUE(built.item->action(owner.data));
  EXPECT_EQ(owner.owner.take(), (tTrace{"first()", "second(6,'hi!',true,2.5f,0,0)"}));
  EXPECT_TRUE(owner.data.isDirty());
  // The copy sends the same.
  kStateItem copy(*built.item);
  EXPECT_TRUE(copy.action(owner.data));
  EXPECT_EQ(owner.owner.take(), (tTrace{"first()", "second(6,'hi!!',true,2.5f,0,0)"}));
}

class tTransitionEngine : public kiStateEngine {
 public:
  void changeState(const kToken& name) override { requested.push_back(name.str()); }
  std::vector<std::string> requested;
};

TEST(StateItems, TransitionsAskTheEngineAndValidateAgainstTheStates) {
  tOwnerData owner;
  tTransitionEngine engine;
  owner.data.setStateEngine(engine);
  tBuilt walk = buildItem("StateTransitions", "Classic", "<StateTransition transitionTo=\"Walk\"/>");
  tBuilt nowhere = buildItem("StateTransitions", "Classic", "<StateTransition transitionTo=\"Nowhere\"/>");
  ASSERT_NE(walk.item, nullptr);
  ASSERT_NE(nowhere.item, nullptr);
  EXPECT_TRUE(walk.item->action(owner.data));
  EXPECT_TRUE(nowhere.item->action(owner.data));
  EXPECT_EQ(engine.requested, (std::vector<std::string>{"Walk", "Nowhere"}));
  kRuleOfficer officer;
  EXPECT_TRUE(walk.item->getActions()->isValid(variables(), officer));
  EXPECT_FALSE(nowhere.item->getActions()->isValid(variables(), officer));
  EXPECT_EQ(str(officer.getErrorOutput()),
            "Invalid transition item - the name Nowhere is not mapped to any state in the state engine. All transitions "
            "must refer to real states.\n");
}

struct tPlayCase {
  const char* value;
  const char* stateKind;
  const char* call;  // as the recording owner prints it
};

TEST(StateItems, PlayPassesItsOptionsToTheOwner) {
  const tPlayCase cases[] = {
      {"animName idle", "Classic", "play idle speed=1 blend=1 time=0.1 loop=1/1 restart=1"},
      {"animName idle", "Transitional", "play idle speed=1 blend=1 time=0.1 loop=1/1 restart=1"},
      {"animName idle", "Visual", "play idle speed=1 blend=1 time=0.1 loop=0/0 restart=1"},
      {"animName a, blendType linear", "Classic", "play a speed=1 blend=0 time=0.1 loop=1/1 restart=1"},
      {" animName a , blendTime 0.5 , animSpeed -1.0 , resetsSameAnim false , blendType bezier ", "Classic",
       "play a speed=-1 blend=1 time=0.5 loop=1/1 restart=0"},
      {"animName a, animName b", "Classic", "play b speed=1 blend=1 time=0.1 loop=1/1 restart=1"},
      {"animName a, blendTime @x", "Classic", "play a speed=1 blend=1 time=0 loop=1/1 restart=1"},
      {"animName @currentAnim, animSpeed @runSpeed, resetsSameAnim @again", "Classic",
       "play idle speed=2 blend=1 time=0.1 loop=1/1 restart=0"},
      {"animName @unknownAnim, animSpeed @unknownSpeed, resetsSameAnim @unknownFlag", "Classic",
       "play  speed=0 blend=1 time=0.1 loop=1/1 restart=0"},
  };
  for (const tPlayCase& c : cases) {
    const char* section = std::string(c.stateKind) == "Visual" ? "AnimationOptions" : "OnEnterActions";
    tBuilt built = buildItem(section, c.stateKind, std::string("<Action play=\"") + c.value + "\"/>");
    ASSERT_NE(built.item, nullptr) << c.value << built.report;
    tOwnerData owner;
    EXPECT_TRUE(built.item->action(owner.data));
    EXPECT_EQ(owner.owner.take(), tTrace{c.call}) << c.value;
    kStateItem copy(*built.item);
    copy.action(owner.data);
    EXPECT_EQ(owner.owner.take(), tTrace{c.call}) << "copy of " << c.value;
  }
}

TEST(StateItems, PlayReadsItsVariablesEachTimeItFires) {
  tBuilt built = buildItem("OnEnterActions", "Classic", "<Action play=\"animName @currentAnim, animSpeed @runSpeed\"/>");
  ASSERT_NE(built.item, nullptr);
  tOwnerData owner;
  built.item->action(owner.data);
  owner.data.setVariable(kToken("currentAnim"), kToken("run"), false);
  owner.data.setVariable(kToken("runSpeed"), 3.0f, false);
  built.item->action(owner.data);
  EXPECT_EQ(owner.owner.take(), (tTrace{"play idle speed=2 blend=1 time=0.1 loop=1/1 restart=1",
                                        "play run speed=3 blend=1 time=0.1 loop=1/1 restart=1"}));
}

}  // namespace k_state_item_test
