#include "engine/framework/TextPakSystem/kTextPakSystem.h"

#include <gtest/gtest.h>

#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "engine/framework/TextPakSystem/kTextPakConsole.h"
#include "engine/framework/TextPakSystem/kiTextPakOwner.h"
#include "tests/engine/core/AssetSystem/AssetFixture.h"
#include "tools/src/devtools/TextPakWriter.h"

namespace {

using qvtest::path;

std::vector<uint8_t> packBytes(const std::vector<qvtools::TextPakFile>& files) {
  std::vector<char> bytes;
  std::string error;
  EXPECT_TRUE(qvtools::buildTextPak(files, false, bytes, error)) << error;
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// An owner as the systems that read their files from a pack implement it.
class tPakOwner : public kiTextPakOwner {
 public:
  explicit tPakOwner(const char* name) : m_name(name) {}
  ~tPakOwner() {
    if (m_pPak != nullptr) kTextPakSystem::get()->releaseTextPak(*m_pPak);
  }
  void setPakDirectory(const kString& directory, const kString& unused) override {
    if (m_pPak != nullptr) kTextPakSystem::get()->releaseTextPak(*m_pPak);
    m_pPak = kTextPakSystem::get()->createTextPak(directory, unused, m_name);
  }
  bool loadPak(bool synchronous) override { return m_pPak->load(synchronous); }
  bool isPakLoaded() override { return m_pPak->isLoaded(); }
  void unloadPak() override { m_pPak->unload(); }
  kiTextPak* pak() { return m_pPak; }

 private:
  kString m_name;
  kiTextPak* m_pPak = nullptr;
};

class TextPaks : public qvtest::AssetFixture {
 protected:
  void startPaks(const std::vector<qvtools::PakMember>& members) {
    start(members);
    kTextPakSystem::set(new (kMemorySystem::getDefaultHeap()) kTextPakSystem());
  }
  void TearDown() override {
    kTextPakSystem::destroy();
    AssetFixture::TearDown();
  }
};

TEST_F(TextPaks, PackPathIsDirectoryAndNameInUpperCase) {
  startPaks({{"PLACEHOLDER.BIN", {1}}});
  kiTextPak* pak = kTextPakSystem::get()->createTextPak(kString("gamedata/sel"), kString("ignored"), kString("Sel"));
  ASSERT_NE(pak, nullptr);
  EXPECT_STREQ(static_cast<kTextPakConsole*>(pak)->getPath().asString('\\').str(), "GAMEDATA\\SEL\\SEL_PAK.PAK");
  EXPECT_EQ(kTextPakSystem::get()->getPakCount(), 1);
  // A pack that never loaded is released and forgotten.
  kTextPakSystem::get()->releaseTextPak(*pak);
  EXPECT_EQ(kTextPakSystem::get()->getPakCount(), 0);
}

TEST_F(TextPaks, AsynchronousAndSynchronousLoads) {
  startPaks({{"GAMEDATA/DDF/DDF_PAK.PAK", packBytes({{"Door.ddf", "door"}, {"base/Actor.ddf", "actor"}})}});
  tPakOwner owner("DDF");
  owner.setPakDirectory(kString("GAMEDATA/DDF"), kString());
  ASSERT_TRUE(owner.loadPak(false));
  int frames = 0;
  while (!owner.isPakLoaded() && frames < 100) {
    appFrame();
    ++frames;
  }
  ASSERT_TRUE(owner.isPakLoaded());
  EXPECT_GT(frames, 0);
  kString text;
  ASSERT_TRUE(owner.pak()->getFile(path("base/actor.DDF"), text));
  EXPECT_STREQ(text.str(), "actor");
  EXPECT_EQ(owner.pak()->getFileList().getCount(), 2);

  owner.unloadPak();
  EXPECT_FALSE(owner.pak()->getFile(path("Door.ddf"), text));
  ASSERT_TRUE(owner.loadPak(true));
  EXPECT_TRUE(owner.isPakLoaded());
  EXPECT_TRUE(owner.pak()->getFile(path("door.ddf"), text));
  EXPECT_STREQ(text.str(), "door");
}

TEST_F(TextPaks, MissingPackIsRefused) {
  startPaks({{"PLACEHOLDER.BIN", {1}}});
  tPakOwner owner("ADF");
  owner.setPakDirectory(kString("GAMEDATA"), kString());
  EXPECT_FALSE(owner.loadPak(false));
  EXPECT_FALSE(owner.isPakLoaded());
}

TEST_F(TextPaks, PackThatNeverLoadsLetsTheLevelGoOn) {
  startPaks({{"GAMEDATA/DDF/DDF_PAK.PAK", packBytes({{"Door.ddf", "door"}})}});
  // A loose file loads only synchronously: its asynchronous load fails.
  writeLoose("GAMEDATA/SEL/SEL_PAK.PAK", packBytes({{"Guard.xml", "<g/>"}}));
  tPakOwner ddf("DDF");
  tPakOwner sel("SEL");
  ddf.setPakDirectory(kString("GAMEDATA/DDF"), kString());
  sel.setPakDirectory(kString("GAMEDATA/SEL"), kString());
  kGameLevel level;
  level.registerPakOwner(ddf);
  level.registerPakOwner(sel);
  kString error;
  kGameLevel::keResult result = kGameLevel::eResultSucceeded;
  ASSERT_TRUE(level.startPakLoads(result, error));
  ASSERT_EQ(result, kGameLevel::eResultSucceeded);
  ::testing::internal::CaptureStderr();
  bool finished = false;
  for (int frame = 0; frame < 100 && !finished; ++frame) {
    appFrame();
    finished = level.waitForPakLoads(result, error);
  }
  const std::string report = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(finished);
  EXPECT_NE(report.find("ERROR: Unable to load the file GAMEDATA\\SEL\\SEL_PAK.PAK"), std::string::npos) << report;
  kString text;
  EXPECT_TRUE(sel.pak()->isLoaded());
  EXPECT_EQ(sel.pak()->getFileList().getCount(), 0);
  EXPECT_FALSE(sel.pak()->getFile(path("Guard.xml"), text));
  EXPECT_TRUE(ddf.pak()->getFile(path("Door.ddf"), text));
  EXPECT_TRUE(level.unloadPaks(result, error));
  EXPECT_FALSE(ddf.pak()->isLoaded());
}

TEST_F(TextPaks, SaveNeedsAWritableFileSystem) {
  startPaks({{"PLACEHOLDER.BIN", {1}}});
  tPakOwner owner("DDF");
  owner.setPakDirectory(kString("GAMEDATA"), kString());
  // The disc is read-only: saving reports failure rather than success.
  EXPECT_FALSE(owner.pak()->savePakFile(path("GAMEDATA/OUT_PAK.PAK"), false));
}

}  // namespace
