#pragma once
// Text drawn with a bitmap font: the font data (a texture and an XML template placing each
// glyph in it) is shared by every text of a presentation that names the same two paths;
// each text wraps, aligns and justifies its string into one mesh of glyph quads.
#include "engine/core/DisplaySystem/kRendererHandles.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/GuiSystem/kGuiRenderable.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"

class kAssetTexture;
class kAssetXml;
class kXmlNode;

class kGuiTextData : public kObject {
 public:
  // Template units after scaling; texture coordinates 0 to 1.
  struct tGlyph {
    float width;
    float height;
    float offset;
    float u;
    float v;
    float uSize;
    float vSize;
  };

  kGuiTextData(const kTokenPath& texture, const kTokenPath& fontTemplate)
      : m_texturePath(texture), m_templatePath(fontTemplate) {}
  // Returns what is held, whatever the load count.
  ~kGuiTextData();
  kGuiTextData(const kGuiTextData&) = delete;
  kGuiTextData& operator=(const kGuiTextData&) = delete;

  // Takes a load reference and, unless the texture is held already, asks for the texture
  // and the template; a refusal marks the font failed.
  void load();
  // Gives a reference back; the last one returns both assets and frees the glyphs. The
  // failed flag and the font values stay.
  void unload();
  // Polls the loads and parses the template once both are in; false while loading and
  // once failed.
  bool isLoaded();
  bool isFailed() const { return m_failed; }
  u32 getLoadCount() const { return m_loadCount; }

  // Reads the template into the glyph table and the font values (exposed for tools and
  // tests that hold a document of their own).
  void parseTemplate(const kXmlNode& document);

  // Null for a code the font lacks.
  const tGlyph* getCharacter(u32 code) const;
  u32 getCharacterCount() const { return static_cast<u32>(m_characters.getCount()); }
  float getMaxCharacterHeight() const { return m_maxCharacterHeight; }
  float getLineHeight() const { return m_lineHeight; }
  float getDefaultWidth() const { return m_defaultWidth; }
  float getHorizontalGap() const { return m_horizontalGap; }
  // Only while the texture is held.
  kTextureData getTexture() const;

  const kTokenPath& getTexturePath() const { return m_texturePath; }
  const kTokenPath& getTemplatePath() const { return m_templatePath; }

 private:
  void returnAssets();

  kTokenPath m_texturePath;
  kTokenPath m_templatePath;
  kAssetTexture* m_pTexture = nullptr;
  kAssetXml* m_pTemplate = nullptr;
  u32 m_loadCount = 0;
  ktArrayMap<u32, tGlyph> m_characters;
  float m_maxCharacterHeight = 0.0f;
  float m_lineHeight = 0.0f;
  float m_defaultWidth = 5.0f;
  float m_horizontalGap = 1.0f;
  bool m_loaded = false;
  bool m_failed = false;
};

class kGuiText : public kGuiRenderable {
 public:
  // Vertex indices are 16 bits: four vertices a glyph.
  static constexpr u32 cMaximumGlyphs = 16384;

  static const kVectorF3 cRightVector;    // (1, 0, 0): glyphs advance along it
  static const kVectorF3 cForwardVector;  // (0, 1, 0): depth
  static const kVectorF3 cUpVector;       // (0, 0, 1): lines go down against it

  kGuiText(const kToken& name, kGuiContext& context, kGuiTextData& font) : kGuiRenderable(name, context), m_font(font) {}
  // Destroys the mesh and gives back the font references this text took.
  ~kGuiText() override;

  kGuiTextData& getFont() const { return m_font; }

  // Each marks the text for a rebuild at its next tick.
  void setString(const kString& text);
  void setTextSize(float size);
  void setTextAlignmentMask(const ktPrimitiveMask<u32>& alignment);
  void setLineHeightScalar(float scalar);
  void setExtents(const kVectorF3& extents) override;

  const kString& getString() const { return m_string; }
  float getTextSize() const { return m_textSize; }
  const ktPrimitiveMask<u32>& getTextAlignmentMask() const { return m_alignment; }
  bool isRebuildNeeded() const { return m_rebuildNeeded; }
  // Half width and half height of the text block of the last rebuild.
  float getBoxHalfWidth() const { return m_boxHalfWidth; }
  float getBoxHalfHeight() const { return m_boxHalfHeight; }
  const kModel& getModel() const { return m_model; }
  const kModelData& getModelData() const { return m_modelData; }

  // Waits for the font; then the object tick and, when something changed, one rebuild.
  void tick(float dt) override;
  void populateAssets() override;
  void depopulateAssets() override;
  // Loaded or failed: a failed font does not hold the presentation up.
  bool isPopulated() override;
  void render(const kFrustum& frustum) override;
  void addLights(const ktArray<kiGuiLight*>& lights) override;
  void removeLights(const ktArray<kiGuiLight*>& lights) override;

  void setBooleanProperty(const kToken& name, bool value, u32 channel) override;
  bool getBooleanProperty(const kToken& name, u32 channel) const override;
  void setFloatProperty(const kToken& name, float value, u32 channel) override;
  float getFloatProperty(const kToken& name, u32 channel) const override;
  void setStringProperty(const kToken& name, const kString& value, u32 channel) override;
  kString getStringProperty(const kToken& name, u32 channel) const override;
  void setIntegerProperty(const kToken& name, s32 value, u32 channel) override;
  s32 getIntegerProperty(const kToken& name, u32 channel) const override;

  // Turns spaces into line feeds so that lines fit width where words allow; the length
  // never changes. A word longer than the width stays whole on a line of its own.
  static void wrapText(kString& out, const kString& in, float width, float spacing, float scale,
                       const kGuiTextData& font);
  // Builds the mesh now.
  void rebuildModel();

 private:
  void destroyMesh();
  // Width of the line starting at position (up to its line feed or the end), with its
  // character count.
  float lineWidth(const kString& text, s32 position, u32& count) const;
  // Left edge of that line and the extra spacing justification spreads over it.
  float lineLeft(const kString& text, s32 position, float& extra) const;
  void markRebuild() { m_rebuildNeeded = true; }

  kGuiTextData& m_font;
  kModelData m_modelData;
  kModel m_model;
  float m_boxHalfWidth = 0.0f;
  float m_boxHalfHeight = 0.0f;
  kString m_string;
  ktPrimitiveMask<u32> m_alignment;
  float m_textSize = 1.0f;
  float m_charSpacing = 1.0f;
  float m_lineHeightScalar = 1.0f;
  // Scale and spacing of the rebuild under way.
  float m_scale = 0.0f;
  float m_spacing = 0.0f;
  // Font references this text holds (populate takes one, depopulate gives it back).
  u32 m_fontLoads = 0;
  bool m_doubleSided = true;
  bool m_rebuildNeeded = true;
};
