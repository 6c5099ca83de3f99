#include "engine/framework/TextPakSystem/kTextPakSystem.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/TextPakSystem/kTextPakConsole.h"

const char* const kTextPakSystem::PAK_FILE_NAME_END = "_PAK.PAK";

kTextPakSystem::kTextPakSystem() : m_paks() {}

kTextPakSystem::~kTextPakSystem() {
  for (kiTextPak* pak : m_paks) delete pak;
  m_paks.clear();
}

kiTextPak* kTextPakSystem::createTextPak(const kString& directory, const kString&, const kString& name) {
  const kTokenPath path = kTokenPath(directory) + kTokenPath(name + PAK_FILE_NAME_END);
  kTextPakConsole* pak = new (kMemorySystem::whatHeap(this)) kTextPakConsole(path, directory, name);
  if (pak != nullptr) m_paks.add(pak);
  return pak;
}

void kTextPakSystem::releaseTextPak(kiTextPak& pak) {
  for (s32 i = m_paks.getCount() - 1; i >= 0; --i)
    if (m_paks[i] == &pak) m_paks.removeAt(i);
  delete &pak;
}
