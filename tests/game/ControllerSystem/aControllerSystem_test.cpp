// The controller system over the console's input system, its mapping file read from a disc.
#include <gtest/gtest.h>

#include <string>

#include "game/ControllerSystem/aControllerSystem.h"
#include "tests/engine/core/AssetSystem/AssetFixture.h"
#include "tests/game/ControllerSystem/ControllerTestSupport.h"

namespace {

constexpr const char* kMappingPath = "GAMEDATA/CONTROLS/CONTROLLERS.XML";

const char* const kMapping =
    "<?xml version=\"1.0\"?>\n<Base><Mappings>\n"
    "<Controller name=\"RemoteNunchuk\" priority=\"0\" devices=\"WiiRemote WiiNunchuk\">\n"
    "  <Action name=\"JUMP\" input=\"WiiNunchuk_C\"/>\n"
    "  <Action name=\"FIRE\" input=\"WiiNunchuk_Z\"/>\n"
    "</Controller>\n"
    "<Controller name=\"Remote\" priority=\"1\" devices=\"WiiRemote\">\n"
    "  <Action name=\"JUMP\" input=\"WiiRemote_A\"/>\n"
    "  <Action name=\"FIRE\" input=\"WiiRemote_B\"/>\n"
    "  <Action name=\"PAUSE\" input=\"WiiRemote_Plus\"/>\n"
    "</Controller>\n"
    "</Mappings></Base>\n";

// A mapping file of count distinct action names in one block.
std::string manyNames(int count) {
  std::string xml = "<Base><Mappings><Controller priority=\"0\" devices=\"WiiRemote\">";
  for (int i = 0; i < count; ++i) xml += "<A name=\"NAME_" + std::to_string(i) + "\" input=\"WiiRemote_A\"/>";
  return xml + "</Controller></Mappings></Base>";
}

class ControllerSystemTest : public qvtest::AssetFixture {
 protected:
  void SetUp() override {
    AssetFixture::SetUp();
    ctltest::startConsoleInput();
    ctltest::inputFrame();
  }
  void TearDown() override {
    aControllerSystem::destroy();
    ctltest::stopConsoleInput();
    AssetFixture::TearDown();
  }

  // The disc holding the files, and a controller system created as the game creates it.
  void startWith(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<qvtools::PakMember> members;
    for (const auto& [path, text] : files) members.push_back({path, qvtest::text(text)});
    start(members);
    aControllerSystem::set(new (kMemorySystem::getDefaultHeap()) aControllerSystem());
  }
  aControllerSystem& system() { return *aControllerSystem::get(); }

  // Input frame, then the controller system's tick, as the heartbeat runs them.
  void frame(u32 hold0 = 0, u32 hold1 = 0, u32 hold2 = 0, u32 hold3 = 0) {
    ctltest::inputFrame(hold0, hold1, hold2, hold3);
    system().tick(1.0f / 60.0f);
  }
};

TEST_F(ControllerSystemTest, InitialiseCreatesALocalControllerPerSlotAndLoadsTheMapping) {
  startWith({{kMappingPath, kMapping}});
  ASSERT_TRUE(system().initialize(kString(kMappingPath)));
  ASSERT_EQ(system().getLocalControllerCount(), 4);
  for (s32 slot = 0; slot < 4; ++slot) {
    ASSERT_NE(system().getLocalController(slot), nullptr);
    EXPECT_EQ(system().getLocalController(slot)->getControllerPort(), slot);
    EXPECT_EQ(system().getLocalController(slot)->getMapping().getBlockCount(), 2);
  }
  EXPECT_EQ(system().getLocalController(4), nullptr);
  EXPECT_EQ(system().getLocalController(-1), nullptr);
  EXPECT_EQ(system().getMappingFile(), kMappingPath);

  // Slot 0 has its remote: its block is chosen at once; the others wait for theirs.
  u32 missing = 99;
  EXPECT_TRUE(system().getLocalController(0)->isConnectedProperty(missing));
  EXPECT_FALSE(system().getLocalController(1)->isConnectedProperty(missing));
  EXPECT_EQ(missing, 0u);

  // Names are numbered from 1 in file order, a repeated name keeping its first number.
  EXPECT_EQ(system().getInputNameCount(), 3);
  EXPECT_EQ(system().getInputNameNumber(kToken("JUMP")), 1u);
  EXPECT_EQ(system().getInputNameNumber(kToken("FIRE")), 2u);
  EXPECT_EQ(system().getInputNameNumber(kToken("PAUSE")), 3u);
  EXPECT_EQ(system().getInputNameNumber(kToken("CROUCH")), 0u);
  EXPECT_EQ(system().getInputName(3), kToken("PAUSE"));
  EXPECT_TRUE(system().getInputName(4).isEmpty());
}

TEST_F(ControllerSystemTest, TheMappingFileIsReadOnlyFromTheDisc) {
  // A real file outside the disc, named by absolute and by climbing paths.
  const std::string outside = (root_.parent_path() / "outside_controllers.xml").string();
  { std::ofstream(outside) << kMapping; }
  startWith({{kMappingPath, kMapping}});
  for (const std::string& path : {outside, std::string("../outside_controllers.xml"), std::string("GAMEDATA/CONTROLS/MISSING.XML"),
                                  std::string("")}) {
    aControllerSystem::destroy();
    aControllerSystem::set(new (kMemorySystem::getDefaultHeap()) aControllerSystem());
    EXPECT_FALSE(system().initialize(kString(path.c_str()))) << path;
    EXPECT_EQ(system().getLocalControllerCount(), 4);
    EXPECT_EQ(system().getLocalController(0)->getMapping().getBlockCount(), 0) << path;
  }
  std::remove(outside.c_str());
}

// A mapping file that gives no mapping block leaves no control that works: it is named in one
// line saying why, and the system says it has no mapping.
// A mapping's text from the first Controller line on: the Controller element is line 2 and its
// first entry line 3.
std::string mappingOf(const std::string& blocks) { return "<Base><Mappings>\n" + blocks + "</Mappings></Base>\n"; }

// A file that gives no mapping, one naming what its reader does not know, and one with a block
// of no action: each is said once (not once a slot), naming the file (and the line), and fails.
TEST_F(ControllerSystemTest, AFileThatGivesNoMappingIsNamed) {
  const std::string remote = "<Controller name=\"Remote\" priority=\"0\" devices=\"WiiRemote\">\n";
  const std::string jump = "  <Action name=\"JUMP\" input=\"WiiRemote_A\"/>\n";
  const std::string end = "</Controller>\n";
  const struct {
    const char* path;
    std::string text;
    const char* said;
  } cases[] = {
      {"GAMEDATA/EMPTY.XML", "", "Unable to load the file GAMEDATA/EMPTY.XML: it is empty"},
      {"GAMEDATA/DECLARATION.XML", "<?xml version=\"1.0\"?>\n",
       "Unable to load the file GAMEDATA/DECLARATION.XML: it has no element"},
      {"GAMEDATA/CUT.XML", "<?xml version=\"1.0\"?>\n<!-- The mapping", "Unable to load the file GAMEDATA/CUT.XML: it has no element"},
      {"GAMEDATA/NOBLOCK.XML", "<Base><Mappings/></Base>", "The file GAMEDATA/NOBLOCK.XML has no Controller block in Base/Mappings"},
      {"GAMEDATA/TYPO.XML", mappingOf(remote + jump + "  <Action name=\"PAUSE\" input=\"WiiRemote_Plsu\"/>\n" + end),
       "The file GAMEDATA/TYPO.XML maps PAUSE to an unknown input WiiRemote_Plsu (line 4)"},
      {"GAMEDATA/TYPOINSIDE.XML",
       mappingOf(remote + "  <Action name=\"BACK\" input=\"2 * WiiRemote_B OR WiiRemote_Bee GT 0.5\"/>\n" + jump + end),
       "The file GAMEDATA/TYPOINSIDE.XML maps BACK to an unknown input WiiRemote_Bee in \"2 * WiiRemote_B OR WiiRemote_Bee "
       "GT 0.5\" (line 3)"},
      {"GAMEDATA/DEVICE.XML", mappingOf(remote + jump + "  <Action name=\"BACK\" input=\"WiiNunchuk_C\"/>\n" + end),
       "The file GAMEDATA/DEVICE.XML maps BACK to WiiNunchuk_C, but its block does not list the WiiNunchuk (line 4)"},
      {"GAMEDATA/UNREAD.XML", mappingOf(remote + "  <Action name=\"JUMP\" input=\"WiiRemote_A AND\"/>\n" +
                                       "  <Action name=\"BACK\" input=\"WiiRemote_B\"/>\n" + end),
       "The file GAMEDATA/UNREAD.XML maps JUMP to \"WiiRemote_A AND\", which does not parse (line 3)"},
      {"GAMEDATA/NOINPUT.XML", mappingOf(remote + "  <Action name=\"BACK\" inptu=\"WiiRemote_B\"/>\n" + jump + end),
       "The file GAMEDATA/NOINPUT.XML has an entry with no action name or no input (line 3)"},
      {"GAMEDATA/COMMA.XML",
       mappingOf("<Controller name=\"Remote\" priority=\"0\" devices=\"WiiRemote, WiiNunchuk\">\n" + jump + end),
       "The file GAMEDATA/COMMA.XML has devices it cannot read, \"WiiRemote, WiiNunchuk\" (line 2)"},
      // A block of no device fits any controller, with none of its entries: the device alone is said.
      {"GAMEDATA/GAMECUBE.XML",
       mappingOf("<Controller name=\"Pad\" priority=\"0\" devices=\"GameCubePad\">\n" + jump + jump + end),
       "The file GAMEDATA/GAMECUBE.XML names an unknown device GameCubePad (line 2)"},
      {"GAMEDATA/BAR.XML",
       mappingOf("<Controller name=\"Both\" priority=\"0\" devices=\"WiiRemote|WiiNunchuk\">\n" + jump + end),
       "The file GAMEDATA/BAR.XML names an unknown device WiiRemote|WiiNunchuk (line 2)"},
      // Every block with no action is said, the one port 0 uses or not.
      {"GAMEDATA/NOACTION.XML",
       mappingOf(remote + jump + end + "<Controller name=\"Both\" priority=\"1\" devices=\"WiiNunchuk WiiRemote\"/>\n"),
       "The file GAMEDATA/NOACTION.XML has a Controller block with no action (line 5)"},
      {"GAMEDATA/COMMENT.XML", mappingOf(remote + "  <!-- the remote -->\n" + jump + end),
       "The file GAMEDATA/COMMENT.XML has a Controller block that does not open with an entry, so none of its entries "
       "is read (line 2)"},
      // Blocks for devices the console never reports, or with no priority, are not read: none is left.
      {"GAMEDATA/KEYBOARD.XML",
       mappingOf("<Controller name=\"Keys\" priority=\"0\" devices=\"Keyboard\">\n"
                 "  <Action name=\"JUMP\" input=\"Key_Spcae\"/>\n" + end +
                 "<Controller name=\"Remote\" priorty=\"1\" devices=\"WiiRemote\">\n" + jump + end),
       "The file GAMEDATA/KEYBOARD.XML has no Controller block with a priority and devices this console has"},
  };
  std::vector<std::pair<std::string, std::string>> files{{kMappingPath, kMapping}};
  for (const auto& c : cases) files.push_back({c.path, c.text});
  startWith(files);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(system().initialize(kString(c.path)));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string("ERROR: ") + c.said + "\n");
    EXPECT_FALSE(system().hasMapping());
    // A second load would add to the blocks read.
    aControllerSystem::destroy();
    aControllerSystem::set(new (kMemorySystem::getDefaultHeap()) aControllerSystem());
  }
  EXPECT_TRUE(system().initialize(kString(kMappingPath)));
  EXPECT_TRUE(system().hasMapping());
}

TEST_F(ControllerSystemTest, AtMost255ActionNamesAreNumbered) {
  startWith({{"GAMEDATA/N255.XML", manyNames(255)}, {"GAMEDATA/N256.XML", manyNames(256)}});
  EXPECT_TRUE(system().initialize(kString("GAMEDATA/N255.XML")));
  EXPECT_EQ(system().getInputNameCount(), 255);
  EXPECT_EQ(system().getInputNameNumber(kToken("NAME_254")), 255u);

  aControllerSystem::destroy();
  aControllerSystem::set(new (kMemorySystem::getDefaultHeap()) aControllerSystem());
  EXPECT_FALSE(system().initialize(kString("GAMEDATA/N256.XML")));
  EXPECT_EQ(system().getInputNameCount(), 255);
  // The blocks were loaded before the numbering and stay in use.
  frame(KPAD_BUTTON_A);
  EXPECT_TRUE(system().isInputTriggered(kToken("NAME_255")));
}

TEST_F(ControllerSystemTest, PluggingAndUnpluggingChoosesTheBlockAgainInTheSameFrame) {
  startWith({{kMappingPath, kMapping}});
  ASSERT_TRUE(system().initialize(kString(kMappingPath)));
  aLocalController& slot0 = *system().getLocalController(0);
  const kToken jump("JUMP"), pause("PAUSE");

  frame(KPAD_BUTTON_A);
  EXPECT_TRUE(system().isInputTriggered(jump));

  // The nunchuk goes in: the nunchuk block answers in that very frame.
  WPADHostConnect(0, WPAD_DEV_NUNCHUK);
  frame(KPAD_BUTTON_A);
  EXPECT_EQ(slot0.getMapping().getSelectedBlock(), slot0.getMapping().getBlock(0));
  EXPECT_FALSE(system().isInputActive(jump));   // A is no longer JUMP
  EXPECT_FALSE(system().isInputActive(pause));  // the nunchuk block has no PAUSE
  frame(KPAD_BUTTON_C | KPAD_BUTTON_A);
  EXPECT_TRUE(system().isInputTriggered(jump));

  // The nunchuk comes out: the remote block again, reset to its first state, so the A
  // still held from before answers nothing until pressed again.
  WPADHostConnect(0, WPAD_DEV_CORE);
  frame(KPAD_BUTTON_A);
  EXPECT_EQ(slot0.getMapping().getSelectedBlock(), slot0.getMapping().getBlock(1));
  EXPECT_FALSE(system().isInputActive(jump));
  frame(0);
  frame(KPAD_BUTTON_A);
  EXPECT_TRUE(system().isInputTriggered(jump));

  // The remote goes: no block, every query false, the port reports nothing missing.
  WPADHostDisconnect(0);
  frame();
  u32 missing = 99;
  EXPECT_FALSE(slot0.isConnectedProperty(missing));
  EXPECT_EQ(missing, 0u);
  EXPECT_FALSE(system().isInputActive(jump));
  // And comes back.
  WPADHostConnect(0, WPAD_DEV_CORE);
  frame();
  EXPECT_TRUE(slot0.isConnectedProperty(missing));
  frame(KPAD_BUTTON_PLUS);
  EXPECT_TRUE(system().isInputTriggered(pause));

  // A remote arriving in another slot chooses its block too.
  WPADHostConnect(3, WPAD_DEV_NUNCHUK);
  frame();
  EXPECT_TRUE(system().getLocalController(3)->isConnectedProperty(missing));
}

TEST_F(ControllerSystemTest, TheSelectionHookHearsTheFirstChoiceAndEveryNewOne) {
  static std::vector<std::string> heard;
  heard.clear();
  aControllerSystem::setSelectionHook(
      [](s32 slot, bool selected, u32 devices, void*) {
        heard.push_back(std::to_string(slot) + (selected ? " " + std::to_string(devices) : " none"));
      },
      nullptr);
  startWith({{kMappingPath, kMapping}});
  ASSERT_TRUE(system().initialize(kString(kMappingPath)));  // remote 0 is there from the start
  WPADHostConnect(0, WPAD_DEV_NUNCHUK);
  frame();
  WPADHostDisconnect(0);
  frame();
  aControllerSystem::setSelectionHook(nullptr, nullptr);
  EXPECT_EQ(heard, (std::vector<std::string>{"0 16", "0 48", "0 none"}));
}

TEST_F(ControllerSystemTest, NoticesBeforeAMappingIsLoadedAreIgnored) {
  startWith({{kMappingPath, kMapping}});
  WPADHostConnect(1, WPAD_DEV_NUNCHUK);
  frame();  // a connect notice with no local controllers and no path
  EXPECT_EQ(system().getLocalControllerCount(), 0);
  EXPECT_FALSE(system().isInputActive(kToken("JUMP")));
  ASSERT_TRUE(system().initialize(kString(kMappingPath)));
  u32 missing = 0;
  EXPECT_TRUE(system().getLocalController(1)->isConnectedProperty(missing));
}

TEST_F(ControllerSystemTest, QueriesAskEverySlotAndReportTheLowestThatAnswered) {
  startWith({{kMappingPath, kMapping}});
  for (s32 chan = 1; chan < 4; ++chan) WPADHostConnect(chan, WPAD_DEV_CORE);
  ASSERT_TRUE(system().initialize(kString(kMappingPath)));
  frame();
  system().activateController(0);
  const kToken fire("FIRE");

  // Pressed in slot 2 while slot 0 is the only active controller.
  frame(0, 0, KPAD_BUTTON_B);
  s32 port = -7;
  EXPECT_TRUE(system().isInputTriggered(fire));
  EXPECT_TRUE(system().isInputTriggered(fire, port));
  EXPECT_EQ(port, 2);
  port = -7;
  EXPECT_TRUE(system().isInputActive(fire, port));
  EXPECT_EQ(port, 2);

  // Pressed in slots 1 and 3 in the same frame: the port form stores 1.
  frame(0, KPAD_BUTTON_B, 0, KPAD_BUTTON_B);
  EXPECT_TRUE(system().isInputTriggered(fire, port));
  EXPECT_EQ(port, 1);
  EXPECT_TRUE(system().isInputReleased(fire));  // slot 2 let go

  // Nobody answers: the port is left alone.
  frame();
  port = -7;
  EXPECT_FALSE(system().isInputTriggered(fire, port));
  EXPECT_FALSE(system().isInputActive(fire, port));
  EXPECT_EQ(port, -7);
  EXPECT_FALSE(system().isInputTriggered(kToken("UNKNOWN"), port));
}

TEST_F(ControllerSystemTest, TheActiveListKeepsActivationOrder) {
  startWith({{kMappingPath, kMapping}});
  ASSERT_TRUE(system().initialize(kString(kMappingPath)));
  ktArray<s32> ids, ports;

  system().activateController(3);
  system().activateController(1);
  system().activateController(1);
  system().activateController(7);
  system().activateController(-1);
  ASSERT_EQ(system().getActiveControllerCount(), 2);
  system().getLocalActiveControllerIds(ids);
  system().getLocalActiveControllerPorts(ports);
  ASSERT_EQ(ids.getCount(), 2);
  EXPECT_EQ(ids[0], 0);
  EXPECT_EQ(ids[1], 1);
  ASSERT_EQ(ports.getCount(), 2);
  EXPECT_EQ(ports[0], 3);
  EXPECT_EQ(ports[1], 1);
  EXPECT_EQ(system().getActiveController(0), system().getLocalController(3));
  EXPECT_EQ(system().getActiveControllerPort(1), 1);
  for (s32 index : {-1, 2, 255, -2147483647 - 1}) {
    EXPECT_EQ(system().getActiveController(index), nullptr) << index;
    EXPECT_EQ(system().getActiveControllerPort(index), -1) << index;
  }

  // Port 0 is the primary controller even when activated after another.
  system().activateController(0);
  EXPECT_TRUE(system().getActiveController(2)->isPrimaryController());
  EXPECT_FALSE(system().getActiveController(0)->isPrimaryController());

  system().deactivateControllers();
  EXPECT_EQ(system().getActiveController(0), nullptr);
  system().getLocalActiveControllerIds(ids);
  system().getLocalActiveControllerPorts(ports);
  EXPECT_EQ(ids.getCount(), 0);
  EXPECT_EQ(ports.getCount(), 0);
}

TEST_F(ControllerSystemTest, AResetThroughAnActiveControllerSilencesAHeldAction) {
  startWith({{kMappingPath, kMapping}});
  ASSERT_TRUE(system().initialize(kString(kMappingPath)));
  system().activateController(0);
  aiController* controller = system().getActiveController(0);
  const kToken jump("JUMP");
  frame(KPAD_BUTTON_A);
  EXPECT_TRUE(controller->isInputActive(jump));
  controller->processResetMessage();
  frame(KPAD_BUTTON_A);
  EXPECT_FALSE(controller->isInputActive(jump));
  EXPECT_FALSE(system().isInputActive(jump));
  frame(0);
  EXPECT_FALSE(controller->isInputReleased(jump));
  frame(KPAD_BUTTON_A);
  EXPECT_TRUE(controller->isInputTriggered(jump));
}

}  // namespace
