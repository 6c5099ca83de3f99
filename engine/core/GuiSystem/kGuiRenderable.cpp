#include "engine/core/GuiSystem/kGuiRenderable.h"

#include "engine/core/GuiSystem/kGuiActions.h"
#include "engine/core/GuiSystem/kGuiProperties.h"

void kGuiRenderable::setStringProperty(const kToken& name, const kString& value, u32) {
  if (name == kGuiProperties::layerName()) m_layerName = kToken(value);
}

kString kGuiRenderable::getStringProperty(const kToken& name, u32) const {
  return name == kGuiProperties::layerName() ? kString(m_layerName) : kString();
}

kGuiModel::kGuiModel(const kToken& name, kGuiContext& context, kAnimatedData& data)
    : kGuiRenderable(name, context), m_data(data) {
  context.getActionRegistry().registerAction(name, kGuiActions::cDefinitionPlayAnimation, this);
}
