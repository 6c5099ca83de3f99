#include "engine/core/GuiSystem/kGuiInputObject.h"

#include "engine/core/GuiSystem/kGuiActions.h"

kGuiInputObject::kGuiInputObject(const kToken& name, kGuiContext& context) : kGuiGroup(name, context) {
  kiGuiActionRegistry& registry = context.getActionRegistry();
  registry.registerAction(name, kGuiActions::cDefinitionMoveFocus, this);
  registry.registerAction(name, kGuiActions::cDefinitionPickObject, this);
}

kGuiInputButton::kGuiInputButton(const kToken& name, kGuiContext& context) : kGuiInputObject(name, context) {
  kiGuiActionRegistry& registry = context.getActionRegistry();
  registry.registerAction(name, kGuiActions::cDefinitionSetToggleState, this);
  registry.registerAction(name, kGuiActions::cDefinitionToggle, this);
  registry.registerAction(name, kGuiActions::cDefinitionEnableToggleState, this);
}

void kGuiInputButton::addToggleState(const kToken& state, bool enabled) { m_toggleStates.add(tToggleState{state, enabled}); }

kGuiSlider::kGuiSlider(const kToken& name, kGuiContext& context, float minimum, float maximum, float delta,
                       keOrientation orientation)
    : kGuiInputObject(name, context), m_minimum(minimum), m_maximum(maximum), m_delta(delta), m_orientation(orientation) {
  context.getActionRegistry().registerAction(name, kGuiActions::cDefinitionUpdateSliderProperty, this);
}
