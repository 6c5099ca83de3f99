#pragma once
// The sample main menu state, the presentation that the "Sample Menu" boot sequence's authority
// starts: the least owner of the main menu screen. It builds and loads the menu when it gains
// focus (first, and again after a level), listens to everything the menu fires and prints it,
// activates it on the first loaded frame and starts the menu music. On the title it watches
// for the start button and, where the game would offer the save files first, presses accept
// into the menu at once. It sets the menu up when asked (reset, chapters, missions, options)
// and starts the chosen level; back from a level the rebuilt menu skips the title. It stores the
// option changes, plays the extras' videos over the menu, hands costume choices to the cheats
// and builds the arcade level's name (printed: the sample disc has no arcade level). While the
// menu listens for cheats, the d-pad pressed with cheat entry held spells a cheat sequence.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "game/GameManagement/aCheatSequence.h"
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
  // The option pages' changes, stored in the game data; false for any other event.
  bool onOptionEvent(const kGuiEvent& event);
  // Videos, costumes and the arcade level's name.
  void onExtrasEvent(const kGuiEvent& event);
  // The chapters of the level list, open where a level of theirs is done, then the missions done.
  void unlockMissions();
  // The stored options, as the option pages show them.
  void setOptions();
  // One frame of cheat entry: a direction pressed while entry is held joins the sequence, and a
  // sequence the cheats know turns its cheat on and starts again.
  void enterCheats();

  aMainMenuPresentation* m_pMenu = nullptr;
  aSampleMainMenuListener* m_pListener = nullptr;
  kToken m_pendingLevel;
  kToken m_pendingVideo;
  // "F1" or "F2", then the mode's letter.
  kString m_arcadeName;
  aCheatSequence m_cheatSequence;
  bool m_levelPending = false;
  // Cleared before pushing a state that only covers the menu, which then outlives it.
  bool m_rebuild = true;
  bool m_secondPlayer = false;
  bool m_shownBefore = false;
  bool m_music = true;
  bool m_listeningForCheats = false;
};

K_DECLARE_REGISTER_FACTORY(aSampleMainMenuState);

// The arcade level's name after a mode choice: a one-letter mode replaces the third character of
// a three-character name and is appended to any other; a longer mode changes nothing.
kString sampleArcadeMode(const kString& name, const kString& mode);

// Registers the state's factory.
void registerSampleMainMenu();
