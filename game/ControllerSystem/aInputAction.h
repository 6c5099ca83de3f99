#pragma once
// Input-action trees: one node turns the raw state of a controller into the four answers the
// game asks of a named action (triggered this tick, active, released this tick, value).
// Leaves read one physical input; inner nodes combine or reshape their children, which they
// own. Every named action of a controller mapping is a tree under an aResettableInputAction.
#include <type_traits>

#include "engine/core/InputSystem/kInputController.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktAutoPtr.h"

class aInputAction : public kObject {
 public:
  virtual ~aInputAction() = default;

  // Forgets all state (flags false, values 0.0), children first.
  virtual void initialiseToDefaultState() = 0;
  // True for nodes with no press or release of their own that are active all the time.
  virtual bool isAlwaysActive() const { return false; }
  // Samples the controller for this tick; inner nodes tick their children first.
  virtual void tick(kInputController& controller) = 0;
  virtual bool isInputTriggered() const = 0;
  virtual bool isInputActive() const = 0;
  virtual bool isInputReleased() const = 0;
  virtual float getInputValue() const = 0;
  // Whether the value is continuous rather than 0.0 or 1.0.
  virtual bool isAnalog() const = 0;
};

// Never reports anything.
class aNoInputAction : public aInputAction {
 public:
  void initialiseToDefaultState() override {}
  void tick(kInputController&) override {}
  bool isInputTriggered() const override { return false; }
  bool isInputActive() const override { return false; }
  bool isInputReleased() const override { return false; }
  float getInputValue() const override { return 0.0f; }
  bool isAnalog() const override { return false; }
};

// The three edge flags of a leaf that stores them.
class aEdgeInputAction : public aInputAction {
 public:
  bool isInputTriggered() const override { return m_triggered; }
  bool isInputActive() const override { return m_active; }
  bool isInputReleased() const override { return m_released; }

 protected:
  void clearEdges() { m_triggered = m_active = m_released = false; }

  bool m_triggered = false;
  bool m_active = false;
  bool m_released = false;
};

// A key or button: pressed, held and released as the controller reports them; 1.0 while held.
template <class tCode>
class aPressInputAction : public aEdgeInputAction {
 public:
  explicit aPressInputAction(tCode code) : m_code(code) {}
  void initialiseToDefaultState() override { clearEdges(); }
  void tick(kInputController& controller) override {
    if constexpr (std::is_same_v<tCode, kKeyCode>) {
      m_triggered = controller.isKeyPressed(m_code);
      m_active = controller.isKeyDown(m_code);
      m_released = controller.isKeyReleased(m_code);
    } else {
      m_triggered = controller.isButtonPressed(m_code);
      m_active = controller.isButtonDown(m_code);
      m_released = controller.isButtonReleased(m_code);
    }
  }
  float getInputValue() const override { return m_active ? 1.0f : 0.0f; }
  bool isAnalog() const override { return false; }

 protected:
  tCode m_code;
};

class aKey : public aPressInputAction<kKeyCode> {
 public:
  explicit aKey(kKeyCode key) : aPressInputAction(key) {}
  kKeyCode getKey() const { return m_code; }
};

class aDigitalButton : public aPressInputAction<keDigitalButton> {
 public:
  explicit aDigitalButton(keDigitalButton button) : aPressInputAction(button) {}
  keDigitalButton getButton() const { return m_code; }
};

// An analog button's value is the controller's, whatever its flags.
class aAnalogButton : public aPressInputAction<keAnalogButton> {
 public:
  explicit aAnalogButton(keAnalogButton button) : aPressInputAction(button) {}
  void initialiseToDefaultState() override;
  void tick(kInputController& controller) override;
  float getInputValue() const override { return m_value; }
  bool isAnalog() const override { return true; }
  keAnalogButton getButton() const { return m_code; }

 private:
  float m_value = 0.0f;
};

// Active all the time, with no edges of its own, answering a stored analog value: the
// shape of axes and sums.
template <class tBase>
class aSteadyInputAction : public tBase {
 public:
  using tBase::tBase;
  bool isAlwaysActive() const override { return true; }
  bool isInputTriggered() const override { return false; }
  bool isInputActive() const override { return true; }
  bool isInputReleased() const override { return false; }
  float getInputValue() const override { return m_value; }
  bool isAnalog() const override { return true; }

 protected:
  float m_value = 0.0f;
};

// Its value is the axis.
class aAnalogAxis : public aSteadyInputAction<aInputAction> {
 public:
  explicit aAnalogAxis(keAnalogAxis axis) : m_axis(axis) {}
  void initialiseToDefaultState() override { m_value = 0.0f; }
  void tick(kInputController& controller) override;
  keAnalogAxis getAxis() const { return m_axis; }

 private:
  keAnalogAxis m_axis;
};

// Triggered and active in each tick the motion is recognised, released in the tick after.
class aInputMotion : public aInputAction {
 public:
  aInputMotion(keAccelerometer accelerometer, keInputMotion motion) : m_accelerometer(accelerometer), m_motion(motion) {}
  void initialiseToDefaultState() override { m_detected = m_released = false; }
  void tick(kInputController& controller) override;
  bool isInputTriggered() const override { return m_detected; }
  bool isInputActive() const override { return m_detected; }
  bool isInputReleased() const override { return m_released; }
  float getInputValue() const override { return 0.0f; }
  bool isAnalog() const override { return false; }
  keAccelerometer getAccelerometer() const { return m_accelerometer; }
  keInputMotion getMotion() const { return m_motion; }

 private:
  keAccelerometer m_accelerometer;
  keInputMotion m_motion;
  bool m_detected = false;
  bool m_released = false;
};

// One component (0 x, 1 y, 2 z) of a device's orientation; active while one is available.
class aDeviceOrientation : public aEdgeInputAction {
 public:
  aDeviceOrientation(keAccelerometer accelerometer, s32 component) : m_accelerometer(accelerometer), m_component(component) {}
  void initialiseToDefaultState() override;
  void tick(kInputController& controller) override;
  float getInputValue() const override { return m_value; }
  bool isAnalog() const override { return true; }
  keAccelerometer getAccelerometer() const { return m_accelerometer; }
  s32 getComponent() const { return m_component; }

 private:
  keAccelerometer m_accelerometer;
  s32 m_component;
  float m_value = 0.0f;
};

// A node over one inner action, which it owns.
class aWrapperInputAction : public aInputAction {
 public:
  explicit aWrapperInputAction(ktAutoPtr<aInputAction>& inner) : m_inner(inner) {}
  const aInputAction* getInner() const { return m_inner.get(); }

 protected:
  ktAutoPtr<aInputAction> m_inner;
};

// Active all the time, so that a comparison over it alone decides.
class aAlwaysActiveInputAction : public aWrapperInputAction {
 public:
  explicit aAlwaysActiveInputAction(ktAutoPtr<aInputAction>& inner) : aWrapperInputAction(inner) {}
  void initialiseToDefaultState() override { m_inner->initialiseToDefaultState(); }
  bool isAlwaysActive() const override { return true; }
  void tick(kInputController& controller) override { m_inner->tick(controller); }
  bool isInputTriggered() const override { return false; }
  bool isInputActive() const override { return true; }
  bool isInputReleased() const override { return false; }
  float getInputValue() const override { return m_inner->getInputValue(); }
  bool isAnalog() const override { return m_inner->isAnalog(); }
};

// Silent from construction (unless the inner action is always active) and after a reset
// with its input held, until the input is pressed again.
class aResettableInputAction : public aWrapperInputAction {
 public:
  explicit aResettableInputAction(ktAutoPtr<aInputAction>& inner);
  void initialiseToDefaultState() override;
  void tick(kInputController& controller) override;
  bool isInputTriggered() const override { return !m_silenced && m_inner->isInputTriggered(); }
  bool isInputActive() const override { return !m_silenced && m_inner->isInputActive(); }
  bool isInputReleased() const override { return !m_silenced && m_inner->isInputReleased(); }
  float getInputValue() const override { return m_silenced ? 0.0f : m_inner->getInputValue(); }
  bool isAnalog() const override { return m_inner->isAnalog(); }
  // Silences the action while its input is held.
  virtual void reset();
  bool isSilenced() const { return m_silenced; }

 private:
  bool m_silenced = false;
};

// A node over two actions, which it owns; left is ticked before right.
class aBinaryInputAction : public aInputAction {
 public:
  aBinaryInputAction(ktAutoPtr<aInputAction>& left, ktAutoPtr<aInputAction>& right) : m_left(left), m_right(right) {}
  const aInputAction* getLeft() const { return m_left.get(); }
  const aInputAction* getRight() const { return m_right.get(); }

 protected:
  void initialiseChildren() {
    m_left->initialiseToDefaultState();
    m_right->initialiseToDefaultState();
  }
  void tickChildren(kInputController& controller) {
    m_left->tick(controller);
    m_right->tick(controller);
  }

  ktAutoPtr<aInputAction> m_left;
  ktAutoPtr<aInputAction> m_right;
};

// A binary node that stores its edge flags and value.
class aEdgeBinaryInputAction : public aBinaryInputAction {
 public:
  using aBinaryInputAction::aBinaryInputAction;
  void initialiseToDefaultState() override;
  bool isAlwaysActive() const override { return m_left->isAlwaysActive(); }
  bool isInputTriggered() const override { return m_triggered; }
  bool isInputActive() const override { return m_active; }
  bool isInputReleased() const override { return m_released; }
  float getInputValue() const override { return m_value; }
  bool isAnalog() const override { return m_left->isAnalog(); }

 protected:
  float m_value = 0.0f;
  bool m_triggered = false;
  bool m_active = false;
  bool m_released = false;
};

// A chord: active once one operand is pressed while the other is held.
class aAndInputAction : public aEdgeBinaryInputAction {
 public:
  using aEdgeBinaryInputAction::aEdgeBinaryInputAction;
  void tick(kInputController& controller) override;
};

// Either operand; a second press while the first is held neither triggers nor releases.
class aOrInputAction : public aEdgeBinaryInputAction {
 public:
  using aEdgeBinaryInputAction::aEdgeBinaryInputAction;
  void tick(kInputController& controller) override;
};

// The sum of both values.
class aAddInputAction : public aSteadyInputAction<aBinaryInputAction> {
 public:
  using aSteadyInputAction::aSteadyInputAction;
  void initialiseToDefaultState() override;
  void tick(kInputController& controller) override;
};

// The comparison policies of aInputCompare.
struct aInputCompareLess {
  static bool compare(float value, float threshold) { return value < threshold; }
};
struct aInputCompareLessEqual {
  static bool compare(float value, float threshold) { return value <= threshold; }
};
struct aInputCompareEqual {
  static bool compare(float value, float threshold) { return value == threshold; }
};
struct aInputCompareGreater {
  static bool compare(float value, float threshold) { return value > threshold; }
};
struct aInputCompareGreaterEqual {
  static bool compare(float value, float threshold) { return value >= threshold; }
};

// Active while the inner action is active and its value passes the comparison with the
// threshold; the value is the inner value either way.
class aInputCompareBase : public aWrapperInputAction {
 public:
  aInputCompareBase(ktAutoPtr<aInputAction>& inner, float threshold) : aWrapperInputAction(inner), m_threshold(threshold) {}
  void initialiseToDefaultState() override;
  bool isInputTriggered() const override { return m_active && !m_previouslyActive; }
  bool isInputActive() const override { return m_active; }
  bool isInputReleased() const override { return m_previouslyActive && !m_active; }
  float getInputValue() const override { return m_value; }
  bool isAnalog() const override { return m_inner->isAnalog(); }
  float getThreshold() const { return m_threshold; }

 protected:
  // Ticks the inner action and takes its value; returns whether it is active.
  bool tickInner(kInputController& controller);

  float m_threshold;
  bool m_previouslyActive = false;
  bool m_active = false;
  float m_value = 0.0f;
};

template <class tPolicy>
class aInputCompare : public aInputCompareBase {
 public:
  aInputCompare(ktAutoPtr<aInputAction>& inner, float threshold) : aInputCompareBase(inner, threshold) {}
  void tick(kInputController& controller) override {
    const bool innerActive = tickInner(controller);
    m_active = innerActive && tPolicy::compare(m_value, m_threshold);
  }
};

// scale × inner value + bias; the flags are the inner action's.
class aScaleBiasInputAction : public aWrapperInputAction {
 public:
  aScaleBiasInputAction(ktAutoPtr<aInputAction>& inner, float scale, float bias)
      : aWrapperInputAction(inner), m_scale(scale), m_bias(bias) {}
  void initialiseToDefaultState() override { m_inner->initialiseToDefaultState(); }
  bool isAlwaysActive() const override { return m_inner->isAlwaysActive(); }
  void tick(kInputController& controller) override { m_inner->tick(controller); }
  bool isInputTriggered() const override { return m_inner->isInputTriggered(); }
  bool isInputActive() const override { return m_inner->isInputActive(); }
  bool isInputReleased() const override { return m_inner->isInputReleased(); }
  float getInputValue() const override { return m_scale * m_inner->getInputValue() + m_bias; }
  bool isAnalog() const override { return m_inner->isAnalog(); }
  float getScale() const { return m_scale; }
  float getBias() const { return m_bias; }

 private:
  float m_scale;
  float m_bias;
};
