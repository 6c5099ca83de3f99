#pragma once
// The game's application object. It registers the game's factories, makes the game's
// global services, reads the boot file and runs the game-state stack with the boot state
// (or, when the command line names an act, the development boot sequence), ticks the game's
// systems and the stack once a frame and asks to quit once the stack is empty.
#include "engine/core/Application/kApplication.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Xml/kXmlElement.h"
#include "game/GameEngine/aGameEngine.h"

class aQuorvel : public kApplication {
 public:
  static const char* const BOOT_FILE;
  static const char* const DEVELOPMENT_SEQUENCE;
  static const char* const PELL_STATE_MACHINE;
  static const char* const SORREL_STATE_MACHINE;
  static constexpr u32 EFFECTS = 0x4FC;
  static constexpr s32 USED_CONTROLLERS = 2;

  aQuorvel();
  ~aQuorvel() override;

  void registerClasses() override;
  bool onInitialise() override;
  void onKill() override;
  bool onHeartBeat() override;
  void render() override;
  void finalise() override;
  // First argument skipped; arguments with a slash or backslash ignored; "lang<n>" sets
  // the language override; any other argument is the forced act, the last one winning.
  void onCommandLine(const ktArray<kString>& args) override;

  const kToken& getForcedAct() const { return m_forcedAct; }
  aGameEngine& getGameEngine() { return m_gameEngine; }

 private:
  // Reads the boot file and puts the first states on the stack; a boot file that is missing,
  // unreadable or lacks an element it needs is reported, pushes nothing and fails the boot
  // (the run then ends after its first frame with EXIT_BOOT_FAILED).
  void boot();
  void setPaths(const kXmlElement& paths);
  // The tutorial file named by the TutorialSystem child of GameObjectSystems, if any.
  void initialiseTutorials(const kXmlElement& objectSystems);
  void preloadHeroStateMachines();

  kToken m_forcedAct;
  aGameEngine m_gameEngine;
};
