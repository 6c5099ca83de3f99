#include "engine/core/DisplaySystem/kNDLScreenTexture.h"

#include "engine/core/DisplaySystem/kNDLRenderer.h"
#include "engine/core/DisplaySystem/kNDLTextureData.h"
#include "kit/main/NiTexturingProperty.h"

kNDLScreenTexture::kNDLScreenTexture(kNDLRenderer& renderer, const kNDLTextureData& texture)
    : m_renderer(renderer), m_texture(texture) {
  m_spData = new (this, __FILE__, __LINE__) NiScreenElementsData(false, true, 1, POLYGON_ROOM, POLYGON_ROOM,
                                                                  VERTEX_ROOM, VERTEX_ROOM, TRIANGLE_ROOM,
                                                                  TRIANGLE_ROOM);
  if (!m_spData) return;
  m_spElements = new (this, __FILE__, __LINE__) NiScreenElements(m_spData);
  if (!m_spElements) return;
  NiTexturingPropertyPtr texturing = new (this, __FILE__, __LINE__) NiTexturingProperty;
  if (texturing) {
    texturing->SetMap(NiTexturingProperty::BASE_INDEX,
                      new (this, __FILE__, __LINE__) NiTexturingProperty::Map(m_texture.getTexture(), 0,
                                                                             NiTexturingProperty::CLAMP_S_CLAMP_T));
    texturing->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);
    m_spElements->AttachProperty(texturing);
  }
  NiVertexColorPropertyPtr colours = new (this, __FILE__, __LINE__) NiVertexColorProperty;
  if (colours) {
    colours->SetFlags(static_cast<u16>(NiVertexColorProperty::SOURCE_EMISSIVE << 4));  // emissive only
    m_spElements->AttachProperty(colours);
  }
  NiAlphaPropertyPtr alpha = new (this, __FILE__, __LINE__) NiAlphaProperty;
  if (alpha) {
    alpha->SetAlphaBlending(true);
    alpha->SetSrcBlendMode(NiAlphaProperty::BLEND_SRCALPHA);
    alpha->SetDestBlendMode(NiAlphaProperty::BLEND_INVSRCALPHA);
    m_spElements->AttachProperty(alpha);
  }
  NiZBufferPropertyPtr depth = new (this, __FILE__, __LINE__) NiZBufferProperty;
  if (depth) {
    depth->SetFlags(static_cast<u16>(depth->GetFlags() & ~0x3u));
    m_spElements->AttachProperty(depth);
  }
  m_spElements->Update(0.0f, true);
  m_spElements->UpdateEffects();
  m_spElements->UpdateProperties();
  m_spElements->SetDefaultMaterialNeedsUpdateFlag(false);
}

kNDLScreenTexture::~kNDLScreenTexture() {
  m_spData = nullptr;
  m_spElements = nullptr;
}

void kNDLScreenTexture::setRectangles(const ktBuffer<kScreenRect, 16>& rectangles) {
  if (!m_spData) return;
  const u32 count = rectangles.getCount();
  const bool rebuild = count != m_spData->GetNumPolygons();
  if (rebuild) m_spData->RemoveAll();
  if (count > 0) {
    // Laid out in a 4:3 frame centred on the display.
    const float s = (4.0f / 3.0f) / m_renderer.getAspectRatio();
    const float o = 0.5f * (1.0f - s);
    for (u32 i = 0; i < count; ++i) {
      const kScreenRect& r = rectangles[i];
      const int polygon = rebuild ? m_spData->Insert(4) : static_cast<int>(i);
      if (polygon < 0) break;
      m_spData->SetRectangle(polygon, o + s * r.left, r.top, s * (r.right - r.left), r.bottom - r.top);
      m_spData->SetTextures(polygon, 0, r.uvLeft, r.uvTop, r.uvRight, r.uvBottom);
      m_spData->SetColors(polygon,
                          NiColorA(r.colour.getRedF(), r.colour.getGreenF(), r.colour.getBlueF(), r.colour.getAlphaF()));
    }
  }
  m_spData->UpdateBound();
}
