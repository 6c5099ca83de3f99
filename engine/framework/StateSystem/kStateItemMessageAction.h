#pragma once
// sendMessage: named messages with typed parameters, "name(type expr, ...); name2()", sent
// to the owner in written order when the item fires.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/StateSystem/kStateItemAction.h"
#include "engine/framework/StateSystem/kTypeLessExpression.h"
#include "engine/framework/StateSystem/ktPointerArray.h"

class kABCHeap;
class kLexer;

class kStateItemMessageAction : public kStateItemAction {
 public:
  struct tStoredMessage {
    kToken name;
    ktPointerArray<kTypeLessExpression> parameters;
  };

  static kStateItemAction* creator(kABCHeap& heap);

  kStateItemAction* clone() const override;
  bool createFromXML(const kXmlAttribute* attribute, const kiStateEngineCommonData& data,
                     kRuleOfficer& officer) override;
  bool doAction(kStateEngineWorkingData& wd) const override;

  // Parameters up to and including the closing bracket.
  bool parseMessageParameterList(kLexer& lexer, kRuleOfficer& officer, const kiStateEngineCommonData& data,
                                 ktPointerArray<kTypeLessExpression>& parameters);

  s32 getMessageCount() const { return m_messages.getCount(); }
  const tStoredMessage& getMessage(s32 index) const { return m_messages[index]; }

 private:
  // A new message at the end, constructed in place (its parameter list cannot be copied).
  tStoredMessage* appendMessage(const kToken& name);

  ktArray<tStoredMessage> m_messages;
};
