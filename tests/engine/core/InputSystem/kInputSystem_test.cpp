#include <gtest/gtest.h>

#include "engine/core/ConsoleSystem/kConsoleSystem.h"
#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/InputSystem/kInputSystemWii.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "platform/kpad/kpad.h"
#include "platform/vi/vi.h"
#include "platform/wpad/wpad.h"

namespace {

class Keys : public kABCKeyboardReceiver {
 public:
  void onKeyPress(kKeyCode, u32) override {}
};

class InputSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WPADHostReset();
    VIHostReset();
    input = new (kMemorySystem::getDefaultHeap()) kInputSystem();
  }
  void TearDown() override {
    delete input;
    WPADHostReset();
  }
  kInputSystem* input = nullptr;
};

TEST_F(InputSystemTest, BeforeInitialiseThereIsNothingToAsk) {
  EXPECT_EQ(input->getController(0), nullptr);
  EXPECT_EQ(input->getNumControllerSlots(), 0);
  EXPECT_EQ(input->getPlatformSupportedFlags(), 0u);
  EXPECT_EQ(input->addConnectReceiver(nullptr), -1);
  input->stopRumbleOnAllControllers();
  input->setNumberOfUsedControllers(2);
  EXPECT_FALSE(input->tick(0.1f));
}

TEST_F(InputSystemTest, ForwardsToTheConsoleInputSystem) {
  ASSERT_TRUE(input->initialise());
  ASSERT_NE(input->getConsoleInputSystem(), nullptr);
  EXPECT_EQ(input->getPlatformSupportedFlags(), 0x30u);
  EXPECT_EQ(input->getNumControllerSlots(), 4);
  input->setNumberOfUsedControllers(2);
  EXPECT_EQ(input->getNumControllerSlots(), 2);
  ASSERT_NE(input->getController(0), nullptr);  // the remote paired at power-on
  EXPECT_EQ(input->getController(1), nullptr);
  EXPECT_FALSE(input->tick(1.0f / 60.0f));
  EXPECT_EQ(input->getController(0)->getControllerFlags(), 0x10u);
  input->enablePointerOnAllControllers();
  EXPECT_TRUE(input->getController(0)->isPointerEnabled());
  input->disablePointerOnAllControllers();
  EXPECT_FALSE(input->getController(0)->isPointerEnabled());
  input->getController(0)->rumble(1.0f, 1.0f);
  input->stopRumbleOnAllControllers();
  EXPECT_FALSE(WPADHostIsMotorOn(0));
  input->disableRumbleOnAllControllers();
  input->getController(0)->rumble(1.0f, 1.0f);
  EXPECT_FALSE(WPADHostIsMotorOn(0));
}

TEST_F(InputSystemTest, PassiveNeedsAKeyboardReceiverAndKeepsTheLastState) {
  ASSERT_TRUE(input->initialise());
  input->tick(0.0f);
  input->setPassiveMode(true);
  EXPECT_FALSE(input->isPassive());  // no keyboard receiver

  Keys keys;
  input->addKeyboardReceiver(keys);
  input->addKeyboardReceiver(keys);
  input->setPassiveMode(true);
  EXPECT_TRUE(input->isPassive());
  KPADStatus s = KPADHostRestingSample();
  s.hold = KPAD_BUTTON_A;
  KPADHostPushSample(0, s);
  input->tick(0.0f);
  EXPECT_FALSE(input->getController(0)->isButtonDown(eButtonRemoteA));
  input->setPassiveMode(false);
  input->tick(0.0f);
  EXPECT_TRUE(input->getController(0)->isButtonDown(eButtonRemoteA));

  input->removeKeyboardReceiver(keys);
  EXPECT_EQ(input->getKeyboardReceiverCount(), 0);  // every entry of it
  EXPECT_FALSE(input->hasKeyboardReceiver(keys));
  input->setPassiveMode(true);
  EXPECT_FALSE(input->isPassive());
}

TEST_F(InputSystemTest, ConnectReceiversThroughTheFacade) {
  class Counter : public kABCInputConnectReceiver {
   public:
    int connects = 0;
    void onConnect(s32, s32) override { ++connects; }
    void onDisconnect(s32, s32) override {}
  } counter;
  ASSERT_TRUE(input->initialise());
  EXPECT_EQ(input->addConnectReceiver(&counter), 0);
  WPADHostConnect(2, WPAD_DEV_CORE);
  input->tick(0.0f);
  EXPECT_EQ(counter.connects, 1);
  input->removeConnectReceiver(&counter);
  WPADHostConnect(1, WPAD_DEV_CORE);
  input->tick(0.0f);
  EXPECT_EQ(counter.connects, 1);
}

TEST(kInputSystem, PassiveOnlyWithAKeyboardReceiver) {
  kInputSystem input;
  ASSERT_TRUE(input.initialise());
  input.setPassiveMode(true);
  EXPECT_FALSE(input.isPassive());
  kConsoleSystem console;
  input.addKeyboardReceiver(console);
  input.addKeyboardReceiver(console);
  input.setPassiveMode(true);
  EXPECT_TRUE(input.isPassive());
  input.setPassiveMode(false);
  EXPECT_FALSE(input.isPassive());
  input.removeKeyboardReceiver(console);  // every entry goes
  EXPECT_EQ(input.getKeyboardReceiverCount(), 0);
  EXPECT_FALSE(input.tick(1.0f / 60));
}

}  // namespace
