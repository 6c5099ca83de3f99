// Each HUD drawn alone through the software rasteriser: its component is fed scripted players
// and statistics, loads its screen's model sets and font from the packed sample disc, ticks as
// the play state does and renders over a plain backdrop; the frame matches a golden picture.
//
// The goldens in golden/ were made by this test with QV_GX_WRITE_GOLDENS=1 and checked by eye
// (golden/README.txt says what each shows). Look at them again before committing new ones.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/DisplaySystem/kNDLRenderer.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "game/PlayStates/aHudComponent.h"
#include "platform/gx/gx.h"
#include "platform/os/os.h"
#include "platform/sc/sc.h"
#include "platform/vi/vi.h"
#include "tests/engine/core/AssetSystem/AssetFixture.h"
#include "tests/game/PlayStates/aHudTestSupport.h"
#include "tests/kit/ngc/NiNGCGoldenCompare.h"

// Named, so that its helpers keep apart from the folder's other HUD tests in a unity build.
namespace hud_frames_test {

using hudtest::HudHarness;

constexpr float kTick = 1.0f / 60.0f;
// The whole back buffer; the HUDs reach its corners.
constexpr u32 kFrameWidth = 640;
constexpr u32 kFrameHeight = 480;
// A dark slate backdrop, so that the HUD's black shadows and its white text both show.
const kColour kBackdrop(0.2f, 0.24f, 0.3f, 1.0f);
constexpr u32 kClearColourAndDepth = 3;

class HudFrames : public qvtest::AssetFixture {
 protected:
  // The display renderer on fresh host display, font and 4:3 settings; it outlives the asset
  // system, which gives its model data back to it.
  void SetUp() override {
    AssetFixture::SetUp();
    VIHostReset();
    VIHostSetPacing(FALSE);
    GXHostReset();
    OSHostResetFont();
    SCHostSetAspectRatio(SC_ASPECT_RATIO_4x3);
    ASSERT_TRUE(kRenderer::create());
    startWithPak(std::string(QV_SAMPLE_DISC_DIR) + "/MAIN.PAK");
  }
  void TearDown() override {
    AssetFixture::TearDown();
    kRenderer::destroy();
    GXHostReset();
    VIHostReset();
    OSHostResetFont();
  }

  // The component loaded over the disc and faded in at once, given the script's values and texts,
  // ticked for the given time, then drawn alone and compared with the golden picture.
  template <class Component, class... Flags>
  void expectHudFrame(const char* golden, float seconds, const std::function<void(HudHarness<Component>&)>& script,
                      Flags... flags) {
    SCOPED_TRACE(golden);
    HudHarness<Component> hud(0.0f, flags...);
    hud.players.huds = {&hud.hud};
    hud.start([this] { appFrame(); });
    hud.component->fadeIn(0.0f);
    script(hud);
    for (long i = std::lround(seconds / kTick); i > 0; --i) {
      appFrame(kTick);
      hud.component->tick(kTick);
    }
    const kRenderer renderer = kRenderer::get();
    static_cast<kNDLRenderer*>(renderer.getBackEnd())->setClearColor(kBackdrop);
    renderer.startFrame();
    // Where the level would be drawn: the backdrop alone.
    renderer.startRender(kCameraParams(), kClearColourAndDepth, 0);
    renderer.endRender();
    hud.component->render();
    GXDrawDone();
    EXPECT_EQ(NiNGCChannelsOffGolden(golden, kFrameWidth, kFrameHeight), 0u);
    renderer.endFrame();
  }
};

// Health at 60 %, the flutter eye's fuel gauge, the yellow targeting reticle right of centre,
// two of five Puffwicks, the speech bubble, the tutorial text with its shadow and the hint.
TEST_F(HudFrames, StoryHudWithEveryGroupShown) {
  expectHudFrame<aStoryHudComponent>("story_hud.png", 1.0f, [](HudHarness<aStoryHudComponent>& hud) {
    hud.hud.health = 60.0f;
    hud.hud.fuelShown = true;
    hud.hud.fuel = 0.4f;
    hud.hud.reticleX = 0.7f;
    hud.hud.reticleY = 0.4f;
    hud.hud.colour = kColour::YELLOW;
    hud.statistics.recordPuffwickSpawned(0, 5.0f);
    hud.statistics.recordPuffwickCollected(0, 2.0f);
    hud.component->setText(kToken("Over here!"));
    hud.component->setTutText(kToken("Hold B to glide"));
    hud.component->setHintText(kToken("Press A to open"));
  });
}

// Both players: health, score with its multiplier and lives, each player's reticle (player two's
// locked on), the clock, the combined score, the multiplier signs popping up and the flash text.
TEST_F(HudFrames, TwoPlayerArcadeHud) {
  expectHudFrame<aArcadeHudComponent>(
      "arcade_two_player_hud.png", 1.0f,
      [](HudHarness<aArcadeHudComponent>& hud) {
        hud.players.huds = {&hud.hud, &hud.hud2};
        hud.hud.health = 80.0f;
        hud.hud.lives = 3;
        hud.hud.score = 1250;
        hud.hud.multiplier = 4;
        hud.hud.reticleX = 0.3f;
        hud.hud.reticleY = 0.5f;
        hud.hud2.health = 30.0f;
        hud.hud2.lives = 1;
        hud.hud2.score = 800;
        hud.hud2.multiplier = 2;
        hud.hud2.reticleX = 0.7f;
        hud.hud2.reticleY = 0.6f;
        hud.hud2.target = true;
        hud.component->setText(kToken(" 01 : 02 : 03"));
        hud.component->setFlashText(kToken("Round one"));
      },
      false, false, false, false, false, false);
}

// One player against the clock with no lives, score bars or combined score: the health gauge,
// the clock and the reticle alone.
TEST_F(HudFrames, SinglePlayerSuddenDeathArcadeHud) {
  expectHudFrame<aArcadeHudComponent>(
      "arcade_sudden_death_hud.png", 1.0f,
      [](HudHarness<aArcadeHudComponent>& hud) {
        hud.hud.health = 45.0f;
        hud.hud.reticleX = 0.5f;
        hud.hud.reticleY = 0.5f;
        hud.component->setText(kToken(" 00 : 00 : 42"));
      },
      true, false, false, true, true, true);
}

// The creature's health at three quarters, the reticle closed on a locked target, three of ten
// Puffwicks collected and the tutorial text.
TEST_F(HudFrames, FlyingHudWithALock) {
  expectHudFrame<aFlyingHudComponent>("flying_hud.png", 1.0f, [](HudHarness<aFlyingHudComponent>& hud) {
    hud.hud.health = 75.0f;
    hud.hud.reticleX = 0.55f;
    hud.hud.reticleY = 0.45f;
    hud.hud.target = true;
    hud.statistics.recordPuffwickSpawned(0, 10.0f);
    hud.statistics.recordPuffwickCollected(0, 3.0f);
    hud.component->setTutText(kToken("Shoot the lanterns"));
  });
}

}  // namespace hud_frames_test
