#include "engine/core/AssetSystem/kAssetSettings.h"

#include "engine/core/Foundation/kString.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlElement.h"
#include "engine/core/Xml/kXmlLoadReport.h"

const char* const kAssetSettings::ASSET_SYSTEM_TAG = "AssetSystem";
const char* const kAssetSettings::ASSET_TAG = "Asset";
const char* const kAssetSettings::PREREQUISITE_TAG = "Prerequisite";
const char* const kAssetSettings::PATH_PROPERTY = "Path";
const char* const kAssetSettings::TYPE_PROPERTY = "Type";

kAssetSettings::~kAssetSettings() {
  for (auto it = m_files.begin(); it != m_files.end(); ++it) freeTable((*it).data());
  m_files.clear();
  if (get() == this) set(nullptr);
}

void kAssetSettings::freeTable(tFileTable* table) {
  if (table == nullptr) return;
  for (auto it = table->begin(); it != table->end(); ++it) {
    kLinkedPrerequisite* node = (*it).data();
    while (node != nullptr) {
      kLinkedPrerequisite* next = node->next;
      delete node;
      node = next;
    }
  }
  table->~tFileTable();
  kMemorySystem::free(table);
}

bool kAssetSettings::load(const kTokenPath& file) {
  if (file.isEmpty()) return false;
  if (m_files.exists(file)) return true;
  return loadSettings(file);
}

bool kAssetSettings::loadSettings(const kTokenPath& file) {
  const kString name = file.asString('\\');
  kXmlDocument document;
  if (!document.LoadFile(name.str(), kXML_ENCODING_UNKNOWN)) {
    kXmlLoadReport::reportParseFailure(document, name.str());
    return false;
  }

  kABCHeap& heap = kMemorySystem::whatHeap(this);
  auto found = m_files.find(file);
  tFileTable* table = found != m_files.end() ? (*found).data() : nullptr;
  if (table == nullptr) {
    void* memory = kMemorySystem::malloc(sizeof(tFileTable), 16, heap);
    if (memory == nullptr) return false;
    table = ::new (memory) tFileTable();
    m_files.insert(file, table);
  }

  const kXmlElement* root = document.FirstChildElement(ASSET_SYSTEM_TAG);
  const kXmlElement* asset = root != nullptr ? root->FirstChildElement(ASSET_TAG) : nullptr;
  for (; asset != nullptr; asset = asset->NextSiblingElement(ASSET_TAG)) {
    const char* assetText = asset->Attribute(PATH_PROPERTY);
    kTokenPath assetPath;
    if (assetText != nullptr) assetPath.set(assetText);
    if (assetPath.isEmpty()) continue;
    kLinkedPrerequisite*& head = (*table)[assetPath].data();
    for (const kXmlElement* item = asset->FirstChildElement(PREREQUISITE_TAG); item != nullptr;
         item = item->NextSiblingElement(PREREQUISITE_TAG)) {
      const char* pathText = item->Attribute(PATH_PROPERTY);
      kTokenPath path;
      if (pathText != nullptr) path.set(pathText);
      if (path.isEmpty()) continue;
      // The typed reader gives 0 for a missing Type: such a prerequisite is raw data.
      s32 type = 0;
      item->Attribute(TYPE_PROPERTY, &type);
      if (type < 0 || type > 5) continue;
      kLinkedPrerequisite* node = new (heap) kLinkedPrerequisite{};
      if (node == nullptr) continue;
      node->path = path;
      node->type = type;
      node->next = head;
      head = node;
    }
  }
  return true;
}

void kAssetSettings::unload(const kTokenPath& file) {
  if (file.isEmpty()) return;
  auto it = m_files.find(file);
  if (it == m_files.end()) return;
  freeTable((*it).data());
  m_files.remove(it);
}

void kAssetSettings::getPrerequisites(const kTokenPath& asset, ktArray<kPrerequisite>& out) const {
  for (auto it = m_files.rbegin(); it != m_files.rend(); ++it) {
    const tFileTable* table = (*it).data();
    auto entry = table->find(asset);
    if (entry == table->end()) continue;
    for (const kLinkedPrerequisite* node = (*entry).data(); node != nullptr; node = node->next) {
      out.add(kPrerequisite{node->path, static_cast<kAssetBase::keAssetType>(node->type)});
    }
  }
}
