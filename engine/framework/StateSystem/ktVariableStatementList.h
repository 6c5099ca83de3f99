#pragma once
// The ";"-separated statements of the setVariable action (assignments) and the ifVariable
// condition (comparisons). Each begins with a declared variable's name; T::s_factory makes the
// statement for the variable's declared type, which then reads the rest itself.
#include <initializer_list>

#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kStringConverter.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/framework/DDFSystem/kLexer.h"
#include "engine/framework/StateSystem/kExpressionLexer.h"
#include "engine/framework/StateSystem/kRuleOfficer.h"
#include "engine/framework/StateSystem/kiStateEngineCommonData.h"
#include "engine/framework/StateSystem/ktPointerArray.h"

class kABCHeap;

template <class T>
class ktVariableStatementList : public ktPointerArray<T> {
 public:
  // A variable name and the rest of one statement at the lexer's position; null after a
  // report.
  static T* parseStatement(const kiStateEngineCommonData& data, kLexer& lexer, kRuleOfficer& officer,
                           kABCHeap& heap) {
    if (!lexer.checkToken(kExpressionLexer::NAME_EXP)) {
      officer.addErrorOutput(
          "Unable to read variable name. Please ensure it has been specified and does not contain any characters "
          "other than alphanumerics and underscores.");
      return nullptr;
    }
    const kString name = lexer.getLastMatch();
    const kiStateEngineCommonData::keValueDataTypes type = data.getVariableDatatype(kToken(name));
    if (type == kiStateEngineCommonData::TYPE_UNDECLARED) {
      officer.addErrorOutput(kString("Variable named '") + name +
                             "' is not recognised. You can only use variables declared in this state engine. "
                             "Please check your spelling.");
      return nullptr;
    }
    T* statement = T::s_factory.create(type, heap);
    if (statement == nullptr) {
      officer.addErrorOutput("Unable to create assignment variable for the data type.");
      return nullptr;
    }
    if (!statement->parse(name, data, lexer, officer)) {
      delete statement;
      return nullptr;
    }
    return statement;
  }

  // Fills the empty `copy` with clones of these statements; false when one cannot be made
  // (what was cloned stays in `copy`, which owns it).
  bool cloneInto(ktVariableStatementList& copy) const {
    for (const T* statement : *this) {
      T* cloned = statement->clone();
      if (cloned == nullptr || copy.add(cloned) == nullptr) {
        delete cloned;
        return false;
      }
    }
    return true;
  }

  // Reads statements to the end of the lexer's text, each followed by `separatorId` or the
  // end. One that runs on into something else is reported (the likely causes in `causes`,
  // then the count read so far) and reading goes on from there. False after a statement
  // fails, or with `noneRead` reported when none was read. `where` names the caller if the
  // list's storage runs out.
  bool parseAll(kLexer& lexer, s32 separatorId, const kiStateEngineCommonData& data, kRuleOfficer& officer,
                kABCHeap& heap, std::initializer_list<const char*> causes, const char* where, const char* noneRead) {
    while (!lexer.isFinished()) {
      T* statement = parseStatement(data, lexer, officer, heap);
      if (statement == nullptr) {
        officer.addErrorOutput(kString("- Argument number: ") + kStringConverter::toString<s32>(this->getCount() + 1));
        return false;
      }
      if (this->add(statement) == nullptr) {
        delete statement;
        kContainerOutOfMemory(where);
      }
      if (lexer.checkToken(separatorId) || lexer.isFinished()) continue;
      for (const char* cause : causes) officer.addErrorOutput(cause);
      officer.addErrorOutput(kString("Arguments need to be separated with a semi-colon. If you weren't specifying ") +
                             kStringConverter::toString<s32>(this->getCount() + 1) +
                             " argument(s) then the last part of the argument may not have been parsed properly. "
                             "Possible reasons are:");
    }
    if (this->isEmpty()) {
      officer.addErrorOutput(noneRead);
      return false;
    }
    return true;
  }
};
