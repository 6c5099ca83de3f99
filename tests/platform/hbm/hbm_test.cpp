#include <gtest/gtest.h>

#include "platform/hbm/hbm.h"

namespace {

class HBMTest : public ::testing::Test {
 protected:
  void SetUp() override { HBMHostReset(); }
  void TearDown() override { HBMHostReset(); }

  static HBMControllerData controllersWith(KPADStatus* status) {
    HBMControllerData data = {};
    data.channel[1].status = status;
    return data;
  }
};

TEST_F(HBMTest, KeepsWhatItWasGivenAndDrawsOnlyWhileCreated) {
  HBMDataInfo info = {};
  info.region = 2;
  info.adjustX = 1.5f;
  HBMDraw();
  EXPECT_EQ(HBMHostGetDrawCount(), 0u);
  HBMCreate(&info);
  HBMInit();
  HBMSetAdjustFlag(TRUE);
  EXPECT_TRUE(HBMHostIsCreated());
  EXPECT_TRUE(HBMHostGetAdjustFlag());
  EXPECT_EQ(HBMHostGetDataInfo().region, 2);
  EXPECT_EQ(HBMHostGetDataInfo().adjustX, 1.5f);
  HBMDraw();
  EXPECT_EQ(HBMHostGetDrawCount(), 1u);
  HBMDelete();
  EXPECT_FALSE(HBMHostIsCreated());
}

TEST_F(HBMTest, SoundNeedsTheMenuAndItsBuffers) {
  char archive[4], buffer[8];
  HBMCreateSound(archive, buffer, sizeof buffer);
  EXPECT_FALSE(HBMHostIsSoundCreated());
  HBMDataInfo info = {};
  HBMCreate(&info);
  HBMCreateSound(nullptr, buffer, sizeof buffer);
  EXPECT_FALSE(HBMHostIsSoundCreated());
  HBMCreateSound(archive, buffer, sizeof buffer);
  EXPECT_TRUE(HBMHostIsSoundCreated());
  HBMUpdateSound();
  EXPECT_EQ(HBMHostGetSoundUpdateCount(), 1u);
  HBMDeleteSound();
  EXPECT_FALSE(HBMHostIsSoundCreated());
}

TEST_F(HBMTest, AHomePressClosesTheMenuButTheOpeningPressDoesNot) {
  HBMDataInfo info = {};
  HBMCreate(&info);
  HBMInit();
  KPADStatus status = {};  // an old record: the first calculation only looks
  HBMControllerData data = controllersWith(&status);
  EXPECT_EQ(HBMCalc(&data), HBM_SELECT_NULL);
  status.hold = KPAD_BUTTON_HOME;  // still held from the press that opened the menu
  EXPECT_EQ(HBMCalc(&data), HBM_SELECT_NULL);
  status.hold = 0;
  EXPECT_EQ(HBMCalc(&data), HBM_SELECT_NULL);
  status.hold = KPAD_BUTTON_HOME;
  EXPECT_EQ(HBMCalc(&data), HBM_SELECT_HOMEBTN);
  EXPECT_EQ(HBMGetSelectBtnNum(), HBM_SELECT_HOMEBTN);
  EXPECT_EQ(HBMHostGetCalcCount(), 4u);
  EXPECT_EQ(HBMHostGetLastControllers().channel[1].status->hold, static_cast<u32>(KPAD_BUTTON_HOME));
  EXPECT_EQ(HBMHostGetLastControllers().channel[0].status, nullptr);
}

TEST_F(HBMTest, HostChosenEndingAndBlackOut) {
  HBMDataInfo info = {};
  HBMCreate(&info);
  HBMInit();
  HBMHostSelect(HBM_SELECT_BTN2);
  EXPECT_EQ(HBMCalc(nullptr), HBM_SELECT_BTN2);
  HBMStartBlackOut();
  EXPECT_TRUE(HBMHostIsBlackedOut());
  HBMInit();
  EXPECT_EQ(HBMGetSelectBtnNum(), HBM_SELECT_NULL);
  HBMDelete();
  EXPECT_EQ(HBMCalc(nullptr), HBM_SELECT_NULL);  // no menu, nothing to finish
}

}  // namespace
