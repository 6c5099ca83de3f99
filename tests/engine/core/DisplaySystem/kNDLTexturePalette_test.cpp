#include <gtest/gtest.h>

#include <vector>

#include "engine/core/DisplaySystem/kNDLAllocator.h"
#include "engine/core/DisplaySystem/kNDLTexturePalette.h"
#include "kit/main/NiObjectNET.h"
#include "kit/system/NiInitOptions.h"
#include "kit/system/NiStaticDataManager.h"
#include "tests/kit/NifBuilder.h"

namespace {

class PaletteTexture : public NiTexture {
 public:
  u32 GetWidth() const override { return 1; }
  u32 GetHeight() const override { return 1; }
};

// The kit runs on the display layer's allocator, as in the game.
class kNDLTexturePaletteTest : public ::testing::Test {
 protected:
  void SetUp() override { NiStaticDataManager::Init(&m_options); }
  void TearDown() override { NiStaticDataManager::Shutdown(); }
  kNDLAllocator m_allocator;
  NiInitOptions m_options{&m_allocator};
};

TEST_F(kNDLTexturePaletteTest, AStreamWithThePaletteGivesBackTheAskingTextureWhileNoneIsRegistered) {
  NifBuilder nif(NifBuilder::V(20, 2, 2, 7), false);
  nif.Add("NiExtraData", nif.Block().extra("Model"));
  nif.Top(0);
  std::vector<uint8_t> bytes = nif.Build();
  NiTexturePtr asking = new (nullptr, nullptr, 0) PaletteTexture;
  {
    NiStream stream;
    NiPointer<kNDLTexturePalette> palette = new (nullptr, nullptr, 0) kNDLTexturePalette;
    stream.SetTexturePalette(palette);
    ASSERT_TRUE(stream.Load(reinterpret_cast<char*>(bytes.data()), static_cast<int>(bytes.size())));
    EXPECT_TRUE(static_cast<NiExtraData*>(stream.GetObjectAt(0))->GetName().Equals("Model"));
    EXPECT_EQ(stream.GetTexture("textures/wall.nif", asking), asking);
    EXPECT_EQ(stream.GetTexture(nullptr, asking), asking);
    // Streams never register what they name.
    stream.SetTexture("textures/wall.nif", asking);
    EXPECT_EQ(palette->getTextures().getCount(), 0);
    EXPECT_EQ(asking->GetRefCount(), 1u);
  }
}

TEST_F(kNDLTexturePaletteTest, RegisteredTexturesAreFoundByTokenPath) {
  NiPointer<kNDLTexturePalette> palette = new (nullptr, nullptr, 0) kNDLTexturePalette;
  NiTexturePtr registered = new (nullptr, nullptr, 0) PaletteTexture;
  NiTexturePtr asking = new (nullptr, nullptr, 0) PaletteTexture;
  kTokenPath path;
  path.set("Textures/Wall.nif");
  palette->getTextures().insert(path, registered);
  EXPECT_EQ(palette->GetTexture("textures\\WALL.NIF", asking), registered);
  EXPECT_EQ(palette->GetTexture("textures/floor.nif", asking), asking);
  palette->getTextures().clear();
}

}  // namespace
