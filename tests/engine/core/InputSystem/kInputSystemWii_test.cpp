#include <atomic>
#include <thread>

#include "tests/engine/core/InputSystem/InputFixture.h"

namespace {

using InputSystemWiiTest = InputFixture;
using Events = std::vector<ConnectEvent>;

TEST_F(InputSystemWiiTest, InitialiseSetsUpEveryChannel) {
  EXPECT_TRUE(WPADHostHasAllocator());
  EXPECT_EQ(WPADGetStatus(), WPAD_STATE_SETUP);
  for (s32 chan = 0; chan < 4; ++chan) {
    ASSERT_NE(system->getChannelController(chan), nullptr);
    ASSERT_NE(system->getChannelRing(chan), nullptr);
    EXPECT_EQ(system->getChannelRing(chan)->getCapacity(), 100);
    EXPECT_FALSE(KPADHostIsDPDEnabled(chan));
    float radius = -1.0f, sensitivity = -1.0f;
    KPADHostGetAccParam(chan, &radius, &sensitivity);
    EXPECT_EQ(radius, 0.0f);
    EXPECT_EQ(sensitivity, 1.0f);
  }
  EXPECT_EQ(system->getPlatformSupportedFlags(), 0x30u);
  EXPECT_EQ(system->getNumControllerSlots(), 4);
  EXPECT_EQ(system->getChannelController(4), nullptr);
}

TEST_F(InputSystemWiiTest, SpeakersAreSwitchedOffAtInitialise) {
  delete system;
  WPADHostSetSpeakerEnabled(0, TRUE);
  system = new (kMemorySystem::getDefaultHeap()) kInputSystemWii();
  ASSERT_TRUE(system->initialise());
  EXPECT_FALSE(WPADIsSpeakerEnabled(0));
}

TEST_F(InputSystemWiiTest, RemoteButtonsPressHoldAndRelease) {
  struct Case {
    u32 bit;
    keDigitalButton button;
  } cases[] = {{KPAD_BUTTON_LEFT, eButtonRemoteDPadLeft}, {KPAD_BUTTON_RIGHT, eButtonRemoteDPadRight},
               {KPAD_BUTTON_UP, eButtonRemoteDPadUp},     {KPAD_BUTTON_DOWN, eButtonRemoteDPadDown},
               {KPAD_BUTTON_A, eButtonRemoteA},           {KPAD_BUTTON_B, eButtonRemoteB},
               {KPAD_BUTTON_1, eButtonRemote1},           {KPAD_BUTTON_2, eButtonRemote2},
               {KPAD_BUTTON_MINUS, eButtonRemoteMinus},   {KPAD_BUTTON_PLUS, eButtonRemotePlus},
               {KPAD_BUTTON_HOME, eButtonRemoteHome}};
  tick();
  kInputControllerWii& c = controller(0);
  for (const Case& k : cases) {
    push(0, record(k.bit), 3);
    tick();
    EXPECT_TRUE(c.isButtonPressed(k.button)) << k.button;
    EXPECT_TRUE(c.isButtonDown(k.button));
    EXPECT_EQ(c.getAnalogButtonValue(k.button), 1.0f);
    for (s32 b = 0; b < eDigitalButtonCount; ++b) {
      if (b == k.button) continue;
      EXPECT_FALSE(c.isButtonDown(static_cast<keDigitalButton>(b))) << k.button << " " << b;
    }
    push(0, record(k.bit), 3);
    tick();
    EXPECT_FALSE(c.isButtonPressed(k.button));  // held across two frames: pressed in the first only
    EXPECT_TRUE(c.isButtonDown(k.button));
    tick();  // no new record: the last state again, nothing pressed
    EXPECT_TRUE(c.isButtonDown(k.button));
    EXPECT_FALSE(c.isButtonPressed(k.button));
    EXPECT_FALSE(c.isButtonReleased(k.button));
    push(0, record(0), 3);
    tick();
    EXPECT_TRUE(c.isButtonReleased(k.button));
    EXPECT_FALSE(c.isButtonDown(k.button));
    EXPECT_EQ(c.getAnalogButtonValue(k.button), 0.0f);
    tick();
    EXPECT_FALSE(c.isButtonReleased(k.button));
  }
}

TEST_F(InputSystemWiiTest, OnlyTheNewestRecordGivesTheButtons) {
  tick();
  push(0, record(KPAD_BUTTON_A));
  push(0, record(KPAD_BUTTON_B));
  tick();
  EXPECT_FALSE(controller(0).isButtonDown(eButtonRemoteA));
  EXPECT_TRUE(controller(0).isButtonDown(eButtonRemoteB));
}

TEST_F(InputSystemWiiTest, IndicesOutsideTheTablesAreFalseOrZero) {
  tick();
  push(0, record(0xFFFF, 0.5f, 0.5f));
  tick();
  kInputControllerWii& c = controller(0);
  for (s32 b : {-1, 52, 1000}) {
    EXPECT_FALSE(c.isButtonDown(static_cast<keDigitalButton>(b)));
    EXPECT_FALSE(c.isButtonPressed(static_cast<keDigitalButton>(b)));
    EXPECT_FALSE(c.isButtonReleased(static_cast<keDigitalButton>(b)));
    EXPECT_EQ(c.getAnalogButtonValue(static_cast<keDigitalButton>(b)), 0.0f);
  }
  for (s32 a : {-1, 15}) EXPECT_EQ(c.getAnalogAxisValue(static_cast<keAnalogAxis>(a)), 0.0f);
  ktArray<kInputAcceleration> samples;
  c.getRawAcceleration(static_cast<keAccelerometer>(2), samples);
  EXPECT_EQ(samples.getCount(), 0);
  kVectorF3 g;
  EXPECT_FALSE(c.getDeviceOrientation(static_cast<keAccelerometer>(-1), g));
  // Buttons of other controllers are never down on a remote.
  EXPECT_FALSE(c.isButtonDown(eButton360A));
  EXPECT_FALSE(c.isButtonDown(eButtonNunchukZ));  // no nunchuk attached
}

TEST_F(InputSystemWiiTest, RemotesConnectedAtStartAreReadInTheFirstFrame) {
  delete system;
  WPADHostConnect(1, WPAD_DEV_NUNCHUK);
  push(0, record(KPAD_BUTTON_1), 3);  // held from power-on
  system = new (kMemorySystem::getDefaultHeap()) kInputSystemWii();
  ASSERT_TRUE(system->initialise());
  EXPECT_NE(system->getController(0), nullptr);  // connected before the first frame
  EXPECT_EQ(controller(1).getControllerFlags(), 0x30u);
  EXPECT_EQ(system->getController(2), nullptr);
  system->addConnectReceiver(&receiver);
  tick();
  EXPECT_TRUE(receiver.events.empty());  // nothing came or went
  EXPECT_TRUE(controller(0).isButtonPressed(eButtonRemote1));
}

TEST_F(InputSystemWiiTest, ConnectionAndExtensionEvents) {
  WPADHostDisconnect(0);
  tick();
  EXPECT_EQ(receiver.events, (Events{{false, 0, 0x10}}));
  receiver.events.clear();
  WPADHostConnect(0, WPAD_DEV_CORE);
  tick();
  EXPECT_EQ(receiver.events, (Events{{true, 0, 0x10}}));
  EXPECT_EQ(controller(0).getControllerFlags(), 0x10u);

  receiver.events.clear();
  WPADHostConnect(0, WPAD_DEV_NUNCHUK);
  tick();
  EXPECT_EQ(receiver.events, (Events{{true, 0, 0x20}}));
  EXPECT_EQ(controller(0).getControllerFlags(), 0x30u);

  KPADStatus s = record(KPAD_BUTTON_Z | KPAD_BUTTON_C | KPAD_BUTTON_A);
  s.ext.stick = {0.5f, -0.75f};
  push(0, s);
  tick();
  EXPECT_TRUE(controller(0).isButtonDown(eButtonNunchukZ));
  EXPECT_TRUE(controller(0).isButtonDown(eButtonNunchukC));
  EXPECT_EQ(controller(0).getAnalogAxisValue(eAxisNunchukX), 0.5f);
  EXPECT_EQ(controller(0).getAnalogAxisValue(eAxisNunchukY), -0.75f);
  EXPECT_TRUE(controller(0).isGenericInputActive(eGenericStart));

  receiver.events.clear();
  WPADHostConnect(0, WPAD_DEV_CORE);
  tick();
  EXPECT_EQ(receiver.events, (Events{{false, 0, 0x20}}));
  EXPECT_FALSE(controller(0).isButtonDown(eButtonNunchukZ));
  EXPECT_FALSE(controller(0).isButtonReleased(eButtonNunchukZ));  // cleared, not released
  EXPECT_FALSE(controller(0).isButtonDown(eButtonNunchukC));
  EXPECT_EQ(controller(0).getAnalogAxisValue(eAxisNunchukX), 0.0f);
  EXPECT_EQ(controller(0).getAnalogAxisValue(eAxisNunchukY), 0.0f);
  EXPECT_TRUE(controller(0).isButtonDown(eButtonRemoteA));

  receiver.events.clear();
  WPADHostConnect(0, WPAD_DEV_NUNCHUK);
  tick();
  WPADHostDisconnect(0);
  tick();
  EXPECT_EQ(receiver.events, (Events{{true, 0, 0x20}, {false, 0, 0x30}}));
  EXPECT_EQ(controller(0).getControllerFlags(), 0u);
  EXPECT_FALSE(controller(0).isButtonDown(eButtonRemoteA));
  EXPECT_EQ(system->getController(0), nullptr);

  receiver.events.clear();
  WPADHostConnect(1, WPAD_DEV_NUNCHUK);
  tick();
  EXPECT_EQ(receiver.events, (Events{{true, 1, 0x30}}));
  ktArray<kInputControllerInfo> infos;
  system->queryControllers(infos);
  ASSERT_EQ(infos.getCount(), 1);
  EXPECT_EQ(infos[0].port, 1);
  EXPECT_EQ(infos[0].flags, 0x30u);
}

// A scripted remote that drops out in play and comes back is seen with its nunchuk again: the
// connection event carries both devices and its flags say so.
TEST_F(InputSystemWiiTest, AScriptedRemoteBroughtBackHasItsNunchukAgain) {
  ASSERT_EQ(KPADHostLoadScript("0 0 nunchuk\n2 0 disconnect\n4 0\n"), 0);
  tick();
  EXPECT_EQ(controller(0).getControllerFlags(), 0x30u);
  receiver.events.clear();
  for (int frame = 1; frame <= 4; ++frame) {
    VIWaitForRetrace();
    tick();
  }
  EXPECT_EQ(receiver.events, (Events{{false, 0, 0x30}, {true, 0, 0x30}}));
  EXPECT_EQ(controller(0).getControllerFlags(), 0x30u);
}

TEST_F(InputSystemWiiTest, UnidentifiedExtensionCountsAsLostAndBusyChangesNothing) {
  WPADHostConnect(0, WPAD_DEV_NUNCHUK);
  tick();
  receiver.events.clear();
  WPADHostForceProbeResult(0, WPAD_ERR_BUSY);
  tick();
  EXPECT_TRUE(receiver.events.empty());
  EXPECT_EQ(controller(0).getControllerFlags(), 0x30u);
  WPADHostForceProbeResult(0, WPAD_HOST_NO_FORCE);
  WPADHostConnect(0, WPAD_DEV_NOT_FOUND);
  tick();
  EXPECT_EQ(receiver.events, (Events{{false, 0, 0x30}}));
}

TEST_F(InputSystemWiiTest, RecordsWaitingAtConnectionAreThrownAway) {
  WPADHostDisconnect(0);
  tick();
  push(0, record(KPAD_BUTTON_A));
  WPADHostConnect(0, WPAD_DEV_CORE);  // the host forgets records of a remote that was away...
  push(0, record(KPAD_BUTTON_A));     // ...so this one arrives before the probe
  tick();
  EXPECT_FALSE(controller(0).isButtonDown(eButtonRemoteA));
  push(0, record(KPAD_BUTTON_A));
  tick();
  EXPECT_TRUE(controller(0).isButtonPressed(eButtonRemoteA));
}

TEST_F(InputSystemWiiTest, ReceiversRemovedAreNotTold) {
  RecordingReceiver second;
  EXPECT_EQ(system->addConnectReceiver(&second), 1);
  system->addConnectReceiver(&receiver);
  system->removeConnectReceiver(&receiver);
  WPADHostConnect(1, WPAD_DEV_CORE);
  tick();
  EXPECT_TRUE(receiver.events.empty());
  EXPECT_EQ(second.events.size(), 1u);
}

TEST_F(InputSystemWiiTest, RumbleRunsForDurationTimesStrength) {
  struct Case {
    float duration, strength;
    int framesOn;  // at 0.125 s a frame
  } cases[] = {{2.0f, 0.5f, 8}, {1.0f, 3.0f, 8}, {1.0f, 0.25f, 2}, {1.0f, -1.0f, 0}};
  tick();
  kInputControllerWii& c = controller(0);
  for (const Case& k : cases) {
    c.rumble(k.duration, k.strength);
    EXPECT_TRUE(WPADHostIsMotorOn(0)) << k.duration << " " << k.strength;
    int frames = 0;
    while (WPADHostIsMotorOn(0) && frames < 100) {
      tick(0.125f);
      ++frames;
    }
    EXPECT_EQ(frames, k.framesOn == 0 ? 1 : k.framesOn) << k.duration << " " << k.strength;
    EXPECT_FALSE(c.isRumbling());
  }
  c.disableRumble();
  c.rumble(1.0f, 1.0f);
  EXPECT_FALSE(WPADHostIsMotorOn(0));
  EXPECT_FALSE(c.isRumbling());
  c.enableRumble();
  c.rumble(1.0f, 1.0f);
  EXPECT_TRUE(WPADHostIsMotorOn(0));
  c.disableRumble();
  EXPECT_FALSE(WPADHostIsMotorOn(0));
}

TEST_F(InputSystemWiiTest, RumbleNeedsAConnectedRemoteAndStopsWhenItGoes) {
  kInputControllerWii& c = controller(2);
  c.rumble(1.0f, 1.0f);
  EXPECT_FALSE(c.isRumbling());
  EXPECT_EQ(WPADHostGetMotorCommandCount(2), 0u);
  tick();
  controller(0).rumble(5.0f, 1.0f);
  WPADHostDisconnect(0);
  tick();
  EXPECT_FALSE(controller(0).isRumbling());
}

TEST_F(InputSystemWiiTest, StoppingABusyMotorIsRetriedAtTheNextUpdate) {
  tick();
  kInputControllerWii& c = controller(0);
  c.rumble(0.1f, 1.0f);
  WPADHostForceProbeResult(0, WPAD_ERR_BUSY);
  c.stopRumble();
  EXPECT_TRUE(c.isRumbleStopPending());
  EXPECT_TRUE(WPADHostIsMotorOn(0));
  c.update(0.0f, *system->getChannelRing(0));
  EXPECT_TRUE(c.isRumbleStopPending());
  WPADHostForceProbeResult(0, WPAD_HOST_NO_FORCE);
  c.update(0.0f, *system->getChannelRing(0));
  EXPECT_FALSE(c.isRumbleStopPending());
  EXPECT_FALSE(WPADHostIsMotorOn(0));
}

TEST_F(InputSystemWiiTest, ControllersBeyondTheUsedCountAreIgnoredAndDisconnected) {
  system->setNumberOfUsedControllers(2);
  EXPECT_EQ(system->getNumControllerSlots(), 2);
  WPADHostConnect(2, WPAD_DEV_CORE);
  WPADHostConnect(3, WPAD_DEV_NUNCHUK);
  tick();
  EXPECT_FALSE(WPADHostIsConnected(2));
  EXPECT_FALSE(WPADHostIsConnected(3));
  EXPECT_TRUE(receiver.events.empty());  // remote 0 was there from the start
  EXPECT_EQ(system->getController(2), nullptr);
  EXPECT_NE(system->getController(0), nullptr);
  EXPECT_EQ(system->getController(-1), nullptr);
  // Reducing the count disconnects at once.
  WPADHostConnect(1, WPAD_DEV_CORE);
  system->setNumberOfUsedControllers(1);
  EXPECT_FALSE(WPADHostIsConnected(1));

  struct Case {
    s32 asked, used;
  } cases[] = {{-1, 4}, {0, 0}, {3, 3}, {4, 4}, {5, 4}, {-7, 0}, {1000, 4}};
  for (const Case& k : cases) {
    system->setNumberOfUsedControllers(k.asked);
    EXPECT_EQ(system->getNumControllerSlots(), k.used) << k.asked;
  }
}

TEST_F(InputSystemWiiTest, PointerIsClampedToTheScreen) {
  tick();
  kInputControllerWii& c = controller(0);
  struct Case {
    float px, py;
    bool pointerEnabled;
    float axisX, axisY;
    bool onScreen;
  } cases[] = {
      {0.5f, -0.25f, true, 0.5f, -0.25f, true},  {1.5f, 0.2f, true, 1.0f, 0.2f, false},
      {-3.0f, -1.5f, true, -1.0f, -1.0f, false}, {1.0f, -1.0f, true, 1.0f, -1.0f, true},
      {0.5f, 0.5f, false, 0.0f, 0.0f, false},    // a disabled pointer reads 0
      {-3.0f, 2.0f, false, 0.0f, 0.0f, false},   // off the screen as well
      {0.25f, 0.75f, true, 0.25f, 0.75f, true},  // and the next sample once enabled again
  };
  for (const Case& k : cases) {
    if (k.pointerEnabled)
      c.enablePointer();
    else
      c.disablePointer();
    push(0, record(0, k.px, k.py));
    tick();
    EXPECT_EQ(c.getAnalogAxisValue(eAxisPointerX), k.axisX) << k.px;
    EXPECT_EQ(c.getAnalogAxisValue(eAxisPointerY), k.axisY) << k.py;
    EXPECT_EQ(c.isButtonDown(eButtonRemotePointer), k.onScreen) << k.px;
  }
  c.disablePointer();
  EXPECT_EQ(c.getAnalogAxisValue(eAxisPointerX), 0.0f);
  EXPECT_EQ(c.getAnalogAxisValue(eAxisPointerY), 0.0f);
}

TEST_F(InputSystemWiiTest, PointerOnAllControllers) {
  system->setNumberOfUsedControllers(2);
  system->enablePointerOnAllControllers();
  EXPECT_TRUE(KPADHostIsDPDEnabled(1));
  EXPECT_TRUE(KPADHostIsAimingMode(1));
  EXPECT_FALSE(KPADHostIsDPDEnabled(2));
  EXPECT_TRUE(controller(1).isPointerEnabled());
  system->disablePointerOnAllControllers();
  EXPECT_FALSE(KPADHostIsDPDEnabled(1));
  EXPECT_FALSE(controller(1).isPointerEnabled());
}

TEST_F(InputSystemWiiTest, EverySampleFeedsTheAccelerometerRecords) {
  tick();
  WPADHostConnect(0, WPAD_DEV_NUNCHUK);
  tick();
  for (int i = 0; i < 3; ++i) {
    KPADStatus s = record();
    s.acc = {0.1f * static_cast<float>(i), -1.0f, 0.0f};
    s.ext.acc = {0.0f, -1.0f, 0.2f * static_cast<float>(i)};
    push(0, s);
  }
  tick();
  ktArray<kInputAcceleration> remote, nunchuk;
  controller(0).getRawAcceleration(eAccelerometerRemote, remote);
  controller(0).getRawAcceleration(eAccelerometerNunchuk, nunchuk);
  ASSERT_EQ(remote.getCount(), 3);
  ASSERT_EQ(nunchuk.getCount(), 3);
  EXPECT_FLOAT_EQ(remote[2].acceleration.x, 0.2f);  // oldest first
  EXPECT_FLOAT_EQ(nunchuk[1].acceleration.z, 0.2f);
  EXPECT_GT(remote[2].speed, 0.0f);
  EXPECT_FLOAT_EQ(nunchuk[0].magnitude, 1.0f);
  EXPECT_EQ(controller(0).getAccelerationSampleSpacing(), 0.005f);
  kVectorF3 g;
  ASSERT_TRUE(controller(0).getDeviceOrientation(eAccelerometerRemote, g));
  EXPECT_LT(g.y, -0.9f);
  // Next frame without records: this frame's lists are empty.
  tick();
  remote.clear();
  controller(0).getRawAcceleration(eAccelerometerRemote, remote);
  EXPECT_EQ(remote.getCount(), 0);
}

TEST_F(InputSystemWiiTest, MotionsAreRecognisedFromTheSamples) {
  tick();
  KPADStatus s = record();
  s.acc = {0.0f, -1.5f, 0.0f};
  push(0, s);
  s.acc = {-0.5f, -1.0f, 0.0f};
  push(0, s, 6);
  tick();
  s.acc = {0.5f, -1.0f, 0.0f};
  push(0, s, 6);
  tick();
  ktArray<keInputMotion> motions;
  controller(0).getMotions(eAccelerometerRemote, motions);
  ASSERT_EQ(motions.getCount(), 1);
  EXPECT_EQ(motions[0], eMotionTranslateLeft);
  kVectorF3 g;
  EXPECT_FALSE(controller(0).getDeviceOrientation(eAccelerometerRemote, g));  // still moving
}

TEST_F(InputSystemWiiTest, BatteryIsAskedForEveryTwoSeconds) {
  WPADHostSetBattery(0, 1);
  tick();  // request
  EXPECT_EQ(kInputControllerWii::s_wpadInfoResult[0].load(), kInputControllerWii::eInfoPending);
  tick();  // the probe completes it, then the update takes it
  EXPECT_EQ(controller(0).getBatteryLevel(), 0.25f);
  EXPECT_EQ(controller(0).getBatteryMinThresholdLevel(), 0.375f);
  WPADHostSetBattery(0, 3);
  for (int i = 0; i < 10; ++i) tick();
  EXPECT_EQ(controller(0).getBatteryLevel(), 0.25f);  // not asked again yet
  advanceSeconds(2.0);
  tick();
  tick();
  EXPECT_EQ(controller(0).getBatteryLevel(), 0.75f);
}

TEST_F(InputSystemWiiTest, BatteryRequestFailuresKeepTheLevel) {
  WPADHostSetBattery(0, 2);
  WPADHostSetInfoResults(WPAD_ERR_BUSY, WPAD_ERR_NONE);
  tick();
  EXPECT_EQ(kInputControllerWii::s_wpadInfoResult[0].load(), kInputControllerWii::eInfoIdle);
  WPADHostSetInfoResults(WPAD_ERR_NONE, WPAD_ERR_TRANSFER);
  tick();  // asked again at once: a refused request sets no timer
  tick();
  EXPECT_EQ(controller(0).getBatteryLevel(), 1.0f);
  EXPECT_EQ(kInputControllerWii::s_wpadInfoResult[0].load(), kInputControllerWii::eInfoIdle);
}

TEST_F(InputSystemWiiTest, BatteryAnswerFromTheControllerThreadIsSeen) {
  WPADHostSetManualInfoDelivery(TRUE);
  WPADHostSetBattery(0, 0);
  tick();
  std::atomic<bool> done{false};
  std::thread controllerThread([&] {
    WPADHostDeliverInfo();
    done = true;
  });
  // The main thread polls the state the callback writes until the answer shows.
  int frames = 0;
  while (controller(0).getBatteryLevel() != 0.0f && frames < 100000) {
    tick();
    ++frames;
  }
  controllerThread.join();
  EXPECT_TRUE(done.load());
  EXPECT_EQ(controller(0).getBatteryLevel(), 0.0f);
}

TEST_F(InputSystemWiiTest, HomeMenuTakesThePointerAndLeavesTheRecords) {
  system->setNumberOfUsedControllers(2);
  tick();
  controller(0).rumble(5.0f, 1.0f);
  system->startUsingHomeMenu();
  EXPECT_TRUE(system->isUsingHomeMenu());
  EXPECT_TRUE(KPADHostIsDPDEnabled(0));
  EXPECT_TRUE(KPADHostIsDPDEnabled(1));
  EXPECT_FALSE(KPADHostIsDPDEnabled(2));
  EXPECT_FALSE(WPADHostIsMotorOn(0));
  push(0, record(KPAD_BUTTON_A), 3);
  tick();
  EXPECT_EQ(KPADHostGetPendingCount(0), 3);  // left for the menu
  EXPECT_FALSE(controller(0).isButtonDown(eButtonRemoteA));
  system->stopUsingHomeMenu();
  EXPECT_FALSE(KPADHostIsDPDEnabled(0));
  // A controller that uses the pointer itself keeps it.
  controller(1).enablePointer();
  KPADEnableDPD(1);
  system->startUsingHomeMenu();
  system->stopUsingHomeMenu();
  EXPECT_TRUE(KPADHostIsDPDEnabled(1));
}

TEST_F(InputSystemWiiTest, RumbleOnAllControllers) {
  tick();
  controller(0).rumble(5.0f, 1.0f);
  system->stopRumbleOnAllControllers();
  EXPECT_FALSE(WPADHostIsMotorOn(0));
  system->disableRumbleOnAllControllers();
  controller(0).rumble(5.0f, 1.0f);
  EXPECT_FALSE(WPADHostIsMotorOn(0));
}

TEST_F(InputSystemWiiTest, FlushForgetsTheSamples) {
  tick();
  push(0, record(), 3);
  tick();
  system->flush();
  ktArray<kInputAcceleration> samples;
  controller(0).getRawAcceleration(eAccelerometerRemote, samples);
  EXPECT_EQ(samples.getCount(), 0);
}

TEST(kRingBuffer, FullRingOverwritesItsOldestRecord) {
  kRingBuffer<int> ring(100);
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(ring.push(i));
  EXPECT_FALSE(ring.push(100));
  EXPECT_FALSE(ring.push(101));
  EXPECT_EQ(ring.getCount(), 100);
  int value = -1;
  ASSERT_TRUE(ring.pop(value));
  EXPECT_EQ(value, 2);
  int last = -1;
  while (ring.pop(value)) last = value;
  EXPECT_EQ(last, 101);
  EXPECT_FALSE(ring.pop(value));
  kRingBuffer<int> empty(0);
  EXPECT_FALSE(empty.push(1));
  EXPECT_EQ(empty.getCount(), 0);
}

}  // namespace
