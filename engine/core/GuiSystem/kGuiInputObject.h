#pragma once
// Objects that take input: the input object (a group that can hold focus and be picked),
// the button with its toggle states, and the slider with its range and step.
#include "engine/core/GuiSystem/kGuiGroup.h"

class kGuiInputObject : public kGuiGroup {
 public:
  // Directions of the link tables: left, right, up, down and two spare slots.
  static constexpr u32 cLinkCount = 6;

  static const kToken cFocusingState;       // "focusing"
  static const kToken cDefocusingState;     // "defocusing"
  static const kToken cRefuseDefocusState;  // "refuseDefocus"

  // Registers "moveFocus" and "pickObject" besides the object's own actions.
  kGuiInputObject(const kToken& name, kGuiContext& context);

  // Only the channel's bit: no state, no hook. A channel past 31 changes nothing.
  void setFocused(bool focused, u32 channel);
  // Focus with its state change, as a move or a pick gives or takes it: the focusing or
  // defocusing state is entered with the arguments.
  void takeFocus(u32 channel, const kGuiNamedArgs& args);
  void dropFocus(u32 channel, const kGuiNamedArgs& args);
  // Rises each time an object gains focus on a channel it had not: the latest holder of
  // focus among several has the highest (0 for one never focused).
  u32 getFocusOrder() const { return m_focusOrder; }
  bool isFocused(u32 channel) const { return channel < cChannelCount && ((m_focusMask >> channel) & 1u) != 0; }
  bool isFocusable(u32 channel) const { return channel < cChannelCount && ((m_focusableMask >> channel) & 1u) != 0; }
  u32 getFocusMask() const { return m_focusMask; }
  u32 getFocusableMask() const { return m_focusableMask; }

  // Links by direction; out-of-range directions are ignored (and read null).
  void setNeighbourLink(u32 direction, kGuiInputObject* object);
  void setFallbackLink(u32 direction, kGuiInputObject* object);
  kGuiInputObject* getNeighbourLink(u32 direction) const { return direction < cLinkCount ? m_neighbours[direction] : nullptr; }
  kGuiInputObject* getFallbackLink(u32 direction) const { return direction < cLinkCount ? m_fallbacks[direction] : nullptr; }

  void setFocusingStateName(const kToken& state) { m_focusingState = state; }
  void setDefocusingStateName(const kToken& state) { m_defocusingState = state; }
  void setRefuseDefocusStateName(const kToken& state) { m_refuseDefocusState = state; }

  // A move event also queues the object with its presentation, so that moves can find it.
  void handleEvent(const kGuiEvent& event) override;

  // "direction" and "channel": passes focus along the links to the first candidate that is
  // focusable and enabled; a walk that finds none (a link back to this object, or a loop
  // among other objects) refuses and keeps focus. Without a link that way the move goes to
  // the nearest control on screen in that direction, and refuses when there is none.
  void actionMoveFocus(const kGuiNamedArgs& args) override;
  // "picked" and "channel": takes focus when the pointer's pick starts and gives it up when
  // the pick ends; repeated picks, and the end of none, change nothing. The presentation's pick
  // pass says with "pickChanged" whether its pass changes this object's focus: true when the
  // pointer has moved or come onto an object (focus is one: the picked object takes it and
  // every other gives it up) or has left this one for none, false while the pointer rests, so
  // that focus the d-pad moved stays. Without "pickChanged" the object goes by its own record
  // of picks.
  void actionPickObject(const kGuiNamedArgs& args) override;

  // "focused" and "focusable" per channel; a channel past 31 reads false and sets nothing.
  void setBooleanProperty(const kToken& name, bool value, u32 channel) override;
  bool getBooleanProperty(const kToken& name, u32 channel) const override;

 protected:
  // setState with the arguments, propagating and resetting time and interpolators.
  void enterState(const kToken& state, const kGuiNamedArgs& args);

 private:
  kGuiInputObject* m_neighbours[cLinkCount] = {};
  kGuiInputObject* m_fallbacks[cLinkCount] = {};
  u32 m_focusableMask = 0xFu;
  u32 m_focusMask = 0;
  // Per channel, whether the pointer picks the object now: focus follows a pick's start and
  // end only, so that a pointer resting elsewhere leaves focus moved by the d-pad alone.
  u32 m_pickedMask = 0;
  u32 m_focusOrder = 0;
  kToken m_focusingState;
  kToken m_defocusingState;
  kToken m_refuseDefocusState;
};

class kGuiInputButton : public kGuiInputObject {
 public:
  struct tToggleState {
    kToken state;
    bool enabled;
  };

  static const kToken cRefocusedState;        // "refocused"
  static const kToken cDefocusedState;        // "defocused"
  static const kToken cFocusedState;          // "focused"
  static const kToken cDisabledState;         // "disabled"
  static const kToken cPressedState;          // "pressed"
  static const kToken cDefaultUntoggleState;  // "defaultUntoggleState"

  // Builds the default focus and press states (starting in "defocused") and registers
  // "setToggleState", "toggle" and "enableToggleState".
  kGuiInputButton(const kToken& name, kGuiContext& context);

  // A name already in the list is appended again.
  void addToggleState(const kToken& state, bool enabled);
  const ktArray<tToggleState>& getToggleStates() const { return m_toggleStates; }
  u32 getCurrentToggleIndex() const { return m_currentToggle; }
  const kToken& getUntoggleState() const { return m_untoggleState; }

  void actionEnableToggleState(const kGuiNamedArgs& args) override;
  void actionSetToggleState(const kGuiNamedArgs& args) override;
  void actionToggle(const kGuiNamedArgs& args) override;

  // "toggleState": set selects the first enabled entry of the name without telling the
  // children; get reads the current entry (empty without entries).
  void setStringProperty(const kToken& name, const kString& value, u32 channel) override;
  kString getStringProperty(const kToken& name, u32 channel) const override;

 private:
  // Each child gets the untoggle state, then the current entry's.
  void tellChildrenToggle(const kGuiNamedArgs& args);

  ktArray<tToggleState> m_toggleStates;
  u32 m_currentToggle = 0;
  kToken m_untoggleState;
};

class kGuiSlider : public kGuiInputObject {
 public:
  typedef s32 keOrientation;
  static constexpr keOrientation eVertical = 1;

  static const kToken cRefocusedState;  // "refocused"
  static const kToken cDefocusedState;  // "defocused"
  static const kToken cFocusedState;    // "focused"
  static const kToken cDisabledState;   // "disabled"
  static const kToken cChangedState;    // "changed"
  static const kToken cCappedState;     // "capped"

  // Builds the default states (none current) and registers "updateSliderProperty".
  kGuiSlider(const kToken& name, kGuiContext& context, float minimum, float maximum, float delta,
             keOrientation orientation);

  float getMinimum() const { return m_minimum; }
  float getMaximum() const { return m_maximum; }
  float getDelta() const { return m_delta; }
  keOrientation getOrientation() const { return m_orientation; }

  // "delta", "minimum", "maximum", "changedState" and optional "cappedState": steps the
  // "slider" value, capping at the action's limits.
  void actionUpdateSliderProperty(const kGuiNamedArgs& args) override;

 private:
  float m_minimum;
  float m_maximum;
  float m_delta;
  keOrientation m_orientation;
};
