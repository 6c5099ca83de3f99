// Display lights through the kit into the software rasteriser: a white quad facing the
// camera, lit by one light of each type, probed at hand-computed pixels.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/DisplaySystem/kNDLLight.h"
#include "kit/main/NiDynamicEffectState.h"
#include "kit/main/NiTriBasedGeom.h"
#include "tests/engine/core/DisplaySystem/kNDLTestKit.h"
#include "tests/kit/ngc/NiNGCTestRenderer.h"

namespace {

// The frame's corner the scene is drawn into, and its centre (the quad's centre).
constexpr u32 kRasterCentreX = 32;
constexpr u32 kRasterCentreY = 24;

NiTriShapePtr rasterQuad() {
  NiPoint3* p = NiNGCTestArray<NiPoint3>(4);
  NiPoint3* n = NiNGCTestArray<NiPoint3>(4);
  const NiPoint3 corners[4] = {NiPoint3(-1, -1, 0), NiPoint3(1, -1, 0), NiPoint3(1, 1, 0), NiPoint3(-1, 1, 0)};
  for (u32 i = 0; i < 4; ++i) {
    p[i] = corners[i];
    n[i] = NiPoint3(0, 0, 1);
  }
  auto* tris = static_cast<u16*>(_NiMalloc(6 * 2, 4, nullptr, __FILE__, __LINE__));
  const u16 order[6] = {0, 1, 2, 0, 2, 3};
  for (u32 i = 0; i < 6; ++i) tris[i] = order[i];
  NiTriShapePtr shape = new (nullptr, __FILE__, __LINE__) NiTriShape(new (nullptr, __FILE__, __LINE__) NiTriShapeData(
      4, p, n, nullptr, nullptr, 0, NiGeometryData::NBT_METHOD_NONE, 2, tris));
  shape->Update(0.0f);
  return shape;
}

struct tRgb {
  int r, g, b;
};

tRgb rasterPixel(u32 x, u32 y) {
  const u32 p = GXHostGetEfbPixel(x, y);
  return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF)};
}

// Draws the quad lit by the light alone on black.
bool drawLitQuad(NiNGCTestRenderer& r, kNDLLight& light) {
  NiTriShapePtr quad = rasterQuad();
  NiDynamicEffectStatePtr effects = new (nullptr, __FILE__, __LINE__) NiDynamicEffectState;
  effects->AddEffect(light.getKitLight());
  NiPropertyStatePtr properties = new (nullptr, __FILE__, __LINE__) NiPropertyState;
  properties->SetProperty(NiNGCTestMaterial(NiColor(1, 1, 1), NiColor(0, 0, 0)));
  NiVertexColorPropertyPtr lit = new (nullptr, __FILE__, __LINE__) NiVertexColorProperty;
  lit->SetFlags(0x0008);  // lit, no vertex colours
  properties->SetProperty(lit);
  r->SetBackgroundColor(NiColor(0, 0, 0));
  return NiNGCTestDrawShape(r, quad, properties, effects);
}

// The centre's colour, then the frame is shown so that the next one can start.
tRgb probeCentreAndShow(NiNGCTestRenderer& r) {
  const u32 p = GXHostGetEfbPixel(kRasterCentreX, kRasterCentreY);
  r->DisplayFrame();
  return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF)};
}

// The kit is started by the fixture, as for the other display tests. The test renderer
// replaces the console memory's first heap for its life and clears it after: the fixture
// puts the engine's back for the tests that follow.
class kNDLLightRaster : public kNDLKitTest {
 protected:
  void SetUp() override {
    kNDLKitTest::SetUp();
    m_engineHeap = s_kOSMemory_MEM1HeapHandle;
  }
  void TearDown() override {
    s_kOSMemory_MEM1HeapHandle = m_engineHeap;
    kNDLKitTest::TearDown();
  }
  MEMHeapHandle m_engineHeap = nullptr;
};

kLightDesc rasterDesc(keLightType type, const kColour& ambient, const kColour& diffuse, float strength) {
  kLightDesc desc;
  desc.setType(type);
  desc.setRadius(100.0f);
  desc.setStrength(strength);
  desc.setColour(eLightColourAmbient, ambient);
  desc.setColour(eLightColourDiffuse, diffuse);
  desc.setColour(eLightColourSpecular, kColour(0, 0, 0, 1));
  return desc;
}

void expectNear(const tRgb& got, const tRgb& want, const char* what) {
  EXPECT_LE(std::abs(got.r - want.r), 2) << what << " red " << got.r << " want " << want.r;
  EXPECT_LE(std::abs(got.g - want.g), 2) << what << " green " << got.g << " want " << want.g;
  EXPECT_LE(std::abs(got.b - want.b), 2) << what << " blue " << got.b << " want " << want.b;
}

TEST_F(kNDLLightRaster, AmbientLightsEvenlyByColourAndDimmer) {
  NiNGCTestRenderer r(&GXNtsc480IntDf, false);
  kNDLLight light(rasterDesc(eLightAmbient, kColour(0.4f, 0.2f, 0.1f, 1), kColour(1, 1, 1, 1), 0.5f));
  ASSERT_TRUE(drawLitQuad(r, light));
  // 255 x colour x dimmer, the same everywhere on the quad.
  expectNear(rasterPixel(kRasterCentreX, kRasterCentreY), {51, 26, 13}, "centre");
  expectNear(rasterPixel(kRasterCentreX + 15, kRasterCentreY + 10), {51, 26, 13}, "corner");
  expectNear(rasterPixel(0, 0), {0, 0, 0}, "background");
}

TEST_F(kNDLLightRaster, DirectionalLightsByItsDiffuseColourAlongItsDirection) {
  NiNGCTestRenderer r(&GXNtsc480IntDf, false);
  kNDLLight light(rasterDesc(eLightDirectional, kColour(1, 1, 1, 1), kColour(0.8f, 0.6f, 0.4f, 1), 0.5f));
  light.setDirection(kVectorF3(0, 0, -1));  // straight onto the quad: N.L = 1, no ambient part
  ASSERT_TRUE(drawLitQuad(r, light));
  expectNear(probeCentreAndShow(r), {102, 77, 51}, "facing");
  // Turned to meet the quad at 60 degrees from its normal: half as bright.
  light.setDirection(kVectorF3(0.8660254f, 0, -0.5f));
  ASSERT_TRUE(drawLitQuad(r, light));
  expectNear(probeCentreAndShow(r), {51, 38, 26}, "at 60 degrees");
  // From behind the quad: nothing.
  light.setDirection(kVectorF3(0, 0, 1));
  ASSERT_TRUE(drawLitQuad(r, light));
  expectNear(probeCentreAndShow(r), {0, 0, 0}, "from behind");
}

// The rasteriser lights per vertex: the quad's corners decide what its centre shows.
TEST_F(kNDLLightRaster, PointAndSpotLightsFadeWithDistanceAndStopAtTheCone) {
  NiNGCTestRenderer r(&GXNtsc480IntDf, false);
  kNDLLight point(rasterDesc(eLightPoint, kColour(1, 1, 1, 1), kColour(0.05f, 0.05f, 0.05f, 1), 0.5f));
  point.setPosition(kVectorF3(0, 0, 2));
  ASSERT_TRUE(drawLitQuad(r, point));
  const tRgb near = probeCentreAndShow(r);
  point.setPosition(kVectorF3(0, 0, 6));
  ASSERT_TRUE(drawLitQuad(r, point));
  const tRgb far = probeCentreAndShow(r);
  EXPECT_GT(near.r, 0);
  EXPECT_GT(near.r, far.r) << "a nearer point light is brighter";
  EXPECT_EQ(near.r, near.g);
  EXPECT_EQ(near.g, near.b);

  kLightDesc cone = rasterDesc(eLightSpot, kColour(1, 1, 1, 1), kColour(0.05f, 0.05f, 0.05f, 1), 0.5f);
  cone.setSpotLightAngle(60.0f);
  kNDLLight spot(cone);
  spot.setPosition(kVectorF3(0, 0, 2));
  spot.setDirection(kVectorF3(0, 0, -1));  // every corner lies 35 degrees off the axis: inside
  ASSERT_TRUE(drawLitQuad(r, spot));
  EXPECT_GT(probeCentreAndShow(r).r, 0) << "inside the cone";
  kLightDesc narrow = cone;
  narrow.setSpotLightAngle(20.0f);
  kNDLLight thin(narrow);
  thin.setPosition(kVectorF3(0, 0, 2));
  thin.setDirection(kVectorF3(0, 0, -1));  // 35 degrees off a 20-degree cone: outside
  ASSERT_TRUE(drawLitQuad(r, thin));
  expectNear(probeCentreAndShow(r), {0, 0, 0}, "outside the cone");
}

}  // namespace
