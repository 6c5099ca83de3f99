#pragma once
// The sample's game state, made by name from the boot file's GameState entries: when it
// first gains focus it runs the sample crate's script and starts the sample run (the level
// and its lamp), which then goes one step a frame while the state is on top.
#include "game/GameEngine/aXmlGameState.h"
#include "main/aSampleRun.h"

class kGameObject;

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
  // Loads the sample crate's script from the DDF pack and runs its onInitialise.
  void runSampleScript();

  aSampleRun m_sample;
  kGameObject* m_pSampleCrate = nullptr;
  bool m_started = false;
};

K_DECLARE_REGISTER_FACTORY(aSampleLevelState);

// The sample's factories: its game state and its object kinds.
void registerSampleClasses();
