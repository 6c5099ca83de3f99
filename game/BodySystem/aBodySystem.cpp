#include "game/BodySystem/aBodySystem.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlElement.h"
#include "engine/framework/TextPakSystem/kTextPakSystem.h"
#include "engine/framework/TextPakSystem/kiTextPak.h"
#include "game/BodySystem/aBodyComponent.h"

const char* const aBodySystem::FILE_EXTENSION = "BDF";

namespace {
constexpr s32 RESERVED_FOUNDATIONS = 128;
}

aBodySystem::aBodySystem() { m_foundations.reserve(RESERVED_FOUNDATIONS); }

aBodySystem::~aBodySystem() {
  if (m_pTextPak != nullptr) {
    if (kTextPakSystem* paks = kTextPakSystem::get()) paks->releaseTextPak(*m_pTextPak);
    m_pTextPak = nullptr;
  }
  // Holders that outlive the system no longer reach it (they release through the singleton),
  // so what is still cached goes with it.
  for (s32 i = 0; i < m_foundations.getCount(); ++i) delete m_foundations[i].foundation;
  m_foundations.clear();
}

void aBodySystem::setPakDirectory(const kString& directory, const kString& second) {
  kTextPakSystem* paks = kTextPakSystem::get();
  m_pakDirectory = directory;
  if (m_pTextPak != nullptr && paks != nullptr) paks->releaseTextPak(*m_pTextPak);
  m_pTextPak = paks != nullptr ? paks->createTextPak(directory, second, kString(FILE_EXTENSION)) : nullptr;
}

bool aBodySystem::loadPak(bool synchronous) { return m_pTextPak != nullptr && m_pTextPak->load(synchronous); }
bool aBodySystem::isPakLoaded() { return m_pTextPak != nullptr && m_pTextPak->isLoaded(); }
bool aBodySystem::isPakFailed() { return m_pTextPak != nullptr && m_pTextPak->loadFailed(); }

void aBodySystem::unloadPak() {
  if (m_pTextPak != nullptr) m_pTextPak->unload();
}

s32 aBodySystem::lowerBound(const kTokenPath& path, u32 mask) const {
  s32 lo = 0;
  s32 hi = m_foundations.getCount();
  while (lo < hi) {
    const s32 mid = (lo + hi) / 2;
    const tCached& entry = m_foundations[mid];
    if (entry.path < path || (entry.path == path && entry.mask < mask)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

s32 aBodySystem::getUseCount(const kTokenPath& path) const {
  s32 uses = 0;
  for (s32 at = lowerBound(path, 0u); at < m_foundations.getCount() && m_foundations[at].path == path; ++at)
    uses += m_foundations[at].uses;
  return uses;
}

aBodyComponentFoundation* aBodySystem::createBodyComponentFoundation(const kTokenPath& path, kWorld& world,
                                                                     const kObjectMask& mask, kString& error) {
  if (m_pTextPak == nullptr || !m_pTextPak->isLoaded()) {
    error = kString("TextPak hasn't finished loading so aBodySystem can't open file ") + path.asString('\\');
    return nullptr;
  }
  const u32 bits = mask.toMask();
  const s32 at = lowerBound(path, bits);
  if (at < m_foundations.getCount() && m_foundations[at].path == path && m_foundations[at].mask == bits) {
    ++m_foundations[at].uses;
    return m_foundations[at].foundation;
  }
  aBodyComponentFoundation* foundation = new (kMemorySystem::whatHeap(this)) aBodyComponentFoundation();
  if (foundation == nullptr) {
    error = "Unable to allocate memory for a new body component foundation";
    return nullptr;
  }
  m_loading.clear();
  if (!loadBodyFoundationFromFile(path, *foundation, mask, error) || !foundation->finaliseLoading(world, error)) {
    // Never cached nor handed out: it goes at once.
    delete foundation;
    return nullptr;
  }
  if (m_foundations.insertAt(at, tCached{path, bits, 1, foundation}) == nullptr) {
    delete foundation;
    error = "Unable to allocate memory for a new body component foundation";
    return nullptr;
  }
  return foundation;
}

void aBodySystem::releaseBodyComponentFoundation(const aBodyComponentFoundation& foundation) {
  // Matched by address alone: a foundation this system does not hold is never read.
  for (s32 at = 0; at < m_foundations.getCount(); ++at) {
    if (m_foundations[at].foundation != &foundation) continue;
    if (--m_foundations[at].uses > 0) return;
    delete m_foundations[at].foundation;
    m_foundations.removeAt(at);
    return;
  }
}

bool aBodySystem::loadBodyFoundationFromFile(const kTokenPath& path, aBodyComponentFoundation& foundation,
                                             const kObjectMask& mask, kString& error) {
  const kString name = path.asString('\\');
  kString text;
  if (m_pTextPak != nullptr) m_pTextPak->getFile(path, text);
  if (text.isEmpty()) {
    error = kString("ERROR: Unable to find the file ") + name + " in the aBodySystem textPak for reading of body data";
    return false;
  }
  kXmlDocument document;
  if (!document.LoadString(text, static_cast<kXmlEncoding>(0)) || document.Error()) {
    error = kString("ERROR: Unable to load the file ") + name + " in the aBodySystem textPak for reading of body data";
    return false;
  }
  kXmlElement* root = document.FirstChildElement();
  if (root == nullptr) {
    error = kString("ERROR: Unable to get the root element from body data file ") + name +
            ". Please ensure the file begins and ends with <BodyData> tags.";
    return false;
  }
  // A file met again on its own inheritance chain would recurse for ever.
  for (s32 i = 0; i < m_loading.getCount(); ++i) {
    if (m_loading[i] != path) continue;
    error = kString("ERROR: The body data file ") + name +
            " inherits from itself through its Inherit entries in the aBodySystem textPak";
    return false;
  }
  const kXmlElement* inherit = root->FirstChildElement("Inherit");
  const kXmlElement* parent = inherit != nullptr ? inherit->FirstChildElement("File") : nullptr;
  if (parent != nullptr) {
    const char* value = parent->Attribute("value");
    if (m_loading.add(path) == nullptr) {
      error = "Unable to allocate memory for loading body data";
      return false;
    }
    const bool loaded = loadBodyFoundationFromFile(kTokenPath(kString(value != nullptr ? value : "")), foundation, mask, error);
    m_loading.removeAt(m_loading.getCount() - 1);
    if (!loaded) return false;
  }
  if (!foundation.loadSomeFileData(root, mask, error)) {
    error += kString(" Error in aBodySystem, file: ") + name + ".";
    return false;
  }
  foundation.setCreatingFile(path);
  return true;
}

aBodyComponent* aBodySystem::createBodyComponent(const aBodyComponentFoundation& foundation, const kTransform& transform,
                                                 aiBodyComponentOwner& owner, kString& error) {
  aBodyComponent* component = new (kMemorySystem::whatHeap(this)) aBodyComponent();
  if (component == nullptr) {
    error = "Unable to allocate memory for a new body component";
    return nullptr;
  }
  if (!component->initialise(foundation, transform, owner, error)) {
    delete component;
    return nullptr;
  }
  ++m_liveComponents;
  return component;
}

void aBodySystem::releaseBodyComponent(aBodyComponent& component) {
  --m_liveComponents;
  delete &component;
}
