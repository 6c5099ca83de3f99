#pragma once
// The play position of one animation: its current time (clamped to the end time when the
// animation finishes) and its end time.
class kAnimationState {
 public:
  kAnimationState() : m_currentTime(0.0f), m_endTime(0.0f) {}

  float getCurrentTime() const { return m_currentTime; }
  float getEndTime() const { return m_endTime; }
  void setCurrentTime(float time) { m_currentTime = time; }
  void setEndTime(float time) { m_endTime = time; }

 private:
  float m_currentTime;
  float m_endTime;
};
