#pragma once
// Shared helpers of the state-engine tests: the creator tables, definitions built straight
// from XML text, a table-driven stand-in for a definition's variables, and an owner that
// records every call the state machine makes into it.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlElement.h"
#include "engine/framework/StateSystem/kRuleOfficer.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineCommonData.h"
#include "engine/framework/StateSystem/kStateEngineSystem.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "engine/framework/StateSystem/kStateItem.h"
#include "engine/framework/StateSystem/kStateItemCompositeAction.h"
#include "engine/framework/StateSystem/kStateItemCompositeCondition.h"
#include "engine/framework/StateSystem/kStateItemSetVariableAction.h"
#include "engine/framework/StateSystem/kStateItemVariableCondition.h"
#include "engine/framework/StateSystem/kTypeLessExpression.h"
#include "engine/framework/StateSystem/kiStateEngineOwner.h"

namespace statetest {

// What the state-engine system's initialisation registers, without a system.
inline void registerCreators() {
  kStateItem::registerCreators();
  kStateItemCompositeCondition::registerCreators();
  kStateItemCompositeAction::registerCreators();
  kStateItemSetVariableAction::registerCreators();
  kStateItemVariableCondition::registerCreators();
  kTypeLessExpression::registerCreators();
}

inline std::string str(const kString& s) { return std::string(s.str()); }
inline std::string str(const kToken& t) { return std::string(t.str()); }

// One argument as text: 5, 1.5f, 'text', true.
inline std::string argumentText(const kMessageVariant& v) {
  std::ostringstream out;
  if (v.isType<s32>()) out << v.get<s32>();
  else if (v.isType<float>()) out << v.get<float>() << "f";
  else if (v.isType<bool>()) out << (v.get<bool>() ? "true" : "false");
  else if (v.isType<kToken>()) out << "'" << v.get<kToken>().str() << "'";
  else out << "?";
  return out.str();
}

// Records "play name speed blendType blendTime loop restart" and "name(args)".
class RecordingOwner : public kiStateEngineOwner {
 public:
  void playAnimation(const kToken& name, kAnimationParams params, float loopValue, bool restart) override {
    std::ostringstream out;
    out << "play " << name.str() << " speed=" << params.m_playSpeed << " blend=" << params.m_blendType
        << " time=" << params.m_blendTime << " loop=" << (params.m_loop ? 1 : 0) << "/" << loopValue
        << " restart=" << (restart ? 1 : 0);
    trace.push_back(out.str());
  }
  bool processMessage(const kToken& name, const kMessageVariantArray& arguments) override {
    std::string text = std::string(name.str()) + "(";
    for (s32 i = 0; i < arguments.getCount(); ++i) {
      if (i > 0) text += ",";
      text += argumentText(arguments[i]);
    }
    trace.push_back(text + ")");
    lastArguments = arguments;
    return true;
  }
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(trace);
    return out;
  }

  std::vector<std::string> trace;
  kMessageVariantArray lastArguments;
};

// A definition built from XML text without the system (so no Include); null with the
// officer's report when it does not validate.
struct Loaded {
  std::unique_ptr<kStateEngineCommonData> definition;
  std::string report;
};

inline Loaded loadDefinition(const std::string& xml, const char* path = "TEST.SEL") {
  registerCreators();
  Loaded result;
  kXmlDocument document;
  if (!document.LoadString(kString(xml.c_str()), static_cast<kXmlEncoding>(0)) || document.FirstChildElement() == nullptr) {
    result.report = "<bad xml>";
    return result;
  }
  kRuleOfficer officer;
  auto* definition = new (kMemorySystem::getDefaultHeap()) kStateEngineCommonData(kTokenPath(kString(path)));
  if (definition->createFromXML(document.FirstChildElement(), officer)) {
    result.definition.reset(definition);
  } else {
    result.report = str(officer.getErrorOutput());
    delete definition;
  }
  return result;
}

// A definition's variables as a table: name, type and whether the definition may read it.
class TestVariables : public kiStateEngineCommonData {
 public:
  struct tEntry {
    const char* name;
    keValueDataTypes type;
    bool readable;
  };
  explicit TestVariables(std::vector<tEntry> entries, std::vector<const char*> states = {})
      : m_entries(std::move(entries)), m_states(std::move(states)) {}

  bool stateExists(const kToken& name) const override {
    for (const char* s : m_states)
      if (kToken(s) == name) return true;
    return false;
  }
  keValueDataTypes getVariableDatatype(const kToken& name) const override {
    const tEntry* e = find(name);
    return e != nullptr ? e->type : TYPE_UNDECLARED;
  }
  bool variableHasInternalReadPermission(const kToken& name) const override {
    const tEntry* e = find(name);
    return e != nullptr && e->readable;
  }
  bool variableHasInternalWritePermission(const kToken& name) const override { return find(name) != nullptr; }

 private:
  const tEntry* find(const kToken& name) const {
    for (const tEntry& e : m_entries)
      if (kToken(e.name) == name) return &e;
    return nullptr;
  }
  std::vector<tEntry> m_entries;
  std::vector<const char*> m_states;
};

// A minimal definition text around the given states and variables.
inline std::string machine(const std::string& variables, const std::string& states, const char* defaultState) {
  return std::string("<StateEngine><Data><Variables>") + variables + "</Variables></Data><States defaultState=\"" +
         defaultState + "\">" + states + "</States></StateEngine>";
}

}  // namespace statetest
