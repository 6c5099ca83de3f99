#include "engine/core/DisplaySystem/kNDLLight.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/DisplaySystem/kNDLModel.h"
#include "engine/core/DisplaySystem/kNDLModelData.h"
#include "engine/core/DisplaySystem/kNDLPropertyPool.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "kit/main/NiStream.h"
#include "tests/engine/core/DisplaySystem/kNDLTestKit.h"

namespace {

class kNDLLightTest : public kNDLKitTest {
 protected:
  kNDLModelData& triangles(int count) {
    NiStream stream;
    for (int i = 0; i < count; ++i) stream.InsertObject(makeTriangle());
    m_data.emplace_back(new (nullptr, __FILE__, __LINE__) kNDLModelData(m_pool));
    EXPECT_TRUE(m_data.back()->load(stream, kTokenPath()));
    return *m_data.back();
  }
  static kLightDesc desc(keLightType type, float radius = 100.0f, float strength = 0.5f) {
    kLightDesc d;
    d.setType(type);
    d.setRadius(radius);
    d.setStrength(strength);
    d.setColour(eLightColourAmbient, kColour(0.1f, 0.2f, 0.3f, 1.0f));
    d.setColour(eLightColourDiffuse, kColour(0.4f, 0.5f, 0.6f, 1.0f));
    d.setColour(eLightColourSpecular, kColour(0.7f, 0.8f, 0.9f, 1.0f));
    return d;
  }
  // How many geometries of the model hold the light in their effect state.
  static int holding(const kNDLModel& model, const kNDLLight& light) {
    int n = 0;
    for (kNDLGeometry* g : model.getGeometries())
      for (const NiDynamicEffectState::ListItem* item = g->getEffectState()->getState()->GetLightHead(); item;
           item = item->m_pkNextItem)
        if (item->m_pkEffect == light.getKitLight()) ++n;
    return n;
  }
  void TearDown() override {
    m_data.clear();
    kNDLKitTest::TearDown();
  }

  kNDLPropertyPool m_pool;
  std::vector<std::unique_ptr<kNDLModelData>> m_data;
};

struct tKindCase {
  keLightType type;
  const NiRTTI* kind;
  bool attenuated;
};

TEST_F(kNDLLightTest, MakesTheKitLightOfItsTypeWithColoursDimmerAndAttenuation) {
  const tKindCase cases[] = {
      {eLightAmbient, &NiAmbientLight::ms_RTTI, false},
      {eLightDirectional, &NiDirectionalLight::ms_RTTI, false},
      {eLightPoint, &NiPointLight::ms_RTTI, true},
      {eLightSpot, &NiSpotLight::ms_RTTI, true},
  };
  for (const tKindCase& c : cases) {
    kNDLLight light(desc(c.type));
    NiLight* kit = light.getKitLight();
    ASSERT_NE(kit, nullptr) << c.type;
    EXPECT_EQ(kit->GetRTTI(), c.kind) << c.type;
    // Only an ambient light keeps its ambient colour.
    const NiColor ambient = c.type == eLightAmbient ? NiColor(0.1f, 0.2f, 0.3f) : NiColor(0, 0, 0);
    EXPECT_EQ(kit->GetAmbientColor(), ambient) << c.type;
    EXPECT_EQ(kit->GetDiffuseColor(), NiColor(0.4f, 0.5f, 0.6f)) << c.type;
    EXPECT_EQ(kit->GetSpecularColor(), NiColor(0.7f, 0.8f, 0.9f)) << c.type;
    EXPECT_EQ(kit->GetDimmer(), 0.5f) << c.type;
    if (c.attenuated) {
      auto* point = static_cast<NiPointLight*>(kit);
      EXPECT_EQ(point->GetConstantAttenuation(), 0.0f);
      EXPECT_NEAR(point->GetLinearAttenuation(), 0.5f / 15.0f, 1e-7f);
      EXPECT_EQ(point->GetQuadraticAttenuation(), 0.0f);
    }
    // The kit light leads back to its display light.
    ASSERT_EQ(kit->GetExtraDataSize(), 1);
    auto* back = NiDynamicCast(kNDLLightExtraData, kit->GetExtraDataAt(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getLight(), &light);
    EXPECT_STREQ(kNDLLightExtraData::ms_RTTI.GetName(), "kNDLLightExtraData");
  }
}

TEST_F(kNDLLightTest, RadiusFloorAndSpotCones) {
  kNDLLight tiny(desc(eLightPoint, 0.0f, 0.5f));
  EXPECT_EQ(tiny.getRadius(), 0.1f);
  EXPECT_NEAR(static_cast<NiPointLight*>(tiny.getKitLight())->GetLinearAttenuation(), 0.5f / (0.15f * 0.1f), 1e-3f);

  kLightDesc d = desc(eLightSpot);
  d.setSpotLightAngle(30.0f);
  d.spotExponent = 7.0f;  // weighs influence only
  kNDLLight spot(d);
  auto* kit = static_cast<NiSpotLight*>(spot.getKitLight());
  EXPECT_EQ(kit->GetSpotAngle(), 30.0f);
  EXPECT_EQ(kit->GetInnerSpotAngle(), 15.0f);
  EXPECT_EQ(kit->GetSpotExponent(), 1.0f);
  EXPECT_NEAR(std::cos(kit->GetSpotAngle() * 3.14159265f / 180.0f), 0.866f, 1e-3f);
  EXPECT_NEAR(std::cos(kit->GetInnerSpotAngle() * 3.14159265f / 180.0f), 0.966f, 1e-3f);
}

TEST_F(kNDLLightTest, ATypeOfNoKindMakesNoKitLightAndIgnoresEveryCall) {
  kNDLLight odd(desc(static_cast<keLightType>(4)));
  EXPECT_EQ(odd.getKitLight(), nullptr);
  odd.setPosition(kVectorF3(1, 2, 3));
  odd.setDirection(kVectorF3(0, 1, 0));
  odd.setStrength(2.0f);
  odd.setColour(eLightColourDiffuse, kColour::RED);
  kNDLModel model(triangles(1));
  odd.addModel(model);
  EXPECT_EQ(holding(model, odd), 0);
  odd.removeModel(model);
}

TEST_F(kNDLLightTest, SettersFollowTheInstanceAndCountRevisions) {
  kNDLLight light(desc(eLightDirectional));
  NiLight* kit = light.getKitLight();
  u32 revision = kit->GetRevisionID();
  light.setStrength(0.25f);
  EXPECT_EQ(kit->GetDimmer(), 0.25f);
  EXPECT_EQ(kit->GetRevisionID(), ++revision);
  const struct {
    keLightColour which;
    const NiColor& (NiLight::*get)() const;
  } colours[] = {{eLightColourAmbient, &NiLight::GetAmbientColor},
                 {eLightColourDiffuse, &NiLight::GetDiffuseColor},
                 {eLightColourSpecular, &NiLight::GetSpecularColor}};
  for (const auto& c : colours) {
    light.setColour(c.which, kColour(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ((kit->*c.get)(), NiColor(0.25f, 0.5f, 0.75f));
    EXPECT_EQ(kit->GetRevisionID(), ++revision);
  }
  light.setColour(static_cast<keLightColour>(3), kColour::RED);
  EXPECT_EQ(kit->GetRevisionID(), revision) << "an index of no colour does nothing";

  light.setPosition(kVectorF3(1, 2, 3));
  EXPECT_EQ(kit->GetWorldTranslate(), NiPoint3(1, 2, 3));
  light.setDirection(kVectorF3(0, 0, -1));
  EXPECT_EQ(static_cast<NiDirectionalLight*>(kit)->GetWorldDirection(), NiPoint3(0, 0, -1));
  EXPECT_EQ(light.getDirection(), kVectorF3(0, 0, -1));
  light.setLightMapped(true);
  EXPECT_TRUE(light.isLightMapped());
}

// Counts cache refreshes through a shadow map that is only a marker.
struct tMarkerMap : kABCShadowMap {};

TEST_F(kNDLLightTest, JoinsAndLeavesEveryGeometryOnceAndEitherSideMayGoFirst) {
  kNDLModel model(triangles(3));
  {
    kNDLLight light(desc(eLightPoint));
    model.addLight(light);
    model.addLight(light);  // twice: one entry, one effect per geometry
    EXPECT_EQ(light.getModels().getCount(), 1);
    EXPECT_EQ(holding(model, light), 3);
    EXPECT_EQ(model.getLights().getCount(), 1);
    tMarkerMap map;
    light.setShadowMap(map);
    light.setShadowMap(map);
    EXPECT_EQ(light.getShadowMap(), &map);
    light.removeShadowMap();
    EXPECT_EQ(light.getShadowMap(), nullptr);
    model.removeLight(light);
    EXPECT_EQ(holding(model, light), 0);
    EXPECT_EQ(light.getModels().getCount(), 0);
    EXPECT_EQ(model.getLights().getCount(), 0);
    model.addLight(light);
    // The light goes while attached: the model must not keep it.
  }
  EXPECT_EQ(model.getLights().getCount(), 0);
  for (kNDLGeometry* g : model.getGeometries()) EXPECT_EQ(g->getEffectState()->getState()->GetLightHead(), nullptr);

  kNDLLight survivor(desc(eLightAmbient));
  {
    kNDLModel shortLived(triangles(2));
    shortLived.addLight(survivor);
    EXPECT_EQ(survivor.getModels().getCount(), 1);
  }
  EXPECT_EQ(survivor.getModels().getCount(), 0) << "a destroyed model leaves its lights";
}

}  // namespace
