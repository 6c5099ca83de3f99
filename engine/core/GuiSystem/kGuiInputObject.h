#pragma once
// Objects that take input: the input object (a group that can hold focus and be picked),
// the button with its toggle states, and the slider with its range and step.
#include "engine/core/GuiSystem/kGuiGroup.h"

class kGuiInputObject : public kGuiGroup {
 public:
  // Registers "moveFocus" and "pickObject" besides the object's own actions.
  kGuiInputObject(const kToken& name, kGuiContext& context);
};

class kGuiInputButton : public kGuiInputObject {
 public:
  struct tToggleState {
    kToken state;
    bool enabled;
  };

  // Registers "setToggleState", "toggle" and "enableToggleState".
  kGuiInputButton(const kToken& name, kGuiContext& context);

  // A name already in the list is appended again.
  void addToggleState(const kToken& state, bool enabled);
  const ktArray<tToggleState>& getToggleStates() const { return m_toggleStates; }

 private:
  ktArray<tToggleState> m_toggleStates;
};

class kGuiSlider : public kGuiInputObject {
 public:
  typedef s32 keOrientation;

  // Registers "updateSliderProperty".
  kGuiSlider(const kToken& name, kGuiContext& context, float minimum, float maximum, float delta,
             keOrientation orientation);

  float getMinimum() const { return m_minimum; }
  float getMaximum() const { return m_maximum; }
  float getDelta() const { return m_delta; }
  keOrientation getOrientation() const { return m_orientation; }

 private:
  float m_minimum;
  float m_maximum;
  float m_delta;
  keOrientation m_orientation;
};
