#include "engine/core/GuiSystem/kGuiText.h"

#include <cmath>

#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/AssetSystem/kAssetTexture.h"
#include "engine/core/AssetSystem/kAssetXml.h"
#include "engine/core/DisplaySystem/kGeometryDesc.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/External/kSystem.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kTriangleI3.h"
#include "engine/core/Math/kUVCoordF2.h"
#include "engine/core/StandardLibrary/ktBuffer.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlElement.h"
#include "engine/core/Xml/kXmlHandle.h"
#include "engine/core/Xml/kXmlLoadReport.h"

const kVectorF3 kGuiText::cRightVector(1.0f, 0.0f, 0.0f);
const kVectorF3 kGuiText::cForwardVector(0.0f, 1.0f, 0.0f);
const kVectorF3 kGuiText::cUpVector(0.0f, 0.0f, 1.0f);

kGuiTextData::~kGuiTextData() { returnAssets(); }

void kGuiTextData::returnAssets() {
  kAssetSystem* assets = kAssetSystem::get();
  if (m_pTexture != nullptr && assets != nullptr) assets->returnAsset(*m_pTexture, false);
  if (m_pTemplate != nullptr && assets != nullptr) assets->returnAsset(*m_pTemplate, false);
  m_pTexture = nullptr;
  m_pTemplate = nullptr;
  m_characters.clear();
  m_loaded = false;
}

void kGuiTextData::load() {
  ++m_loadCount;
  if (m_pTexture != nullptr) return;
  m_failed = false;
  kAssetSystem* assets = kAssetSystem::get();
  m_pTexture = assets != nullptr ? assets->loadTextureAsynchronous(m_texturePath) : nullptr;
  if (m_pTexture == nullptr) {
    m_failed = true;
    return;
  }
  m_pTemplate = assets->loadXMLAsynchronous(m_templatePath);
  if (m_pTemplate == nullptr) {
    m_failed = true;
    unload();
  }
}

void kGuiTextData::unload() {
  if (m_loadCount == 0) return;
  if (--m_loadCount > 0) return;
  returnAssets();
}

bool kGuiTextData::isLoaded() {
  if (m_loaded) return true;
  if (m_failed) return false;
  if (m_pTexture != nullptr) {
    if (m_pTexture->getError() != kAssetBase::eAssetNoError) {
      unload();
      m_failed = true;
      return false;
    }
    if (m_pTexture->getLoadState() != kAssetBase::eAssetLoaded) return false;
  }
  if (m_pTemplate == nullptr) return false;
  if (m_pTemplate->getError() != kAssetBase::eAssetNoError) {
    unload();
    m_failed = true;
    return false;
  }
  if (m_pTemplate->getLoadState() != kAssetBase::eAssetLoaded) return false;
  const kXmlDocument* document = m_pTemplate->getDocument();
  if (document != nullptr &&
      kXmlLoadReport::reportParseFailure(*document, m_pTemplate->getPath().asString('\\').str())) {
    unload();
    m_failed = true;
    return false;
  }
  if (document != nullptr) parseTemplate(*document);
  m_loaded = true;
  if (kAssetSystem* assets = kAssetSystem::get()) assets->returnAsset(*m_pTemplate, false);
  m_pTemplate = nullptr;
  return true;
}

namespace {

// An attribute read as a number when present; value in force otherwise.
void kGuiFontRead(const kXmlElement* element, const char* name, float& value) {
  if (element == nullptr) return;
  if (const char* text = element->Attribute(name)) value = static_cast<float>(kSystem::atof64(text));
}

}  // namespace

void kGuiTextData::parseTemplate(const kXmlNode& document) {
  const kXmlHandle font = kXmlHandle(const_cast<kXmlNode*>(&document)).FirstChild("Font");
  float textureWidth = 256.0f;
  float textureHeight = 256.0f;
  float sx = 1.0f;
  float sy = 1.0f;
  float lineFactor = 1.0f;
  const kXmlElement* texture = font.FirstChild("Texture").Element();
  kGuiFontRead(texture, "Width", textureWidth);
  kGuiFontRead(texture, "Height", textureHeight);
  kGuiFontRead(font.FirstChild("DefaultWidth").Element(), "Value", m_defaultWidth);
  kGuiFontRead(font.FirstChild("HorizontalGap").Element(), "Value", m_horizontalGap);
  const kXmlElement* scale = font.FirstChild("Scale").Element();
  kGuiFontRead(scale, "X", sx);
  kGuiFontRead(scale, "Y", sy);
  kGuiFontRead(scale, "LineHeight", lineFactor);
  kGuiFontRead(font.FirstChild("LineHeight").Element(), "Value", m_lineHeight);
  m_horizontalGap *= sx;
  m_defaultWidth *= sx;
  m_lineHeight *= sy;

  // A texture without area maps no glyph: the font has none.
  const bool mappable = textureWidth > 0.0f && textureHeight > 0.0f;
  const kXmlElement* element = mappable ? font.FirstChild("Char").Element() : nullptr;
  for (; element != nullptr; element = element->NextSiblingElement("Char")) {
    const char* code = element->Attribute("Code");
    const char* x = element->Attribute("X");
    const char* y = element->Attribute("Y");
    const char* w = element->Attribute("Width");
    const char* h = element->Attribute("Height");
    const char* vpad = element->Attribute("VPad");
    if (code == nullptr || x == nullptr || y == nullptr || w == nullptr || h == nullptr || vpad == nullptr) continue;
    float s = 1.0f;
    kGuiFontRead(element, "Scale", s);
    const float px = static_cast<float>(kSystem::atof64(x));
    const float py = static_cast<float>(kSystem::atof64(y));
    const float pw = static_cast<float>(kSystem::atof64(w));
    const float ph = static_cast<float>(kSystem::atof64(h));
    const float pad = static_cast<float>(kSystem::atof64(vpad));
    tGlyph glyph;
    glyph.width = pw * sx * s;
    glyph.height = ph * sy * s;
    glyph.offset = pad * sy + ph * sy * (1.0f - s);
    glyph.u = px / textureWidth;
    glyph.v = py / textureHeight;
    glyph.uSize = pw / textureWidth;
    glyph.vSize = ph / textureHeight;
    m_maxCharacterHeight = kMath::maximum(m_maxCharacterHeight, glyph.height + glyph.offset);
    // The first "Char" of a code wins.
    m_characters.insert(static_cast<u32>(kSystem::atoi32(code)), glyph);
  }
  m_lineHeight = kMath::maximum(m_lineHeight, m_maxCharacterHeight) * lineFactor;
}

const kGuiTextData::tGlyph* kGuiTextData::getCharacter(u32 code) const {
  const auto* entry = m_characters.find(code);
  return entry != m_characters.end() ? &entry->data() : nullptr;
}

kTextureData kGuiTextData::getTexture() const {
  if (m_pTexture == nullptr || m_pTexture->getTextureData() == 0) return kTextureData::invalidHandle();
  return kTextureData(reinterpret_cast<kABCTextureData*>(m_pTexture->getTextureData()));
}

kGuiText::~kGuiText() {
  destroyMesh();
  for (; m_fontLoads > 0; --m_fontLoads) m_font.unload();
}

void kGuiText::setString(const kString& text) {
  m_string = text;
  markRebuild();
}

void kGuiText::setTextSize(float size) {
  m_textSize = size;
  markRebuild();
}

void kGuiText::setTextAlignmentMask(const ktPrimitiveMask<u32>& alignment) {
  m_alignment = alignment;
  markRebuild();
}

void kGuiText::setLineHeightScalar(float scalar) {
  m_lineHeightScalar = scalar;
  markRebuild();
}

void kGuiText::setExtents(const kVectorF3& extents) {
  kGuiRenderable::setExtents(extents);
  markRebuild();
}

void kGuiText::populateAssets() {
  m_font.load();
  ++m_fontLoads;
}

void kGuiText::depopulateAssets() {
  destroyMesh();
  if (m_fontLoads == 0) return;
  --m_fontLoads;
  m_font.unload();
}

bool kGuiText::isPopulated() { return m_font.isLoaded() || m_font.isFailed(); }

void kGuiText::tick(float dt) {
  if (!isEnabled() || !m_font.isLoaded()) return;
  kGuiRenderable::tick(dt);
  if (m_rebuildNeeded) {
    rebuildModel();
    m_rebuildNeeded = false;
  }
}

void kGuiText::destroyMesh() {
  const kRenderer renderer = kRenderer::get();
  destroyGeometryGroup();
  if (m_model.isValid()) renderer.destroyModel(m_model);
  if (m_modelData.isValid()) renderer.destroyModelData(m_modelData);
  m_model = kModel();
  m_modelData = kModelData();
}

void kGuiText::render(const kFrustum&) {
  kABCModel* model = m_model.getObject();
  if (model == nullptr) return;
  model->setWorldTransform(getWorldTransform());
  kRenderer::get().renderModel(m_model, true);
}

void kGuiText::addLights(const ktArray<kiGuiLight*>& lights) {
  kABCModel* model = m_model.getObject();
  if (model == nullptr) return;
  for (kiGuiLight* light : lights)
    if (kABCLight* handle = light->getLight().getObject()) model->addLight(*handle);
}

void kGuiText::removeLights(const ktArray<kiGuiLight*>& lights) {
  kABCModel* model = m_model.getObject();
  if (model == nullptr) return;
  for (kiGuiLight* light : lights)
    if (kABCLight* handle = light->getLight().getObject()) model->removeLight(*handle);
}

namespace {

// The advance of one character at the scale: a glyph's width with the spacing, or the
// default width for a character the font lacks.
float kGuiTextAdvance(const kGuiTextData& font, unsigned char c, float spacing, float scale) {
  const kGuiTextData::tGlyph* glyph = font.getCharacter(c);
  return glyph != nullptr ? spacing + glyph->width * scale : scale * font.getDefaultWidth();
}

}  // namespace

void kGuiText::wrapText(kString& out, const kString& in, float width, float spacing, float scale,
                        const kGuiTextData& font) {
  out = in;
  float lineWidth = 0.0f;
  float wordWidth = 0.0f;
  s32 lastSpace = -1;
  const s32 length = out.length();
  for (s32 i = 0; i < length; ++i) {
    const char c = in[i];
    if (c == '\n') {
      lineWidth = 0.0f;
      wordWidth = 0.0f;
      lastSpace = -1;
      continue;
    }
    if (c == ' ' && lineWidth > width) {
      if (lastSpace >= 0) {
        out[lastSpace] = '\n';
        lastSpace = i;
      }
      if (wordWidth > width) {
        // The word alone overflows: it keeps its own line.
        out[i] = '\n';
        lineWidth = 0.0f;
        wordWidth = 0.0f;
        lastSpace = -1;
        continue;
      }
      lineWidth = wordWidth;
      wordWidth = 0.0f;
    } else if (c == ' ') {
      lastSpace = i;
      wordWidth = 0.0f;
    }
    const float advance = kGuiTextAdvance(font, static_cast<unsigned char>(c), spacing, scale);
    lineWidth += advance;
    wordWidth += advance;
  }
  if (lineWidth > width && lastSpace >= 0) out[lastSpace] = '\n';
}

float kGuiText::lineWidth(const kString& text, s32 position, u32& count) const {
  float width = 0.0f;
  count = 0;
  for (s32 i = position; i < text.length() && text[i] != '\n'; ++i) {
    width += kGuiTextAdvance(m_font, static_cast<unsigned char>(text[i]), m_spacing, m_scale);
    ++count;
  }
  return width;
}

float kGuiText::lineLeft(const kString& text, s32 position, float& extra) const {
  u32 count = 0;
  const float width = lineWidth(text, position, count);
  extra = 0.0f;
  const bool left = m_alignment.testFlag(eAlignLeft);
  const bool right = m_alignment.testFlag(eAlignRight);
  if (left && right) {
    if (count >= 2) extra = (2.0f * m_boxHalfWidth - width) / static_cast<float>(count - 1);
    return -m_boxHalfWidth;
  }
  if (left) return -m_boxHalfWidth;
  if (right) return m_boxHalfWidth - width;
  return -width / 2.0f;
}

void kGuiText::rebuildModel() {
  destroyMesh();
  if (m_string.isEmpty()) return;
  const float tallest = m_font.getMaxCharacterHeight();
  // A font without glyphs has no height to scale to: nothing to draw, the box stays.
  if (!(tallest > 0.0f)) return;
  m_scale = m_textSize / tallest;
  float lineStep = m_scale * m_lineHeightScalar * m_font.getLineHeight();
  m_spacing = m_scale * m_charSpacing * m_font.getHorizontalGap();

  const bool fixed = hasFixedExtents();
  const kVectorF3 extents = getExtents();
  kString text;
  if (fixed)
    wrapText(text, m_string, 2.0f * std::fabs(extents.x), m_spacing, m_scale, m_font);
  else
    text = m_string;

  float width = 0.0f;
  float height = 0.0f;
  u32 lines = 0;
  const s32 length = text.length();
  for (s32 start = 0; start < length;) {
    u32 count = 0;
    width = kMath::maximum(width, lineWidth(text, start, count));
    height += lineStep;
    ++lines;
    start += static_cast<s32>(count) + 1;
  }
  m_boxHalfWidth = width / 2.0f;
  m_boxHalfHeight = height / 2.0f;
  if (fixed) {
    m_boxHalfWidth = kMath::maximum(m_boxHalfWidth, std::fabs(extents.x));
    m_boxHalfHeight = kMath::maximum(m_boxHalfHeight, std::fabs(extents.z));
  } else {
    kGuiObject::setExtents(kVectorF3(m_boxHalfWidth, 0.5f, m_boxHalfHeight));
    setExtentsComputed(true);
  }

  const bool top = m_alignment.testFlag(eAlignTop);
  const bool bottom = m_alignment.testFlag(eAlignBottom);
  const float n = static_cast<float>(lines);
  float y;
  if (top && bottom) {
    y = m_boxHalfHeight;
    lineStep = 2.0f * m_boxHalfHeight / n;
  } else if (top) {
    y = m_boxHalfHeight;
  } else if (bottom) {
    y = n * lineStep - m_boxHalfHeight;
  } else {
    y = n * lineStep / 2.0f;
  }

  // Glyphs past the 16-bit index range are left out.
  u32 glyphs = 0;
  for (s32 i = 0; i < length && glyphs < cMaximumGlyphs; ++i)
    if (text[i] != '\n' && m_font.getCharacter(static_cast<unsigned char>(text[i])) != nullptr) ++glyphs;
  if (glyphs == 0) return;
  ktBuffer<kVectorF3, 16> vertices(glyphs * 4);
  ktBuffer<kTriangleI3, 16> triangles(glyphs * 2);
  ktBuffer<kUVCoordF2, 16> coords(glyphs * 4);
  if (vertices.getCount() != glyphs * 4 || triangles.getCount() != glyphs * 2 || coords.getCount() != glyphs * 4)
    return;

  float extra = 0.0f;
  float x = lineLeft(text, 0, extra);
  u32 built = 0;
  for (s32 i = 0; i < length && built < glyphs; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      x = lineLeft(text, i + 1, extra);
      y -= lineStep;
      continue;
    }
    const kGuiTextData::tGlyph* glyph = m_font.getCharacter(c);
    if (glyph == nullptr) {
      x += m_scale * m_font.getDefaultWidth() + extra;
      continue;
    }
    const float wk = glyph->width * m_scale;
    const float hk = glyph->height * m_scale;
    const float t = y - glyph->offset * m_scale;
    const u32 b = built * 4;
    vertices[b] = kVectorF3(x, 0.0f, t);
    vertices[b + 1] = kVectorF3(x + wk, 0.0f, t);
    vertices[b + 2] = kVectorF3(x, 0.0f, t - hk);
    vertices[b + 3] = kVectorF3(x + wk, 0.0f, t - hk);
    const auto index = [b](u32 k) { return static_cast<uint16_t>(b + k); };
    triangles[built * 2] = kTriangleI3(index(0), index(1), index(2));
    triangles[built * 2 + 1] = kTriangleI3(index(3), index(2), index(1));
    coords[b] = kUVCoordF2(glyph->u, glyph->v);
    coords[b + 1] = kUVCoordF2(glyph->u + glyph->uSize, glyph->v);
    coords[b + 2] = kUVCoordF2(glyph->u, glyph->v + glyph->vSize);
    coords[b + 3] = kUVCoordF2(glyph->u + glyph->uSize, glyph->v + glyph->vSize);
    ++built;
    x += wk + m_spacing + extra;
  }

  const kRenderer renderer = kRenderer::get();
  kGeometryDesc desc;
  desc.setGeometryFlag(kGeometryDesc::eGeometryDrawCCW | kGeometryDesc::eGeometryDrawCW, true);
  desc.setMaterialValue(eMaterialValueAlphaBlending, 1);
  m_modelData = renderer.createModelData(desc);
  if (!m_modelData.isValid()) return;
  m_modelData.lock();
  m_modelData.setVertices(vertices);
  m_modelData.setTriangles(triangles);
  m_modelData.setUVCoords(0, coords);
  m_modelData.setTextureMap(m_font.getTexture(), static_cast<keTextureMap>(0), 0);
  m_modelData.unlock(true);
  m_model = renderer.createModel(m_modelData);
  if (m_model.isValid()) setGeometryGroup(renderer.createGeometryGroup(m_model, kGeometryMask()));
}

void kGuiText::setBooleanProperty(const kToken& name, bool value, u32 channel) {
  if (name == kGuiProperties::doubleSided()) {
    m_doubleSided = value;
    markRebuild();
  } else {
    kGuiRenderable::setBooleanProperty(name, value, channel);
  }
}

bool kGuiText::getBooleanProperty(const kToken& name, u32 channel) const {
  if (name == kGuiProperties::doubleSided()) return m_doubleSided;
  return kGuiRenderable::getBooleanProperty(name, channel);
}

void kGuiText::setFloatProperty(const kToken& name, float value, u32 channel) {
  if (name == kGuiProperties::textSize()) {
    setTextSize(value);
  } else if (name == kGuiProperties::charSpacing()) {
    m_charSpacing = value;
    markRebuild();
  } else if (name == kGuiProperties::lineHeight()) {
    setLineHeightScalar(value);
  } else {
    kGuiRenderable::setFloatProperty(name, value, channel);
  }
}

float kGuiText::getFloatProperty(const kToken& name, u32 channel) const {
  if (name == kGuiProperties::textSize()) return m_textSize;
  if (name == kGuiProperties::charSpacing()) return m_charSpacing;
  if (name == kGuiProperties::lineHeight()) return m_lineHeightScalar;
  return kGuiRenderable::getFloatProperty(name, channel);
}

void kGuiText::setStringProperty(const kToken& name, const kString& value, u32 channel) {
  if (name == kGuiProperties::string())
    setString(value);
  else
    kGuiRenderable::setStringProperty(name, value, channel);
}

kString kGuiText::getStringProperty(const kToken& name, u32 channel) const {
  if (name == kGuiProperties::string()) return m_string;
  return kGuiRenderable::getStringProperty(name, channel);
}

void kGuiText::setIntegerProperty(const kToken& name, s32 value, u32) {
  if (name == kGuiProperties::textAlignment()) setTextAlignmentMask(ktPrimitiveMask<u32>(static_cast<u32>(value)));
}

s32 kGuiText::getIntegerProperty(const kToken& name, u32) const {
  return name == kGuiProperties::textAlignment() ? static_cast<s32>(static_cast<u32>(m_alignment)) : 0;
}
