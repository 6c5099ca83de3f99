#include "engine/core/GuiSystem/kGuiEvent.h"

#include "engine/core/External/kSystem.h"
#include "engine/core/GuiSystem/kGuiObject.h"
#include "engine/core/GuiSystem/kGuiParams.h"

#define QV_GUI_EVENT_TOKEN(owner, accessor, text) \
  const kToken& owner::accessor() {              \
    static const kToken s_token(text);           \
    return s_token;                              \
  }

QV_GUI_EVENT_TOKEN(kGuiMoveEvent, name, "move")
QV_GUI_EVENT_TOKEN(kGuiPressEvent, name, "press")
QV_GUI_EVENT_TOKEN(kGuiPressEvent, start, "start")
QV_GUI_EVENT_TOKEN(kGuiPressEvent, accept, "accept")
QV_GUI_EVENT_TOKEN(kGuiPressEvent, back, "back")
QV_GUI_EVENT_TOKEN(kGuiCursorEvent, name, "cursor")

#undef QV_GUI_EVENT_TOKEN

kGuiMoveEvent::kGuiMoveEvent(u32 direction, u32 channel) : kGuiEvent(name(), kGuiNamedArgs()) {
  arguments().setArgumentValue(kGuiParams::direction(), direction);
  arguments().setArgumentValue(kGuiParams::channel(), channel);
}

kGuiPressEvent::kGuiPressEvent(const kToken& button, u32 channel) : kGuiEvent(name(), kGuiNamedArgs()) {
  arguments().setArgumentValue(kGuiParams::button(), button);
  arguments().setArgumentValue(kGuiParams::channel(), channel);
}

void kGuiEventHandler::handleEvent(const kGuiEvent& event, const kGuiObject& object, kiGuiActionRegistry& registry) {
  if (!(event.getName() == m_event)) return;
  const kGuiNamedArgs& given = event.getEventArguments();
  kString filter;
  for (u32 i = 0; i < m_argumentFilters.getArgumentCount(); ++i) {
    const kToken& name = m_argumentFilters.getArgumentAtIndex(i, filter);
    const kString* text = given.findText(name);
    if (text == nullptr || !(*text == filter)) return;
  }
  const u32 filters = m_propertyFilters.getArgumentCount();
  if (filters > 0) {
    const kString* text = given.findText(kGuiParams::channel());
    const s32 channel = text != nullptr && !text->isEmpty() ? kSystem::atoi32(text->str()) : 0;
    // Per-channel properties keep one bit per channel in a 32-bit word.
    if (channel < 0 || channel >= kGuiObject::cChannelCount) return;
    for (u32 i = 0; i < filters; ++i) {
      const kToken& property = m_propertyFilters.getArgumentAtIndex(i, filter);
      if (!(object.getProperty(property, static_cast<u32>(channel)) == filter)) return;
    }
  }
  m_actions.clearExecuted();
  m_actions.execute(registry, object.getName(), given, true);
}
