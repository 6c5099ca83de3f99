#include "engine/core/AnimationSystem/kAnimationTemplate.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/AssetSystem/kAssetXml.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/ScribeSystem/kScribeImp.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlElement.h"
#include "engine/core/Xml/kXmlLoadReport.h"

namespace {

const char* const s_mapNames[] = {"BASE",   "BUMP",   "DARK",   "DETAIL",   "GLOW",    "LIGHT0",
                                  "LIGHT1", "LIGHT2", "NORMAL", "PARALLAX", "SPECULAR"};

bool animBlank(char c) { return c == ' ' || c == '\t'; }

const kXmlElement* animActorChild(const kXmlDocument& document, const char* name) {
  const kXmlElement* root = document.FirstChildElement("ActorTemplate");
  return root != nullptr ? root->FirstChildElement(name) : nullptr;
}

}  // namespace

const kTypeInfo kAnimationTemplate::s_typeinfo = {"kAnimationTemplate", nullptr};
K_IMPLEMENT_REGISTER_FACTORY(kAnimationTemplate)

void kAnimationTemplate::scribecall_transcribe(kScribe& scribe) {
  scribe.registerForPostLoad(*this);
  const s32 revision = scribe.transcribeRevision("kAnimationTemplate", 2, 2);
  if (revision == 2) transcribe(scribe, revision);
}

void kAnimationTemplate::transcribe(kScribe& scribe, s32) {
  scribe.transcribe("TemplateFilename", m_path);
  if (!m_path.isEmpty() || scribe.failed()) return;
  if (scribe.loading()) destroyData();
  scribe.transcribe("TemplateData", m_pData, true);
}

kAnimationTemplate::kAnimationTemplate(const kAnimationTemplate& other)
    : m_path(other.m_path), m_pPendingXml(nullptr), m_pData(nullptr), m_errors(false) {
  if (other.m_pData != nullptr) m_pData = new (kMemorySystem::whatHeap(this)) kAnimationTemplateData(*other.m_pData);
}

kAnimationTemplate& kAnimationTemplate::operator=(const kAnimationTemplate& other) {
  if (this == &other) return *this;
  destroyData();
  m_path = other.m_path;
  if (other.m_pData != nullptr) m_pData = new (kMemorySystem::whatHeap(this)) kAnimationTemplateData(*other.m_pData);
  return *this;
}

kAnimationTemplate::~kAnimationTemplate() {
  returnXml();
  destroyData();
  m_path.clear();
}

bool kAnimationTemplate::operator==(const kAnimationTemplate& other) const {
  if (m_path.isEmpty() != other.m_path.isEmpty()) return false;
  if (!m_path.isEmpty()) return m_path == other.m_path;
  if (m_pData == nullptr || other.m_pData == nullptr) return m_pData == other.m_pData;
  return *m_pData == *other.m_pData;
}

void kAnimationTemplate::load(bool synchronous) {
  kAssetSystem* assets = kAssetSystem::get();
  returnXml();
  if (assets != nullptr && !m_path.isEmpty())
    m_pPendingXml = synchronous ? assets->loadXMLSynchronous(m_path) : assets->loadXMLAsynchronous(m_path);
  if (m_pPendingXml == nullptr) m_errors = true;
}

bool kAnimationTemplate::isLoaded() {
  if (m_pData != nullptr) return true;
  if (m_pPendingXml == nullptr) return false;
  if (m_pPendingXml->getError() != kAssetBase::eAssetNoError) {
    returnXml();
    destroyData();
    m_errors = true;
    return false;
  }
  if (m_pPendingXml->getLoadState() != kAssetBase::eAssetLoaded) return false;
  kXmlDocument* document = m_pPendingXml->getDocument();
  if (document != nullptr &&
      !kXmlLoadReport::reportParseFailure(*document, m_pPendingXml->getPath().asString('\\').str()) &&
      loadModel(*document)) {
    loadAnimations(*document);
    loadTextures(*document);
    returnXml();
    return true;
  }
  returnXml();
  destroyData();
  m_errors = true;
  return false;
}

void kAnimationTemplate::unload() {
  returnXml();
  destroyData();
}

kAnimationTemplateData& kAnimationTemplate::createData() {
  if (m_pData == nullptr) m_pData = new (kMemorySystem::whatHeap(this)) kAnimationTemplateData();
  if (m_pData == nullptr) kContainerOutOfMemory("kAnimationTemplate::createData");
  return *m_pData;
}

void kAnimationTemplate::setModelFilename(const kTokenPath& path) { createData().m_modelPath = path; }
void kAnimationTemplate::setMeshFilename(const kTokenPath& path) { createData().m_meshPath = path; }
void kAnimationTemplate::addAnimation(const kToken& name, const kTokenPath& file) { createData().addAnimation(name, file); }

bool kAnimationTemplate::loadModel(kXmlDocument& document) {
  if (const kXmlElement* radius = animActorChild(document, "Radius")) {
    if (const char* value = radius->Attribute("Value")) {
      kAnimationTemplateData& data = createData();
      data.m_radius = std::strtof(value, nullptr);
      data.m_radiusSet = true;
    }
  }
  if (const kXmlElement* ring = animActorChild(document, "MaxRing")) {
    if (const char* value = ring->Attribute("Value")) {
      kAnimationTemplateData& data = createData();
      errno = 0;
      const long parsed = std::strtol(value, nullptr, 10);
      data.m_maxRing = parsed > INT32_MAX ? INT32_MAX : parsed < INT32_MIN ? INT32_MIN : static_cast<s32>(parsed);
      data.m_maxRingSet = true;
    }
  }
  const kXmlElement* model = animActorChild(document, "Model");
  const char* modelFile = model != nullptr ? model->Attribute("File") : nullptr;
  if (modelFile == nullptr) return false;
  const kXmlElement* mesh = animActorChild(document, "Mesh");
  const char* meshFile = mesh != nullptr ? mesh->Attribute("File") : nullptr;
  kAnimationTemplateData& data = createData();
  data.m_modelPath = kTokenPath(kString(modelFile));
  data.m_meshPath = meshFile != nullptr ? kTokenPath(kString(meshFile)) : kTokenPath();
  return true;
}

void kAnimationTemplate::loadAnimations(kXmlDocument& document) {
  const kXmlElement* list = animActorChild(document, "Animations");
  if (list == nullptr) return;
  for (const kXmlElement* e = list->FirstChildElement("Animation"); e != nullptr; e = e->NextSiblingElement("Animation")) {
    const char* name = e->Attribute("Name");
    const char* file = e->Attribute("File");
    if (name != nullptr && file != nullptr) createData().addAnimation(kToken(name), kTokenPath(kString(file)));
  }
}

void kAnimationTemplate::loadTextures(kXmlDocument& document) {
  kXmlElement* root = document.FirstChildElement("ActorTemplate");
  kXmlElement* list = root != nullptr ? root->FirstChildElement("Textures") : nullptr;
  if (list == nullptr) return;
  for (kXmlElement* texture = list->FirstChildElement("Texture"); texture != nullptr;
       texture = texture->NextSiblingElement("Texture")) {
    const char* name = texture->Attribute("Name");
    if (name == nullptr) continue;
    const kToken token(name);
    for (kXmlElement* e = texture->FirstChildElement("Swap"); e != nullptr; e = e->NextSiblingElement("Swap"))
      loadSwapRestoreElement(*e, false, token);
    for (kXmlElement* e = texture->FirstChildElement("Restore"); e != nullptr; e = e->NextSiblingElement("Restore"))
      loadSwapRestoreElement(*e, true, token);
  }
}

void kAnimationTemplate::loadSwapRestoreElement(kXmlElement& element, bool restore, const kToken& name) {
  const char* map = element.Attribute("Map");
  const char* geometry = element.Attribute("Geometry");
  const char* file = element.Attribute("File");
  if (map == nullptr || (!restore && file == nullptr)) return;
  tMapMask maps;
  tGeometryMask geometries;
  if (!parseMap(map, maps) || !parseGeometry(geometry, geometries)) return;
  if (restore) createData().addTextureRestore(name, maps, geometries);
  else createData().addTextureSwap(name, maps, geometries, kTokenPath(kString(file)));
}

bool kAnimationTemplate::parseMap(const char* text, tMapMask& map) {
  if (text == nullptr) return true;
  char name[MAX_NAME + 1];
  u32 length = 0;
  bool tooLong = false;
  auto finish = [&] {
    name[length] = '\0';
    if (!tooLong)
      for (u32 bit = 0; bit < sizeof(s_mapNames) / sizeof(s_mapNames[0]); ++bit)
        if (std::strcmp(name, s_mapNames[bit]) == 0) map.setFlag(1u << bit);
    length = 0;
    tooLong = false;
  };
  for (const char* p = text;; ++p) {
    const char c = *p;
    if (c == '\0' || c == ',') {
      finish();
      if (c == '\0') return true;
    } else if (animBlank(c)) {
      continue;
    } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      if (length < MAX_NAME) name[length++] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      else tooLong = true;
    } else {
      return false;
    }
  }
}

bool kAnimationTemplate::parseGeometry(const char* text, tGeometryMask& geometry) {
  if (text == nullptr) return true;
  tGeometryMask bits;
  u32 value = 0, start = 0;
  bool inRange = false;
  for (const char* p = text;; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') {
      // Numbers are bounded by the mask: past 127 the list is invalid, so no run of digits
      // can overflow.
      value = value * 10 + static_cast<u32>(c - '0');
      if (value > MAX_GEOMETRY) return false;
    } else if (animBlank(c)) {
      continue;
    } else if (c == '-') {
      if (inRange) return false;
      start = value;
      value = 0;
      inRange = true;
    } else if (c == ',' || c == '\0') {
      const u32 first = inRange ? start : value;
      for (u32 n = first; n <= value; ++n) bits.setBit(n);
      value = 0;
      inRange = false;
      if (c == '\0') break;
    } else {
      return false;
    }
  }
  for (int w = 0; w < 4; ++w) geometry[w] |= bits[w];
  return true;
}

void kAnimationTemplate::destroyData() {
  delete m_pData;
  m_pData = nullptr;
}

void kAnimationTemplate::returnXml() {
  if (m_pPendingXml == nullptr) return;
  if (kAssetSystem* assets = kAssetSystem::get()) assets->returnAsset(*m_pPendingXml, false);
  m_pPendingXml = nullptr;
}
