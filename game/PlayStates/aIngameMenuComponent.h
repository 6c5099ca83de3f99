#pragma once
// The pause menu the play state draws over the level. This form has no screen yet: it
// loads at once and asks to resume as soon as it is opened.
#include "platform/types.h"

class aGameData;
class aGameEngine;

class aIngameMenuComponent {
 public:
  aIngameMenuComponent() = default;
  virtual ~aIngameMenuComponent() = default;
  aIngameMenuComponent(const aIngameMenuComponent&) = delete;
  aIngameMenuComponent& operator=(const aIngameMenuComponent&) = delete;

  void initialise(s32 logicalPlayers, bool railLevel) {
    m_logicalPlayers = logicalPlayers;
    m_railLevel = railLevel;
  }
  bool beginAsyncLoad() { return true; }
  bool updateAsyncLoad(float) { return true; }
  bool finishAsyncLoad() { return true; }
  void activate(aGameData&, s32 controller) {
    m_active = true;
    m_controller = controller;
  }
  // The outputs: resume requested, quit confirmed, options changed.
  void updateInGameMenuComponent(aGameData&, bool& resume, bool& quit, bool& optionsChanged) {
    resume = m_active;
    quit = false;
    optionsChanged = false;
    m_active = false;
  }
  void tick(aGameEngine&, float) {}
  void render() {}

  s32 getLogicalPlayers() const { return m_logicalPlayers; }
  bool isRailLevel() const { return m_railLevel; }
  s32 getController() const { return m_controller; }

 private:
  s32 m_logicalPlayers = 0;
  bool m_railLevel = false;
  bool m_active = false;
  s32 m_controller = -1;
};
