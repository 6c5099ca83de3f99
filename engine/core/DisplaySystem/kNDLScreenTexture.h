#pragma once
// One texture drawn as screen-space rectangles, each with its own colour and texture
// coordinates, laid out in a 4:3 frame centred on the display: full-screen pictures and
// overlays. The texture data must outlive it.
#include "engine/core/DisplaySystem/kNDLBaseObject.h"
#include "engine/core/DisplaySystem/kRendererObjects.h"
#include "kit/renderer/NiScreenElements.h"

class kNDLRenderer;
class kNDLTextureData;

class kNDLScreenTexture : public kABCScreenTexture, public kNDLBaseObject {
 public:
  static constexpr int POLYGON_ROOM = 250;
  static constexpr int VERTEX_ROOM = 1000;
  static constexpr int TRIANGLE_ROOM = 500;

  kNDLScreenTexture(kNDLRenderer& renderer, const kNDLTextureData& texture);
  ~kNDLScreenTexture() override;
  kNDLScreenTexture(const kNDLScreenTexture&) = delete;
  kNDLScreenTexture& operator=(const kNDLScreenTexture&) = delete;

  // The same number of rectangles as before rewrites the polygons; another number rebuilds them.
  void setRectangles(const ktBuffer<kScreenRect, 16>& rectangles) override;

  NiScreenElements* getElements() const { return m_spElements; }
  NiScreenElementsData* getElementsData() const { return m_spData; }

 private:
  kNDLRenderer& m_renderer;
  const kNDLTextureData& m_texture;
  NiScreenElementsPtr m_spElements;
  NiScreenElementsDataPtr m_spData;
};
