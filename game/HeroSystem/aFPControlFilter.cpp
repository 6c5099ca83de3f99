#include "game/HeroSystem/aFPControlFilter.h"

void aFPControlFilter::addData(float value, float duration) {
  if (m_samples.insertAt(0, tSample{value, duration}) == nullptr) return;
  m_accumulatedDuration += duration;
  // The newest sample always stays, so one longer than the window waits for the next.
  while (m_accumulatedDuration > m_window && m_samples.getCount() > 1) {
    const s32 last = m_samples.getCount() - 1;
    m_accumulatedDuration -= m_samples[last].duration;
    m_samples.removeAt(last);
  }
}

void aFPControlFilter::clearData() {
  m_samples.clear();
  m_accumulatedDuration = 0.0f;
}

float aFPControlFilter::getOutput() const {
  const s32 count = m_samples.getCount();
  if (count == 0) return 0.0f;
  if (count == 1) return m_samples[0].value;
  const float decay = 1.0f / m_decayDivisor;
  float factor = 1.0f;
  float sum = 0.0f;
  float weights = 0.0f;
  for (s32 i = 0; i < count; ++i) {
    const float weight = m_samples[i].duration * factor;
    sum += m_samples[i].value * weight;
    weights += weight;
    factor *= decay;
  }
  // Samples of no duration carry no weight: then the newest one speaks for all.
  if (weights == 0.0f) return m_samples[0].value;
  return sum / weights;
}
