#pragma once
// What one state of an object does: action lists keyed by the time since the state was
// entered, a terminating list run when the duration is reached, and the event handlers of
// the state. Each list runs once until reset; a negative duration never ends.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/GuiSystem/kGuiAction.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiNamedArgs.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"

class kGuiObject;

class kGuiTimeline : public kObject {
 public:
  // (time, list) pairs in ascending time order, one per time.
  typedef ktArrayMap<float, kGuiActionList> tEntries;

  // The duration of timelines that have no end.
  static constexpr float cMaximumDuration = -1.0f;

  explicit kGuiTimeline(float duration = cMaximumDuration) : m_duration(duration) {}

  void setDuration(float duration) { m_duration = duration; }
  float getDuration() const { return m_duration; }

  // False, with nothing stored, when an entry already has exactly that time.
  bool addActionList(float time, const kGuiActionList& list);
  void setTerminatingActionList(const kGuiActionList& list) { m_terminating = list; }
  void addEventHandler(const kGuiEventHandler& handler) { m_handlers.add(handler); }

  const tEntries& getEntries() const { return m_entries; }
  const kGuiActionList& getTerminatingActionList() const { return m_terminating; }
  const ktArray<kGuiEventHandler>& getEventHandlers() const { return m_handlers; }

  // Re-arms the entries and the terminating list; handlers re-arm themselves.
  void reset();
  // Performs at once what has come due by currentTime, each entry once until reset: every
  // passed entry that has not run, in time order, then the terminating list once the
  // duration is reached. Entries past a non-negative duration never run.
  void execute(float previousTime, float currentTime, const kGuiNamedArgs& stateArguments, const kToken& owner,
               kiGuiActionRegistry& registry);
  // Offers the event to every handler in the order they were added.
  void processEvent(const kGuiEvent& event, const kGuiObject& object, kiGuiActionRegistry& registry);

 private:
  tEntries m_entries;
  kGuiActionList m_terminating;
  ktArray<kGuiEventHandler> m_handlers;
  float m_duration;
};
