#pragma once
// Smooths one pointer axis in first-person mode: about a second of samples, newest first,
// averaged with weights that halve from each sample to the next older one, each weighted by
// its duration, so the newest samples dominate and single jumps are softened.
#include "engine/core/StandardLibrary/ktArray.h"

class aFPControlFilter {
 public:
  aFPControlFilter() = default;
  ~aFPControlFilter() = default;
  aFPControlFilter(const aFPControlFilter&) = delete;
  aFPControlFilter& operator=(const aFPControlFilter&) = delete;

  // Adds a sample lasting the given seconds (the frame time).
  void addData(float value, float duration);
  // Removes every sample and frees their storage.
  void clearData();
  float getOutput() const;

  int getSampleCount() const { return m_samples.getCount(); }
  float getAccumulatedDuration() const { return m_accumulatedDuration; }

 private:
  struct tSample {
    float value;
    float duration;
  };

  ktArray<tSample> m_samples;  // newest first
  float m_accumulatedDuration = 0.0f;
  float m_decayDivisor = 2.0f;
  float m_window = 1.0f;
};
