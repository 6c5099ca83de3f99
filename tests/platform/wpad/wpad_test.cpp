#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/wpad/wpad.h"

namespace {

class WPADTest : public ::testing::Test {
 protected:
  void SetUp() override { WPADHostReset(); }
  void TearDown() override { WPADHostReset(); }
};

TEST_F(WPADTest, PowerOnHasOneRemoteOnChannelZero) {
  u32 type = 99;
  EXPECT_EQ(WPADProbe(0, &type), WPAD_ERR_NONE);
  EXPECT_EQ(type, WPAD_DEV_CORE);
  for (s32 chan = 1; chan < WPAD_MAX_CONTROLLERS; ++chan) {
    EXPECT_EQ(WPADProbe(chan, &type), WPAD_ERR_NO_CONTROLLER);
    EXPECT_EQ(type, WPAD_DEV_UNKNOWN);
  }
  EXPECT_EQ(WPADGetStatus(), WPAD_STATE_DISABLED);
}

TEST_F(WPADTest, ChannelsOutsideTheFourAreNeverConnected) {
  for (s32 chan : {-1, 4, 1000}) {
    u32 type = 0;
    EXPECT_EQ(WPADProbe(chan, &type), WPAD_ERR_NO_CONTROLLER);
    WPADHostConnect(chan, WPAD_DEV_NUNCHUK);
    WPADControlMotor(chan, WPAD_MOTOR_RUMBLE);
    EXPECT_FALSE(WPADHostIsMotorOn(chan));
    EXPECT_EQ(WPADGetInfoAsync(chan, nullptr, nullptr), WPAD_ERR_NO_CONTROLLER);
    EXPECT_EQ(WPADSetConnectCallback(chan, nullptr), nullptr);
  }
  EXPECT_EQ(WPADProbe(0, nullptr), WPAD_ERR_NONE);  // a null type is allowed
}

TEST_F(WPADTest, ConnectExtensionDisconnectAndForcedResults) {
  u32 type = 0;
  WPADHostConnect(2, WPAD_DEV_NUNCHUK);
  EXPECT_EQ(WPADProbe(2, &type), WPAD_ERR_NONE);
  EXPECT_EQ(type, WPAD_DEV_NUNCHUK);
  WPADHostForceProbeResult(2, WPAD_ERR_BUSY);
  EXPECT_EQ(WPADProbe(2, &type), WPAD_ERR_BUSY);
  WPADHostForceProbeResult(2, WPAD_HOST_NO_FORCE);
  WPADDisconnect(2);
  EXPECT_EQ(WPADProbe(2, &type), WPAD_ERR_NO_CONTROLLER);
  EXPECT_FALSE(WPADHostIsConnected(2));
}

TEST_F(WPADTest, MotorRunsOnlyOnAConnectedRemoteAndStopsWhenItGoes) {
  WPADControlMotor(1, WPAD_MOTOR_RUMBLE);
  EXPECT_FALSE(WPADHostIsMotorOn(1));
  EXPECT_EQ(WPADHostGetMotorCommandCount(1), 1u);
  WPADControlMotor(0, WPAD_MOTOR_RUMBLE);
  EXPECT_TRUE(WPADHostIsMotorOn(0));
  WPADHostDisconnect(0);
  EXPECT_FALSE(WPADHostIsMotorOn(0));
}

TEST_F(WPADTest, SpeakerSwitch) {
  WPADHostSetSpeakerEnabled(0, TRUE);
  EXPECT_TRUE(WPADIsSpeakerEnabled(0));
  EXPECT_EQ(WPADControlSpeaker(0, WPAD_SPEAKER_OFF, nullptr), WPAD_ERR_NONE);
  EXPECT_FALSE(WPADIsSpeakerEnabled(0));
  EXPECT_EQ(WPADControlSpeaker(3, WPAD_SPEAKER_ON, nullptr), WPAD_ERR_NO_CONTROLLER);
}

std::atomic<s32> g_infoChannel{-1};
std::atomic<s32> g_infoResult{99};
void onInfo(s32 chan, s32 result) {
  g_infoResult.store(result);
  g_infoChannel.store(chan);
}

TEST_F(WPADTest, BatteryRequestCompletesOnALaterProbe) {
  g_infoChannel = -1;
  WPADInfo info = {};
  WPADHostSetBattery(0, 2);
  ASSERT_EQ(WPADGetInfoAsync(0, &info, &onInfo), WPAD_ERR_NONE);
  EXPECT_EQ(g_infoChannel.load(), -1);  // never inside the request
  EXPECT_EQ(WPADHostGetPendingInfoCount(), 1);
  WPADProbe(3, nullptr);
  EXPECT_EQ(g_infoChannel.load(), 0);
  EXPECT_EQ(g_infoResult.load(), WPAD_ERR_NONE);
  EXPECT_EQ(info.battery, 2);
  EXPECT_EQ(WPADHostGetPendingInfoCount(), 0);
}

TEST_F(WPADTest, BatteryRequestFailuresAndManualDeliveryFromAnotherThread) {
  WPADInfo info = {};
  WPADHostSetInfoResults(WPAD_ERR_BUSY, WPAD_ERR_NONE);
  EXPECT_EQ(WPADGetInfoAsync(0, &info, &onInfo), WPAD_ERR_BUSY);
  EXPECT_EQ(WPADHostGetPendingInfoCount(), 0);

  WPADHostSetInfoResults(WPAD_ERR_NONE, WPAD_ERR_TRANSFER);
  WPADHostSetManualInfoDelivery(TRUE);
  g_infoChannel = -1;
  ASSERT_EQ(WPADGetInfoAsync(0, &info, &onInfo), WPAD_ERR_NONE);
  WPADProbe(0, nullptr);
  EXPECT_EQ(g_infoChannel.load(), -1);
  std::thread controllerThread([] { EXPECT_EQ(WPADHostDeliverInfo(), 1); });
  controllerThread.join();
  EXPECT_EQ(g_infoChannel.load(), 0);
  EXPECT_EQ(g_infoResult.load(), WPAD_ERR_TRANSFER);
}

void onConnect(s32, s32) {}
void onExtension(s32, s32) {}

TEST_F(WPADTest, CallbacksAreReplacedAndReturned) {
  EXPECT_EQ(WPADSetConnectCallback(1, &onConnect), nullptr);
  EXPECT_EQ(WPADSetExtensionCallback(1, &onExtension), nullptr);
  EXPECT_EQ(WPADHostGetConnectCallback(1), &onConnect);
  EXPECT_EQ(WPADSetConnectCallback(1, nullptr), &onConnect);
  EXPECT_EQ(WPADSetExtensionCallback(1, nullptr), &onExtension);
  EXPECT_EQ(WPADHostGetExtensionCallback(1), nullptr);
}

void* testAlloc(u32) { return nullptr; }
u8 testFree(void*) { return 1; }

TEST_F(WPADTest, AllocatorRegistration) {
  EXPECT_FALSE(WPADHostHasAllocator());
  WPADRegisterAllocator(&testAlloc, &testFree);
  EXPECT_TRUE(WPADHostHasAllocator());
}

}  // namespace
