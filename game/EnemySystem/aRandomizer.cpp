#include "game/EnemySystem/aRandomizer.h"

#include "engine/core/External/kSystem.h"

s32 aRandomizer::lowerBound(const kToken& result) const {
  s32 low = 0;
  s32 high = m_results.getCount();
  while (low < high) {
    const s32 middle = low + (high - low) / 2;
    if (m_results[middle].result < result)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

void aRandomizer::setResult(const kToken& result, float weight) {
  const s32 at = lowerBound(result);
  if (at < m_results.getCount() && m_results[at].result == result) {
    m_results[at].weight = weight;
    m_results[at].availability = 1.0f;
    return;
  }
  m_results.insertAt(at, tResult{result, weight, 1.0f});
}

float aRandomizer::getTotalWeight() const {
  float total = 0.0f;
  for (const tResult& entry : m_results) total += entry.weight * entry.availability;
  return total;
}

const kToken& aRandomizer::getResult() {
  const s32 count = m_results.getCount();
  if (count == 1) return m_results[0].result;
  const float r = static_cast<float>(kSystem::rand()) / 32767.0f;
  const float total = getTotalWeight();
  // Nothing to share (no entries, no weight, or weights summing below zero): no pick, but
  // every entry still regains availability.
  s32 picked = -1;
  if (total > 0.0f) {
    float remainder = 1.0f;
    s32 lastWithShare = -1;
    for (s32 i = 0; i < count && picked < 0; ++i) {
      const float share = m_results[i].weight * m_results[i].availability;
      remainder -= share / total;
      if (share > 0.0f) lastWithShare = i;
      if (remainder <= r) picked = i;
    }
    // Rounding can leave the remainder a hair above a draw of 0: the last share takes it.
    if (picked < 0) picked = lastWithShare;
  }
  const float regain = count > 0 ? 1.0f / static_cast<float>(count) : 0.0f;
  for (s32 i = 0; i < count; ++i) {
    tResult& entry = m_results[i];
    if (i == picked) {
      entry.availability = 0.0f;
      continue;
    }
    entry.availability += regain;
    if (entry.availability > 1.0f) entry.availability = 1.0f;
    if (entry.availability < 0.0f) entry.availability = 0.0f;
  }
  return picked >= 0 ? m_results[picked].result : kToken::EMPTY;
}
