#pragma once
// XML-made states for the tests: "TestXmlState" records its creation, focus and deletion in
// a shared log, counts its ticks, and reads two test attributes: popOnTick (it pops itself
// when ticked) and exclusive (it renders exclusively); "TestFailingXmlState" refuses every
// entry.
#include <string>
#include <vector>

#include "game/GameEngine/aGameEngine.h"
#include "game/GameEngine/aXmlGameState.h"

namespace gamestate_test {

inline std::vector<std::string>& xmlStateLog() {
  static std::vector<std::string> log;
  return log;
}

class TestXmlState : public aXmlGameState {
 public:
  K_DECLARE_FACTORY(TestXmlState, aXmlGameState)
 public:
  ~TestXmlState() override { xmlStateLog().push_back(std::string("delete ") + getName().str()); }
  bool initialise(const kXmlElement& entry) override {
    if (!aXmlGameState::initialise(entry)) return false;
    popOnTick = entry.Attribute("popOnTick") != nullptr;
    exclusive = entry.Attribute("exclusive") != nullptr;
    xmlStateLog().push_back(std::string("made ") + getName().str());
    return true;
  }
  void tick(float, aGameEngine& engine) override {
    ++ticks;
    if (popOnTick) engine.popState(*this);
  }
  bool shouldRenderExclusively() override { return exclusive; }
  void render(const aGameEngine&) override {}
  void onFocus(aGameEngine&) override { xmlStateLog().push_back(std::string("focus ") + getName().str()); }
  void onDefocus(const aGameEngine&) override {}

  bool popOnTick = false;
  bool exclusive = false;
  s32 ticks = 0;
};

class TestFailingXmlState : public aXmlGameState {
 public:
  K_DECLARE_FACTORY(TestFailingXmlState, aXmlGameState)
 public:
  ~TestFailingXmlState() override { xmlStateLog().push_back("delete failing"); }
  bool initialise(const kXmlElement&) override { return false; }
  void tick(float, aGameEngine&) override {}
  void render(const aGameEngine&) override {}
  void onFocus(aGameEngine&) override {}
  void onDefocus(const aGameEngine&) override {}
};

inline void registerTestXmlStates() {
  TestXmlState::getFactory().reg(kToken("TestXmlState"), &TestXmlState::instantiate);
  TestFailingXmlState::getFactory().reg(kToken("TestFailingXmlState"), &TestFailingXmlState::instantiate);
  registerFactory_aXmlGameState();
}

}  // namespace gamestate_test
