#include "engine/core/GuiSystem/kGuiNamedArgs.h"

kGuiNamedArgs::kGuiNamedArgs(const kToken& name, const kString& value) { setText(name, value); }

void kGuiNamedArgs::setText(const kToken& name, const kString& text) { m_args.replace(name, text); }

void kGuiNamedArgs::setArgumentValueToParameter(const kToken& name, const kToken& parameter) {
  setText(name, kString("{") + kString(parameter) + "}");
}

void kGuiNamedArgs::setArgumentValueToProperty(const kToken& name, const kToken& object, const kToken& property) {
  setText(name, kString("[") + kString(object) + "]" + kString(property));
}

void kGuiNamedArgs::removeArgument(const kToken& name) {
  auto* pair = m_args.find(name);
  if (pair != m_args.end()) m_args.remove(pair);
}

const kToken& kGuiNamedArgs::getArgumentAtIndex(u32 index, kString& value) const {
  if (index >= getArgumentCount()) {
    value = kString();
    return kToken::EMPTY;
  }
  const auto& pair = m_args[static_cast<s32>(index)];
  value = pair.data();
  return pair.key();
}

const kString* kGuiNamedArgs::findText(const kToken& name) const {
  const auto* pair = m_args.find(name);
  return pair != m_args.end() ? &pair->data() : nullptr;
}
