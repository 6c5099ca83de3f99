#pragma once
// Screens over a disc of their own: the font and the GUI model sets the build packs for the
// sample disc (the gauges', the wait mark's and the phone's clips last a second), and a
// translation file loaded into a translation system. Screens are loaded frame by frame as the
// game loads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/DisplaySystem/kRenderer.h"
#include "game/Presentations/aBasePresentation.h"
#include "game/TranslationSystem/aTranslationSystem.h"
#include "tests/engine/core/AssetSystem/AssetFixture.h"
#include "tests/support/RecordingRenderer.h"
#include "tools/src/devtools/PakWriter.h"

namespace screentest {

// The lines every disc test reads.
inline const char* screenDiscLines() {
  return R"(
    <Line id="LoadingScreenLoading"><Source text="Loading"/></Line>
    <Line id="LoadingScreenDefaultTip"><Source text="Default tip"/></Line>
    <Line id="Yes"><Source text="Yes"/></Line>
    <Line id="No"><Source text="No"/></Line>
    <Line id="StatisticsStatNameLivesUsed"><Source text="Lives used"/></Line>
    <Line id="StatisticsStatNamePitFalls"><Source text="Falls"/></Line>
    <Line id="StatisticsStatNameEnemies"><Source text="Enemies"/></Line>
    <Line id="StatisticsStatNameTimeTaken"><Source text="Time"/></Line>
    <Line id="StatisticsStatNameGoalTime"><Source text="Goal"/></Line>
    <Line id="StatisticsStatNamePuffwicks"><Source text="Puffwicks"/></Line>
    <Line id="StatisticsStatNameBanana"><Source text="Banana"/></Line>
    <Line id="StatisticsStatNameScore"><Source text="Score"/></Line>
    <Line id="StatisticsStatNameAccuracy"><Source text="Accuracy"/></Line>
    <Line id="StatisticsArcadePlayer1"><Source text="Player 1"/></Line>
    <Line id="StatisticsArcadePlayer2"><Source text="Player 2"/></Line>
    <Line id="StatisticsContinue"><Source text="Continue"/></Line>
    <Line id="MainMenuSelect"><Source text="Select"/></Line>
    <Line id="MainMenuBack"><Source text="Back"/></Line>)";
}

class ScreenDisc : public qvtest::AssetFixture {
 protected:
  // The renderer outlives the asset system, which gives its textures back to it.
  void SetUp() override {
    AssetFixture::SetUp();
    (new rendertest::RecordingRenderer(kRendererParams(0x58, 640, 480, 4.0f / 3.0f)))->install();
  }
  void TearDown() override {
    ktSingleton<aTranslationSystem>::destroy();
    AssetFixture::TearDown();
    kRenderer::destroy();
  }

  // The disc, with extra translation lines; then the translations loaded.
  void startDisc(const std::string& extraLines = "") {
    namespace fs = std::filesystem;
    const fs::path staging = fs::path(QV_DISC_STAGING_DIR);
    std::vector<qvtools::PakMember> members;
    const auto read = [&](const fs::path& file) {
      std::ifstream in(staging / file, std::ios::binary);
      EXPECT_TRUE(in.good()) << file;
      return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    for (const char* file : {"UI/FONT.NIF", "UI/FONT.xml"}) members.push_back({file, read(file)});
    for (const char* set : {"CONSOLECENTER", "CHOICESELECT", "CURSOR", "SQUAREBUTTON", "SLIDER", "LEFT", "TOGGLE",
                            "CHECKBUTTON", "LOADING", "PHONE", "WAIT", "DASHONLY", "PROMPTBACKING"})
      for (const char* ext : {".KM", ".NIF", ".KA"}) {
        const std::string path = "GAMEDATA/VISUALS/GUI/" + std::string(set) + "/" + set + ext;
        if (fs::exists(staging / path)) members.push_back({path, read(path)});
      }
    members.push_back({"GAMEDATA/LANGUAGES/SCREENS.XML",
                       qvtest::text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TranslationData>\n" +
                                    std::string(screenDiscLines()) + extraLines + "</TranslationData>\n")});
    start(members);
    ktSingleton<aTranslationSystem>::destroy();
    ktSingleton<aTranslationSystem>::set(new (kMemorySystem::getDefaultHeap()) aTranslationSystem());
    kString error;
    ASSERT_TRUE(ktSingleton<aTranslationSystem>::get()->loadDataFile(kString("GAMEDATA/LANGUAGES/SCREENS.XML"), error))
        << error.str();
  }

  // Builds and loads the screen as an owner does, frame by frame; true once it is in.
  bool build(aBasePresentation& screen) {
    screen.createPresentation();
    screen.loadPresentation();
    for (int frame = 0; frame < 600 && !screen.isPresentationLoaded(); ++frame) appFrame();
    return screen.isPresentationLoaded();
  }
};

}  // namespace screentest
