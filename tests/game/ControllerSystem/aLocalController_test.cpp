#include <gtest/gtest.h>

#include "engine/core/Xml/kXmlDocument.h"
#include "game/ControllerSystem/aLocalController.h"
#include "tests/game/ControllerSystem/ControllerTestSupport.h"

// Named, so that its helpers keep apart from its neighbours' in a unity build.
namespace a_local_controller_test {

const char* const kMapping =
    "<Base><Mappings>"
    "<Controller name=\"Remote\" priority=\"1\" devices=\"WiiRemote\"><Action name=\"JUMP\" input=\"WiiRemote_A\"/>"
    "<Action name=\"AIM\" input=\"WiiRemote_Pointer_Horizontal\"/></Controller>"
    "<Controller name=\"Nunchuk\" priority=\"0\" devices=\"WiiRemote WiiNunchuk\"><Action name=\"JUMP\" input=\"WiiNunchuk_C\"/></Controller>"
    "</Mappings></Base>";

class LocalControllerTest : public ctltest::ConsoleInputFixture {
 protected:
  static void load(aLocalController& controller) {
    kXmlDocument document;
    document.LoadString(kString(kMapping), kXML_ENCODING_UNKNOWN);
    EXPECT_TRUE(controller.loadControllerMappings(document));
  }
};

TEST_F(LocalControllerTest, LoadingSelectsABlockWhenTheSlotHasAController) {
  aLocalController present(0);
  load(present);
  u32 missing = 99;
  EXPECT_TRUE(present.isConnectedProperty(missing));
  EXPECT_EQ(present.getMapping().getSelectedBlock(), present.getMapping().getBlock(0));

  aLocalController absent(2);
  load(absent);
  EXPECT_EQ(absent.getMapping().getBlockCount(), 2);
  EXPECT_FALSE(absent.isConnectedProperty(missing));
  EXPECT_EQ(missing, 0u);

  // Its remote arrives with a nunchuk: selected when asked.
  WPADHostConnect(2, WPAD_DEV_NUNCHUK);
  frame();
  absent.selectControllerMapping();
  EXPECT_TRUE(absent.isConnectedProperty(missing));
  EXPECT_EQ(absent.getMapping().getSelectedBlock(), absent.getMapping().getBlock(1));
}

TEST_F(LocalControllerTest, AnswersActionsAndResetsThroughItsMapping) {
  aLocalController controller(0);
  load(controller);
  const kToken jump("JUMP"), aim("AIM");
  frame(KPAD_BUTTON_A);
  controller.tick(0.0f);
  EXPECT_TRUE(controller.isInputTriggered(jump));
  EXPECT_TRUE(controller.isInputActive(jump));
  EXPECT_EQ(controller.getInputValue(jump), 1.0f);
  EXPECT_TRUE(controller.isInputActive(aim));  // an axis answers at once
  controller.processResetMessage();
  EXPECT_FALSE(controller.isInputActive(jump));
  EXPECT_TRUE(controller.isInputActive(aim));
  frame(KPAD_BUTTON_A);
  controller.tick(0.0f);
  EXPECT_FALSE(controller.isInputActive(jump));  // silent until pressed again
}

TEST_F(LocalControllerTest, PortPrimaryFlagInterfaceAndType) {
  aLocalController first(0), third(2);
  EXPECT_EQ(first.getControllerPort(), 0);
  EXPECT_EQ(third.getControllerPort(), 2);
  EXPECT_TRUE(first.isPrimaryController());
  EXPECT_FALSE(third.isPrimaryController());

  const aiController* asInterface = &third;
  const s32 offset = third.getThunk("aiController");
  ASSERT_GE(offset, 0);
  EXPECT_EQ(reinterpret_cast<const char*>(&third) + offset, reinterpret_cast<const char*>(asInterface));
  EXPECT_LT(third.getThunk("aiPlayer"), 0);
  EXPECT_LT(third.getThunk(nullptr), 0);
  EXPECT_STREQ(third.typeinfo().name, "aLocalController");
  EXPECT_TRUE(third.typeinfo().isKindOf(aLocalController::s_typeinfo));
}

TEST_F(LocalControllerTest, RumbleReachesThePlatformControllerWhileAllowed) {
  aLocalController controller(0);
  controller.rumble(1.0f, 1.0f);
  EXPECT_TRUE(WPADHostIsMotorOn(0));
  kInputSystem::get()->stopRumbleOnAllControllers();
  controller.setUseRumble(false);
  controller.rumble(1.0f, 1.0f);
  EXPECT_FALSE(WPADHostIsMotorOn(0));
  controller.setUseRumble(true);
  controller.rumble(1.0f, 1.0f);
  EXPECT_TRUE(WPADHostIsMotorOn(0));

  // A slot without a controller ignores rumble.
  aLocalController empty(3);
  empty.setUseRumble(false);
  empty.rumble(1.0f, 1.0f);
  EXPECT_FALSE(WPADHostIsMotorOn(3));
}

}  // namespace a_local_controller_test
