#include "engine/core/DisplaySystem/kNDLTexturePalette.h"

NiTexture* kNDLTexturePalette::GetTexture(const char* path, NiTexture* asking) const {
  kTokenPath key;
  key.set(path);
  if (key.isEmpty()) return asking;
  tTextures::iterator found = m_textures.find(key);
  return found != m_textures.end() ? static_cast<NiTexture*>(found->data()) : asking;
}
