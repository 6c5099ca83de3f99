#pragma once
// The sample's game state, made by name from the boot file's GameState entries: when it
// first gains focus it starts the script system (the level's objects build their scripts as
// they are made) and the sample run (the level and its lamp), which then goes one step a
// frame while the state is on top.
#include "game/GameEngine/aXmlGameState.h"
#include "main/aSampleRun.h"

class aSampleLevelState : public aXmlGameState {
 public:
  K_DECLARE_FACTORY(aSampleLevelState, aXmlGameState)
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  aSampleLevelState() = default;
  ~aSampleLevelState() override;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  void tick(float timeStep, aGameEngine& engine) override;
  void render(const aGameEngine& engine) override;
  void onFocus(aGameEngine& engine) override;
  void onDefocus(const aGameEngine& engine) override;

  const aSampleRun& getSampleRun() const { return m_sample; }

 private:
  // Starts the script system and gives scripts "report(x)", which prints x.
  void startScripts();

  aSampleRun m_sample;
  bool m_started = false;
};

K_DECLARE_REGISTER_FACTORY(aSampleLevelState);

// The sample's factories: its game state and its object kinds.
void registerSampleClasses();
