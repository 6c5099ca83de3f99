// Every model and texture asset the sample disc's archive holds becomes display data.
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/DisplaySystem/kNDLModel.h"
#include "engine/core/DisplaySystem/kNDLModelData.h"
#include "engine/core/DisplaySystem/kNDLRenderer.h"
#include "engine/core/DisplaySystem/kNDLTextureData.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/MemorySystem/kOSMemory.h"
#include "kit/main/NiProperty.h"
#include "kit/main/NiSkinInstance.h"
#include "kit/main/NiStream.h"
#include "kit/main/NiTexturingProperty.h"
#include "kit/main/NiTriBasedGeom.h"
#include "kit/renderer/NiSourceTexture.h"
#include "platform/gx/gx.h"
#include "platform/vi/vi.h"
#include "tests/engine/core/DisplaySystem/kNDLTestKit.h"
#include "tests/support/PakMembers.h"

namespace {

class kNDLSampleAssets : public kNDLKitTest {
 protected:
  void SetUp() override {
    kOSMemory::get();
    if (m_onTheCLibrary)
      NiStaticDataManager::Init(&m_cLibraryOptions);
    else
      kNDLKitTest::SetUp();
    VIHostReset();
    VIHostSetPacing(FALSE);
    GXHostReset();
    m_renderer = new (nullptr, __FILE__, __LINE__) kNDLRenderer(kMemorySystem::getDefaultHeap());
  }
  void TearDown() override {
    delete m_renderer;
    GXHostReset();
    VIHostReset();
    kNDLKitTest::TearDown();
  }
  // Archive paths of the NIF members, models (under GAMEDATA/MODELS, and the screens' models under
  // GAMEDATA/VISUALS/GUI) or textures, in order.
  static std::vector<std::string> files(bool models) {
    std::vector<std::string> out;
    for (const auto& [rel, bytes] : qvtest::sampleDiscMembers()) {
      if (rel.size() < 4 || rel.compare(rel.size() - 4, 4, ".NIF") != 0) continue;
      if (isModel(rel) == models) out.push_back(rel);
    }
    return out;
  }
  static bool isModel(const std::string& rel) {
    return rel.rfind("GAMEDATA/MODELS/", 0) == 0 || rel.rfind("GAMEDATA/VISUALS/GUI/", 0) == 0;
  }
  // Sized once: a byte at a time reallocates the whole buffer for every byte, which takes
  // minutes for a full-frame picture.
  static void read(const std::string& rel, ktBuffer<u8, 16>& bytes) {
    const std::vector<uint8_t> file = qvtest::sampleDiscFile(rel);
    bytes.expandCount(0);
    ASSERT_TRUE(bytes.expandCount(static_cast<u32>(file.size())));
    if (!file.empty()) std::memcpy(bytes.getRaw(), file.data(), file.size());
  }
  static kTokenPath path(const std::string& rel) {
    kTokenPath p;
    p.set(rel.c_str());
    return p;
  }

  kNDLRenderer* m_renderer = nullptr;
  // The kit's blocks from the C library instead of the display heap, whose freed blocks stay in
  // its segments out of the address sanitizer's sight.
  bool m_onTheCLibrary = false;
  NiInitOptions m_cLibraryOptions;
};

class kNDLSampleAssetsOnTheCLibrary : public kNDLSampleAssets {
 protected:
  void SetUp() override {
    m_onTheCLibrary = true;
    kNDLSampleAssets::SetUp();
  }
};

TEST_F(kNDLSampleAssets, EveryModelAndTextureLoadsAndModelsFindTheirTextures) {
  const std::vector<std::string> textures = files(false);
  const std::vector<std::string> models = files(true);
  ASSERT_GE(textures.size(), 2u);
  ASSERT_GE(models.size(), 4u);
  // Textures first, so that models naming them find them in the palette.
  std::vector<kABCTextureData*> textureData;
  for (const std::string& rel : textures) {
    SCOPED_TRACE(rel);
    ktBuffer<u8, 16> bytes;
    read(rel, bytes);
    kABCTextureData* data = m_renderer->createTextureData(bytes, path(rel));
    ASSERT_NE(data, nullptr);
    textureData.push_back(data);
  }
  NiTexture* crateTexture = m_renderer->getTexturePalette().GetTexture("GAMEDATA/TEXTURES/CRATE.NIF", nullptr);
  ASSERT_NE(crateTexture, nullptr);

  std::vector<kABCModelData*> modelData;
  int skinnedModels = 0;
  for (const std::string& rel : models) {
    SCOPED_TRACE(rel);
    ktBuffer<u8, 16> bytes;
    read(rel, bytes);
    auto* data = static_cast<kNDLModelData*>(m_renderer->createModelData(bytes, path(rel)));
    ASSERT_NE(data, nullptr);
    modelData.push_back(data);
    if (rel == "GAMEDATA/MODELS/SAMPLESCENE.NIF") continue;  // a scene, not a model
    ASSERT_GE(data->getGeometryCount(), 1);
    const kNDLGeometryData* first = data->getGeometry(0);
    EXPECT_GT(first->getRadius(), 0.0f);
    // Skinned models keep a margin around every geometry. Whether a file is one is read from
    // the file: its top-level objects start with skin data.
    NiStream own;
    ASSERT_TRUE(own.Load(reinterpret_cast<char*>(bytes.getRaw()), static_cast<int>(bytes.getCount())));
    const bool skinned = own.GetObjectCount() > 0 && NiIsKindOf(NiSkinData, own.GetObjectAt(0));
    skinnedModels += skinned ? 1 : 0;
    for (s32 g = 0; g < data->getGeometryCount(); ++g)
      EXPECT_EQ(data->getGeometry(g)->getSkinnedBoundsMargin(), skinned ? 2.0f : 0.0f) << g;
    if (rel == "GAMEDATA/MODELS/CRATE.NIF") {
      const NiTexturingProperty* texturing = first->getPropertyState()->GetTexturing();
      ASSERT_NE(texturing->GetBaseMap(), nullptr);
      EXPECT_EQ(texturing->GetBaseMap()->GetTexture(), crateTexture);
      // Replacing would show the texture alone, whatever the lights.
      EXPECT_EQ(texturing->GetApplyMode(), NiTexturingProperty::APPLY_MODULATE);
    }
    // The hero's colours are its vertex colours; its white base map, held in the model, is
    // there for a costume's texture swap to replace.
    if (rel == "GAMEDATA/MODELS/SAMPLEPLAYER.NIF") {
      for (s32 g = 0; g < data->getGeometryCount(); ++g) {
        const NiTexturingProperty* texturing = data->getGeometry(g)->getPropertyState()->GetTexturing();
        ASSERT_NE(texturing, nullptr) << g;
        ASSERT_NE(texturing->GetBaseMap(), nullptr) << g;
        auto* base = NiDynamicCast(NiSourceTexture, texturing->GetBaseMap()->GetTexture());
        ASSERT_NE(base, nullptr) << g;
        const NiPixelData* pixels = base->GetSourcePixelData();
        ASSERT_NE(pixels, nullptr) << g;
        EXPECT_EQ(pixels->GetPixels(0)[0] & pixels->GetPixels(0)[1] & pixels->GetPixels(0)[2], 0xFF) << g;
      }
    }
    // The level's lights shade the crate and the lamp: lit, with normals; the lamp's vertex
    // colours take the lights' ambient and diffuse terms, the crate's texture its material's.
    if (rel == "GAMEDATA/MODELS/CRATE.NIF" || rel == "GAMEDATA/MODELS/LAMP.NIF") {
      const NiVertexColorProperty* colours = first->getPropertyState()->GetVertexColor();
      EXPECT_EQ(colours->GetLightingMode(), NiVertexColorProperty::LIGHTING_E_A_D);
      EXPECT_EQ(colours->GetSourceMode(), rel == "GAMEDATA/MODELS/LAMP.NIF" ? NiVertexColorProperty::SOURCE_AMB_DIFF
                                                                             : NiVertexColorProperty::SOURCE_IGNORE);
      ASSERT_NE(first->getGeometry(), nullptr);
      EXPECT_NE(first->getGeometry()->GetModelData()->GetNormals(), nullptr);
    }
  }
  // The lamp, the characters', the blob shadow's, the hero's gear and the GUI sets.
  EXPECT_GE(skinnedModels, 7);
  for (kABCModelData* data : modelData) m_renderer->destroyModelData(*data);
  EXPECT_TRUE(m_renderer->getPropertyPool().getStates().isEmpty());
  for (kABCTextureData* data : textureData) m_renderer->destroyTextureData(*data);
  EXPECT_TRUE(m_renderer->getTexturePalette().getTextures().isEmpty());
}

// The GPU reads a frame's vertex arrays at a later retrace: a model destroyed right after it
// was drawn (skinned ones included, whose deformed positions the draw pointed the GPU at)
// leaves nothing the queued frames still read.
TEST_F(kNDLSampleAssetsOnTheCLibrary, ModelsDestroyedRightAfterTheyWereDrawnLeaveTheQueuedFramesReadable) {
  const kCameraParams camera(kVectorF3(0, -10, 2), kVectorF3(0, 0, 1), kUnitVectorF3(kMathUnitZ), 0.5f, 200.0f, 1.0f,
                             4.0f / 3.0f, kViewport(0, 1, 0, 1, 0, 1), kCameraParams::PROJECTION_PERSPECTIVE);
  u32 skinned = 0;
  for (const std::string& rel : files(true)) {
    SCOPED_TRACE(rel);
    ktBuffer<u8, 16> bytes;
    read(rel, bytes);
    kABCModelData* data = m_renderer->createModelData(bytes, path(rel));
    ASSERT_NE(data, nullptr);
    kABCModel* model = m_renderer->createModel(*data);
    ASSERT_NE(model, nullptr);
    for (kNDLGeometry* geometry : static_cast<kNDLModel*>(model)->getGeometries())
      if (geometry->getSkinInstance()) ++skinned;
    // Two frames, so that the last one waits behind the first whatever the queue held.
    for (int frame = 0; frame < 2; ++frame) {
      m_renderer->startFrame();
      m_renderer->startRender(camera, 7, 0);
      m_renderer->renderModel(*model, true);
      m_renderer->endRender();
      m_renderer->endFrame();
    }
    m_renderer->destroyModel(*model);
    m_renderer->destroyModelData(*data);
    // The queued frames run while later ones are made.
    for (int frame = 0; frame < 3; ++frame) {
      m_renderer->startFrame();
      m_renderer->endFrame();
    }
    GXDrawDone();
    EXPECT_EQ(GXHostGetErrorCount(), 0u) << GXHostGetLastError();
  }
  EXPECT_GE(skinned, 5u) << "the sample's skinned models were among them";
}

}  // namespace
