#pragma once
// The sample main menu state, the presentation that the "Sample Menu" boot sequence's authority
// starts: the least owner of the main menu screen. It builds and loads the menu when it gains
// focus (first, and again after a level), listens to everything the menu fires and prints it,
// activates it on the first loaded frame and starts the menu music. On the title it watches
// for the start button and, where the game would offer the save files first, presses accept
// into the menu at once. It sets the menu up when asked (reset, chapters, missions, options)
// and starts the chosen level; back from a level the rebuilt menu skips the title.
#include "engine/core/Foundation/kToken.h"
#include "game/PresentationStates/aPresentationState.h"

class aMainMenuPresentation;
class aSampleMainMenuListener;
class kGuiEvent;

class aSampleMainMenuState : public aPresentationState {
 public:
  K_DECLARE_FACTORY(aSampleMainMenuState, aPresentationState)
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  aSampleMainMenuState();
  ~aSampleMainMenuState() override;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  void tick(float timeStep, aGameEngine& engine) override;
  void render(const aGameEngine& engine) override;
  void onFocus(aGameEngine& engine) override;
  void onDefocus(const aGameEngine& engine) override;

  // What the menu fires back.
  void onMenuEvent(const kGuiEvent& event);

 private:
  void destroyMenu();
  // The chapters of the level list, open where a level of theirs is done, then the missions done.
  void unlockMissions();
  // The stored options, as the option pages show them.
  void setOptions();

  aMainMenuPresentation* m_pMenu = nullptr;
  aSampleMainMenuListener* m_pListener = nullptr;
  kToken m_pendingLevel;
  bool m_levelPending = false;
  bool m_shownBefore = false;
  bool m_music = true;
};

K_DECLARE_REGISTER_FACTORY(aSampleMainMenuState);

// Registers the state's factory.
void registerSampleMainMenu();
