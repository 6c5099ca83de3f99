#pragma once
// A statistic's value, optionally split into named components (the kill types of kills and
// deaths). A change made on a component flows up to every statistic above it.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "platform/types.h"

class aStatsTokenManager;

// What a component reports to the statistic it belongs to.
class aiPlayStatisticOwner {
 public:
  // A direct component's value changed by delta.
  virtual void onComponentValueChange(float delta) = 0;
  // A component further down, with statistic id id, changed by delta.
  virtual void onSubComponentValueChange(s32 id, float delta) = 0;

 protected:
  ~aiPlayStatisticOwner() = default;
};

class aPlayStatistic : public kObject, public aiPlayStatisticOwner {
 public:
  // Value 0; the id is the manager's id of name (-1 when it was never registered).
  aPlayStatistic(const kToken& name, aStatsTokenManager& manager);
  virtual ~aPlayStatistic();
  aPlayStatistic(const aPlayStatistic&) = delete;
  aPlayStatistic& operator=(const aPlayStatistic&) = delete;

  float getValue() const { return m_value; }
  s32 getStatId() const { return m_statId; }
  // Moves the value to x; the owner moves by the difference.
  void setValue(float x);
  void increment(float x);

  // The component of that name; with create, one is made (owned by this statistic) when
  // missing; without, null when missing.
  aPlayStatistic* getComponent(const kToken& name, bool create);
  // The accumulated changes of components below the direct ones, by their id (0 when none).
  float getSubComponentValue(s32 id) const;

  void onComponentValueChange(float delta) override;
  void onSubComponentValueChange(s32 id, float delta) override;

 private:
  float m_value;
  s32 m_statId;
  aiPlayStatisticOwner* m_pOwner;
  ktArrayMap<s32, aPlayStatistic*> m_components;
  ktArrayMap<s32, float> m_subComponentValues;
  aStatsTokenManager* m_pTokenManager;
};
