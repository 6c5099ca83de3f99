#include "engine/core/DisplaySystem/kRenderer.h"

#include "engine/core/DisplaySystem/kDebugFont.h"
#include "engine/core/DisplaySystem/kRendererAssetFace.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/StandardLibrary/ktHashMap.h"

ktArray<kDebugTextData*> kRenderer::s_texts;

namespace {
constexpr int kGroupBuckets = 101;
constexpr int kGroupNodesPerBlock = 32;

struct tDataHash {
  static u32 hash(const kRenderer::kGeometryGroupData& key) {
    return static_cast<u32>(key.model.getValue() % kGroupBuckets);
  }
};
struct tGroupHash {
  static u32 hash(const kGeometryGroup& group) { return static_cast<u32>(group.getValue() % kGroupBuckets); }
};

typedef ktHashMap<kRenderer::kGeometryGroupData, kGeometryGroup, 1, kGroupBuckets, kGroupNodesPerBlock, 16, tDataHash>
    tDatas;
typedef ktHashMap<kGeometryGroup, const kRenderer::kGeometryGroupData*, 0, kGroupBuckets, kGroupNodesPerBlock, 16,
                  tGroupHash>
    tGroups;

// The two halves of the geometry-group cache: every entry of one has one partner in the
// other. Made on first use so that no other static start-up depends on their order.
tDatas& datas() {
  static tDatas s_datas;
  return s_datas;
}
tGroups& groups() {
  static tGroups s_groups;
  return s_groups;
}

constexpr float kErrorTextSize = 32.0f;
constexpr u32 kErrorClearFlags = 3;
constexpr u32 kReopenClearFlags = 4;

// Where a line of debug text starts: at x when left-aligned, else its width back from x
// (all of it when right-aligned, half when centred).
float lineStart(const char* line, s32 x, float scale, u32 alignment) {
  if ((alignment & kDebugTextData::eAlignLeft) != 0u) return static_cast<float>(x);
  u32 units = 0;
  for (const char* c = line; *c != '\0' && *c != '\n'; ++c) {
    u32 width = 0;
    u32 count = 0;
    kDebugFont::get(*c, width, count);
    units += width;
  }
  const float width = scale * static_cast<float>(units);
  return (alignment & kDebugTextData::eAlignRight) != 0u ? static_cast<float>(x) - width
                                                         : static_cast<float>(x) - width / 2.0f;
}
}  // namespace

bool kRenderer::create() {
  if (!s_renderer) s_renderer = kABCRenderer::createObject();
  s_params = s_renderer ? s_renderer->getParams() : kRendererParams();
  kiAssetRenderer::setRenderer(s_renderer ? &kRendererAssetFace::instance() : nullptr);
  return s_renderer != nullptr;
}

void kRenderer::destroy() {
  if (!s_renderer) return;
  kABCRenderer* renderer = s_renderer;
  s_renderer = nullptr;
  if (kiAssetRenderer::get() == &kRendererAssetFace::instance()) kiAssetRenderer::setRenderer(nullptr);
  kABCRenderer::destroyObject(*renderer);
  s_params = kRendererParams();
  s_inFrame = false;
  s_inRender = false;
}

kModelData kRenderer::createModelData(const ktBuffer<u8, 16>& bytes, const kTokenPath& path) const {
  return m_pRenderer ? kModelData(m_pRenderer->createModelData(bytes, path)) : kModelData();
}

kModelData kRenderer::createModelData(const kGeometryDesc& desc) const {
  return m_pRenderer ? kModelData(m_pRenderer->createModelData(desc)) : kModelData();
}

kTextureData kRenderer::createTextureData(const ktBuffer<u8, 16>& bytes, const kTokenPath& path) const {
  return m_pRenderer ? kTextureData(m_pRenderer->createTextureData(bytes, path)) : kTextureData();
}

kModel kRenderer::createModel(const kModelData& data) const {
  return m_pRenderer && data.isValid() ? kModel(m_pRenderer->createModel(*data.getObject())) : kModel();
}

kLight kRenderer::createLight(const kLightDesc& desc) const {
  return m_pRenderer ? kLight(m_pRenderer->createLight(desc)) : kLight();
}

kProjectedShadow kRenderer::createProjectedShadow(keShadowQuality quality) const {
  return m_pRenderer ? kProjectedShadow(m_pRenderer->createProjectedShadow(quality)) : kProjectedShadow();
}

kWater kRenderer::createWater() const { return m_pRenderer ? kWater(m_pRenderer->createWater()) : kWater(); }

kScreenTexture kRenderer::createScreenTexture(const kTextureData& texture) const {
  return m_pRenderer && texture.isValid() ? kScreenTexture(m_pRenderer->createScreenTexture(*texture.getObject()))
                                          : kScreenTexture();
}

void kRenderer::destroyModelData(const kModelData& data) const {
  if (m_pRenderer && data.isValid()) m_pRenderer->destroyModelData(*data.getObject());
}

void kRenderer::destroyTextureData(const kTextureData& texture) const {
  if (m_pRenderer && texture.isValid()) m_pRenderer->destroyTextureData(*texture.getObject());
}

void kRenderer::destroyModel(const kModel& model) const {
  if (!model.isValid()) return;
  // Cached groups of the model go first, whoever still holds their handles: a group must
  // not outlive its model.
  for (tDatas::iterator it = datas().begin(); it != datas().end();) {
    tDatas::iterator entry = it++;
    if (entry->key().model != model) continue;
    const kGeometryGroup group = entry->data();
    if (m_pRenderer) m_pRenderer->destroyGeometryGroup(*group.getObject());
    groups().remove(groups().find(group));
    datas().remove(entry);
  }
  if (m_pRenderer) m_pRenderer->destroyModel(*model.getObject());
}

void kRenderer::destroyLight(const kLight& light) const {
  if (m_pRenderer && light.isValid()) m_pRenderer->destroyLight(*light.getObject());
}

void kRenderer::destroyProjectedShadow(const kProjectedShadow& shadow) const {
  if (m_pRenderer && shadow.isValid()) m_pRenderer->destroyProjectedShadow(*shadow.getObject());
}

void kRenderer::destroyWater(const kWater& water) const {
  if (m_pRenderer && water.isValid()) m_pRenderer->destroyWater(*water.getObject());
}

void kRenderer::destroyScreenTexture(const kScreenTexture& texture) const {
  if (m_pRenderer && texture.isValid()) m_pRenderer->destroyScreenTexture(*texture.getObject());
}

void kRenderer::renderModel(const kModel& model, bool whollyInside) const {
  if (m_pRenderer && model.isValid()) m_pRenderer->renderModel(*model.getObject(), whollyInside);
}

void kRenderer::renderScreenTexture(const kScreenTexture& texture) const {
  if (m_pRenderer && texture.isValid()) m_pRenderer->renderScreenTexture(*texture.getObject());
}

kGeometryGroup kRenderer::createGeometryGroup(const kModel& model, const kGeometryMask& mask) const {
  if (!model.isValid()) return kGeometryGroup();
  kGeometryGroupData key;
  key.model = model;
  key.mask = mask;
  tDatas::iterator found = datas().find(key);
  if (found != datas().end()) {
    ++found->key().references;
    return found->data();
  }
  const kGeometryGroup group(m_pRenderer ? m_pRenderer->createGeometryGroup(*model.getObject(), mask) : nullptr);
  if (!group.isValid()) return group;
  tDatas::iterator entry = datas().insert(key, group);
  if (entry == datas().end()) {
    m_pRenderer->destroyGeometryGroup(*group.getObject());
    return kGeometryGroup();
  }
  if (groups().insert(group, &entry->key()) == groups().end()) {
    datas().remove(entry);
    m_pRenderer->destroyGeometryGroup(*group.getObject());
    return kGeometryGroup();
  }
  entry->key().references = 1;
  return group;
}

void kRenderer::destroyGeometryGroup(const kGeometryGroup& group) const {
  if (!group.isValid()) return;
  tGroups::iterator link = groups().find(group);
  if (link == groups().end()) return;
  const kGeometryGroupData* data = link->data();
  if (--data->references > 0) return;
  if (m_pRenderer) m_pRenderer->destroyGeometryGroup(*group.getObject());
  const kGeometryGroupData key = *data;
  groups().remove(link);
  datas().remove(datas().find(key));
}

s32 kRenderer::getGeometryGroupCount() { return datas().getCount(); }

void kRenderer::debugLine(const kVectorF3& from, const kVectorF3& to, const kColour& colour) const {
  if (m_pRenderer) m_pRenderer->debugLine(from, to, colour);
}

void kRenderer::debugTriangle(const kVectorF3& a, const kVectorF3& b, const kVectorF3& c,
                              const kColour& colour) const {
  if (m_pRenderer) m_pRenderer->debugTriangle(a, b, c, colour);
}

void kRenderer::enableEffects(u32 mask) const {
  s_effects |= mask;
  if (m_pRenderer) m_pRenderer->enableEffects(mask);
}

void kRenderer::startFrame() const {
  if (!m_pRenderer || s_locked) return;
  s_inFrame = true;
  m_pRenderer->startFrame();
}

void kRenderer::endFrame() const {
  if (!m_pRenderer || s_locked) return;
  m_pRenderer->endFrame();
  s_inFrame = false;
}

void kRenderer::startRender(const kCameraParams& camera, u32 clearFlags, u32 renderFlags) const {
  if (!m_pRenderer) return;
  s_inRender = true;
  m_pRenderer->startRender(camera, clearFlags, renderFlags);
}

void kRenderer::endRender() const {
  if (!m_pRenderer) return;
  m_pRenderer->endRender();
  s_inRender = false;
}

void kRenderer::renderBloomed() const {
  if (m_pRenderer) m_pRenderer->renderBloomed();
}

void kRenderer::renderErrorText(const kString& text, s32 x, s32 y, const kColour& colour) const {
  if (!m_pRenderer) return;
  const bool wasInRender = s_inRender;
  const bool wasInFrame = s_inFrame;
  if (wasInRender) endRender();
  if (!wasInFrame) startFrame();
  const kCameraParams camera;
  renderDebug(camera);
  startRender(camera, kErrorClearFlags, 0);
  endRender();
  if (s_params.isValid()) {
    m_pRenderer->renderErrorText(text, x, y, colour);
  } else {
    debugText(text, x, y, kErrorTextSize, colour, kDebugTextData::eAlignLeft | kDebugTextData::eAlignTop);
    renderDebug(camera);
  }
  endFrame();
  if (wasInFrame) startFrame();
  if (wasInRender) startRender(camera, kReopenClearFlags, 0);
}

kDebugText kRenderer::createDebugText() const {
  kDebugTextData* data = new (kMemorySystem::getDefaultHeap()) kDebugTextData();
  if (!data) return kDebugText();
  if (!s_texts.add(data)) {
    delete data;
    return kDebugText();
  }
  return kDebugText(data);
}

void kRenderer::destroyDebugText(const kDebugText& text) const {
  if (!text.isValid()) return;
  bool found = false;
  for (s32 i = s_texts.getCount() - 1; i >= 0; --i) {
    if (s_texts[i] != text.getData()) continue;
    s_texts.removeAt(i);
    found = true;
  }
  // A record the list does not hold was never made here or is already freed.
  if (found) delete text.getData();
  if (s_texts.isEmpty()) s_texts.clear();
}

kDebugText kRenderer::getDebugText(s32 index) {
  return index >= 0 && index < s_texts.getCount() ? kDebugText(s_texts[index]) : kDebugText();
}

void kRenderer::debugText(const kString& text, s32 x, s32 y, float size, const kColour& colour,
                          const ktPrimitiveMask<u32>& alignment) const {
  if (!m_pRenderer) return;
  const char* chars = text.str() != nullptr ? text.str() : "";
  const float width = static_cast<float>(s_params.getBackBufferWidth());
  const float height = static_cast<float>(s_params.getBackBufferHeight());
  const float scale = size / 32.0f;
  const float lineHeight = size + 2.0f * scale;
  s32 lines = 1;
  for (const char* c = chars; *c != '\0'; ++c)
    if (*c == '\n') ++lines;
  const float total = lineHeight * static_cast<float>(lines);
  float top = static_cast<float>(y) - total / 2.0f;
  if (alignment.testFlag(kDebugTextData::eAlignTop))
    top = static_cast<float>(y);
  else if (alignment.testFlag(kDebugTextData::eAlignBottom))
    top = static_cast<float>(y) - total;

  float baseline = top + size;
  float penX = lineStart(chars, x, scale, alignment);
  ktArray<kVectorF2> points;
  for (const char* c = chars; *c != '\0'; ++c) {
    if (*c == '\n') {
      baseline += lineHeight;
      penX = lineStart(c + 1, x, scale, alignment);
      continue;
    }
    u32 advance = 0;
    u32 count = 0;
    const s8* glyph = kDebugFont::get(*c, advance, count);
    // A stroke's header goes in with its first point on screen, so a stroke left with no
    // points leaves nothing behind; points off screen are skipped without splitting it.
    s32 header = -1;
    for (u32 i = 0; i < count; ++i) {
      const s8 gx = glyph[2 * i];
      const s8 gy = glyph[2 * i + 1];
      if (gx == -1 && gy == -1) {
        header = -1;
        continue;
      }
      const kVectorF2 point(penX + scale * gx, baseline - scale * gy);
      if (point.x < 0.0f || point.x > width || point.y < 0.0f || point.y > height) continue;
      if (header < 0) {
        header = points.getCount();
        points.add(kVectorF2(0.0f, 0.0f));
      }
      points.add(point);
      points[header].x += 1.0f;
    }
    penX += scale * static_cast<float>(advance);
  }
  if (points.isEmpty()) return;
  const ktBuffer<kVectorF2, 16> strips(points);
  m_pRenderer->debugLines(strips, colour);
}

void kRenderer::renderDebug(const kCameraParams& camera) const {
  if (!m_pRenderer) return;
  const float width = static_cast<float>(s_params.getBackBufferWidth());
  const float height = static_cast<float>(s_params.getBackBufferHeight());
  for (s32 i = 0; i < s_texts.getCount(); ++i) {
    const kDebugTextData& text = *s_texts[i];
    if (!text.isVisible()) continue;
    s32 x = text.m_x;
    s32 y = text.m_y;
    if ((text.m_mode & kDebugTextData::eModeNormalised) != 0) {
      x = static_cast<s32>((1.0f + text.m_normalised.x) * width * 0.5f);
      y = static_cast<s32>((1.0f - text.m_normalised.y) * height * 0.5f);
    } else if ((text.m_mode & kDebugTextData::eModeFraction) != 0) {
      x = static_cast<s32>(width * text.m_fraction.x);
      y = static_cast<s32>(height * text.m_fraction.y);
    }
    debugText(text.m_text, x, y, text.m_size, text.m_colour, text.m_alignment);
  }
  m_pRenderer->renderDebug(camera);
}

void kRenderer::suspendUsage() const {
  if (s_suspendCount++ == 0 && m_pRenderer) m_pRenderer->suspendUsage();
}

void kRenderer::resumeUsage() const {
  // An unmatched resume drives the count below 0; the back end then resumes only when a
  // later suspension brings it back through 1 to 0.
  if (--s_suspendCount == 0 && m_pRenderer) m_pRenderer->resumeUsage();
}

void kRenderer::renderFog(const kColour& colour, float value, float nearDistance, float farDistance,
                          bool screenEffect) const {
  if (m_pRenderer == nullptr) return;
  m_pRenderer->renderFog(colour, nearDistance, farDistance, value < 0.0f ? 0.0f : value, screenEffect);
}
