// The play states' helpers: the prime state, the controller component, the viewport tree and
// camera fitting, and the tutorial mark-up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/Foundation/kString.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/PlayStates/aControllerComponent.h"
#include "game/PlayStates/aPrimeState.h"
#include "game/PlayStates/aTutMarkupUtil.h"
#include "game/PlayStates/aViewportData.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "platform/kpad/kpad.h"
#include "platform/wpad/wpad.h"
#include "tests/game/ControllerSystem/ControllerTestSupport.h"

namespace {

struct tRect {
  float left, top, right, bottom;
};

struct ViewportCase {
  const char* name;
  std::vector<aViewportData::tSplit> splits;
  std::vector<tRect> viewports;
};

const ViewportCase kViewportCases[] = {
    {"Empty", {}, {{0, 0, 1, 1}}},
    {"LeftRight", {{0.5f, 0x0}}, {{0, 0, 0.5f, 1}, {0.5f, 0, 1, 1}}},
    {"TopBottom", {{0.5f, 0x1}}, {{0, 0, 1, 0.5f}, {0, 0.5f, 1, 1}}},
    {"RightHalfSplitInTwo",
     {{0.5f, 0x8}, {0.5f, 0x1}},
     {{0, 0, 0.5f, 1}, {0.5f, 0, 1, 0.5f}, {0.5f, 0.5f, 1, 1}}},
    {"FourQuarters",
     {{0.5f, 0x1 | 0x4 | 0x8}, {0.5f, 0x0}, {0.5f, 0x0}},
     {{0, 0, 0.5f, 0.5f}, {0.5f, 0, 1, 0.5f}, {0, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 1, 1}}},
    {"UnevenLeftThirdSplit", {{0.25f, 0x4}, {0.5f, 0x1}}, {{0, 0, 0.25f, 0.5f}, {0, 0.5f, 0.25f, 1}, {0.25f, 0, 1, 1}}},
};

TEST(aViewportData, TreesGiveTheirViewportsDepthFirst) {
  for (const ViewportCase& c : kViewportCases) {
    SCOPED_TRACE(c.name);
    aViewportData data;
    for (const aViewportData::tSplit& split : c.splits) data.addSplit(split.ratio, split.flags);
    ASSERT_EQ(data.getViewportCount(), static_cast<s32>(c.viewports.size()));
    EXPECT_EQ(aViewportUtility::getViewportCount(data), data.getViewportCount());
    for (size_t i = 0; i < c.viewports.size(); ++i) {
      float l = -1, t = -1, r = -1, b = -1;
      data.getViewportDimentions(static_cast<s32>(i), l, t, r, b);
      EXPECT_FLOAT_EQ(l, c.viewports[i].left) << i;
      EXPECT_FLOAT_EQ(t, c.viewports[i].top) << i;
      EXPECT_FLOAT_EQ(r, c.viewports[i].right) << i;
      EXPECT_FLOAT_EQ(b, c.viewports[i].bottom) << i;
    }
    // Beyond the last viewport: the whole screen.
    float l = -1, t = -1, r = -1, b = -1;
    data.getViewportDimentions(static_cast<s32>(c.viewports.size()), l, t, r, b);
    EXPECT_EQ(l, 0.0f);
    EXPECT_EQ(t, 0.0f);
    EXPECT_EQ(r, 1.0f);
    EXPECT_EQ(b, 1.0f);
  }
}

TEST(aViewportData, SubtreeSizesAndMalformedTreesStayInsideTheArray) {
  aViewportData data;
  data.addSplit(0.5f, 0x4 | 0x8);
  data.addSplit(0.5f, 0x0);
  data.addSplit(0.5f, 0x0);
  EXPECT_EQ(data.getSplitChildCount(0), 3);
  EXPECT_EQ(data.getSplitChildCount(1), 1);
  EXPECT_EQ(data.getSplitChildCount(3), 0);
  EXPECT_EQ(data.getSplitChildCount(-1), 0);

  // Flags promising subtrees that are not there.
  aViewportData broken;
  broken.addSplit(0.5f, 0x4 | 0x8);
  EXPECT_EQ(broken.getSplitChildCount(0), 1);
  float l = -1, t = -1, r = -1, b = -1;
  broken.getViewportDimentions(1, l, t, r, b);
  EXPECT_EQ(r, 1.0f);

  aViewportUtility::makeSingleViewport(data);
  EXPECT_EQ(data.getViewportCount(), 1);
}

TEST(aViewportUtility, CamerasAreFittedToTheViewportsShape) {
  const float aspect = 16.0f / 9.0f;
  const float fov = 0.8f;
  struct {
    const char* name;
    u32 flags;
    s32 viewport;
    float aspect, fov;
    kViewport rect;
  } cases[] = {
      {"FullScreen", 0xFFFFFFFFu, 0, aspect, fov, kViewport(0, 1, 0, 1, 0.1f, 0.9f)},
      {"LeftHalf", 0x0, 0, aspect * 0.5f, fov * 2.0f, kViewport(0, 0.5f, 0, 1, 0.1f, 0.9f)},
      {"UpperHalf", 0x1, 0, aspect * 2.0f, fov, kViewport(0, 1, 0, 0.5f, 0.1f, 0.9f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    aViewportData data;
    if (c.flags != 0xFFFFFFFFu) data.addSplit(0.5f, c.flags);
    kCameraParams camera;
    camera.setPosition(kVectorF3(1, 2, 3));
    aViewportUtility::getViewportData(data, c.viewport, camera, 0.1f, 0.9f, aspect, fov);
    EXPECT_FLOAT_EQ(camera.getAspectRatio(), c.aspect);
    EXPECT_FLOAT_EQ(camera.getInverseAspectRatio(), 1.0f / c.aspect);
    EXPECT_FLOAT_EQ(camera.getFovVerticalRad(), c.fov);
    EXPECT_TRUE(camera.getViewport() == c.rect);
    EXPECT_FLOAT_EQ(camera.getPosition().y, 2.0f);  // the rest of the view is kept
  }
}

struct MarkupCase {
  const char* text;
  const char* expected;
};

TEST(aTutMarkupUtil, TagsBecomeGlyphsInTableOrder) {
  const MarkupCase cases[] = {
      {"Press <JUMP> to jump and <ATTACK> to hit", "Press > to jump and < to hit"},
      {"<ACTION><FIRSTPERSONMODE><FIRE>", "]}<"},
      {"<CAMERA> and <MOVEMENT>", "\xA2 and \xA3"},
      // The attack tag's glyph completes a fire tag, which is replaced after it.
      {"<ATTACK>FIRE>", "<"},
      {"no tags, <jump> in lower case", "no tags, <jump> in lower case"},
      {"", ""},
  };
  for (const MarkupCase& c : cases) {
    kString text(c.text);
    aTutMarkupUtil::parseTutText(text);
    EXPECT_STREQ(text.str(), c.expected) << c.text;
  }
}

// Remotes 0 and 1 on a mapping with the play actions.
class ControllerComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctltest::startConsoleInput();
    WPADHostConnect(0, WPAD_DEV_CORE);
    WPADHostConnect(1, WPAD_DEV_CORE);
    aControllerSystem::set(new (kMemorySystem::getDefaultHeap()) aControllerSystem());
    ctltest::inputFrame();  // the remotes are found
    ctltest::loadMappingText(*aControllerSystem::get(), R"(<Base><Mappings>
      <Controller name="Remote" priority="1" devices="WiiRemote">
        <Action name="INGAME_MENU" input="WiiRemote_Plus"/>
        <Action name="SWAP_CHARACTER" input="WiiRemote_1"/>
        <Action name="START" input="WiiRemote_2"/>
        <Action name="MENUBACK" input="WiiRemote_B"/>
      </Controller></Mappings></Base>)");
    aControllerSystem::get()->activateController(0);
    aControllerSystem::get()->activateController(1);
    frame(0, 0);
  }
  void TearDown() override {
    aControllerSystem::destroy();
    ctltest::stopConsoleInput();
  }
  // One frame with the buttons held on each remote, then the component's tick.
  void frame(u32 held0, u32 held1) {
    ctltest::inputFrame(held0, held1);
    aControllerSystem::get()->tick(1.0f / 60.0f);
    component_.tick(1.0f / 60.0f);
  }

  aControllerComponent component_;
};

TEST_F(ControllerComponentTest, MenuAndSwapRequestsLastOneFrame) {
  ASSERT_NE(component_.getController(0), nullptr);
  ASSERT_NE(component_.getController(1), nullptr);
  EXPECT_EQ(component_.getController(2), nullptr);
  EXPECT_EQ(component_.getMenuController(), -1);

  frame(KPAD_BUTTON_PLUS, 0);
  EXPECT_EQ(component_.getMenuController(), 0);
  EXPECT_FALSE(component_.isSwapRequested());
  frame(KPAD_BUTTON_PLUS, 0);  // held, not triggered again
  EXPECT_EQ(component_.getMenuController(), -1);

  frame(0, KPAD_BUTTON_1);
  EXPECT_TRUE(component_.isSwapRequested());
  EXPECT_EQ(component_.getMenuController(), -1);
  frame(0, 0);
  EXPECT_FALSE(component_.isSwapRequested());
  EXPECT_FALSE(component_.isReturnRequested());
}

TEST_F(ControllerComponentTest, BothAskingForTheMenuOpensItForTheSecond) {
  frame(KPAD_BUTTON_PLUS, KPAD_BUTTON_PLUS);
  EXPECT_EQ(component_.getMenuController(), 1);
}

TEST_F(ControllerComponentTest, StartHeldWhileBackIsPressedAsksToReturn) {
  const struct {
    const char* name;
    std::vector<std::pair<u32, u32>> frames;  // remote 0, remote 1 held; the last is checked
    bool requested;
  } cases[] = {
      {"start held, then back too", {{KPAD_BUTTON_2, 0}, {KPAD_BUTTON_2 | KPAD_BUTTON_B, 0}}, true},
      {"both in the same frame", {{KPAD_BUTTON_2 | KPAD_BUTTON_B, 0}}, true},
      {"on the second remote", {{0, KPAD_BUTTON_2}, {0, KPAD_BUTTON_2 | KPAD_BUTTON_B}}, true},
      {"back held on, not pressed again", {{KPAD_BUTTON_2 | KPAD_BUTTON_B, 0}, {KPAD_BUTTON_2 | KPAD_BUTTON_B, 0}},
       false},
      {"back without start", {{KPAD_BUTTON_B, 0}}, false},
      {"start on one remote, back on the other", {{KPAD_BUTTON_2, KPAD_BUTTON_B}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frame(0, 0);
    for (const auto& held : c.frames) frame(held.first, held.second);
    EXPECT_EQ(component_.isReturnRequested(), c.requested);
  }
}

TEST(aControllerComponent, WithoutAControllerSystemNothingIsAsked) {
  aControllerComponent component;
  EXPECT_TRUE(component.initialise());
  component.tick(0.1f);
  EXPECT_EQ(component.getMenuController(), -1);
  EXPECT_EQ(component.getController(0), nullptr);
}

TEST(aPrimeState, ALevelDoneAtOncePopsInTheFirstTick) {
  kGameLevel level;
  ktArray<kVectorF3> positions;
  positions.add(kVectorF3(1, 2, 3));
  aGameEngine engine;
  auto* prime = new (kMemorySystem::getDefaultHeap()) aPrimeState();
  ASSERT_TRUE(prime->initialise(kToken("Prime"), level, positions));
  EXPECT_FALSE(prime->isTranslucent());
  ASSERT_EQ(prime->getPositions().getCount(), 1);
  EXPECT_EQ(prime->getLevel(), &level);
  ASSERT_TRUE(engine.pushState(prime));
  engine.tick(1.0f / 60.0f);  // the stack gives it focus
  ASSERT_EQ(engine.getCurrentState(), prime);
  engine.tick(1.0f / 60.0f);
  EXPECT_EQ(engine.getTop(), nullptr);
}

}  // namespace
