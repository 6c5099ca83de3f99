#pragma once
// The play state of the story levels. This first form has no HUD and starts the players at
// the level's start checkpoint, which it activates.
#include "game/PlayStates/aPlayState.h"

class aCheckpoint;

class aStoryPlayState : public aPlayState {
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  aStoryPlayState() = default;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  ~aStoryPlayState() override = default;

  void postLevelLoadCallback() override;
  void createHud() override {}

  // The checkpoint the players started at after the last load, or null.
  aCheckpoint* getStartCheckpoint() const { return m_pStartCheckpoint; }

 private:
  aCheckpoint* m_pStartCheckpoint = nullptr;
};
