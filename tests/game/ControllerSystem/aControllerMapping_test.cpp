// Controller-mapping documents: which blocks and entries are kept, the devices attribute, the
// block chosen for the devices connected to the port, and the actions it answers.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlElement.h"
#include "game/ControllerSystem/aControllerMapping.h"
#include "tests/game/ControllerSystem/ControllerTestSupport.h"

namespace {

using ctltest::describe;

std::string mappingXml(const std::string& blocks) {
  return "<?xml version=\"1.0\"?>\n<Base>\n<Mappings>\n" + blocks + "</Mappings>\n</Base>\n";
}

// The remote-and-nunchuk block (priority 0) and the remote block (priority 1).
const std::string kTwoBlocks = mappingXml(
    "<Controller name=\"RemoteNunchuk\" priority=\"0\" devices=\"WiiRemote WiiNunchuk\">\n"
    "  <Action name=\"JUMP\" input=\"WiiRemote_A\"/>\n"
    "  <Action name=\"ATTACK\" input=\"WiiNunchuk_Z\"/>\n"
    "</Controller>\n"
    "<Controller name=\"Remote\" priority=\"1\" devices=\"WiiRemote\">\n"
    "  <Action name=\"JUMP\" input=\"WiiRemote_A\"/>\n"
    "  <Action name=\"ATTACK\" input=\"WiiRemote_B\"/>\n"
    "</Controller>\n");

class ControllerMappingTest : public ctltest::ConsoleInputFixture {
 protected:
  void load(aControllerMapping& mapping, const std::string& xml) {
    kXmlDocument document;
    document.LoadString(kString(xml.c_str()), kXML_ENCODING_UNKNOWN);
    ASSERT_FALSE(document.Error()) << xml;
    EXPECT_TRUE(mapping.loadControllerMappings(document));
  }

  // The tree of a block's action under its resettable wrapper, or "none".
  static std::string action(const aControllerMapping::kControllerMap* block, const char* name) {
    if (block == nullptr) return "no block";
    const aResettableInputAction* found = block->findAction(kToken(name));
    return found != nullptr ? describe(found->getInner()) : "none";
  }

  static u32 devicesOf(const char* attribute) {
    const std::string xml = attribute != nullptr ? std::string("<Controller devices=\"") + attribute + "\"/>" : "<Controller/>";
    kXmlDocument document;
    document.LoadString(kString(xml.c_str()), kXML_ENCODING_UNKNOWN);
    aControllerMapping mapping(0);
    return mapping.getInputDevicesFlags(document.FirstChildElement());
  }
};

TEST_F(ControllerMappingTest, TheDevicesAttributeIsReadWordByWord) {
  struct Case {
    const char* devices;
    u32 flags;
  };
  const Case cases[] = {
      {"WiiRemote WiiNunchuk", 0x30},
      {"WiiRemote | WiiNunchuk", 0x30},  // the bar between spaces is skipped like white space
      {"WiiRemote|WiiNunchuk", 0x00},    // one word, naming no device
      {"WiiRemote, WiiNunchuk", 0x10},   // reading stops at the comma
      {"  WiiNunchuk\n\tWiiRemote ", 0x30},
      {"WiiRemote WiiRemote", 0x10},
      {"Gamepad WiiNunchuk", 0x20},      // unknown words add nothing
      {"Keyboard Mouse 360Controller PS2Controller", 0x0F},
      {"wiiremote", 0x00},
      {"", 0x00},
      {nullptr, 0x00},
  };
  for (const Case& c : cases) EXPECT_EQ(devicesOf(c.devices), c.flags) << (c.devices ? c.devices : "(none)");
}

TEST_F(ControllerMappingTest, OnlyBlocksWithSupportedDevicesAndAPriorityAreKept) {
  aControllerMapping mapping(0);
  load(mapping, mappingXml("<Controller priority=\"0\" devices=\"Keyboard WiiRemote\"><A name=\"X\" input=\"NoInput\"/></Controller>\n"
                           "<Controller devices=\"WiiRemote\"><A name=\"X\" input=\"NoInput\"/></Controller>\n"
                           "<Controller priority=\"\" devices=\"WiiRemote\"><A name=\"X\" input=\"NoInput\"/></Controller>\n"
                           "<Other priority=\"3\" devices=\"WiiRemote\"/>\n"
                           "<Controller priority=\"7\" devices=\"WiiNunchuk WiiRemote\"/>\n"
                           "<!-- a comment between blocks -->\n"
                           "<Controller priority=\"-2\"><A name=\"X\" input=\"NoInput\"/></Controller>\n"));
  ASSERT_EQ(mapping.getBlockCount(), 2);
  EXPECT_EQ(mapping.getBlock(0)->priority, 7);
  EXPECT_EQ(mapping.getBlock(0)->devices, 0x30u);
  EXPECT_EQ(mapping.getBlock(1)->priority, -2);
  EXPECT_EQ(mapping.getBlock(1)->devices, 0x00u);
  EXPECT_EQ(mapping.getBlock(2), nullptr);

  // A second load appends.
  load(mapping, kTwoBlocks);
  EXPECT_EQ(mapping.getBlockCount(), 4);
  EXPECT_EQ(mapping.getBlock(3)->priority, 1);

  // Documents without the expected elements give no blocks.
  aControllerMapping empty(0);
  load(empty, "<Base/>");
  load(empty, "<Other><Mappings><Controller priority=\"0\"/></Mappings></Other>");
  EXPECT_EQ(empty.getBlockCount(), 0);
}

TEST_F(ControllerMappingTest, EntriesNeedANameAndAnExpressionThatParses) {
  aControllerMapping mapping(0);
  load(mapping, mappingXml("<Controller priority=\"0\" devices=\"WiiRemote\">\n"
                           "  <Action name=\"JUMP\" input=\"WiiRemote_A\"/>\n"
                           "  <Anything name=\"FIRE\" input=\"WiiRemote_B OR WiiRemote_1\"/>\n"
                           "  <Action name=\"\" input=\"WiiRemote_2\"/>\n"
                           "  <Action input=\"WiiRemote_2\"/>\n"
                           "  <Action name=\"EMPTY\" input=\"\"/>\n"
                           "  <Action name=\"MISSING\"/>\n"
                           "  <Action name=\"BROKEN\" input=\"WiiRemote_A AND\"/>\n"
                           "  <Action name=\"NUNCHUK\" input=\"WiiNunchuk_Z\"/>\n"
                           "  <!-- comments between entries are passed over -->\n"
                           "  <Action name=\"JUMP\" input=\"WiiRemote_B\"/>\n"
                           "  <Action name=\"MOVE\" input=\"-1 * WiiRemote_Pointer_Vertical\"/>\n"
                           "</Controller>\n"
                           "<Controller priority=\"1\">\n"
                           "  <Action name=\"JUMP\" input=\"WiiRemote_A\"/>\n"
                           "  <Action name=\"NOTHING\" input=\"NoInput\"/>\n"
                           "</Controller>\n"));
  ASSERT_EQ(mapping.getBlockCount(), 2);
  const aControllerMapping::kControllerMap* block = mapping.getBlock(0);
  EXPECT_EQ(block->actions.getCount(), 3);
  EXPECT_EQ(action(block, "JUMP"), "WiiRemote_A");  // the first entry of a name wins
  EXPECT_EQ(action(block, "FIRE"), "OR(WiiRemote_B,WiiRemote_1)");
  EXPECT_EQ(action(block, "MOVE"), "SCALE -1+0(WiiRemote_Pointer_Vertical)");
  for (const char* dropped : {"EMPTY", "MISSING", "BROKEN", "NUNCHUK", ""}) EXPECT_EQ(action(block, dropped), "none") << dropped;
  // The walk over a block's actions is in file order.
  std::string order;
  for (auto it = block->actions.begin(); it != block->actions.end(); ++it) order += std::string(it->key().str()) + " ";
  EXPECT_EQ(order, "JUMP FIRE MOVE ");

  // A block without devices keeps only what NoInput alone builds.
  EXPECT_EQ(mapping.getBlock(1)->actions.getCount(), 1);
  EXPECT_EQ(action(mapping.getBlock(1), "NOTHING"), "NoInput");
}

TEST_F(ControllerMappingTest, ABlockWhoseFirstChildIsACommentHasNoEntries) {
  aControllerMapping mapping(0);
  load(mapping, mappingXml("<Controller priority=\"0\" devices=\"WiiRemote\">\n"
                           "  <!-- the block's entries -->\n"
                           "  <Action name=\"JUMP\" input=\"WiiRemote_A\"/>\n"
                           "</Controller>\n"
                           "<Controller priority=\"0\" devices=\"WiiRemote\">\n"
                           "  <Action name=\"JUMP\" input=\"WiiRemote_A\"/>\n"
                           "  <!-- the block's entries -->\n"
                           "</Controller>\n"));
  ASSERT_EQ(mapping.getBlockCount(), 2);
  EXPECT_EQ(mapping.getBlock(0)->actions.getCount(), 0);
  EXPECT_EQ(mapping.getBlock(1)->actions.getCount(), 1);
}

TEST_F(ControllerMappingTest, TheLowestPriorityBlockWhoseDevicesAreConnectedIsSelected) {
  aControllerMapping mapping(0);
  load(mapping, kTwoBlocks);
  u32 missing = 99;
  EXPECT_FALSE(mapping.hasValidControllerMapping(missing));  // nothing selected before asked
  EXPECT_EQ(missing, 0u);

  // The remote alone: the remote block.
  mapping.selectControllerMapping();
  EXPECT_EQ(mapping.getSelectedBlock(), mapping.getBlock(1));
  EXPECT_TRUE(mapping.hasValidControllerMapping(missing));
  EXPECT_EQ(action(mapping.getSelectedBlock(), "ATTACK"), "WiiRemote_B");

  // With the nunchuk plugged in: the nunchuk block.
  WPADHostConnect(0, WPAD_DEV_NUNCHUK);
  frame();
  mapping.selectControllerMapping();
  EXPECT_EQ(mapping.getSelectedBlock(), mapping.getBlock(0));
  EXPECT_EQ(action(mapping.getSelectedBlock(), "ATTACK"), "WiiNunchuk_Z");

  // Pulled out again: back to the remote block.
  WPADHostConnect(0, WPAD_DEV_CORE);
  frame();
  mapping.selectControllerMapping();
  EXPECT_EQ(mapping.getSelectedBlock(), mapping.getBlock(1));

  // No controller: no block, nothing missing.
  WPADHostDisconnect(0);
  frame();
  mapping.selectControllerMapping();
  EXPECT_EQ(mapping.getSelectedBlock(), nullptr);
  missing = 99;
  EXPECT_FALSE(mapping.hasValidControllerMapping(missing));
  EXPECT_EQ(missing, 0u);
  EXPECT_FALSE(mapping.isInputActive(kToken("JUMP")));
}

TEST_F(ControllerMappingTest, MissingDevicesDescribeTheMostPreferredBlock) {
  struct Case {
    const char* blocks;
    bool nunchuk;
    s32 selected;  // index of the block, -1 for none
    u32 missing;
  };
  const Case cases[] = {
      // Only a nunchuk block and a remote alone.
      {"<Controller priority=\"0\" devices=\"WiiRemote WiiNunchuk\"/>", false, -1, 0x20},
      // Equal priorities: the earlier block.
      {"<Controller priority=\"3\" devices=\"WiiRemote\"/><Controller priority=\"3\" devices=\"WiiRemote\"/>", false, 0, 0},
      {"<Controller priority=\"3\" devices=\"WiiRemote\"/><Controller priority=\"3\"/>", true, 0, 0},
      // A lower priority wins wherever it is in the file.
      {"<Controller priority=\"5\" devices=\"WiiRemote\"/><Controller priority=\"-1\" devices=\"WiiRemote WiiNunchuk\"/>", true, 1, 0},
      {"<Controller priority=\"5\" devices=\"WiiRemote\"/><Controller priority=\"-1\" devices=\"WiiRemote WiiNunchuk\"/>", false, 0, 0},
      // The highest priority value is never selected and never counted for missing devices.
      {"<Controller priority=\"2147483647\" devices=\"WiiRemote\"/>", true, -1, 0},
      {"<Controller priority=\"2147483647\" devices=\"WiiNunchuk\"/><Controller priority=\"9\" devices=\"WiiNunchuk\"/>", false, -1, 0x20},
      // Missing devices are those of the lowest priority among all blocks.
      {"<Controller priority=\"4\" devices=\"WiiNunchuk\"/><Controller priority=\"2\" devices=\"WiiRemote WiiNunchuk\"/>", false, -1, 0x20},
      // A block without devices always fits.
      {"<Controller priority=\"0\" devices=\"WiiRemote WiiNunchuk\"/><Controller priority=\"8\"/>", false, 1, 0},
      {"", false, -1, 0},
  };
  for (const Case& c : cases) {
    WPADHostConnect(0, c.nunchuk ? WPAD_DEV_NUNCHUK : WPAD_DEV_CORE);
    frame();
    aControllerMapping mapping(0);
    load(mapping, mappingXml(c.blocks));
    mapping.selectControllerMapping();
    EXPECT_EQ(mapping.getSelectedBlock(), c.selected < 0 ? nullptr : mapping.getBlock(c.selected)) << c.blocks;
    u32 missing = 99;
    EXPECT_EQ(mapping.hasValidControllerMapping(missing), c.selected >= 0) << c.blocks;
    if (c.selected < 0) {
      EXPECT_EQ(missing, c.missing) << c.blocks;
    }
  }
}

TEST_F(ControllerMappingTest, TheSelectedBlockAnswersItsActionsFromThePortsController) {
  aControllerMapping mapping(0);
  load(mapping, kTwoBlocks);
  mapping.selectControllerMapping();
  const kToken jump("JUMP"), attack("ATTACK"), unknown("CROUCH");

  frame(KPAD_BUTTON_A);
  mapping.tick(1.0f / 60.0f);
  EXPECT_TRUE(mapping.isInputTriggered(jump));
  EXPECT_TRUE(mapping.isInputActive(jump));
  EXPECT_EQ(mapping.getInputValue(jump), 1.0f);
  EXPECT_FALSE(mapping.isInputActive(attack));
  frame(0);
  mapping.tick(1.0f / 60.0f);
  EXPECT_TRUE(mapping.isInputReleased(jump));
  for (const kToken& name : {unknown, kToken::EMPTY}) {
    EXPECT_FALSE(mapping.isInputTriggered(name));
    EXPECT_FALSE(mapping.isInputActive(name));
    EXPECT_FALSE(mapping.isInputReleased(name));
    EXPECT_EQ(mapping.getInputValue(name), 0.0f);
  }

  // Another port's buttons are not this port's.
  WPADHostConnect(1, WPAD_DEV_CORE);
  frame(0, KPAD_BUTTON_B);
  mapping.tick(1.0f / 60.0f);
  EXPECT_FALSE(mapping.isInputActive(attack));
}

TEST_F(ControllerMappingTest, AHeldButtonStaysSilentUntilPressedAgainAfterLoadResetOrReselection) {
  aControllerMapping mapping(0);
  load(mapping, kTwoBlocks);
  const kToken jump("JUMP");
  mapping.selectControllerMapping();

  // Held from before the first tick: silent until pressed again.
  frame(KPAD_BUTTON_A);
  frame(KPAD_BUTTON_A);
  mapping.tick(0.0f);
  EXPECT_FALSE(mapping.isInputActive(jump));
  frame(0);
  mapping.tick(0.0f);
  EXPECT_FALSE(mapping.isInputReleased(jump));
  frame(KPAD_BUTTON_A);
  mapping.tick(0.0f);
  EXPECT_TRUE(mapping.isInputTriggered(jump));

  // Reset while held: silent until pressed again.
  mapping.reset();
  EXPECT_FALSE(mapping.isInputActive(jump));
  frame(KPAD_BUTTON_A);
  mapping.tick(0.0f);
  EXPECT_FALSE(mapping.isInputActive(jump));
  frame(0);
  mapping.tick(0.0f);
  frame(KPAD_BUTTON_A);
  mapping.tick(0.0f);
  EXPECT_TRUE(mapping.isInputTriggered(jump));

  // Reset with nothing held changes nothing; with no block it does nothing either.
  frame(0);
  mapping.tick(0.0f);
  mapping.reset();
  frame(KPAD_BUTTON_A);
  mapping.tick(0.0f);
  EXPECT_TRUE(mapping.isInputTriggered(jump));

  // Switching to the nunchuk block returns the remote block's actions to their first state:
  // back on the remote block, the held button is silent again. The nunchuk block's actions
  // keep their own state.
  WPADHostConnect(0, WPAD_DEV_NUNCHUK);
  frame(KPAD_BUTTON_A);
  mapping.selectControllerMapping();
  const aResettableInputAction* remoteJump = mapping.getBlock(1)->findAction(jump);
  EXPECT_TRUE(remoteJump->isSilenced());
  EXPECT_FALSE(mapping.isInputActive(jump));
  mapping.tick(0.0f);
  EXPECT_FALSE(mapping.isInputActive(jump));  // the nunchuk block's JUMP was never pressed
  WPADHostConnect(0, WPAD_DEV_CORE);
  frame(KPAD_BUTTON_A);
  mapping.selectControllerMapping();
  mapping.tick(0.0f);
  EXPECT_FALSE(mapping.isInputActive(jump));
}

}  // namespace
