#include "engine/core/AnimationSystem/kAnimationState.h"

#include <cmath>

#include "engine/core/AnimationSystem/kAnimationData.h"
#include "engine/core/AnimationSystem/kAnimationDrive.h"

void kiAnimationStateListener::onAnimationTag(const kToken&, const kToken&, float) {}
void kiAnimationStateListener::onAnimationStart(const kToken&) {}
void kiAnimationStateListener::onAnimationLoop(const kToken&) {}
void kiAnimationStateListener::onAnimationEnd(const kToken&) {}

void kAnimationState::reset(float time, const kToken& name, float duration, float speed, bool looping, bool held,
                            bool clockSynchronised) {
  m_name = name;
  m_duration = duration;
  m_speed = speed;
  m_looping = looping;
  m_held = held;
  m_startTime = clockSynchronised ? 0.0f : time;
  m_lastUpdateTime = m_startTime;
  m_position = 0.0f;
  m_heldPosition = 0.0f;
  m_mode = MODE_RESTARTED;
}

bool kAnimationState::wraps() const { return m_looping && m_duration > 0.0f && std::isfinite(m_duration); }

void kAnimationState::update(kAnimationData& data, float time, float timeScale, const tListeners& listeners,
                             kAnimationDrive* drive) {
  if (m_mode == MODE_FINISHED) return;
  if (m_mode == MODE_RESTARTED) start(listeners);
  if (m_held) {
    m_lastUpdateTime = time;
    updateAnimation(m_heldPosition, data, listeners, drive);
    return;
  }
  const float elapsed = time - m_lastUpdateTime;
  if (!(elapsed > 0.0f)) return;
  m_lastUpdateTime = time;
  updateAnimation(m_position + elapsed * m_speed * timeScale, data, listeners, drive);
}

void kAnimationState::updateAnimation(float position, kAnimationData& data, const tListeners& listeners,
                                      kAnimationDrive* drive) {
  const bool forward = position > m_position;
  const float old = m_position;
  m_position = position;
  process(old, m_position, data, listeners, drive);
  if (forward) {
    if (m_position >= m_duration) {
      if (wraps()) {
        loop(data, listeners, drive);
      } else {
        m_position = m_duration;
        finish(listeners);
      }
    }
  } else if (m_position <= 0.0f) {
    if (wraps()) {
      loop(data, listeners, drive);
    } else {
      m_position = 0.0f;
      finish(listeners);
    }
  }
}

void kAnimationState::process(float from, float to, kAnimationData& data, const tListeners& listeners,
                              kAnimationDrive* drive) {
  auto clamp = [this](float value) {
    if (value < 0.0f) value = 0.0f;
    if (value > m_duration) value = m_duration;
    return value;
  };
  from = clamp(from);
  to = clamp(to);
  if (drive != nullptr) drive->onAnimationUpdate(from, to);
  const float lo = from < to ? from : to;
  const float hi = from < to ? to : from;
  const ktArray<kToken>& tags = data.getTags();
  const u32 count = static_cast<u32>(tags.getCount()) < data.getTagCount() ? static_cast<u32>(tags.getCount())
                                                                             : data.getTagCount();
  for (u32 i = 0; i < count; ++i) {
    const float tagTime = static_cast<float>(data.getTagTime(i)) * (1.0f / 65535.0f) * m_duration;
    if (tagTime < lo || tagTime > hi) continue;
    for (s32 l = 0; l < listeners.getCount(); ++l)
      listeners[l]->onAnimationTag(m_name, tags[static_cast<s32>(i)], tagTime);
  }
}

void kAnimationState::start(const tListeners& listeners) {
  for (s32 l = 0; l < listeners.getCount(); ++l) listeners[l]->onAnimationStart(m_name);
  m_mode = MODE_PLAYING;
}

void kAnimationState::loop(kAnimationData& data, const tListeners& listeners, kAnimationDrive* drive) {
  // A period too small to move the position would never leave the wrap: wrap it in one step.
  if (m_position - m_duration == m_position || m_position + m_duration == m_position) {
    m_position = std::fmod(m_position, m_duration);
    if (m_position < 0.0f) m_position += m_duration;
    process(0.0f, m_position, data, listeners, drive);
    for (s32 l = 0; l < listeners.getCount(); ++l) listeners[l]->onAnimationLoop(m_name);
    return;
  }
  while (m_position > m_duration) {
    m_position -= m_duration;
    process(0.0f, m_position, data, listeners, drive);
    for (s32 l = 0; l < listeners.getCount(); ++l) listeners[l]->onAnimationLoop(m_name);
  }
  while (m_position < 0.0f) {
    m_position += m_duration;
    process(m_duration, m_position, data, listeners, drive);
    for (s32 l = 0; l < listeners.getCount(); ++l) listeners[l]->onAnimationLoop(m_name);
  }
}

void kAnimationState::finish(const tListeners& listeners) {
  if (m_held) return;
  m_mode = MODE_FINISHED;
  for (s32 l = 0; l < listeners.getCount(); ++l) listeners[l]->onAnimationEnd(m_name);
}

void kAnimationState::fixLoopingDelta(float time, float timeScale) {
  if (!wraps()) return;
  const float elapsed = time - m_lastUpdateTime;
  const float period = m_duration / std::fabs(timeScale * m_speed);
  // A stopped clock or animation has no period to skip.
  if (!(period > 0.0f) || !std::isfinite(period)) return;
  if (elapsed >= period) m_lastUpdateTime += std::trunc(elapsed / period) * period;
}

void kAnimationState::setHeld(bool held) {
  m_held = held;
  if (held) {
    m_heldPosition = m_position;
  } else {
    m_position = m_heldPosition;
  }
}
