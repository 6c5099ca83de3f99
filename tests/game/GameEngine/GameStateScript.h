#pragma once
// A scripted game state for the stack tests: it records every call it gets in a shared log
// ("focus A", "defocus A", "delete A", "tick A", ...) and runs the stack operations it was
// given when it gains focus or ticks.
#include <functional>
#include <string>
#include <vector>

#include "game/GameEngine/aGameEngine.h"
#include "game/GameEngine/aGameState.h"

namespace gamestate_test {

class ScriptedState : public aGameState {
 public:
  typedef std::function<void(ScriptedState&, aGameEngine&)> tAction;

  ScriptedState(std::vector<std::string>& log, const char* name, bool translucent) : m_log(log) {
    initialise(kToken(name), translucent);
  }
  ~ScriptedState() override { note("delete"); }

  void tick(float, aGameEngine& engine) override {
    note("tick");
    if (onTick) onTick(*this, engine);
  }
  void render(const aGameEngine&) override { note("render"); }
  void finalise(const aGameEngine&) override { note("finalise"); }
  void onFocus(aGameEngine& engine) override {
    note("focus");
    if (onFocusAction) onFocusAction(*this, engine);
  }
  void onDefocus(const aGameEngine&) override { note("defocus"); }
  bool onHardwareEvent(aGameEngine&, aHardwareEventManager::aeEventData event) override {
    note("event " + std::to_string(event.type) + "/" + std::to_string(event.controller));
    return acceptEvents;
  }
  bool shouldRenderExclusively() override { return exclusive; }

  tAction onFocusAction;
  tAction onTick;
  bool acceptEvents = true;
  bool exclusive = false;

 private:
  void note(const std::string& what) { m_log.push_back(what + " " + getName().str()); }
  std::vector<std::string>& m_log;
};

}  // namespace gamestate_test
