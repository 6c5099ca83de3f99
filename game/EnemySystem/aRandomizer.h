#pragma once
// A weighted pick among named results that discourages repeats: the result just picked has no
// share in the next draw and regains its full chance over the following draws, a share of
// 1/n per draw it sits out (n the number of results).
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "platform/types.h"

class aRandomizer {
 public:
  struct tResult {
    kToken result;
    float weight = 0.0f;
    // The current share of the weight, 0 just after a pick, 1 when fully available.
    float availability = 1.0f;
  };

  aRandomizer() = default;
  ~aRandomizer() { clear(); }
  aRandomizer(const aRandomizer&) = delete;
  aRandomizer& operator=(const aRandomizer&) = delete;

  // Adds the result at its sorted place, or gives an existing one the new weight; either way
  // it is fully available.
  void setResult(const kToken& result, float weight);
  void clear() { m_results.clear(); }
  long getResultCount() const { return m_results.getCount(); }
  // The sum of weight times availability.
  float getTotalWeight() const;
  // Draws a result; the empty token when nothing is picked (no results, or no weight left to
  // share, which still brings every result closer to full availability).
  const kToken& getResult();

  const ktArray<tResult>& getResults() const { return m_results; }

 private:
  // The index of the first entry not below the token.
  s32 lowerBound(const kToken& result) const;

  ktArray<tResult> m_results;
};
