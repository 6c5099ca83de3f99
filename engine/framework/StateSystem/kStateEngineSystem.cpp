#include "engine/framework/StateSystem/kStateEngineSystem.h"

#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlElement.h"
#include "engine/core/Xml/kXmlLoadReport.h"
#include "engine/framework/StateSystem/kRuleOfficer.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineCommonData.h"
#include "engine/framework/StateSystem/kStateItem.h"
#include "engine/framework/StateSystem/kStateItemCompositeAction.h"
#include "engine/framework/StateSystem/kStateItemCompositeCondition.h"
#include "engine/framework/StateSystem/kStateItemSetVariableAction.h"
#include "engine/framework/StateSystem/kStateItemVariableCondition.h"
#include "engine/framework/StateSystem/kTypeLessExpression.h"
#include "engine/framework/TextPakSystem/kTextPakSystem.h"
#include "engine/framework/TextPakSystem/kiTextPak.h"

const char* const kStateEngineSystem::DEBUG_OUTPUT_STATE_ENGINE_PREFIX = "\nSTATE ENGINE ERROR:\n- File: ";
const char* const kStateEngineSystem::FILE_EXTENSION = "SEL";

kStateEngineSystem::kStateEngineSystem() : m_cache(), m_pTextPak(nullptr), m_loading() {}

kStateEngineSystem::~kStateEngineSystem() { clear(); }

void kStateEngineSystem::initialise() {
  kStateItem::registerCreators();
  kStateItemCompositeCondition::registerCreators();
  kStateItemCompositeAction::registerCreators();
  kStateItemSetVariableAction::registerCreators();
  kStateItemVariableCondition::registerCreators();
  kTypeLessExpression::registerCreators();
}

void kStateEngineSystem::setPakDirectory(const kString& directory, const kString& name) {
  clear();
  if (kTextPakSystem* paks = kTextPakSystem::get())
    m_pTextPak = paks->createTextPak(directory, name, kString(FILE_EXTENSION));
}

bool kStateEngineSystem::loadPak(bool synchronous) { return m_pTextPak != nullptr && m_pTextPak->load(synchronous); }

bool kStateEngineSystem::isPakLoaded() { return m_pTextPak != nullptr && m_pTextPak->isLoaded(); }

void kStateEngineSystem::unloadPak() {
  if (m_pTextPak != nullptr) m_pTextPak->unload();
}

bool kStateEngineSystem::isLoading(const kTokenPath& path) const {
  for (const kTokenPath& loading : m_loading)
    if (loading == path) return true;
  return false;
}

kStateEngineCommonData* kStateEngineSystem::loadStateEngine(const kTokenPath& path, kString& error) {
  if (m_pTextPak == nullptr || !m_pTextPak->isLoaded()) return nullptr;
  kString text;
  if (!m_pTextPak->getFile(path, text) || text.isEmpty()) return nullptr;
  kXmlDocument document;
  if (!document.LoadString(text, static_cast<kXmlEncoding>(0))) return nullptr;
  // A text that does not parse would build a machine from whatever came before the fault.
  if (kXmlLoadReport::parseFailed(document)) {
    kRuleOfficer officer;
    officer.addErrorOutput(kXmlLoadReport::describe(document));
    officer.addErrorOutput(kString(DEBUG_OUTPUT_STATE_ENGINE_PREFIX) + path.asString('\\'));
    error = officer.getErrorOutput();
    return nullptr;
  }
  kXmlElement* root = document.FirstChildElement();
  if (root == nullptr) return nullptr;

  auto cached = m_cache.find(path);
  if (cached != m_cache.end()) {
    increaseParentsReferenceCount(*cached->data().definition);
    cached->data().referenceCount += 1;
    return cached->data().definition;
  }
  // A file that includes itself, directly or through others, or a chain too deep to follow,
  // fails here; the including file reports that its inherited file failed to load.
  if (isLoading(path) || m_loading.getCount() >= MAX_INCLUDE_DEPTH) return nullptr;

  kStateEngineCommonData* definition = new (kMemorySystem::whatHeap(this)) kStateEngineCommonData(path);
  if (definition == nullptr) return nullptr;
  if (m_loading.add(path) == nullptr) {
    delete definition;
    return nullptr;
  }
  kRuleOfficer officer;
  const bool built = definition->createFromXML(root, officer);
  m_loading.removeAt(m_loading.getCount() - 1);
  if (!built) {
    officer.addErrorOutput(kString(DEBUG_OUTPUT_STATE_ENGINE_PREFIX) + path.asString('\\'));
    error = officer.getErrorOutput();
    // The include's load counted on the inherited chain: give those references back.
    if (const kStateEngineCommonData* parent = definition->getParent()) unloadStateEngine(*parent);
    delete definition;
    return nullptr;
  }
  if (m_cache.insert(path, tStateEngineCommonData{1, definition}) == m_cache.end()) {
    if (const kStateEngineCommonData* parent = definition->getParent()) unloadStateEngine(*parent);
    delete definition;
    return nullptr;
  }
  return definition;
}

void kStateEngineSystem::unloadStateEngine(const kStateEngineCommonData& definition) {
  const kStateEngineCommonData* ancestor = definition.getParent();
  auto entry = m_cache.find(definition.getPath());
  if (entry == m_cache.end()) return;
  if (--entry->data().referenceCount <= 0) {
    delete entry->data().definition;
    m_cache.remove(entry);
  }
  while (ancestor != nullptr) {
    // Read the next link before this ancestor may be deleted.
    const kStateEngineCommonData* next = ancestor->getParent();
    auto found = m_cache.find(ancestor->getPath());
    if (found == m_cache.end()) return;
    if (--found->data().referenceCount <= 0) {
      delete found->data().definition;
      m_cache.remove(found);
    }
    ancestor = next;
  }
}

void kStateEngineSystem::increaseParentsReferenceCount(const kStateEngineCommonData& definition) {
  for (const kStateEngineCommonData* ancestor = definition.getParent(); ancestor != nullptr;
       ancestor = ancestor->getParent()) {
    auto found = m_cache.find(ancestor->getPath());
    if (found == m_cache.end()) return;
    found->data().referenceCount += 1;
  }
}

kStateEngine* kStateEngineSystem::createStateEngine(const kStateEngineCommonData& definition,
                                                    kiStateEngineOwner& owner) {
  kStateEngine* engine = new (kMemorySystem::whatHeap(this)) kStateEngine(definition, owner);
  if (engine != nullptr && !engine->isValid()) {
    delete engine;
    return nullptr;
  }
  return engine;
}

void kStateEngineSystem::releaseStateEngine(kStateEngine& engine) { delete &engine; }

void kStateEngineSystem::clear() {
  for (auto it = m_cache.rbegin(); it != m_cache.rend(); ++it) delete it->data().definition;
  m_cache.clear();
  if (m_pTextPak != nullptr) {
    kiTextPak* pak = m_pTextPak;
    m_pTextPak = nullptr;
    if (kTextPakSystem* paks = kTextPakSystem::get()) paks->releaseTextPak(*pak);
  }
}

s32 kStateEngineSystem::getReferenceCount(const kTokenPath& path) const {
  auto found = m_cache.find(path);
  return found != m_cache.end() ? found->data().referenceCount : 0;
}
