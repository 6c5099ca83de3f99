// Definition files: a table of snippets, each loading or failing with its exact report, and
// what loaded definitions hold (variables, inheritance of states and section items).
#include "engine/framework/StateSystem/kState.h"
#include "engine/framework/StateSystem/kStateItemAnimationAction.h"
#include "engine/framework/StateSystem/kStateSystemTokens.h"
#include "tests/engine/framework/StateSystem/StateTestSupport.h"

namespace {

using statetest::loadDefinition;
using statetest::machine;

const std::string kToSelf = "<StateTransitions><StateTransition transitionTo=\"A\"/></StateTransitions>";
const std::string kClassicA = "<State name=\"A\" type=\"classic\">" + kToSelf + "</State>";
const std::string kVisualV =
    "<State name=\"V\" type=\"visual\"><AnimationOptions><Animation play=\"animName idle\"/></AnimationOptions>"
    "<EndOfStateTransitions><StateTransition transitionTo=\"A\"/></EndOfStateTransitions></State>";

std::string stateA(const std::string& sections, const char* type = "classic") {
  return std::string("<State name=\"A\" type=\"") + type + "\">" + sections + "</State>";
}
std::string stateErr(const char* state, const std::string& message) {
  return std::string("- In the States tags\n- State: ") + state + "\n" + message;
}
std::string sectionErr(const char* section, const std::string& message) {
  return stateErr("A", std::string("- Section: ") + section + "\n" + message);
}
std::string itemErr(const char* section, int item, const std::string& message) {
  return sectionErr(section, "- Item Number: " + std::to_string(item) + "\n" + message);
}

struct tSnippet {
  const char* what;
  std::string xml;
  std::string report;  // empty: loads
};

std::vector<tSnippet> snippets() {
  const std::string noVariables = "<StateEngine><Data/><States defaultState=\"A\">" + kClassicA + "</States></StateEngine>";
  return {
      {"minimal classic", machine("", kClassicA, "A"), ""},
      {"root name is free", "<Anything><Data><Variables/></Data><States defaultState=\"A\">" + kClassicA +
                                "</States></Anything>",
       ""},
      {"no Variables", noVariables,
       "- In the Data tags\nThe Variables tags were not included where they were expected. They must be a child node "
       "of the Data tags, even if you don't plan on having any state engine variables.\n"},
      {"no Data", "<S><States defaultState=\"A\">" + kClassicA + "</States></S>",
       "Unable to navigate to state machine data\n"},
      {"two Data", "<S><Data><Variables/></Data><Data><Variables/></Data><States defaultState=\"A\">" + kClassicA +
                       "</States></S>",
       "The state engine data section has been specified more than once. It only needs to be specified once, all "
       "other data tags have been ignored.\n\n"},
      {"no States", "<S><Data><Variables/></Data></S>", "Unable to navigate to states\n"},
      {"two States", "<S><Data><Variables/></Data><States defaultState=\"A\">" + kClassicA + "</States><States/></S>",
       "The state engine states section has been specified more than once. It should only be specified once.\n\n"},
      {"no default", "<S><Data><Variables/></Data><States>" + kClassicA + "</States></S>",
       "defaultState omitted (and we aren't inheriting one). You must specify a default state with the defaultState "
       "attribute in the States tags.\n"},
      {"unknown default", machine("", kClassicA, "B"),
       "Default state B does not refer to a valid state in the XML. Please ensure the defaultState attribute in the "
       "States tag references a state in this state engine or the parent state engine.\n"},
      {"foreign tag in Variables", machine("<Var name=\"x\" type=\"int\"/>", kClassicA, "A"),
       "- In the Data tags\nEncountered an invalid tag in the Variables tags. Only Variable tags can be used "
       "here.\nThe tag 'Var' is invalid.\n"},
      {"variable without name", machine("<Variable type=\"int\"/>", kClassicA, "A"),
       "- In the Data tags\nEncountered a Property that does not specify a name. Property tags must specify a name "
       "with the name attribute.\n"},
      {"variable twice", machine("<Variable name=\"x\" type=\"int\"/><Variable name=\"x\" type=\"bool\"/>", kClassicA, "A"),
       "- In the Data tags\nThe variable name x is used more than once. Each Variable name must be unique.\n"},
      {"permission words in any case",
       machine("<Variable name=\"x\" type=\"FlOaT\" internalPermissions=\"All\" externalPermissions=\"NONE\"/>",
               kClassicA, "A"),
       ""},
      {"permission readwrite", machine("<Variable name=\"x\" type=\"int\" internalPermissions=\"readwrite\"/>", kClassicA, "A"),
       "- In the Data tags\n- Property: x\nThe permission type 'readwrite' is invalid. Valid values are read, write, "
       "all, or none.\n"},
      {"external permission bad", machine("<Variable name=\"x\" type=\"int\" externalPermissions=\"Some\"/>", kClassicA, "A"),
       "- In the Data tags\n- Property: x\nThe permission type 'Some' is invalid. Valid values are read, write, all, "
       "or none.\n"},
      {"variable without type", machine("<Variable name=\"x\"/>", kClassicA, "A"),
       "- In the Data tags\nEncountered a Variable that does not specify a type. All Variable tags must specify a type "
       "with the type attribute.\n"},
      {"variable of unknown type", machine("<Variable name=\"x\" type=\"Double\"/>", kClassicA, "A"),
       "- In the Data tags\n- Property: x\nEncountered a Variable that uses an unrecognised type 'Double'. Valid types "
       "are int, float and string (if you want a bool, create a Property instead).\n"},
      {"bool variable", machine("<Variable name=\"x\" type=\"bool\" defaultValue=\"TRUE\"/>", kClassicA, "A"), ""},
      {"state without name", machine("", "<State type=\"classic\">" + kToSelf + "</State>", "A"),
       "- In the States tags\nYou must specify a name for this state\n"},
      {"state without type", machine("", "<State name=\"A\">" + kToSelf + "</State>", "A"),
       stateErr("A", "Type must be specified, unless you are inheriting (as the type is automatically inherited from "
                     "the parent)\n")},
      {"unknown type", machine("", stateA(kToSelf, "fancy"), "A"),
       stateErr("A", "Error - State named A uses unrecognised type fancy. Valid types are classic (non-visual and can "
                     "last forever), visual (linked to an animations lifespan) and transitional (non-visual and ends "
                     "immediately)\n")},
      {"type word in any case", machine("", stateA(kToSelf, "CLASSIC"), "A"), ""},
      {"classic with animations",
       machine("", stateA("<AnimationOptions><Animation play=\"animName a\"/></AnimationOptions>" + kToSelf), "A"),
       sectionErr("AnimationOptions", "AnimationOptions can not be specified for classic type states, as classic "
                                      "types are not linked to an animation\n")},
      {"classic without transitions", machine("", stateA(""), "A"),
       sectionErr("StateTransitions", "StateTransitions must be specified for classic type states, otherwise this "
                                      "state would be a dead end\n")},
      {"classic with no transition items", machine("", stateA("<StateTransitions/>"), "A"),
       sectionErr("StateTransitions", "You must specify at least one StateTransition for classic type states, "
                                      "otherwise this state would be a dead end\n")},
      {"classic with end transitions",
       machine("", stateA(kToSelf + "<EndOfStateTransitions><StateTransition transitionTo=\"A\"/></EndOfStateTransitions>"),
               "A"),
       sectionErr("EndOfStateTransitions", "EndOfStateTransitions can not be specified for classic type states, as "
                                           "classic types are not linked to an animation and they don't guarantee a "
                                           "state end\n")},
      {"visual without animations",
       machine("", stateA("<EndOfStateTransitions><StateTransition transitionTo=\"A\"/></EndOfStateTransitions>", "visual"),
               "A"),
       sectionErr("AnimationOptions", "AnimationOptions must be specified for visual states\n")},
      {"visual with no animation items",
       machine("", stateA("<AnimationOptions/><EndOfStateTransitions><StateTransition transitionTo=\"A\"/>"
                          "</EndOfStateTransitions>",
                          "visual"),
               "A"),
       sectionErr("AnimationOptions",
                  "You must specify at least one Animation in the AnimationOptions section for visual states\n")},
      {"visual animations all conditional",
       machine("", stateA("<AnimationOptions><Animation play=\"animName a\" chance=\"0.5\"/></AnimationOptions>"
                          "<EndOfStateTransitions><StateTransition transitionTo=\"A\"/></EndOfStateTransitions>",
                          "visual"),
               "A"),
       sectionErr("AnimationOptions",
                  "Of the Animations listed in AnimationOptions, there must be at least one without conditions\n")},
      {"visual without end transitions",
       machine("", stateA("<AnimationOptions><Animation play=\"animName a\"/></AnimationOptions>", "visual"), "A"),
       sectionErr("EndOfStateTransitions", "EndOfStateTransitions must be specified for visual states\n")},
      {"visual end transitions all conditional",
       machine("", stateA("<AnimationOptions><Animation play=\"animName a\"/></AnimationOptions><EndOfStateTransitions>"
                          "<StateTransition ifEvent=\"X\" transitionTo=\"A\"/></EndOfStateTransitions>",
                          "visual"),
               "A"),
       sectionErr("EndOfStateTransitions", "Of the StateTransitions listed in EndOfStateTransitions, there must be at "
                                           "least one without conditions\n")},
      {"visual loads", machine("", kVisualV + kClassicA, "V"), ""},
      {"transitional with transitions",
       machine("", stateA(kToSelf + "<EndOfStateTransitions><StateTransition transitionTo=\"A\"/></EndOfStateTransitions>",
                          "transitional"),
               "A"),
       sectionErr("StateTransitions", "StateTransitions can not be specified for transitional type states, as "
                                      "transitional types are ended immediately. Use EndOfStateTransitions instead "
                                      "for state transition items instead.\n")},
      {"transitional with animations",
       machine("", stateA("<AnimationOptions><Animation play=\"animName a\"/></AnimationOptions>", "transitional"), "A"),
       sectionErr("AnimationOptions", "AnimationOptions can not be specified for transitional type states, as "
                                      "transitional types are not linked to an animation and end immediately\n")},
      {"transitional without end transitions", machine("", stateA("", "transitional"), "A"),
       sectionErr("EndOfStateTransitions",
                  "EndOfStateTransitions must be specified for transitional type states, as transitional types "
                  "guarantee an immediate state end and are supposed to wholly executed and transitioned from in a "
                  "single tick.\n")},
      {"transitional with empty end transitions", machine("", stateA("<EndOfStateTransitions/>", "transitional"), "A"),
       sectionErr("EndOfStateTransitions", "You must specify at least one StateTransition in the EndOfStateTransitions "
                                           "section for transitional states\n")},
      {"transitional play on an end transition",
       machine("", stateA("<EndOfStateTransitions><StateTransition play=\"animName a\" transitionTo=\"A\"/>"
                          "</EndOfStateTransitions>",
                          "transitional"),
               "A"),
       ""},
      {"section twice", machine("", stateA("<OnEnterActions/><OnEnterActions/>" + kToSelf), "A"),
       sectionErr("OnEnterActions", "Each section may only be specified once per state\n")},
      {"bad second transition",
       machine("", stateA("<StateTransitions><StateTransition transitionTo=\"A\"/><StateTransition ifEvnt=\"X\" "
                          "transitionTo=\"A\"/></StateTransitions>"),
               "A"),
       itemErr("StateTransitions", 2,
               "Invalid attribute 'ifEvnt' - the state engine doesn't recognise it. Please check your spelling.\n")},
      {"other children count as item numbers",
       machine("", stateA("<StateTransitions><StateTransition transitionTo=\"A\"/><Note/><StateTransition "
                          "chance=\"0.5\" transitionTo=\"A\"/></StateTransitions>"),
               "A"),
       itemErr("StateTransitions", 3,
               "You can not specify chance conditions in ImmediateStateTransitions. This is a limitation enforced so "
               "that checking state transitions only needs to be done when a property or variable changes, or an "
               "event is received. Otherwise all items with chance condition would have to be evaluated each tick.\n")},
      {"transition in enter actions",
       machine("", stateA("<OnEnterActions><Action transitionTo=\"A\"/></OnEnterActions>" + kToSelf), "A"),
       itemErr("OnEnterActions", 1, "You can not specify state transitions in OnEnterActions\n")},
      {"event test on an animation",
       machine("", "<State name=\"V\" type=\"visual\"><AnimationOptions><Animation play=\"animName a\" ifEvent=\"X\"/>"
                   "</AnimationOptions><EndOfStateTransitions><StateTransition transitionTo=\"V\"/>"
                   "</EndOfStateTransitions></State>",
               "V"),
       stateErr("V", "- Section: AnimationOptions\n- Item Number: 1\nYou can not use event conditionals for animations - "
                     "no events will be reached when this test is made\n")},
      {"play in exit actions of a classic state",
       machine("", stateA("<OnExitActions><Action play=\"animName a\"/></OnExitActions>" + kToSelf), "A"),
       itemErr("OnExitActions", 1,
               "In a classic state, you can only use the 'play' action in onEnterActions and EventBasedActions\n")},
      {"play in enter actions of a visual state",
       machine("", "<State name=\"V\" type=\"visual\"><AnimationOptions><Animation play=\"animName a\"/>"
                   "</AnimationOptions><OnEnterActions><Action play=\"animName b\"/></OnEnterActions>"
                   "<EndOfStateTransitions><StateTransition transitionTo=\"V\"/></EndOfStateTransitions></State>",
               "V"),
       stateErr("V", "- Section: OnEnterActions\n- Item Number: 1\nIn a visual state, you can only set the animation "
                     "to play in animation items\n")},
      {"play in enter actions of a classic state",
       machine("", stateA("<OnEnterActions><Action play=\"animName a\"/></OnEnterActions>" + kToSelf), "A"), ""},
      {"chance in event actions",
       machine("", stateA("<EventBasedActions><Action ifEvent=\"X\" chance=\"1.0\"/></EventBasedActions>" + kToSelf), "A"),
       itemErr("EventBasedActions", 1,
               "You can not specify chance conditions in EventBasedActions. This is a limitation enforced so that "
               "checking actions only needs to be done when a property or variable changes, or an event is received. "
               "Otherwise all items with chance condition would have to be evaluated each tick.\n")},
      {"uses limit in exit actions",
       machine("", stateA("<OnExitActions><Action numberOfUses=\"1\"/></OnExitActions>" + kToSelf), "A"),
       itemErr("OnExitActions", 1,
               "You can not specify a numberOfUses for OnExitActions items - these items are only ever fired once so "
               "the condition makes little sense.\n")},
      {"play without a name",
       machine("", stateA("<OnEnterActions><Action play=\"animSpeed 2.0\"/></OnEnterActions>" + kToSelf), "A"),
       itemErr("OnEnterActions", 1,
               "- Attribute: play\nError reading attribute play. No animation was given: animName must name the "
               "animation to play, or a string variable holding it after @.\n")},
      {"empty play", machine("", stateA("<OnEnterActions><Action play=\"\"/></OnEnterActions>" + kToSelf), "A"),
       itemErr("OnEnterActions", 1,
               "- Attribute: play\nError reading attribute play. No animation was given: animName must name the "
               "animation to play, or a string variable holding it after @.\n")},
      {"unknown children of a state are skipped", machine("", stateA("<Comment/>" + kToSelf), "A"), ""},
      {"modifies with a name",
       machine("", kClassicA + "<State modifies=\"A\" name=\"B\">" + kToSelf + "</State>", "A"),
       "- In the States tags\nYou can't specify a state name when using modifies inheritance\n"},
      {"copies under the same name", machine("", kClassicA + "<State copies=\"A\" name=\"A\"/>", "A"),
       "- In the States tags\nState name can't be omitted for this state, or it can't be the same as the parents name "
       "this inheritance\n"},
      {"copies without a name", machine("", kClassicA + "<State copies=\"A\"/>", "A"),
       "- In the States tags\nYou must specify a new state name when using copies inheritance\n"},
      {"copies and modifies", machine("", kClassicA + "<State copies=\"A\" modifies=\"A\" name=\"B\"/>", "A"),
       "- In the States tags\nOnly single inheritance allowed, and the relationship is already defined\n"},
      {"copies of an unknown state", machine("", kClassicA + "<State copies=\"Z\" name=\"B\"/>", "A"),
       "- In the States tags\nCannot make a copy of state Z, it doesn't exist in state engine. Please ensure it's "
       "declared first in the XML and is spelled correctly\n"},
      {"modifies of an unknown state", machine("", kClassicA + "<State modifies=\"Z\"/>", "A"),
       "- In the States tags\nCannot replace state Z, it doesn't exist in state engine or the parent state engine. "
       "Please ensure it's declared first in the XML and is spelled correctly\n"},
      {"copies with a type", machine("", kClassicA + "<State copies=\"A\" name=\"B\" type=\"classic\"/>", "A"),
       stateErr("B", "Type cannot be specified when inheriting, as it must be the type of the parent\n")},
      {"copies keeps the type", machine("", kClassicA + "<State copies=\"A\" name=\"B\"/>", "B"), ""},
      {"modifies keeps its name", machine("", kClassicA + "<State modifies=\"A\"><OnEnterActions/></State>", "A"), ""},
  };
}

TEST(Definitions, SnippetsLoadOrReportExactly) {
  for (const tSnippet& snippet : snippets()) {
    statetest::Loaded loaded = loadDefinition(snippet.xml);
    EXPECT_EQ(loaded.report, snippet.report) << snippet.what;
    EXPECT_EQ(loaded.definition != nullptr, snippet.report.empty()) << snippet.what;
  }
}

TEST(Definitions, VariablesKeepTypesPermissionsAndDefaults) {
  statetest::Loaded loaded = loadDefinition(machine(
      "<Variable name=\"speed\" type=\"FLOAT\" defaultValue=\"2.5\" internalPermissions=\"All\"/>"
      "<Variable name=\"count\" type=\"int\" defaultValue=\"-7\" internalPermissions=\"write\"/>"
      "<Variable name=\"label\" type=\"string\" defaultValue=\"walk\" internalPermissions=\"READ\"/>"
      "<Variable name=\"ready\" type=\"bool\" defaultValue=\"maybe\"/>"
      "<Variable name=\"plain\" type=\"int\"/>",
      kClassicA, "A"));
  ASSERT_NE(loaded.definition, nullptr) << loaded.report;
  const kStateEngineCommonData& d = *loaded.definition;
  typedef kiStateEngineCommonData D;
  EXPECT_EQ(d.getVariableDatatype(kToken("speed")), D::TYPE_FLOAT);
  EXPECT_EQ(d.getVariableDatatype(kToken("count")), D::TYPE_INT);
  EXPECT_EQ(d.getVariableDatatype(kToken("label")), D::TYPE_STRING);
  EXPECT_EQ(d.getVariableDatatype(kToken("ready")), D::TYPE_BOOL);
  EXPECT_EQ(d.getVariableDatatype(kToken("nothing")), D::TYPE_UNDECLARED);
  EXPECT_TRUE(d.variableHasInternalReadPermission(kToken("speed")));
  EXPECT_TRUE(d.variableHasInternalWritePermission(kToken("speed")));
  EXPECT_FALSE(d.variableHasInternalReadPermission(kToken("count")));
  EXPECT_TRUE(d.variableHasInternalWritePermission(kToken("count")));
  EXPECT_TRUE(d.variableHasInternalReadPermission(kToken("label")));
  EXPECT_FALSE(d.variableHasInternalWritePermission(kToken("label")));
  EXPECT_FALSE(d.variableHasInternalReadPermission(kToken("plain")));
  EXPECT_FALSE(d.variableHasInternalReadPermission(kToken("nothing")));
  EXPECT_FALSE(d.variableHasInternalWritePermission(kToken("nothing")));

  statetest::RecordingOwner owner;
  kStateEngine engine(d, owner);
  s32 count = 0;
  EXPECT_TRUE(engine.getVariable(kToken("count"), count));
  EXPECT_EQ(count, -7);
  bool ready = true;
  EXPECT_TRUE(engine.getVariable(kToken("ready"), ready));
  EXPECT_FALSE(ready);  // neither true nor false: the default false
  float speed = 0.0f;
  EXPECT_TRUE(engine.getWorkingData()->getVariable(kToken("speed"), speed, true));
  EXPECT_EQ(speed, 2.5f);
  kToken label;
  EXPECT_TRUE(engine.getWorkingData()->getVariable(kToken("label"), label, true));
  EXPECT_EQ(label, kToken("walk"));
  // The engine offers no float getter; another type's name is not found.
  EXPECT_FALSE(engine.getVariable(kToken("speed"), count));
}

// The play actions of a state's AnimationOptions, in order.
std::vector<std::string> animationNames(const kState& state) {
  std::vector<std::string> names;
  statetest::RecordingOwner owner;
  kStateEngineWorkingData wd(owner);
  for (const kStateItem* item : *state.getSection(kStateSystemTokens::AnimationOptions)) {
    item->action(wd);
    for (const std::string& call : owner.take()) names.push_back(call.substr(5, call.find(' ', 5) - 5));
  }
  return names;
}

TEST(Definitions, CopiedSectionsReplaceOrInsertAroundInheritedItems) {
  const std::string base =
      "<State name=\"V\" type=\"visual\"><AnimationOptions><Animation play=\"animName one\"/>"
      "<Animation play=\"animName two\"/></AnimationOptions><EndOfStateTransitions>"
      "<StateTransition transitionTo=\"V\"/></EndOfStateTransitions></State>";
  const std::string withDirective =
      "<State copies=\"V\" name=\"W\"><AnimationOptions><Animation play=\"animName new\"/>"
      "<InheritParentSectionItems/><Animation play=\"animName last\"/></AnimationOptions></State>";
  const std::string without =
      "<State copies=\"V\" name=\"X\"><AnimationOptions><Animation play=\"animName only\"/></AnimationOptions></State>";
  const std::string untouched = "<State copies=\"V\" name=\"Y\"/>";
  statetest::Loaded loaded = loadDefinition(machine("", base + withDirective + without + untouched, "V"));
  ASSERT_NE(loaded.definition, nullptr) << loaded.report;
  const kStateEngineCommonData& d = *loaded.definition;
  EXPECT_EQ(animationNames(*d.getState(kToken("V"))), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(animationNames(*d.getState(kToken("W"))), (std::vector<std::string>{"new", "one", "two", "last"}));
  EXPECT_EQ(animationNames(*d.getState(kToken("X"))), (std::vector<std::string>{"only"}));
  EXPECT_EQ(animationNames(*d.getState(kToken("Y"))), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(d.getState(kToken("Y"))->getType(), kStateSystemTokens::visual);
  // A copy owns its own items.
  EXPECT_NE((*d.getState(kToken("Y"))->getSection(kStateSystemTokens::AnimationOptions))[0],
            (*d.getState(kToken("V"))->getSection(kStateSystemTokens::AnimationOptions))[0]);
}

TEST(Definitions, ABadItemAfterTheDirectiveCountsEveryChild) {
  const std::string base =
      "<State name=\"V\" type=\"visual\"><AnimationOptions><Animation play=\"animName one\"/></AnimationOptions>"
      "<EndOfStateTransitions><StateTransition transitionTo=\"V\"/></EndOfStateTransitions></State>";
  const std::string bad =
      "<State copies=\"V\" name=\"W\"><AnimationOptions><Animation play=\"animName new\"/><InheritParentSectionItems/>"
      "<Animation play=\"animName x\" ifEvnt=\"E\"/></AnimationOptions></State>";
  statetest::Loaded loaded = loadDefinition(machine("", base + bad, "V"));
  EXPECT_EQ(loaded.report,
            "- In the States tags\n- State: W\n- Section: AnimationOptions\n- Item Number: 3\nInvalid attribute "
            "'ifEvnt' - the state engine doesn't recognise it. Please check your spelling.\n");
}

TEST(Definitions, TheLaterStateOfANameIsKept) {
  statetest::Loaded replaced = loadDefinition(
      machine("", kClassicA + kVisualV +
                      "<State name=\"A\" type=\"transitional\"><EndOfStateTransitions><StateTransition "
                      "transitionTo=\"V\"/></EndOfStateTransitions></State>",
              "A"));
  ASSERT_NE(replaced.definition, nullptr) << replaced.report;
  EXPECT_EQ(replaced.definition->getStateCount(), 2);
  EXPECT_EQ(replaced.definition->getState(kToken("A"))->getType(), kStateSystemTokens::transitional);
}

TEST(Definitions, ModifiesRebuildsTheStateInPlace) {
  statetest::Loaded loaded = loadDefinition(machine(
      "", kClassicA + "<State modifies=\"A\"><OnEnterActions><Action sendMessage=\"hello()\"/></OnEnterActions></State>",
      "A"));
  ASSERT_NE(loaded.definition, nullptr) << loaded.report;
  const kState* a = loaded.definition->getState(kToken("A"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(loaded.definition->getStateCount(), 1);
  EXPECT_EQ(a->getSection(kStateSystemTokens::OnEnterActions)->getCount(), 1);
  EXPECT_EQ(a->getSection(kStateSystemTokens::StateTransitions)->getCount(), 1);
}

TEST(Definitions, LookupsByTextTellWhetherTheStateWasInherited) {
  statetest::Loaded loaded = loadDefinition(machine("", kClassicA, "A"));
  ASSERT_NE(loaded.definition, nullptr);
  bool inherited = true;
  EXPECT_NE(loaded.definition->getState(kString("A"), inherited), nullptr);
  EXPECT_FALSE(inherited);
  EXPECT_EQ(loaded.definition->getState(kString("B"), inherited), nullptr);
  EXPECT_TRUE(loaded.definition->stateExists(kToken("A")));
  EXPECT_FALSE(loaded.definition->stateExists(kToken("a")));
}

}  // namespace
