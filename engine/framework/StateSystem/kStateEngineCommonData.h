#pragma once
// A loaded state-machine definition, shared read-only by every owner that runs it: its
// variables with types, permissions and defaults (inherited ones included), its states, its
// default state and the definition it inherits from.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Foundation/ktVariant.h"
#include "engine/core/ScribeSystem/kScribeImp.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "engine/framework/StateSystem/kiStateEngineCommonData.h"

class kRuleOfficer;
class kState;
class kXmlElement;

// A variable's default value: long, float, kToken or bool, kinds 0 to 3.
typedef ktVariant<ktTypeList<s32, float, kToken, bool>> kStateEngineVariant;

class kStateEngineCommonData : public kiStateEngineCommonData, public kObject {
 public:
  static const char* const DEBUG_OUTPUT_STATE_PREFIX;
  static const kToken DFLT_STRING_VALUE;

  struct kMetaVariable {
    keValueDataTypes type;
    kStateEngineWorkingData::keDataPermissionType internalPermission;
    kStateEngineWorkingData::keDataPermissionType externalPermission;
    kStateEngineVariant defaultValue;
  };

  explicit kStateEngineCommonData(const kTokenPath& path);
  virtual ~kStateEngineCommonData();
  kStateEngineCommonData(const kStateEngineCommonData&) = delete;
  kStateEngineCommonData& operator=(const kStateEngineCommonData&) = delete;

  bool createFromXML(kXmlElement* root, kRuleOfficer& officer);

  // This definition's state of the name, else the nearest ancestor's; null when none has it.
  const kState* getState(const kToken& name) const;
  // The same by text; inherited tells whether an ancestor held it.
  const kState* getState(const kString& name, bool& inherited) const;
  const kState* getDefaultState() const { return m_pDefaultState; }

  bool stateExists(const kToken& name) const override;
  keValueDataTypes getVariableDatatype(const kToken& name) const override;
  bool variableHasInternalReadPermission(const kToken& name) const override;
  bool variableHasInternalWritePermission(const kToken& name) const override;

  // One typed value per declared variable in an owner's working data.
  void buildValueMaps(kStateEngineWorkingData& wd) const;
  // Every variable back to its declared default.
  void setDefaultDataValues(kStateEngineWorkingData& wd) const;

  const kTokenPath& getPath() const { return m_path; }
  const kStateEngineCommonData* getParent() const { return m_pParent; }
  s32 getStateCount() const { return m_states.getCount(); }
  s32 getVariableCount() const { return m_variables.getCount(); }
  const kMetaVariable* getVariable(const kToken& name) const;

  // Steps of createFromXML.
  bool loadStateData(kXmlElement* data, kRuleOfficer& officer);
  kState* getStateFromXML(kXmlElement* state, kRuleOfficer& officer);
  bool convertPermissionStringToEnum(const kString& text, kStateEngineWorkingData::keDataPermissionType& out,
                                     kRuleOfficer& officer) const;
  bool convertDataTypeStringToEnum(const kString& text, keValueDataTypes& out, kRuleOfficer& officer) const;
  kStateEngineVariant readDefaultVariantValue(kXmlElement& variable, keValueDataTypes type);

 private:
  // This definition's own state, without looking at ancestors.
  kState* findOwnState(const kToken& name) const;
  // Own table first, then ancestors nearest first.
  const kState* findState(const kToken& name, bool& inherited) const;

  kTokenPath m_path;
  const kStateEngineCommonData* m_pParent;
  ktArrayMap<kToken, kState*> m_states;
  ktArrayMap<kToken, kMetaVariable> m_variables;
  const kState* m_pDefaultState;
};
