#include "engine/core/DisplaySystem/kNDLTextureData.h"

#include "kit/main/NiStream.h"
#include "kit/renderer/NiPixelData.h"
#include "kit/renderer/NiRenderer.h"
#include "kit/renderer/NiSourceTexture.h"

bool kNDLTextureData::load(NiStream& stream, const kTokenPath&) {
  if (stream.GetObjectCount() != 1) return false;
  NiObject* object = stream.GetObjectAt(0);
  NiTexture* texture = nullptr;
  if (NiIsKindOf(NiPersistentSrcTextureRendererData, object)) {
    texture = NiSourceTexture::Create(this, static_cast<NiPersistentSrcTextureRendererData*>(object),
                                      NiSourceTexture::ms_kDefaultPrefs);
  } else if (NiIsKindOf(NiPixelData, object)) {
    NiPixelData* pixels = static_cast<NiPixelData*>(object);
    if (pixels->GetNumFaces() == NiSourceCubeMap::FACES) {
      texture = NiSourceCubeMap::Create(this, pixels, NiRenderer::GetRenderer(), NiSourceTexture::ms_kDefaultPrefs);
    } else {
      texture = NiSourceTexture::Create(this, pixels, NiSourceTexture::ms_kDefaultPrefs);
    }
  }
  if (!texture) return false;
  m_spTexture = texture;
  return true;
}
