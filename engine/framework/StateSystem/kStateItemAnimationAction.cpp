#include "engine/framework/StateSystem/kStateItemAnimationAction.h"

#include "engine/core/Foundation/kStringConverter.h"
#include "engine/core/Xml/kXmlAttribute.h"
#include "engine/framework/DDFSystem/kLexer.h"
#include "engine/framework/StateSystem/kRuleOfficer.h"
#include "engine/framework/StateSystem/kStateSystemTokens.h"
#include "engine/framework/StateSystem/kiStateEngineOwner.h"
#include "engine/framework/WardlowCommon/kTextNumber.h"

const float kStateItemAnimationAction::DFLT_ANIM_BLEND_TIME = 0.1f;
const float kStateItemAnimationAction::DFLT_ANIM_PLAY_SPEED = 1.0f;

namespace {
// The play value's own token ids.
enum {
  kPlayNameId = 0,
  kPlayFloatId = 1,
  kPlayBoolId = 2,
  kPlayCommaId = 3,
  kPlayAllCharsId = 4,
  kPlayVariableIndicatorId = 5,
};

enum kePlayValueKind { kPlayValueNumber, kPlayValueName, kPlayValueBool };

const char* const kPlayMissingComma =
    ". You can only specify another animation argument after finishing the previous one with a comma. Please insert "
    "a comma or ensure that last argument's value wasn't half parsed.";
const char* const kPlayNameExpected = ". Variable name expected. Variable names follow standard C name rules.";
const char* const kPlayUnknownOption =
    ". Variable name expected. Valid animation variables are animName (the name of the animation), blendTime (the "
    "time that should be taken blending from the previous animation to this animation) and animSpeed (the speed the "
    "animation should play at - 1.0 is normal, -1.0 is backwards, 2.0 is double speed etc).";
const char* const kPlayFloatExpected =
    ". Float value expected. Valid float values are numbers with a decimal point and an optional minus sign.";
const char* const kPlayValueNameExpected = ". Name expected. Names follow standard C naming rules.";
const char* const kPlayBoolExpected = ". Boolean value expected. Only true or false may be used.";
const char* const kPlayNoAnimationName =
    "Error reading attribute play. No animation was given: animName must name the animation to play, or a string "
    "variable holding it after @.";

void kPlayReportUnparsable(kLexer& lexer, kRuleOfficer& officer, s32 argument, const char* what) {
  lexer.checkToken(kPlayAllCharsId);
  officer.addErrorOutput(kString("Unparsable part of the string is ") + lexer.getLastMatch());
  officer.addErrorOutput(kString("Error reading attribute play's argument ") + kStringConverter::toString<s32>(argument) +
                         what);
}

template <class T>
void kPlayReplaceProperty(kStateItemAnimationActionNameResolution::kiPlayAnimationProperty<T>*& slot,
                          kStateItemAnimationActionNameResolution::kiPlayAnimationProperty<T>* property) {
  delete slot;
  slot = property;
  if (property == nullptr) kContainerOutOfMemory("kStateItemAnimationAction::createFromXML");
}
}  // namespace

kStateItemAnimationAction::kStateItemAnimationAction()
    : m_pAnimationName(nullptr), m_pPlaySpeed(nullptr), m_pRestart(nullptr), m_blendTime(DFLT_ANIM_BLEND_TIME),
      m_blendType(kAnimationParams::BLEND_BEZIER), m_loop(false) {}

kStateItemAnimationAction::~kStateItemAnimationAction() {
  delete m_pAnimationName;
  delete m_pPlaySpeed;
  delete m_pRestart;
}

kStateItemAction* kStateItemAnimationAction::creator(kABCHeap& heap) { return new (heap) kStateItemAnimationAction(); }

kStateItemAction* kStateItemAnimationAction::clone() const {
  kStateItemAnimationAction* copy = new (kMemorySystem::whatHeap(this)) kStateItemAnimationAction();
  if (copy == nullptr) return nullptr;
  copy->m_blendTime = m_blendTime;
  copy->m_blendType = m_blendType;
  copy->m_loop = m_loop;
  bool complete = true;
  if (m_pAnimationName != nullptr) complete &= (copy->m_pAnimationName = m_pAnimationName->clone()) != nullptr;
  if (m_pPlaySpeed != nullptr) complete &= (copy->m_pPlaySpeed = m_pPlaySpeed->clone()) != nullptr;
  if (m_pRestart != nullptr) complete &= (copy->m_pRestart = m_pRestart->clone()) != nullptr;
  if (!complete) {
    delete copy;
    return nullptr;
  }
  return copy;
}

bool kStateItemAnimationAction::createFromXML(const kXmlAttribute* attribute, const kiStateEngineCommonData&,
                                              kRuleOfficer& officer) {
  typedef kStateSystemTokens S;
  kLexer lexer;
  lexer.registerToken(kPlayNameId, kString(S::nameExp));
  lexer.registerToken(kPlayFloatId, kString(S::floatExp));
  lexer.registerToken(kPlayBoolId, kString(S::boolExp));
  lexer.registerToken(kPlayCommaId, kString(S::commaExp));
  lexer.registerToken(kPlayAllCharsId, kString(S::allCharsExp));
  lexer.registerToken(kPlayVariableIndicatorId, kString(S::variableIndicatorExp));
  lexer.loadString(kString(attribute->Value()));
  kABCHeap& heap = kMemorySystem::whatHeap(this);

  s32 argument = 1;
  bool separated = true;
  while (!lexer.isFinished()) {
    if (!separated) {
      kPlayReportUnparsable(lexer, officer, argument, kPlayMissingComma);
      return false;
    }
    if (!lexer.checkToken(kPlayNameId)) {
      kPlayReportUnparsable(lexer, officer, argument, kPlayNameExpected);
      return false;
    }
    const kToken option(lexer.getLastMatch());
    if (option != S::animName && option != S::animSpeed && option != S::resetsSameAnim && option != S::blendTime &&
        option != S::blendType) {
      kPlayReportUnparsable(lexer, officer, argument, kPlayUnknownOption);
      return false;
    }
    const bool variable = lexer.checkToken(kPlayVariableIndicatorId);
    kePlayValueKind kind = kPlayValueName;
    if (!variable && (option == S::animSpeed || option == S::blendTime)) kind = kPlayValueNumber;
    if (!variable && option == S::resetsSameAnim) kind = kPlayValueBool;
    const s32 id = kind == kPlayValueNumber ? kPlayFloatId : (kind == kPlayValueBool ? kPlayBoolId : kPlayNameId);
    if (!lexer.checkToken(id)) {
      kPlayReportUnparsable(lexer, officer, argument,
                            kind == kPlayValueNumber ? kPlayFloatExpected
                                                     : (kind == kPlayValueBool ? kPlayBoolExpected
                                                                               : kPlayValueNameExpected));
      return false;
    }
    const kString value = lexer.getLastMatch();
    if (!value.isEmpty()) {
      if (option == S::animName) {
        if (variable)
          kPlayReplaceProperty(m_pAnimationName, new (heap) kStateItemAnimationActionNameResolution::kVariablePlayAnimationProperty<kToken>(kToken(value)));
        else
          kPlayReplaceProperty(m_pAnimationName, new (heap) kStateItemAnimationActionNameResolution::kConstantPlayAnimationProperty<kToken>(kToken(value)));
      } else if (option == S::animSpeed) {
        if (variable)
          kPlayReplaceProperty(m_pPlaySpeed, new (heap) kStateItemAnimationActionNameResolution::kVariablePlayAnimationProperty<float>(kToken(value)));
        else
          kPlayReplaceProperty(m_pPlaySpeed, new (heap) kStateItemAnimationActionNameResolution::kConstantPlayAnimationProperty<float>(
                                                 kTextNumber::toFloat(value.str())));
      } else if (option == S::resetsSameAnim) {
        if (variable)
          kPlayReplaceProperty(m_pRestart, new (heap) kStateItemAnimationActionNameResolution::kVariablePlayAnimationProperty<bool>(kToken(value)));
        else
          kPlayReplaceProperty(m_pRestart, new (heap) kStateItemAnimationActionNameResolution::kConstantPlayAnimationProperty<bool>(kToken(value) == S::trueStr));
      } else if (option == S::blendTime) {
        m_blendTime = kTextNumber::toFloat(value.str());
      } else {
        const kToken blend(value);
        if (blend == S::bezier) {
          m_blendType = kAnimationParams::BLEND_BEZIER;
        } else if (blend == S::linear) {
          m_blendType = kAnimationParams::BLEND_LINEAR;
        } else {
          officer.addErrorOutput(kString("Unable to recognize blend function type ") + value + ". Please select either " +
                                 S::linear + " or " + S::bezier + ", or omit the variableName parameter.");
          return false;
        }
      }
    }
    separated = lexer.checkToken(kPlayCommaId);
    ++argument;
  }
  // Running the action needs a name: refuse the item now rather than fail when it fires.
  if (m_pAnimationName == nullptr) {
    officer.addErrorOutput(kPlayNoAnimationName);
    return false;
  }
  m_loop = officer.getInclusionRule(S::LoopAnimations) != kRuleOfficer::INCLUSION_FORBIDDEN;
  return true;
}

bool kStateItemAnimationAction::doAction(kStateEngineWorkingData& wd) const {
  if (m_pAnimationName == nullptr) return true;
  const kToken name = m_pAnimationName->get(wd);
  const float speed = m_pPlaySpeed != nullptr ? m_pPlaySpeed->get(wd) : DFLT_ANIM_PLAY_SPEED;
  const bool restart = m_pRestart != nullptr ? m_pRestart->get(wd) : true;
  kAnimationParams params;
  params.m_playSpeed = speed;
  params.m_blendType = m_blendType;
  params.m_blendTime = m_blendTime;
  params.m_loop = m_loop;
  wd.getStateEngineOwner().playAnimation(name, params, m_loop ? 1.0f : 0.0f, restart);
  return true;
}
