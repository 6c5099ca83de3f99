#include <gtest/gtest.h>

#include "engine/core/ConsoleSystem/kConsoleSystem.h"
#include "engine/core/InputSystem/kInputSystem.h"

namespace {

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
