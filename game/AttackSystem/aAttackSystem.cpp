#include "game/AttackSystem/aAttackSystem.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlElement.h"
#include "engine/framework/TextPakSystem/kTextPakSystem.h"
#include "engine/framework/TextPakSystem/kiTextPak.h"
#include "game/AttackSystem/aAttackComponent.h"
#include "game/AttackSystem/aAttackData.h"

const char* const aAttackSystem::FILE_EXTENSION = "ADF";

void aAttackComponentBase::grantImmunity(s32 objectId) {
  if (!isImmune(objectId)) m_immuneIds.add(objectId);
}

bool aAttackComponentBase::isImmune(s32 objectId) const {
  for (s32 i = 0; i < m_immuneIds.getCount(); ++i)
    if (m_immuneIds[i] == objectId) return true;
  return false;
}

namespace {
template <class F>
s32 findByHandle(const ktArray<aAttackSystem::tCached<F>>& cache, u32 handle) {
  for (s32 i = 0; handle != 0 && i < cache.getCount(); ++i)
    if (cache[i].handle == handle) return i;
  return -1;
}

template <class F>
s32 findByPath(const ktArray<aAttackSystem::tCached<F>>& cache, const kTokenPath& path) {
  for (s32 i = 0; i < cache.getCount(); ++i)
    if (cache[i].foundation->getPath() == path) return i;
  return -1;
}

template <class F>
void unloadHandle(ktArray<aAttackSystem::tCached<F>>& cache, u32 handle) {
  const s32 at = findByHandle(cache, handle);
  if (at < 0 || --cache[at].uses > 0) return;
  delete cache[at].foundation;
  cache.removeAt(at);
}

template <class F>
void deleteAll(ktArray<aAttackSystem::tCached<F>>& cache) {
  for (s32 i = 0; i < cache.getCount(); ++i) delete cache[i].foundation;
  cache.clear();
}
}  // namespace

aAttackSystem::~aAttackSystem() {
  if (m_pTextPak != nullptr) {
    if (kTextPakSystem* paks = kTextPakSystem::get()) paks->releaseTextPak(*m_pTextPak);
    m_pTextPak = nullptr;
  }
  deleteAll(m_melee);
  deleteAll(m_ranged);
}

void aAttackSystem::setPakDirectory(const kString& directory, const kString& second) {
  kTextPakSystem* paks = kTextPakSystem::get();
  m_pakDirectory = directory;
  if (m_pTextPak != nullptr && paks != nullptr) paks->releaseTextPak(*m_pTextPak);
  m_pTextPak = paks != nullptr ? paks->createTextPak(directory, second, kString(FILE_EXTENSION)) : nullptr;
}

bool aAttackSystem::loadPak(bool synchronous) { return m_pTextPak != nullptr && m_pTextPak->load(synchronous); }
bool aAttackSystem::isPakLoaded() { return m_pTextPak != nullptr && m_pTextPak->isLoaded(); }
bool aAttackSystem::isPakFailed() { return m_pTextPak != nullptr && m_pTextPak->loadFailed(); }

void aAttackSystem::unloadPak() {
  if (m_pTextPak != nullptr) m_pTextPak->unload();
}

template <class F>
u32 aAttackSystem::load(ktArray<tCached<F>>& cache, const kTokenPath& path, const char* kind, kString& error) {
  // Checked first, even for a cached path.
  if (!isPakLoaded()) {
    error = kString("TextPak hasn't finished loading, can't open ADF file ") + path.asString('\\');
    return 0;
  }
  s32 at = findByPath(cache, path);
  if (at < 0) {
    F* foundation = new (kMemorySystem::whatHeap(this)) F();
    if (foundation == nullptr) {
      error = kString::format("Unable to allocate memory for a new %s attack when parsing attack data file ", kind) +
              path.asString('\\');
      return 0;
    }
    ktArray<kTokenPath> visited;
    if (!loadFromFile(path, visited, *foundation, kind, error)) {
      delete foundation;
      return 0;
    }
    foundation->setPath(path);
    if (cache.add(tCached<F>{m_nextHandle, 0, foundation}) == nullptr) {
      delete foundation;
      error = kString::format("Unable to allocate memory for a new %s attack when parsing attack data file ", kind) +
              path.asString('\\');
      return 0;
    }
    // Never 0, never reused while ids last.
    if (++m_nextHandle == 0) m_nextHandle = 1;
    at = cache.getCount() - 1;
  }
  ++cache[at].uses;
  return cache[at].handle;
}

template <class F>
bool aAttackSystem::loadFromFile(const kTokenPath& path, ktArray<kTokenPath>& visited, F& foundation, const char* kind,
                                 kString& error) {
  const kString name = path.asString('\\');
  if (visited.add(path) == nullptr) {
    error = kString("Unable to allocate memory for reading attack data file ") + name;
    return false;
  }
  kString text;
  if (m_pTextPak != nullptr) m_pTextPak->getFile(path, text);
  if (text.isEmpty()) {
    error = kString("ERROR: Unable to find the file ") + name + " in the attack textPak for reading of attack data";
    return false;
  }
  kXmlDocument document;
  if (!document.LoadString(text, static_cast<kXmlEncoding>(0)) || document.Error()) {
    error = kString("ERROR: Unable to load the file ") + name + " for reading of attack data";
    return false;
  }
  const kXmlElement* root = document.FirstChildElement();
  if (root == nullptr) {
    error = kString("ERROR: Unable to get the root element from attack data file ") + name;
    return false;
  }
  // From the first File on, every sibling names a parent, whatever its element name.
  const kXmlElement* inherit = root->FirstChildElement("Inherit");
  for (const kXmlElement* parent = inherit != nullptr ? inherit->FirstChildElement("File") : nullptr; parent != nullptr;
       parent = parent->NextSiblingElement()) {
    const char* value = parent->Attribute("value");
    const kTokenPath parentPath(kString(value != nullptr ? value : ""));
    bool seen = false;
    for (s32 i = 0; !seen && i < visited.getCount(); ++i) seen = visited[i] == parentPath;
    if (!seen && !loadFromFile(parentPath, visited, foundation, kind, error)) return false;
  }
  const kXmlElement* section = root->FirstChildElement(F::SECTION_TAG_NAME);
  if (section == nullptr) return true;
  if (!foundation.loadXMLData(section, error)) {
    error += kString(" File: ") + name + ".";
    return false;
  }
  return true;
}

bool aAttackSystem::loadMeleeFromFile(const kTokenPath& path, ktArray<kTokenPath>& visited,
                                      aMeleeAttackFoundation& foundation, kString& error) {
  return loadFromFile(path, visited, foundation, "melee", error);
}

bool aAttackSystem::loadRangedFromFile(const kTokenPath& path, ktArray<kTokenPath>& visited,
                                       aRangedAttackFoundation& foundation, kString& error) {
  return loadFromFile(path, visited, foundation, "ranged", error);
}

u32 aAttackSystem::loadMeleeAttackComponent(const kTokenPath& path, kString& error) {
  return load(m_melee, path, "melee", error);
}
u32 aAttackSystem::loadRangedAttackComponent(const kTokenPath& path, kString& error) {
  return load(m_ranged, path, "ranged", error);
}
void aAttackSystem::unloadMeleeAttackComponent(u32 handle) { unloadHandle(m_melee, handle); }
void aAttackSystem::unloadRangedAttackComponent(u32 handle) { unloadHandle(m_ranged, handle); }

const aMeleeAttackFoundation* aAttackSystem::getMeleeFoundation(u32 handle) const {
  const s32 at = findByHandle(m_melee, handle);
  return at >= 0 ? m_melee[at].foundation : nullptr;
}

const aRangedAttackFoundation* aAttackSystem::getRangedFoundation(u32 handle) const {
  const s32 at = findByHandle(m_ranged, handle);
  return at >= 0 ? m_ranged[at].foundation : nullptr;
}

s32 aAttackSystem::getUseCount(u32 handle) const {
  s32 at = findByHandle(m_melee, handle);
  if (at >= 0) return m_melee[at].uses;
  at = findByHandle(m_ranged, handle);
  return at >= 0 ? m_ranged[at].uses : 0;
}

aMeleeAttackComponent* aAttackSystem::createMeleeAttackComponent(u32 handle, kiGameLevel& level, kString& error) {
  const aMeleeAttackFoundation* foundation = getMeleeFoundation(handle);
  if (foundation == nullptr) {
    error = "No melee attack data is loaded under that handle";
    return nullptr;
  }
  aMeleeAttackComponent* component = new (kMemorySystem::whatHeap(this)) aMeleeAttackComponent();
  if (component == nullptr) {
    error = "Unable to allocate memory for a new melee attack";
    return nullptr;
  }
  if (!component->initialise(level, *foundation, error)) {
    delete component;
    return nullptr;
  }
  ++m_liveComponents;
  return component;
}

aRangedAttackComponent* aAttackSystem::createRangedAttackComponent(u32 handle, kiGameLevel&, kString& error) {
  const aRangedAttackFoundation* foundation = getRangedFoundation(handle);
  if (foundation == nullptr) {
    error = "No ranged attack data is loaded under that handle";
    return nullptr;
  }
  aRangedAttackComponent* component = new (kMemorySystem::whatHeap(this)) aRangedAttackComponent();
  if (component == nullptr) {
    error = "Unable to allocate memory for a new ranged attack";
    return nullptr;
  }
  if (!component->initialise(*foundation, error)) {
    delete component;
    return nullptr;
  }
  ++m_liveComponents;
  return component;
}

void aAttackSystem::releaseMeleeAttackComponent(aMeleeAttackComponent& component) {
  --m_liveComponents;
  delete &component;
}

void aAttackSystem::releaseRangedAttackComponent(aRangedAttackComponent& component) {
  --m_liveComponents;
  delete &component;
}
