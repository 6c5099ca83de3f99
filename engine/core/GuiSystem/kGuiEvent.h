#pragma once
// Events: a name with text arguments, the menu events the screens fire, and the handlers
// that states keep. A handler reacts to its event when every argument filter is met by the
// event and every property filter by the receiving object, and then queues its actions.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/GuiSystem/kGuiAction.h"
#include "engine/core/GuiSystem/kGuiNamedArgs.h"
#include "engine/core/MemorySystem/kObject.h"
#include "platform/types.h"

class kGuiObject;

class kGuiEvent : public kObject {
 public:
  kGuiEvent(const kToken& name, const kGuiNamedArgs& arguments) : m_name(name), m_arguments(arguments) {}

  const kToken& getName() const { return m_name; }
  const kGuiNamedArgs& getEventArguments() const { return m_arguments; }

 protected:
  kGuiNamedArgs& arguments() { return m_arguments; }

 private:
  kToken m_name;
  kGuiNamedArgs m_arguments;
};

// "move" with "direction" 0 to 3 (left, right, up, down), the index focus links use.
class kGuiMoveEvent : public kGuiEvent {
 public:
  static const kToken& name();

 protected:
  kGuiMoveEvent(u32 direction, u32 channel);
};

class kGuiMoveLeftEvent : public kGuiMoveEvent {
 public:
  explicit kGuiMoveLeftEvent(u32 channel) : kGuiMoveEvent(0, channel) {}
};
class kGuiMoveRightEvent : public kGuiMoveEvent {
 public:
  explicit kGuiMoveRightEvent(u32 channel) : kGuiMoveEvent(1, channel) {}
};
class kGuiMoveUpEvent : public kGuiMoveEvent {
 public:
  explicit kGuiMoveUpEvent(u32 channel) : kGuiMoveEvent(2, channel) {}
};
class kGuiMoveDownEvent : public kGuiMoveEvent {
 public:
  explicit kGuiMoveDownEvent(u32 channel) : kGuiMoveEvent(3, channel) {}
};

// "press" with "button" "accept", "start" or "back".
class kGuiPressEvent : public kGuiEvent {
 public:
  static const kToken& name();
  static const kToken& start();
  static const kToken& accept();
  static const kToken& back();

 protected:
  kGuiPressEvent(const kToken& button, u32 channel);
};

class kGuiPressAcceptEvent : public kGuiPressEvent {
 public:
  explicit kGuiPressAcceptEvent(u32 channel) : kGuiPressEvent(accept(), channel) {}
};
class kGuiPressStartEvent : public kGuiPressEvent {
 public:
  explicit kGuiPressStartEvent(u32 channel) : kGuiPressEvent(start(), channel) {}
};
class kGuiPressBackEvent : public kGuiPressEvent {
 public:
  explicit kGuiPressBackEvent(u32 channel) : kGuiPressEvent(back(), channel) {}
};

// "cursor" with "screenX", "screenY" and "channel", built by the screens from the pointer.
class kGuiCursorEvent {
 public:
  static const kToken& name();
};

class kGuiEventHandler : public kObject {
 public:
  // Copies the list with its executed flag; no filters.
  kGuiEventHandler(const kToken& event, const kGuiActionList& actions) : m_event(event), m_actions(actions) {}

  // A second filter of one name replaces the first.
  template <class T>
  void setArgumentFilter(const kToken& name, const T& value) {
    m_argumentFilters.setArgumentValue(name, value);
  }
  template <class T>
  void setPropertyFilter(const kToken& property, const T& value) {
    m_propertyFilters.setArgumentValue(property, value);
  }

  const kToken& getEventName() const { return m_event; }
  const kGuiNamedArgs& getArgumentFilters() const { return m_argumentFilters; }
  const kGuiNamedArgs& getPropertyFilters() const { return m_propertyFilters; }
  const kGuiActionList& getActionList() const { return m_actions; }

  // On a match, queues the list's actions for object (re-armed on every match) with the
  // event's arguments. Property filters are read for the event's "channel" (0 when absent
  // or empty); a channel outside 0 to 31 names no input channel and never matches them.
  void handleEvent(const kGuiEvent& event, const kGuiObject& object, kiGuiActionRegistry& registry);

 private:
  kToken m_event;
  kGuiNamedArgs m_argumentFilters;
  kGuiNamedArgs m_propertyFilters;
  kGuiActionList m_actions;
};
