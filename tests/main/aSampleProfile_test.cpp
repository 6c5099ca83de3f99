// The boot menu's "Sample Profile" on the sample disc: the profile menu starts the profile pads'
// level with the profiling flag, whose run walks the grid's covered cells on the fixed-step clock
// until its completion line, writes the profile file, and returns to the menu on Start+B.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ErrorSystem/kErrorSystem.h"
#include "engine/core/FileSystem/kFile.h"
#include "engine/core/FileSystem/kFileSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SaveSystem/kSaveSystem.h"
#include "engine/core/VideoSystem/kVideoSystem.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/PlayStates/aProfilePlayState.h"
#include "game/aQuorvel.h"
#include "main/aSampleClasses.h"
#include "platform/dvd/dvd.h"
#include "platform/gx/gx.h"
#include "platform/kpad/kpad.h"
#include "platform/nand/nand.h"
#include "platform/os/os.h"
#include "platform/vi/vi.h"
#include "platform/wpad/wpad.h"
#include "tests/support/KeptFile.h"

namespace {

// A file facade over the disc whose files opened for writing keep their bytes here: the program's
// own files cannot be written.
class KeepingFileSystem : public kFileSystem {
 public:
  kFile* open(const kTokenPath& path, s32 mode, s32 permissions) override {
    if ((mode & 0x3) == 0) return kFileSystem::open(path, mode, permissions);
    written.push_back(std::string(path.asString('/').str()));
    return new (kMemorySystem::getDefaultHeap()) testsupport::tKeptFile(bytes);
  }
  std::vector<std::string> written;
  std::vector<u8> bytes;
};

u32 bigEndian32(const std::vector<u8>& bytes, size_t at) {
  return (u32(bytes[at]) << 24) | (u32(bytes[at + 1]) << 16) | (u32(bytes[at + 2]) << 8) | u32(bytes[at + 3]);
}
u16 bigEndian16(const std::vector<u8>& bytes, size_t at) { return u16((bytes[at] << 8) | bytes[at + 1]); }
float bigEndianFloat(const std::vector<u8>& bytes, size_t at) {
  const u32 bits = bigEndian32(bytes, at);
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

class SampleProfileRun : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::path(QV_TEST_BINARY_DIR) / "profile-save";
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    NANDHostReset();
    NANDHostSetRoot(root_.c_str());
    WPADHostReset();
    KPADHostClearScript();
    registerSampleClasses();
    kErrorSystem::create();
    // No case here looks at pixels: like a headless run's unkept frames, none are drawn.
    GXHostSetPixelFilter([]() -> BOOL { return FALSE; });
    // Level loads are sliced by time budgets: on the retrace clock a busy machine reaches the
    // same state at the same frame, as the program's runs do.
    VIHostSetFixedTime(TRUE);
    ASSERT_TRUE(DVDHostSetRoot(QV_SAMPLE_DISC_DIR));
  }
  void TearDown() override {
    VIHostSetFixedTime(FALSE);
    GXHostSetPixelFilter(nullptr);
    OSHostSetFrameLimit(0);
    KPADHostClearScript();
    WPADHostReset();
    DVDHostSetRoot(nullptr);
    DVDHostReset();
    NANDHostReset();
    std::filesystem::remove_all(root_);
    ktSingleton<kSaveSystem>::destroy();
    ktSingleton<kVideoSystem>::destroy();
    kErrorSystem::destroy();
  }
  static std::string stackNames(aQuorvel& app) {
    std::string names;
    const aGameEngine::tStateList& states = app.getGameEngine().getStates();
    for (s32 i = 0; i < states.getCount(); ++i) names += std::string(i ? " " : "") + states[i]->typeinfo().name;
    return names;
  }
  std::filesystem::path root_;
};

}  // namespace

TEST_F(SampleProfileRun, TheProfilePadsRunToTheirCompletionLineAndFile) {
  aQuorvel app;
  // The boot menu is asked for by input held at power-on: the script is read before start-up.
  const std::string script = std::string(QV_PROJECT_SOURCE_DIR) + "/data/sample/input/profile.txt";
  ASSERT_EQ(KPADHostLoadScriptFile(script.c_str()), 0);
  ktArray<kString> args;
  args.add(kString("quorvel"));
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(app.initialise(args));
  // Ten frames at a time until the profiling run has begun; only then does the keeping facade
  // stand in for the game's, which the level's loading reads through.
  const aProfilePlayState* profile = nullptr;
  u32 frames = 0;
  constexpr u32 kStep = 10;
  // The script presses Start+B at frame 340.
  constexpr u32 kMostFrames = 330;
  auto step = [&] {
    OSHostSetFrameLimit(kStep);
    app.mainLoop();
    frames += kStep;
    profile = dynamic_cast<const aProfilePlayState*>(app.getGameEngine().getCurrentState());
  };
  while (frames < kMostFrames && (profile == nullptr || profile->getPhase() == aProfilePlayState::PHASE_NOT_SET_UP))
    step();
  ASSERT_NE(profile, nullptr) << stackNames(app) << ::testing::internal::GetCapturedStderr();
  // Made on the game's heaps, so gone before the game shuts down, with the game's own facade back,
  // whatever the test's outcome.
  std::unique_ptr<KeepingFileSystem> files(new (kMemorySystem::getDefaultHeap()) KeepingFileSystem());
  struct Restore {
    kFileSystem* game;
    ~Restore() { ktSingleton<kFileSystem>::set(game); }
  } restore{kFileSystem::get()};
  ktSingleton<kFileSystem>::set(files.get());
  while (frames < kMostFrames && profile != nullptr && profile->getPhase() != aProfilePlayState::PHASE_COMPLETE)
    step();
  ASSERT_NE(profile, nullptr) << stackNames(app) << ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(profile->getPhase(), aProfilePlayState::PHASE_COMPLETE) << frames << " frames";
  ASSERT_TRUE(profile->getStatusText().isValid());
  const std::string status = profile->getStatusText()->m_text.str();
  EXPECT_EQ(status.rfind("Profile completed in ", 0), 0u) << status;
  EXPECT_NE(status.find(" sec. Please press Start+B to return to the main menu."), std::string::npos) << status;
  EXPECT_STREQ(profile->getOutputFile().asString('/').str(), "SAMPLEPROFILE.KPF");

  // The file: its header, then the eight covered cells in the serpentine's order, two at each
  // pad's rows (odd rows right to left).
  ASSERT_EQ(files->written, std::vector<std::string>{"SAMPLEPROFILE.KPF"});
  const std::vector<u8>& bytes = files->bytes;
  constexpr u32 kCells = 8;
  ASSERT_EQ(bytes.size(), aLevelProfileData::HEADER_SIZE + kCells * aLevelProfileData::RECORD_SIZE);
  EXPECT_EQ(bigEndian32(bytes, 0), 0x4C545044u);
  EXPECT_EQ(bigEndian32(bytes, 4), 1u);
  EXPECT_EQ(bigEndian32(bytes, 8), 64u);
  EXPECT_EQ(bigEndian32(bytes, 12), kCells);
  // The pads' spheres (radius 3) around (0, 0, -1) and (120, 120, -1).
  const float bounds[] = {-3.0f, -3.0f, -4.0f, 0.0f, 123.0f, 123.0f, 2.0f, 0.0f};
  for (u32 i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(bigEndianFloat(bytes, 16 + 4 * i), bounds[i]) << i;
  EXPECT_GT(bigEndianFloat(bytes, 48), 0.0f);
  EXPECT_GT(bigEndianFloat(bytes, 52), 0.0f);
  EXPECT_EQ(bigEndian32(bytes, 56), 3u);
  EXPECT_EQ(bigEndian32(bytes, 60), 0u);
  const u16 cells[kCells][2] = {{2, 1}, {1, 1}, {1, 2}, {2, 2}, {62, 61}, {61, 61}, {61, 62}, {62, 62}};
  for (u32 cell = 0; cell < kCells; ++cell) {
    const size_t at = aLevelProfileData::HEADER_SIZE + cell * aLevelProfileData::RECORD_SIZE;
    EXPECT_EQ(bigEndian16(bytes, at), cells[cell][0]) << cell;
    EXPECT_EQ(bigEndian16(bytes, at + 2), cells[cell][1]) << cell;
    // The views' measurements are never filled: zeros.
    for (size_t view = at + 4; view < at + 68; ++view) EXPECT_EQ(bytes[view], 0u) << cell << " " << view - at;
    EXPECT_GT(bigEndian32(bytes, at + 72), 0u) << cell;
  }

  ktSingleton<kFileSystem>::set(restore.game);
  files.reset();

  // Start+B ends the level: the profile menu is back on top.
  OSHostSetFrameLimit(400 - frames);
  app.mainLoop();
  EXPECT_EQ(stackNames(app), "aBootState aDevMenuState");
  app.kill();
  EXPECT_EQ(app.getExitCode(), 0);
  ::testing::internal::GetCapturedStderr();
}
