#pragma once
// A console input system over the host's remotes, with a clock the test moves by hand.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Foundation/kTimer.h"
#include "engine/core/InputSystem/kInputSystemWii.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "platform/kpad/kpad.h"
#include "platform/os/os.h"
#include "platform/vi/vi.h"
#include "platform/wpad/wpad.h"

struct ConnectEvent {
  bool connect;
  s32 port;
  s32 flags;
  bool operator==(const ConnectEvent& o) const { return connect == o.connect && port == o.port && flags == o.flags; }
};

class RecordingReceiver : public kABCInputConnectReceiver {
 public:
  std::vector<ConnectEvent> events;
  void onConnect(s32 port, s32 flags) override { events.push_back({true, port, flags}); }
  void onDisconnect(s32 port, s32 flags) override { events.push_back({false, port, flags}); }
};

class InputFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    WPADHostReset();
    VIHostReset();
    s_now = 1000;
    OSHostSetClock(&clock, nullptr);
    kTimer::initialise();
    for (auto& state : kInputControllerWii::s_wpadInfoResult) state.store(kInputControllerWii::eInfoIdle);
    system = new (kMemorySystem::getDefaultHeap()) kInputSystemWii();
    ASSERT_TRUE(system->initialise());
    system->addConnectReceiver(&receiver);
  }

  void TearDown() override {
    delete system;
    OSHostSetClock(nullptr, nullptr);
    WPADHostReset();
  }

  static OSTime clock(void*) { return s_now; }
  static void advanceSeconds(double seconds) { s_now += static_cast<OSTime>(seconds * OS_TIMER_CLOCK_HZ); }

  static KPADStatus record(u32 hold = 0, float px = 0.0f, float py = 2.0f) {
    KPADStatus s = KPADHostRestingSample();
    s.hold = hold;
    s.pos = {px, py};
    return s;
  }
  static void push(s32 chan, const KPADStatus& s, int copies = 1) {
    for (int i = 0; i < copies; ++i) KPADHostPushSample(chan, s);
  }
  void tick(float dt = kFrame) { system->tick(dt); }
  kInputControllerWii& controller(s32 chan) { return *system->getChannelController(chan); }

  kInputSystemWii* system = nullptr;
  RecordingReceiver receiver;
  static inline OSTime s_now = 0;
};
