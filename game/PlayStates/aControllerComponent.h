#pragma once
// Once a frame, finds which of the first two active controllers asked for the in-game menu
// (or to swap characters, or to return: Start held while Back is pressed), and hands the
// active controllers out to the player manager.
#include "engine/core/Foundation/kToken.h"
#include "platform/types.h"

class aiController;

class aControllerComponent {
 public:
  static const kToken CONTROLLER_SWAP_BUTTON;
  static const kToken CONTROLLER_INGAME_MENU;
  static const kToken CONTROLLER_START;  // "START"
  static const kToken CONTROLLER_BACK;   // "MENUBACK"

  aControllerComponent() = default;
  virtual ~aControllerComponent() = default;

  bool initialise() { return true; }
  // Clears the requests, then reads controllers 0 and 1 in turn (the later one wins the menu).
  void tick(float timeStep);
  // The active controller with that index, or null.
  aiController* getController(s32 index) const;

  bool isSwapRequested() const { return m_swapRequested; }
  bool isReturnRequested() const { return m_returnRequested; }
  // The index of the controller that asked for the menu this frame, -1 for none.
  s32 getMenuController() const { return m_menuController; }

 private:
  bool m_swapRequested = false;
  bool m_returnRequested = false;
  s32 m_menuController = -1;
};
