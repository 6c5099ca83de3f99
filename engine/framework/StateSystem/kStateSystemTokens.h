#pragma once
// The state engine's vocabulary: every word looked for in a definition file, the built-in
// events and the patterns of the expression language, interned once at program start.
// Comparisons against these are identity tests of the interned entry.
#include "engine/core/Foundation/kToken.h"

class kStateSystemTokens {
 public:
  kStateSystemTokens() = delete;

  // Definition files.
  static const kToken Include, file, Data, Variables, Variable, name, type, defaultValue, internalPermissions,
      externalPermissions, none, read, write, all, States, defaultState, State, copies, modifies, classic, visual,
      transitional, debug;

  // Sections and their item elements.
  static const kToken AnimationOptions, OnEnterActions, OnExitActions, EventBasedActions, StateTransitions,
      EndOfStateTransitions, InheritParentSectionItems, Animation, Action, StateTransition;

  // Item attributes.
  static const kToken ifEvent, chance, ifVariable, numberOfUses, eventOrder, play, transitionTo, sendMessage,
      setVariable;

  // Options of the play action and its blend kinds.
  static const kToken animName, animSpeed, resetsSameAnim, blendTime, blendType, linear, bezier;

  // Built-in events.
  static const kToken _STATE_ENTERED, _FIRST_TICK, _VISUAL_STATE_FINISHED, _STATE_EXITED;

  // Names of the rules that states and items give the rule officer.
  static const kToken ClassicStateItemRules, VisualStateItemRules, TransitionalStateItemRules, LoopAnimations;

  // The empty token: a state's missing name.
  static const kToken NONE;

  // Expression patterns.
  static const kToken nameExp, logicalExp, intExp, floatExp, stringExp, boolExp, bracketOpenExp, bracketCloseExp,
      plusExp, minusExp, commaExp, semicolonExp, allCharsExp;
  static const kToken assignmentExp, variableIndicatorExp;

  // Type words, bool literals and comparison texts.
  static const kToken intType, floatType, boolType, stringType;
  static const kToken trueStr, falseStr;
  static const kToken EQ_STRING, NE_STRING, GT_STRING, GTE_STRING, LT_STRING, LTE_STRING;
};
