#include "engine/framework/StateSystem/kStateEngineCommonData.h"

#include "engine/core/Xml/kXmlElement.h"
#include "engine/framework/StateSystem/kRuleOfficer.h"
#include "engine/framework/StateSystem/kState.h"
#include "engine/framework/StateSystem/kStateEngineSystem.h"
#include "engine/framework/StateSystem/kStateSystemTokens.h"
#include "engine/framework/WardlowCommon/kXMLUtil.h"

const char* const kStateEngineCommonData::DEBUG_OUTPUT_STATE_PREFIX = "- State: ";
const kToken kStateEngineCommonData::DFLT_STRING_VALUE;

namespace {
typedef kStateSystemTokens kDataTokens;

kString kDataAttributeText(const kXmlElement& element, const kToken& name) {
  const char* text = element.Attribute(name.str());
  return kString(text != nullptr ? text : "");
}

kString kDataRuleText(const char* text) { return kString(text != nullptr ? text : ""); }
}  // namespace

kStateEngineCommonData::kStateEngineCommonData(const kTokenPath& path)
    : m_path(path), m_pParent(nullptr), m_states(), m_variables(), m_pDefaultState(nullptr) {}

kStateEngineCommonData::~kStateEngineCommonData() {
  for (auto& pair : m_states) delete pair.data();
  m_states.clear();
  m_variables.clear();
}

bool kStateEngineCommonData::createFromXML(kXmlElement* root, kRuleOfficer& officer) {
  // 1. The inherited definition, loaded (or taken from the cache) with its references.
  if (kXmlElement* include = root->FirstChildElement(kDataTokens::Include.str())) {
    const kString file = kDataAttributeText(*include, kDataTokens::file);
    kStateEngineSystem* system = kStateEngineSystem::get();
    kString includeError;
    m_pParent = system != nullptr ? system->loadStateEngine(kTokenPath(file), includeError) : nullptr;
    if (m_pParent == nullptr) {
      officer.addErrorOutput(kString("Inherited state engine file ") + file + " failed to load");
      return false;
    }
  }

  // 2. Variables.
  kXmlElement* data = root->FirstChildElement(kDataTokens::Data.str());
  if (data == nullptr) {
    officer.addErrorOutput("Unable to navigate to state machine data");
    return false;
  }
  if (!loadStateData(data, officer)) {
    officer.addErrorOutput("- In the Data tags");
    return false;
  }
  if (data->NextSiblingElement(kDataTokens::Data.str()) != nullptr) {
    officer.addErrorOutput(
        "The state engine data section has been specified more than once. It only needs to be specified once, all "
        "other data tags have been ignored.\n");
    return false;
  }

  // 3. States; a later state of a name displaces the earlier one.
  kXmlElement* states = root->FirstChildElement(kDataTokens::States.str());
  if (states == nullptr) {
    officer.addErrorOutput("Unable to navigate to states");
    return false;
  }
  for (kXmlElement* element = states->FirstChildElement(kDataTokens::State.str()); element != nullptr;
       element = element->NextSiblingElement(kDataTokens::State.str())) {
    kState* state = getStateFromXML(element, officer);
    if (state == nullptr) {
      officer.addErrorOutput("- In the States tags");
      return false;
    }
    auto* existing = m_states.find(state->getName());
    if (existing != m_states.end()) {
      kState* displaced = existing->data();
      existing->data() = state;
      delete displaced;
    } else if (m_states.insert(state->getName(), state) == nullptr) {
      delete state;
      officer.addErrorOutput("Unable to allocate memory for a new state");
      officer.addErrorOutput("- In the States tags");
      return false;
    }
  }

  // 4.
  if (states->NextSiblingElement(kDataTokens::States.str()) != nullptr) {
    officer.addErrorOutput(
        "The state engine states section has been specified more than once. It should only be specified once.\n");
    return false;
  }

  // 5. The default state, this definition's version first.
  kToken defaultName(kDataAttributeText(*states, kDataTokens::defaultState));
  if (defaultName.isEmpty()) {
    if (m_pParent == nullptr) {
      officer.addErrorOutput(
          "defaultState omitted (and we aren't inheriting one). You must specify a default state with the "
          "defaultState attribute in the States tags.");
      return false;
    }
    if (m_pParent->getDefaultState() != nullptr) defaultName = m_pParent->getDefaultState()->getName();
  }
  m_pDefaultState = getState(defaultName);
  if (m_pDefaultState == nullptr) {
    officer.addErrorOutput(kString("Default state ") + defaultName +
                           " does not refer to a valid state in the XML. Please ensure the defaultState attribute in "
                           "the States tag references a state in this state engine or the parent state engine.");
    return false;
  }
  return true;
}

bool kStateEngineCommonData::loadStateData(kXmlElement* data, kRuleOfficer& officer) {
  if (m_pParent != nullptr) m_variables = m_pParent->m_variables;
  kXmlElement* variables = data->FirstChildElement(kDataTokens::Variables.str());
  if (variables == nullptr) {
    officer.addErrorOutput(
        "The Variables tags were not included where they were expected. They must be a child node of the Data tags, "
        "even if you don't plan on having any state engine variables.");
    return false;
  }
  for (kXmlElement* variable = variables->FirstChildElement(); variable != nullptr;
       variable = variable->NextSiblingElement()) {
    if (!(kDataTokens::Variable == kString(variable->Value()))) {
      officer.addErrorOutput(kString("The tag '") + variable->Value() + "' is invalid.");
      officer.addErrorOutput("Encountered an invalid tag in the Variables tags. Only Variable tags can be used here.");
      return false;
    }
    const kString nameText = kDataAttributeText(*variable, kDataTokens::name);
    if (nameText.isEmpty()) {
      officer.addErrorOutput(
          "Encountered a Property that does not specify a name. Property tags must specify a name with the name "
          "attribute.");
      return false;
    }
    const kToken name(nameText);
    if (m_variables.exists(name)) {
      officer.addErrorOutput(kString("The variable name ") + nameText +
                             " is used more than once. Each Variable name must be unique.");
      return false;
    }
    kMetaVariable meta{TYPE_INT, kStateEngineWorkingData::PERMISSION_NONE, kStateEngineWorkingData::PERMISSION_NONE,
                       kStateEngineVariant()};
    const kString internal = kDataAttributeText(*variable, kDataTokens::internalPermissions);
    if (!internal.isEmpty() && !convertPermissionStringToEnum(internal, meta.internalPermission, officer)) {
      officer.addErrorOutput(kString("- Property: ") + nameText);
      return false;
    }
    const kString external = kDataAttributeText(*variable, kDataTokens::externalPermissions);
    if (!external.isEmpty() && !convertPermissionStringToEnum(external, meta.externalPermission, officer)) {
      officer.addErrorOutput(kString("- Property: ") + nameText);
      return false;
    }
    const kString type = kDataAttributeText(*variable, kDataTokens::type);
    if (type.isEmpty()) {
      officer.addErrorOutput(
          "Encountered a Variable that does not specify a type. All Variable tags must specify a type with the type "
          "attribute.");
      return false;
    }
    if (!convertDataTypeStringToEnum(type, meta.type, officer)) {
      officer.addErrorOutput(kString("- Property: ") + nameText);
      return false;
    }
    meta.defaultValue = readDefaultVariantValue(*variable, meta.type);
    if (meta.defaultValue.isEmpty() || m_variables.insert(name, meta) == nullptr) {
      officer.addErrorOutput("Unable to allocate memory for a variable");
      officer.addErrorOutput(kString("- Property: ") + nameText);
      return false;
    }
  }
  return true;
}

kState* kStateEngineCommonData::getStateFromXML(kXmlElement* element, kRuleOfficer& officer) {
  typedef kRuleOfficer R;
  const kToken name(kDataAttributeText(*element, kDataTokens::name));
  const kString modifies = kDataAttributeText(*element, kDataTokens::modifies);
  const kString copies = kDataAttributeText(*element, kDataTokens::copies);
  static const char* const kInheritDirectiveAllowed =
      "The inheritance directive 'InheritParentSectionItems' item specifies where to insert inherited parent items "
      "and is optional. If it's omitted then parent items aren't inherited.";
  static const char* const kTypeWhenInheriting =
      "Type cannot be specified when inheriting, as it must be the type of the parent";

  kState* state = nullptr;
  if (!modifies.isEmpty()) {
    bool inherited = false;
    const kState* found = findState(kToken(modifies), inherited);
    if (found == nullptr) {
      officer.addErrorOutput(kString("Cannot replace state ") + modifies +
                             ", it doesn't exist in state engine or the parent state engine. Please ensure it's "
                             "declared first in the XML and is spelled correctly");
      return nullptr;
    }
    if (inherited) {
      state = new (kMemorySystem::whatHeap(found)) kState(*found);
      if (state == nullptr || !state->isComplete()) {
        delete state;
        officer.addErrorOutput("Unable to allocate memory for a new state");
        return nullptr;
      }
    } else {
      // This definition's own state is rebuilt in place and goes back in under its name.
      state = const_cast<kState*>(found);
      m_states.remove(m_states.find(found->getName()));
    }
    officer.addInclusionRule(kDataTokens::name, R::INCLUSION_FORBIDDEN,
                             "You can't specify a state name when using modifies inheritance");
    officer.addInclusionRule(kDataTokens::InheritParentSectionItems, R::INCLUSION_ALLOWED, kInheritDirectiveAllowed);
    officer.addInclusionRule(kDataTokens::type, R::INCLUSION_FORBIDDEN, kTypeWhenInheriting);
  }
  if (!copies.isEmpty()) {
    if (!modifies.isEmpty()) {
      officer.addErrorOutput("Only single inheritance allowed, and the relationship is already defined");
      delete state;
      return nullptr;
    }
    bool inherited = false;
    const kState* found = findState(kToken(copies), inherited);
    if (found == nullptr) {
      officer.addErrorOutput(kString("Cannot make a copy of state ") + copies +
                             ", it doesn't exist in state engine. Please ensure it's declared first in the XML and is "
                             "spelled correctly");
      return nullptr;
    }
    state = new (kMemorySystem::whatHeap(found)) kState(*found);
    if (state == nullptr || !state->isComplete()) {
      delete state;
      officer.addErrorOutput("Unable to allocate memory for a new state");
      return nullptr;
    }
    state->setName(name);
    officer.addInclusionRule(kDataTokens::name, R::INCLUSION_REQUIRED,
                             "You must specify a new state name when using copies inheritance");
    officer.addInclusionRule(kDataTokens::InheritParentSectionItems, R::INCLUSION_ALLOWED, kInheritDirectiveAllowed);
    officer.addInclusionRule(kDataTokens::type, R::INCLUSION_FORBIDDEN, kTypeWhenInheriting);
  }
  if (modifies.isEmpty() && copies.isEmpty()) {
    officer.addInclusionRule(kDataTokens::name, R::INCLUSION_REQUIRED, "You must specify a name for this state");
    officer.addInclusionRule(
        kDataTokens::InheritParentSectionItems, R::INCLUSION_FORBIDDEN,
        "The inheritance directive 'InheritParentSectionItems' item is forbidden when inheritance isn't actually being "
        "used");
    officer.addInclusionRule(
        kDataTokens::type, R::INCLUSION_REQUIRED,
        "Type must be specified, unless you are inheriting (as the type is automatically inherited from the parent)");
    state = new (kMemorySystem::whatHeap(this)) kState();
    if (state == nullptr) {
      officer.addErrorOutput("Unable to allocate memory for a new state");
      return nullptr;
    }
    state->setName(name);
  }

  const R::keInclusionRule nameRule = officer.getInclusionRule(kDataTokens::name);
  if (!name.isEmpty()) {
    if (nameRule == R::INCLUSION_FORBIDDEN) {
      officer.addErrorOutput(kDataRuleText(officer.getInclusionRuleViolationOutput(kDataTokens::name)));
      delete state;
      return nullptr;
    }
    if (name == copies) {
      officer.addErrorOutput(
          "State name can't be omitted for this state, or it can't be the same as the parents name this inheritance");
      delete state;
      return nullptr;
    }
  } else if (nameRule == R::INCLUSION_REQUIRED) {
    officer.addErrorOutput(kDataRuleText(officer.getInclusionRuleViolationOutput(kDataTokens::name)));
    delete state;
    return nullptr;
  }

  if (!state->createFromXML(element, *this, officer)) {
    officer.addErrorOutput(kString(DEBUG_OUTPUT_STATE_PREFIX) + state->getName());
    delete state;
    return nullptr;
  }
  return state;
}

bool kStateEngineCommonData::convertPermissionStringToEnum(const kString& text,
                                                           kStateEngineWorkingData::keDataPermissionType& out,
                                                           kRuleOfficer& officer) const {
  kString lower(text);
  lower.lowercase();
  const kToken word(lower);
  if (word.isEmpty() || word == kDataTokens::none) {
    out = kStateEngineWorkingData::PERMISSION_NONE;
  } else if (word == kDataTokens::read) {
    out = kStateEngineWorkingData::PERMISSION_READ;
  } else if (word == kDataTokens::write) {
    out = kStateEngineWorkingData::PERMISSION_WRITE;
  } else if (word == kDataTokens::all) {
    out = kStateEngineWorkingData::PERMISSION_ALL;
  } else {
    officer.addErrorOutput(kString("The permission type '") + text +
                           "' is invalid. Valid values are read, write, all, or none.");
    return false;
  }
  return true;
}

bool kStateEngineCommonData::convertDataTypeStringToEnum(const kString& text, keValueDataTypes& out,
                                                         kRuleOfficer& officer) const {
  kString lower(text);
  lower.lowercase();
  const kToken word(lower);
  if (word == kDataTokens::intType) {
    out = TYPE_INT;
  } else if (word == kDataTokens::floatType) {
    out = TYPE_FLOAT;
  } else if (word == kDataTokens::stringType) {
    out = TYPE_STRING;
  } else if (word == kDataTokens::boolType) {
    out = TYPE_BOOL;
  } else {
    officer.addErrorOutput(kString("Encountered a Variable that uses an unrecognised type '") + text +
                           "'. Valid types are int, float and string (if you want a bool, create a Property instead).");
    return false;
  }
  return true;
}

kStateEngineVariant kStateEngineCommonData::readDefaultVariantValue(kXmlElement& variable, keValueDataTypes type) {
  // A missing defaultValue gives the type's zero.
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  const char* attribute = kDataTokens::defaultValue.str();
  switch (type) {
    case TYPE_INT: {
      s32 value = 0;
      kXMLUtil::parseXMLInt(variable, attribute, value, 0);
      return kStateEngineVariant(value, heap);
    }
    case TYPE_FLOAT: {
      float value = 0.0f;
      kXMLUtil::parseXMLFloat(variable, attribute, value, 0.0f);
      return kStateEngineVariant(value, heap);
    }
    case TYPE_STRING: {
      kToken value;
      kXMLUtil::parseXMLToken(variable, attribute, value, DFLT_STRING_VALUE);
      return kStateEngineVariant(value, heap);
    }
    case TYPE_BOOL: {
      bool value = false;
      kXMLUtil::parseXMLBool(variable, attribute, value, false);
      return kStateEngineVariant(value, heap);
    }
    default:
      return kStateEngineVariant();
  }
}

kState* kStateEngineCommonData::findOwnState(const kToken& name) const {
  const auto* pair = m_states.find(name);
  return pair != m_states.end() ? pair->data() : nullptr;
}

const kState* kStateEngineCommonData::findState(const kToken& name, bool& inherited) const {
  inherited = false;
  if (const kState* own = findOwnState(name)) return own;
  for (const kStateEngineCommonData* ancestor = m_pParent; ancestor != nullptr; ancestor = ancestor->m_pParent) {
    if (const kState* found = ancestor->findOwnState(name)) {
      inherited = true;
      return found;
    }
  }
  return nullptr;
}

const kState* kStateEngineCommonData::getState(const kToken& name) const {
  bool inherited = false;
  return findState(name, inherited);
}

const kState* kStateEngineCommonData::getState(const kString& name, bool& inherited) const {
  return findState(kToken(name), inherited);
}

bool kStateEngineCommonData::stateExists(const kToken& name) const { return getState(name) != nullptr; }

const kStateEngineCommonData::kMetaVariable* kStateEngineCommonData::getVariable(const kToken& name) const {
  const auto* pair = m_variables.find(name);
  return pair != m_variables.end() ? &pair->data() : nullptr;
}

kiStateEngineCommonData::keValueDataTypes kStateEngineCommonData::getVariableDatatype(const kToken& name) const {
  const kMetaVariable* variable = getVariable(name);
  return variable != nullptr ? variable->type : TYPE_UNDECLARED;
}

bool kStateEngineCommonData::variableHasInternalReadPermission(const kToken& name) const {
  const kMetaVariable* variable = getVariable(name);
  return variable != nullptr && (variable->internalPermission == kStateEngineWorkingData::PERMISSION_READ ||
                                 variable->internalPermission == kStateEngineWorkingData::PERMISSION_ALL);
}

bool kStateEngineCommonData::variableHasInternalWritePermission(const kToken& name) const {
  const kMetaVariable* variable = getVariable(name);
  return variable != nullptr && (variable->internalPermission == kStateEngineWorkingData::PERMISSION_WRITE ||
                                 variable->internalPermission == kStateEngineWorkingData::PERMISSION_ALL);
}

void kStateEngineCommonData::buildValueMaps(kStateEngineWorkingData& wd) const {
  for (const auto& pair : m_variables) {
    const kMetaVariable& meta = pair.data();
    const kStateEngineVariant& value = meta.defaultValue;
    switch (meta.type) {
      case TYPE_INT:
        wd.createIntValue(pair.key(), meta.internalPermission, meta.externalPermission,
                          value.isType<s32>() ? value.get<s32>() : 0);
        break;
      case TYPE_FLOAT:
        wd.createFloatValue(pair.key(), meta.internalPermission, meta.externalPermission,
                            value.isType<float>() ? value.get<float>() : 0.0f);
        break;
      case TYPE_STRING:
        wd.createStringValue(pair.key(), meta.internalPermission, meta.externalPermission,
                             kString(value.isType<kToken>() ? value.get<kToken>() : DFLT_STRING_VALUE));
        break;
      case TYPE_BOOL:
        wd.createBoolValue(pair.key(), meta.internalPermission, meta.externalPermission,
                           value.isType<bool>() && value.get<bool>());
        break;
      default:
        break;
    }
  }
}

void kStateEngineCommonData::setDefaultDataValues(kStateEngineWorkingData& wd) const {
  if (m_pParent != nullptr) m_pParent->setDefaultDataValues(wd);
  for (const auto& pair : m_variables) {
    const kStateEngineVariant& value = pair.data().defaultValue;
    switch (pair.data().type) {
      case TYPE_INT:
        wd.setDefaultVariableValue(pair.key(), value.isType<s32>() ? value.get<s32>() : 0);
        break;
      case TYPE_FLOAT:
        wd.setDefaultVariableValue(pair.key(), value.isType<float>() ? value.get<float>() : 0.0f);
        break;
      case TYPE_STRING:
        wd.setDefaultVariableValue(pair.key(), value.isType<kToken>() ? value.get<kToken>() : DFLT_STRING_VALUE);
        break;
      case TYPE_BOOL:
        wd.setDefaultVariableValue(pair.key(), value.isType<bool>() && value.get<bool>());
        break;
      default:
        break;
    }
  }
}
