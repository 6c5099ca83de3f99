#include "engine/core/DisplaySystem/kNDLTexturePalette.h"

NiTexture* kNDLTexturePalette::GetTexture(const char* path, NiTexture* asking) const {
  kTokenPath key;
  key.set(path);
  if (key.isEmpty()) return asking;
  tTextures::iterator found = m_textures.find(key);
  return found != m_textures.end() ? static_cast<NiTexture*>(found->data()) : asking;
}

void kNDLTexturePalette::addTexture(const kTokenPath& path, NiTexture* texture) {
  if (path.isEmpty()) return;
  tTextures::iterator found = m_textures.find(path);
  if (found != m_textures.end()) {
    found->data() = texture;
    return;
  }
  m_textures.insert(path, texture);
}

void kNDLTexturePalette::removeTexture(NiTexture* texture) {
  if (!texture) return;
  for (tTextures::iterator it = m_textures.begin(); it != m_textures.end();) {
    tTextures::iterator next = it;
    ++next;
    if (static_cast<NiTexture*>(it->data()) == texture) m_textures.remove(it);
    it = next;
  }
}
