#include "engine/core/GuiSystem/kGuiAction.h"

const kToken kGuiAction::cTargetSelf(kStaticString("self"));
const kToken kGuiAction::cTargetChildren(kStaticString("children"));
const kToken kGuiAction::cTargetParent(kStaticString("parent"));
const kToken kGuiAction::cTargetSlide(kStaticString("slide"));
const kToken kGuiAction::cTargetPresentation(kStaticString("presentation"));
const kToken kGuiAction::cTargetDefaultCamera(kStaticString("defaultCamera"));
const kToken kGuiAction::cTargetDefaultLayer(kStaticString("defaultLayer"));
const kToken kGuiAction::cTargetDefaultLight(kStaticString("defaultLight"));

bool kGuiActionDef::hasArgument(const kToken& name) const {
  for (const kGuiArgument& argument : m_arguments)
    if (argument.name == name) return true;
  return false;
}

bool kGuiActionDef::addRequiredArgument(const kToken& name) {
  if (hasArgument(name)) return false;
  kGuiArgument argument;
  argument.name = name;
  argument.required = true;
  return m_arguments.add(argument) != nullptr;
}

void kGuiActionDef::addDefaultText(const kToken& name, const kString& text) {
  if (hasArgument(name)) return;
  kGuiArgument argument;
  argument.name = name;
  argument.defaultValue = text;
  m_arguments.add(argument);
}

void kGuiActionDef::collectNames(ktArray<kToken>& names, bool required) const {
  names.clear();
  for (const kGuiArgument& argument : m_arguments)
    if (argument.required == required) names.add(argument.name);
}

bool kGuiAction::validateAction(const kGuiActionDef& definition) {
  const ktArray<kGuiActionDef::kGuiArgument>& arguments = definition.getArguments();
  for (const auto& argument : arguments)
    if (argument.required && !m_arguments.argumentExists(argument.name)) return false;
  for (const auto& argument : arguments)
    if (!argument.required && !m_arguments.argumentExists(argument.name))
      m_arguments.setText(argument.name, argument.defaultValue);
  return true;
}

void kGuiActionList::execute(kiGuiActionRegistry& registry, const kToken& source, const kGuiNamedArgs& arguments,
                             bool defer) {
  if (m_executed) return;
  m_executed = true;
  for (const kGuiAction& action : m_actions) registry.performAction(source, action, arguments, defer);
}
