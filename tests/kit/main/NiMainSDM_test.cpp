#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/main/NiMainSDM.h"
#include "kit/main/NiObjectNET.h"
#include "kit/main/NiPoint3.h"
#include "kit/main/NiStream.h"
#include "kit/renderer/NiImageConverter.h"
#include "kit/renderer/NiMaterial.h"
#include "tests/kit/NiTestAllocator.h"

namespace {

std::vector<std::string> Names(const NiMainSDM::Step* (*list)(u32&)) {
  u32 count = 0;
  const NiMainSDM::Step* steps = list(count);
  std::vector<std::string> names;
  for (u32 i = 0; i < count; ++i) names.push_back(steps[i].m_pcName);
  return names;
}

TEST(NiMainSDM, StartsAndStopsInTheKitsOrder) {
  const std::vector<std::string> init = Names(NiMainSDM::GetInitSteps);
  EXPECT_EQ(init, (std::vector<std::string>{"NiGlobalStringTable", "NiTextureEffect", "NiAlphaProperty", "NiDitherProperty", "NiFogProperty", "NiMaterialProperty", "NiRendererSpecificProperty", "NiShadeProperty", "NiSpecularProperty", "NiStencilProperty", "NiTexturingProperty", "NiVertexColorProperty", "NiWireframeProperty", "NiZBufferProperty", "NiImageConverter", "NiStream",
                                            "NiStream::RegisterLoader", "NiTexture::RendererData", "NiPoint3", "NiMaterialLibrary",
                                            "NiMaterial"}));
  const std::vector<std::string> shutdown = Names(NiMainSDM::GetShutdownSteps);
  EXPECT_EQ(shutdown, (std::vector<std::string>{"NiStream::UnregisterLoader", "NiImageConverter", "NiStream",
                                                "NiPoint3", "NiMaterial", "NiMaterialLibrary", "NiRenderer", "NiTexture::RendererData",
                                                "NiAlphaProperty", "NiDitherProperty", "NiFogProperty", "NiMaterialProperty", "NiRendererSpecificProperty", "NiShadeProperty", "NiSpecularProperty", "NiStencilProperty", "NiTexturingProperty", "NiVertexColorProperty", "NiWireframeProperty", "NiZBufferProperty", "NiTextureEffect", "NiGlobalStringTable"}));
}

class NiMainLibrary : public NiKitTest {};

TEST_F(NiMainLibrary, StartUpCreatesTheStaticsAndShutdownReleasesThem) {
  EXPECT_TRUE(NiMainSDM::IsInitialized());
  EXPECT_NE(NiGlobalStringTable::Get(), nullptr);
  EXPECT_NE(NiPoint3::GetSqrtTable(), nullptr);
  EXPECT_NE(NiImageConverter::GetImageConverter(), nullptr);
  EXPECT_EQ(NiMaterial::GetRegisteredCount(), 0u);
  NiObjectPtr extra = NiStream::CreateObjectByRTTI(nullptr, "NiExtraData");
  EXPECT_TRUE(NiIsExactKindOf(NiExtraData, extra));
  extra = nullptr;
  NiMainSDM::Init();  // guarded: runs once until shut down
  NiStaticDataManager::Shutdown();
  EXPECT_EQ(NiStream::CreateObjectByRTTI(nullptr, "NiExtraData"), nullptr);
  EXPECT_EQ(NiGlobalStringTable::Get(), nullptr);
  EXPECT_EQ(NiPoint3::GetSqrtTable(), nullptr);
  EXPECT_EQ(NiImageConverter::GetImageConverter(), nullptr);
  EXPECT_EQ(NiTNodePool::ms_pkBlockHeader, nullptr);
  EXPECT_EQ(m_kAllocator.live, 0);
  NiStaticDataManager::Init(&m_kOptions);
}

TEST_F(NiMainLibrary, ImageConvertersAreInstalledOneAtATime) {
  NiImageConverter* base = NiImageConverter::GetImageConverter();
  EXPECT_EQ(base->GetRefCount(), 1u);
  NiImageConverter::SetImageConverter(base);
  EXPECT_EQ(base->GetRefCount(), 1u);
  const u32 before = NiRefObject::GetTotalObjectCount();
  NiImageConverter* mine = new (nullptr, nullptr, 0) NiImageConverter;
  NiImageConverter::SetImageConverter(mine);  // the base converter goes with its last reference
  EXPECT_EQ(NiRefObject::GetTotalObjectCount(), before);
  EXPECT_EQ(NiImageConverter::GetImageConverter(), mine);

  NiFixedString in = "data/tex.nif";
  NiFixedString out;
  NiImageConverter::ConvertFilenameToPlatformSpecific(in, out);
  EXPECT_TRUE(out == in);
}

class TestMaterial : public NiMaterial {
 public:
  using NiMaterial::NiMaterial;
  bool IsShaderCurrent(NiShader*, const NiGeometry*, const NiSkinInstance*, const NiPropertyState*,
                       const NiDynamicEffectState*, unsigned int) override {
    return false;
  }
  NiShader* GetCurrentShader(const NiGeometry*, const NiSkinInstance*, const NiPropertyState*,
                             const NiDynamicEffectState*, unsigned int) override {
    return nullptr;
  }
  void UnloadShaders() override {}
};

class TestLibrary : public NiMaterialLibrary {
 public:
  u32 GetMaterialCount() const override { return 2; }
  const char* GetMaterialName(u32 index) const override { return index == 0 ? nullptr : "Library"; }
  NiMaterial* CreateNamedMaterial(const NiFixedString& name) override {
    ++created;
    return new (nullptr, nullptr, 0) TestMaterial(name);
  }
  int created = 0;
};

TEST_F(NiMainLibrary, MaterialsRegisterUnderTheirNames) {
  NiPointer<NiMaterial> first = new (nullptr, nullptr, 0) TestMaterial("Glow");
  NiPointer<NiMaterial> second = new (nullptr, nullptr, 0) TestMaterial("Glow");
  EXPECT_EQ(NiMaterial::GetRegisteredCount(), 1u);
  EXPECT_EQ(NiMaterial::GetMaterial("Glow"), second);
  EXPECT_EQ(NiMaterialLibrary::CreateMaterial("Glow"), second);
  first = nullptr;  // removes the entry though the second material lives on
  EXPECT_EQ(NiMaterial::GetMaterial("Glow"), nullptr);
  EXPECT_STREQ(second->GetRTTI()->GetName(), "NiMaterial");

  TestLibrary library;
  NiMaterialLibrary::ms_kMaterialLibraries.Add(nullptr);
  NiMaterialLibrary::ms_kMaterialLibraries.Add(&library);
  EXPECT_EQ(NiMaterialLibrary::CreateMaterial("Missing"), nullptr);
  NiPointer<NiMaterial> made = NiMaterialLibrary::CreateMaterial("Library");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(library.created, 1);
  EXPECT_EQ(NiMaterialLibrary::CreateMaterial(""), nullptr);
}

}  // namespace
