#pragma once
// Text drawn with a bitmap font: the font data (a texture and its template) is shared by
// every text of a presentation that names the same two paths.
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/GuiSystem/kGuiRenderable.h"
#include "engine/core/MemorySystem/kObject.h"

class kGuiTextData : public kObject {
 public:
  kGuiTextData(const kTokenPath& texture, const kTokenPath& fontTemplate)
      : m_texturePath(texture), m_templatePath(fontTemplate) {}

  const kTokenPath& getTexturePath() const { return m_texturePath; }
  const kTokenPath& getTemplatePath() const { return m_templatePath; }

 private:
  kTokenPath m_texturePath;
  kTokenPath m_templatePath;
};

class kGuiText : public kGuiRenderable {
 public:
  kGuiText(const kToken& name, kGuiContext& context, kGuiTextData& font) : kGuiRenderable(name, context), m_font(font) {}

  kGuiTextData& getFont() const { return m_font; }

 private:
  kGuiTextData& m_font;
};
