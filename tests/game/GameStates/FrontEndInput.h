#pragma once
// Input for the front-end tests: the console's input system over the host's remotes 0 and
// 1, the controller system with the sample disc's mapping, and a frame with buttons held on
// one remote.
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/InputSystem/kInputSystem.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "platform/kpad/kpad.h"
#include "platform/vi/vi.h"
#include "platform/wpad/wpad.h"
#include "tests/game/ControllerSystem/ControllerTestSupport.h"

namespace frontend_test {

// The sample disc's controller mapping, which the menu actions come from.
inline std::string sampleMapping() {
  std::ifstream file(std::string(QV_PROJECT_SOURCE_DIR) + "/data/sample/disc/GAMEDATA/CONTROLS/Controllers.xml");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class RemoteInput {
 public:
  void start() {
    WPADHostReset();
    VIHostReset();
    KPADHostClearScript();
    WPADHostConnect(1, WPAD_DEV_CORE);
    m_pInput = new (kMemorySystem::getDefaultHeap()) kInputSystem();
    kInputSystem::set(m_pInput);
    ASSERT_TRUE(m_pInput->initialise());
    aControllerSystem::set(new (kMemorySystem::getDefaultHeap()) aControllerSystem());
    sample(0, 0);  // the remotes are found
    ctltest::loadMappingText(*aControllerSystem::get(), sampleMapping().c_str());
  }
  void stop() {
    aControllerSystem::destroy();
    kInputSystem::set(nullptr);
    delete m_pInput;
    m_pInput = nullptr;
    WPADHostReset();
  }
  // One frame's input with the buttons held on one remote.
  void sample(u32 held, s32 port, float step = 1.0f / 60.0f) {
    for (s32 p = 0; p < 2; ++p) {
      KPADStatus status = KPADHostRestingSample();
      if (p == port) status.hold = held;
      KPADHostPushSample(p, status);
    }
    m_pInput->tick(step);
    aControllerSystem::get()->tick(step);
  }

 private:
  kInputSystem* m_pInput = nullptr;
};

}  // namespace frontend_test
