#include "engine/framework/StateSystem/kStateSystemTokens.h"

#include "engine/core/Foundation/kStaticString.h"

// Literal texts are kept by the token manager without a copy.
#define K_STATE_TOKEN(member, text) const kToken kStateSystemTokens::member = kToken(kStaticString(text))

K_STATE_TOKEN(Include, "Include");
K_STATE_TOKEN(file, "file");
K_STATE_TOKEN(Data, "Data");
K_STATE_TOKEN(Variables, "Variables");
K_STATE_TOKEN(Variable, "Variable");
K_STATE_TOKEN(name, "name");
K_STATE_TOKEN(type, "type");
K_STATE_TOKEN(defaultValue, "defaultValue");
K_STATE_TOKEN(internalPermissions, "internalPermissions");
K_STATE_TOKEN(externalPermissions, "externalPermissions");
K_STATE_TOKEN(none, "none");
K_STATE_TOKEN(read, "read");
K_STATE_TOKEN(write, "write");
K_STATE_TOKEN(all, "all");
K_STATE_TOKEN(States, "States");
K_STATE_TOKEN(defaultState, "defaultState");
K_STATE_TOKEN(State, "State");
K_STATE_TOKEN(copies, "copies");
K_STATE_TOKEN(modifies, "modifies");
K_STATE_TOKEN(classic, "classic");
K_STATE_TOKEN(visual, "visual");
K_STATE_TOKEN(transitional, "transitional");
K_STATE_TOKEN(debug, "debug");
K_STATE_TOKEN(AnimationOptions, "AnimationOptions");
K_STATE_TOKEN(OnEnterActions, "OnEnterActions");
K_STATE_TOKEN(OnExitActions, "OnExitActions");
K_STATE_TOKEN(EventBasedActions, "EventBasedActions");
K_STATE_TOKEN(StateTransitions, "StateTransitions");
K_STATE_TOKEN(EndOfStateTransitions, "EndOfStateTransitions");
K_STATE_TOKEN(InheritParentSectionItems, "InheritParentSectionItems");
K_STATE_TOKEN(Animation, "Animation");
K_STATE_TOKEN(Action, "Action");
K_STATE_TOKEN(StateTransition, "StateTransition");
K_STATE_TOKEN(ifEvent, "ifEvent");
K_STATE_TOKEN(chance, "chance");
K_STATE_TOKEN(ifVariable, "ifVariable");
K_STATE_TOKEN(numberOfUses, "numberOfUses");
K_STATE_TOKEN(eventOrder, "eventOrder");
K_STATE_TOKEN(play, "play");
K_STATE_TOKEN(transitionTo, "transitionTo");
K_STATE_TOKEN(sendMessage, "sendMessage");
K_STATE_TOKEN(setVariable, "setVariable");
K_STATE_TOKEN(animName, "animName");
K_STATE_TOKEN(animSpeed, "animSpeed");
K_STATE_TOKEN(resetsSameAnim, "resetsSameAnim");
K_STATE_TOKEN(blendTime, "blendTime");
K_STATE_TOKEN(blendType, "blendType");
K_STATE_TOKEN(linear, "linear");
K_STATE_TOKEN(bezier, "bezier");
K_STATE_TOKEN(_STATE_ENTERED, "_STATE_ENTERED");
K_STATE_TOKEN(_FIRST_TICK, "_FIRST_TICK");
K_STATE_TOKEN(_VISUAL_STATE_FINISHED, "_VISUAL_STATE_FINISHED");
K_STATE_TOKEN(_STATE_EXITED, "_STATE_EXITED");
K_STATE_TOKEN(ClassicStateItemRules, "ClassicStateItemRules");
K_STATE_TOKEN(VisualStateItemRules, "VisualStateItemRules");
K_STATE_TOKEN(TransitionalStateItemRules, "TransitionalStateItemRules");
K_STATE_TOKEN(LoopAnimations, "LoopAnimations");

const kToken kStateSystemTokens::NONE;

K_STATE_TOKEN(nameExp, "[\\a|_][\\w|_]*");
K_STATE_TOKEN(logicalExp, "[\\<|\\>|\\=|\\!]*");
K_STATE_TOKEN(intExp, "[\\d|\\-]*");
K_STATE_TOKEN(floatExp, "[\\d|.|\\-]*");
K_STATE_TOKEN(stringExp, "'(\\w|\\p|\\s)*'");
K_STATE_TOKEN(boolExp, "true|false");
K_STATE_TOKEN(bracketOpenExp, "[\\(]");
K_STATE_TOKEN(bracketCloseExp, "[\\)]");
K_STATE_TOKEN(plusExp, "\\+");
K_STATE_TOKEN(minusExp, "\\-");
K_STATE_TOKEN(commaExp, ",");
K_STATE_TOKEN(semicolonExp, ";");
K_STATE_TOKEN(allCharsExp, ".*");
K_STATE_TOKEN(assignmentExp, "=");
K_STATE_TOKEN(variableIndicatorExp, "@");
K_STATE_TOKEN(intType, "int");
K_STATE_TOKEN(floatType, "float");
K_STATE_TOKEN(boolType, "bool");
K_STATE_TOKEN(stringType, "string");
K_STATE_TOKEN(trueStr, "true");
K_STATE_TOKEN(falseStr, "false");
K_STATE_TOKEN(EQ_STRING, "==");
K_STATE_TOKEN(NE_STRING, "!=");
K_STATE_TOKEN(GT_STRING, ">");
K_STATE_TOKEN(GTE_STRING, ">=");
K_STATE_TOKEN(LT_STRING, "<");
K_STATE_TOKEN(LTE_STRING, "<=");

#undef K_STATE_TOKEN
