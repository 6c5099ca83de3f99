#include "game/ControllerSystem/aInputAction.h"

void aAnalogButton::initialiseToDefaultState() {
  clearEdges();
  m_value = 0.0f;
}

void aAnalogButton::tick(kInputController& controller) {
  aPressInputAction::tick(controller);
  m_value = controller.getAnalogButtonValue(m_code);
}

void aAnalogAxis::tick(kInputController& controller) { m_value = controller.getAnalogAxisValue(m_axis); }

void aInputMotion::tick(kInputController& controller) {
  // A motion lasts one tick: the tick after it reports the release.
  m_released = m_detected;
  m_detected = false;
  ktArray<keInputMotion> motions;
  controller.getMotions(m_accelerometer, motions);
  if (motions.find(m_motion) != motions.end()) m_detected = true;
}

void aDeviceOrientation::initialiseToDefaultState() {
  clearEdges();
  m_value = 0.0f;
}

void aDeviceOrientation::tick(kInputController& controller) {
  m_triggered = false;
  m_released = false;
  kVectorF3 orientation(0.0f, 0.0f, 0.0f);
  const bool available = controller.getDeviceOrientation(m_accelerometer, orientation);
  if (!available)
    m_value = 0.0f;
  else if (m_component == 0)
    m_value = orientation.x;
  else if (m_component == 1)
    m_value = orientation.y;
  else
    m_value = orientation.z;
  if (m_active && !available) {
    m_active = false;
    m_released = true;
  } else if (!m_active && available) {
    m_active = true;
    m_triggered = true;
  }
}

aResettableInputAction::aResettableInputAction(ktAutoPtr<aInputAction>& inner)
    : aWrapperInputAction(inner), m_silenced(m_inner && !m_inner->isAlwaysActive()) {}

void aResettableInputAction::initialiseToDefaultState() {
  m_inner->initialiseToDefaultState();
  m_silenced = !m_inner->isAlwaysActive();
}

void aResettableInputAction::tick(kInputController& controller) {
  m_inner->tick(controller);
  // The press that lifts the silence is already reported.
  if (m_silenced && m_inner->isInputTriggered()) m_silenced = false;
}

void aResettableInputAction::reset() {
  if (!m_inner->isAlwaysActive() && m_inner->isInputActive()) m_silenced = true;
}

void aEdgeBinaryInputAction::initialiseToDefaultState() {
  initialiseChildren();
  m_value = 0.0f;
  m_triggered = m_active = m_released = false;
}

void aAndInputAction::tick(kInputController& controller) {
  m_triggered = false;
  m_released = false;
  tickChildren(controller);
  const aInputAction& left = *m_left;
  const aInputAction& right = *m_right;
  if (left.isInputTriggered() && right.isInputActive()) m_triggered = m_active = true;
  if (right.isInputTriggered() && left.isInputActive()) m_triggered = m_active = true;
  if (left.isInputReleased() && (right.isInputActive() || right.isInputReleased())) {
    m_released = true;
    m_active = false;
  }
  if (right.isInputReleased() && (left.isInputActive() || left.isInputReleased())) {
    m_released = true;
    m_active = false;
  }
  m_value = m_active ? left.getInputValue() : 0.0f;
}

void aOrInputAction::tick(kInputController& controller) {
  m_triggered = false;
  m_released = false;
  tickChildren(controller);
  const aInputAction& left = *m_left;
  const aInputAction& right = *m_right;
  if (left.isInputTriggered() && (!right.isInputActive() || right.isInputTriggered())) m_triggered = m_active = true;
  if (right.isInputTriggered() && (!left.isInputActive() || left.isInputTriggered())) m_triggered = m_active = true;
  if (left.isInputReleased() && !right.isInputActive()) {
    m_released = true;
    m_active = false;
  }
  if (right.isInputReleased() && !left.isInputActive()) {
    m_released = true;
    m_active = false;
  }
  m_value = left.getInputValue();
}

void aAddInputAction::initialiseToDefaultState() {
  initialiseChildren();
  m_value = 0.0f;
}

void aAddInputAction::tick(kInputController& controller) {
  tickChildren(controller);
  m_value = m_left->getInputValue() + m_right->getInputValue();
}

void aInputCompareBase::initialiseToDefaultState() {
  m_inner->initialiseToDefaultState();
  m_previouslyActive = m_active = false;
  m_value = 0.0f;
}

bool aInputCompareBase::tickInner(kInputController& controller) {
  m_inner->tick(controller);
  m_value = m_inner->getInputValue();
  m_previouslyActive = m_active;
  return m_inner->isInputActive();
}
