#include "engine/core/GuiSystem/kGuiTimeline.h"

bool kGuiTimeline::addActionList(float time, const kGuiActionList& list) {
  if (m_entries.exists(time)) return false;
  return m_entries.insert(time, list) != nullptr;
}

void kGuiTimeline::reset() {
  for (auto& entry : m_entries) entry.data().clearExecuted();
  m_terminating.clearExecuted();
}

void kGuiTimeline::execute(float, float currentTime, const kGuiNamedArgs& stateArguments, const kToken& owner,
                           kiGuiActionRegistry& registry) {
  const bool endless = m_duration < 0.0f;
  const float bound = endless || currentTime < m_duration ? currentTime : m_duration;
  // Every entry at or before the bound that has not run yet, so that a long tick skips
  // none of them; spent lists cost one flag test. An action may replace this state's
  // timeline (insertState on its own object), so the entries are looked at afresh.
  for (s32 i = 0; i < m_entries.getCount() && m_entries[i].key() <= bound; ++i)
    m_entries[i].data().execute(registry, owner, stateArguments, false);
  if (!endless && currentTime >= m_duration) m_terminating.execute(registry, owner, stateArguments, false);
}

void kGuiTimeline::processEvent(const kGuiEvent& event, const kGuiObject& object, kiGuiActionRegistry& registry) {
  for (s32 i = 0; i < m_handlers.getCount(); ++i) m_handlers[i].handleEvent(event, object, registry);
}
