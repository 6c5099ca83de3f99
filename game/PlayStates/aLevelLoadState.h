#pragma once
// The loading screen's game state: it sits above the play state (and the level's intro
// states) while the play state's menu, HUD and level load and the level primes, one stage a
// frame, and leaves once every stage is done. It loads nothing itself: each stage forwards
// to the play state, which it finds on the stack by the level's name. A failed level load,
// or a play state that is not there, ends the level and takes the play state with it.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktFunctor.h"
#include "game/GameEngine/aGameState.h"
#include "game/PlayStates/aComponentLoadProgressBar.h"
#include "platform/types.h"

class aPlayState;

class aLevelLoadState : public aGameState {
 public:
  // A load stage: true when it is done.
  typedef bool (aLevelLoadState::*tStage)(float timeStep);
  typedef ktFunctor<void> tCallback;

  static const kFrameworkTypeInfo s_typeinfo;
  static constexpr s32 STAGE_COUNT = 17;

  aLevelLoadState();
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  ~aLevelLoadState() override;

  // Keeps the level's name (the play state's name too) and the players' archetype names and
  // lays out the stages. Always true.
  bool initialise(const kToken& levelName, const ktArray<kToken>& playerNames);
  using aGameState::initialise;
  // Called in the order added, after the level has loaded and first primed / after the
  // second priming. Each is called once.
  void addPostLevelLoadCallback(const tCallback& callback);
  void addPostLevelPrimeCallback(const tCallback& callback);

  void tick(float timeStep, aGameEngine& engine) override;
  void render(const aGameEngine& engine) override;
  // Forbids the system menu, finds the play state and starts loading the screen.
  void onFocus(aGameEngine& engine) override;
  void onDefocus(const aGameEngine& engine) override;

  s32 getCurrentStage() const { return m_currentStage; }
  s32 getStageCount() const { return m_stages.getCount(); }
  float getProgress() const { return m_progress; }
  bool hasLoadFailed() const { return m_loadFailed; }
  aPlayState* getPlayState() const { return m_pPlayState; }
  const kString& getLevelName() const { return m_levelName; }
  const ktArray<kToken>& getPlayerNames() const { return m_playerNames; }
  s32 getPostLevelLoadCallbackCount() const { return m_postLoadCallbacks.getCount(); }
  s32 getPostLevelPrimeCallbackCount() const { return m_postPrimeCallbacks.getCount(); }
  aComponentLoadProgressBar& getProgressBar() { return m_progressBar; }

 private:
  bool startLoad(float timeStep);
  bool startLoadingScreenLoad(float timeStep);
  bool updateLoadingScreenLoad(float timeStep);
  bool startLoadIngameMenu(float timeStep);
  bool loadIngameMenu(float timeStep);
  bool finishLoadIngameMenu(float timeStep);
  bool startLoadHud(float timeStep);
  bool loadHud(float timeStep);
  bool finishLoadHud(float timeStep);
  bool startLoadLevel(float timeStep);
  bool loadLevel(float timeStep);
  bool startPrimeLevel(float timeStep);
  bool primeLevel(float timeStep);
  bool activatePostLevelLoadCallbacks(float timeStep);
  bool primeLevelFinally(float timeStep);
  bool activatePostLevelPrimeCallbacks(float timeStep);

  // Ends the level: this state, the intro states and the play state leave the stack.
  void endFailedLoad(aGameEngine& engine);
  static void runCallbacks(ktArray<tCallback*>& callbacks);
  static void deleteCallbacks(ktArray<tCallback*>& callbacks);

  ktArray<tStage> m_stages;
  s32 m_currentStage;
  aComponentLoadProgressBar m_progressBar;
  float m_progress;
  aPlayState* m_pPlayState;
  ktArray<kToken> m_playerNames;
  bool m_loadFailed;
  kString m_levelName;
  ktArray<tCallback*> m_postLoadCallbacks;
  ktArray<tCallback*> m_postPrimeCallbacks;
};
