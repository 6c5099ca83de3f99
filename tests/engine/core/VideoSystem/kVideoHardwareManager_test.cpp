#include "engine/core/VideoSystem/kVideoHardwareManagerWii.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Foundation/kLanguage.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/VideoSystem/THPSimplePlayer.h"
#include "engine/core/VideoSystem/kVideoSystem.h"
#include "platform/ai/ai.h"
#include "platform/ax/ax.h"
#include "platform/dvd/dvd.h"
#include "platform/sc/sc.h"

namespace {

kTokenPath videoPath(const char* text) { return kTokenPath(kString(text)); }

// A disc root holding the movies the tests look for.
class VideoDiscFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousRoot = DVDHostGetRoot() != nullptr ? DVDHostGetRoot() : "";
    m_root = std::filesystem::path(::testing::TempDir()) / "qv_video_disc";
    std::filesystem::create_directories(m_root / "VIDEO" / "INGAME");
    std::ofstream(m_root / "VIDEO" / "INGAME" / "INTRO.THP") << "not a movie";
    std::ofstream(m_root / "SECRET.THP") << "outside the video folder";
    ASSERT_TRUE(DVDHostSetRoot(m_root.string().c_str()));
    SCHostSetAspectRatio(SC_ASPECT_RATIO_4x3);
    // The player mixes its sound after the mixer's.
    AIInit(nullptr);
    AXInit();
  }
  void TearDown() override {
    AXQuit();
    AIReset();
    SCHostSetAspectRatio(SC_ASPECT_RATIO_4x3);
    if (!m_previousRoot.empty()) DVDHostSetRoot(m_previousRoot.c_str());
  }

  std::filesystem::path m_root;
  std::string m_previousRoot;
};

TEST(VideoMovieFile, NamesTheThpFileForTheScreen) {
  struct tCase {
    const char* path;
    u8 aspect;
    const char* file;
  };
  const tCase cases[] = {
      {"VIDEO\\INGAME\\intro", SC_ASPECT_RATIO_4x3, "VIDEO/INGAME/INTRO.THP"},
      {"VIDEO\\INGAME\\intro", SC_ASPECT_RATIO_16x9, "VIDEO/INGAME/INTRO_W.THP"},
      {"VIDEO/INGAME/intro.vid", SC_ASPECT_RATIO_4x3, "VIDEO/INGAME/INTRO.THP"},
      {"VIDEO\\INGAME\\Outro.thp", SC_ASPECT_RATIO_16x9, "VIDEO/INGAME/OUTRO_W.THP"},
  };
  for (const tCase& c : cases) {
    SCHostSetAspectRatio(c.aspect);
    EXPECT_STREQ(kVideoHardwareManagerWii::movieFile(videoPath(c.path)).asString('/').str(), c.file) << c.path;
  }
  SCHostSetAspectRatio(SC_ASPECT_RATIO_4x3);
}

TEST(VideoMovieFile, RefusesNamesThatLeaveTheDiscRoot) {
  const char* outside[] = {"..\\SECRET", "VIDEO\\..\\..\\SECRET", "\\SECRET", "/SECRET", "c:\\SECRET"};
  for (const char* path : outside)
    EXPECT_TRUE(kVideoHardwareManagerWii::leavesDiscRoot(videoPath(path))) << path;
  EXPECT_FALSE(kVideoHardwareManagerWii::leavesDiscRoot(videoPath("VIDEO\\INGAME\\intro")));
}

// Movies carry their sound tracks in a fixed language order; languages they lack play 0.
TEST(VideoLanguageTrack, FollowsTheGameLanguage) {
  struct tCase {
    keLanguage language;
    u32 track;
  };
  const tCase cases[] = {{eLanguageEnglishUS, 0}, {eLanguageEnglishUK, 0}, {eLanguageFrench, 1},
                         {eLanguageGerman, 3},    {eLanguageItalian, 2},   {eLanguageSpanish, 4},
                         {eLanguageJapanese, 0},  {eLanguageDutch, 0}};
  kVideoHardwareManagerWii manager;
  for (const tCase& c : cases) {
    ktArray<keLanguage> only;
    only.add(c.language);
    kLanguage::setAllowedLanguages(only);
    kLanguage::setSystemLanguageOverride(c.language);
    EXPECT_EQ(manager.getLanguageTrack(), c.track) << static_cast<int>(c.language);
  }
  kLanguage::setSystemLanguageOverride(eLanguageNone);
  kLanguage::setAllowedLanguages(ktArray<keLanguage>());
}

// A missing file and one that is not a movie fail to open: nothing is left playing and the
// player is shut down again.
TEST_F(VideoDiscFixture, FailedOpensLeaveNoStream) {
  kVideoHardwareManagerWii manager;
  const s32 foundBefore = THPSimpleHostFilesFound();
  EXPECT_EQ(manager.playStream(videoPath("VIDEO\\INGAME\\missing"), false), -1);
  EXPECT_EQ(THPSimpleHostFilesFound(), foundBefore);
  EXPECT_EQ(manager.playStream(videoPath("VIDEO\\INGAME\\intro"), false), -1);
  EXPECT_EQ(THPSimpleHostFilesFound(), foundBefore + 1);
  EXPECT_FALSE(THPSimpleHostIsInitialised());
  EXPECT_EQ(manager.getActiveCount(), 0);
  EXPECT_EQ(manager.getStreamState(0), 1);
  EXPECT_EQ(manager.getStreamState(-1), 1);
  EXPECT_EQ(manager.getStreamState(7), 1);
  manager.stopStream(0);
  manager.stopStream(42);
  manager.render();
  // Names that leave the disc root are not even looked up.
  EXPECT_EQ(manager.playStream(videoPath("..\\SECRET"), false), -1);
  EXPECT_EQ(manager.playStream(videoPath("\\SECRET"), false), -1);
  EXPECT_EQ(THPSimpleHostFilesFound(), foundBefore + 1);
}

TEST_F(VideoDiscFixture, VideoSystemForwardsToItsManager) {
  ktSingleton<kVideoHardwareManagerBase>::destroy();
  {
    kVideoSystem video;
    ASSERT_NE(kVideoHardwareManagerBase::get(), nullptr);
    EXPECT_EQ(kVideoHardwareManagerBase::get()->getPlatform(), kVideoHardwareManagerBase::get());
    EXPECT_TRUE(video.initialise());
    video.setMasterVolume(-100.0f);
    EXPECT_EQ(kVideoHardwareManagerBase::get()->getMasterVolume(), kVideoSystem::SILENT_DB);
    EXPECT_EQ(video.playStream(videoPath("VIDEO\\INGAME\\intro"), false), -1);
    EXPECT_EQ(video.getStreamState(0), kVideoSystem::STREAM_DONE);
  }
  EXPECT_EQ(kVideoHardwareManagerBase::get(), nullptr);
}

}  // namespace
