// Water setups, elements and instances: the setup's records and their older revisions, the
// element's five assets, rings, the model and the renderer's water object with its values,
// culling by the placed box, a renderer without water, and the records in world archives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/Math/kFrustum.h"
#include "engine/core/ScribeSystem/kScribeImp.h"
#include "engine/core/ScribeSystem/kScribeMathForms.h"
#include "engine/core/VisualSystem/kWaterElement.h"
#include "engine/core/VisualSystem/kWaterInstance.h"
#include "tests/engine/core/VisualSystem/VisualFixture.h"

namespace {

using namespace visualtest;

// A compressed image whose packed length runs past its end: the asset fails to load.
std::vector<uint8_t> damaged(uint32_t seed) {
  std::vector<uint8_t> image = kcff(pattern(64, seed), 0);
  image.resize(20);
  return image;
}

kWaterSetup sampleSetup() {
  kWaterSetup setup;
  setup.m_modelPath = path("w.nif");
  const char* textures[] = {"n1.tex", "n2.tex", "w.tex", "f.tex"};
  for (u32 i = 0; i < kWaterSetup::TEXTURE_PATHS; ++i) setup.m_texturePaths[i] = path(textures[i]);
  setup.m_reflectionPlane.initialise(kUnitVectorF3(kVectorF3(0, 0, 1)), kVectorF3(0, 0, 2));
  setup.m_reflectionSpeed = kVectorF2(0.25f, 0.5f);
  setup.m_refractionSpeed = kVectorF2(-0.5f, 1.5f);
  setup.m_waterSpeed = kVectorF2(2, 3);
  setup.m_reflectionNormalScale = 4;
  setup.m_refractionNormalScale = 5;
  setup.m_reflectivity = 0.25f;
  setup.m_refractivity = 0.75f;
  setup.m_maxRing = 1;
  setup.m_radius = 6;
  setup.m_bounds = kAABB(kVectorF3(-2, -1, -0.5f), kVectorF3(2, 1, 0.5f));
  setup.m_hasBounds = true;
  return setup;
}

// A setup record of any revision, written key by key; `skip` leaves one key out.
void writeSetup(kScribe& scribe, kWaterSetup& setup, s32 revision, const std::string& skip = "") {
  auto put = [&](const char* key, auto& value) {
    if (skip != key) scribe.transcribe(key, value);
  };
  scribe.transcribeRevision("kWaterSetup", revision, revision);
  put("ModelFileName", setup.m_modelPath);
  put("ReflectionNormalFileName", setup.m_texturePaths[0]);
  put("RefractionNormalFileName", setup.m_texturePaths[1]);
  put("WaterTextureFileName", setup.m_texturePaths[2]);
  put("FresnelTextureFileName", setup.m_texturePaths[3]);
  put("MaxRing", setup.m_maxRing);
  put("Radius", setup.m_radius);
  if (revision >= 4) {
    put("HaveBounds", setup.m_hasBounds);
    put("Bounds", setup.m_bounds);
  }
  put("ReflectionPlane", setup.m_reflectionPlane);
  put("ReflectionTextureCoordSpeed", setup.m_reflectionSpeed);
  put("RefractionTextureCoordSpeed", setup.m_refractionSpeed);
  put("WaterTextureCoordSpeed", setup.m_waterSpeed);
  if (revision <= 2) {
    float scale = 9.0f;
    put("ReflectionTextureCoordScale", scale);
    put("RefractionTextureCoordScale", scale);
    put("WaterTextureCoordScale", scale);
  }
  put("ReflectionNormalTextureScale", setup.m_reflectionNormalScale);
  put("RefractionNormalTextureScale", setup.m_refractionNormalScale);
  put("Reflectivity", setup.m_reflectivity);
  put("Refractivity", setup.m_refractivity);
}

// Every value but the box.
void expectSurfaceValues(const kWaterSetup& got, const kWaterSetup& want, const std::string& where) {
  EXPECT_EQ(got.m_modelPath, want.m_modelPath) << where;
  for (u32 i = 0; i < kWaterSetup::TEXTURE_PATHS; ++i) EXPECT_EQ(got.m_texturePaths[i], want.m_texturePaths[i]) << where;
  EXPECT_EQ(got.m_reflectionPlane.getNormal().getReinterpretedAsVectorF3(),
            want.m_reflectionPlane.getNormal().getReinterpretedAsVectorF3())
      << where;
  EXPECT_FLOAT_EQ(got.m_reflectionPlane.getDistance(), want.m_reflectionPlane.getDistance()) << where;
  EXPECT_EQ(got.m_reflectionSpeed.x, want.m_reflectionSpeed.x) << where;
  EXPECT_EQ(got.m_reflectionSpeed.y, want.m_reflectionSpeed.y) << where;
  EXPECT_EQ(got.m_refractionSpeed.x, want.m_refractionSpeed.x) << where;
  EXPECT_EQ(got.m_refractionSpeed.y, want.m_refractionSpeed.y) << where;
  EXPECT_EQ(got.m_waterSpeed.x, want.m_waterSpeed.x) << where;
  EXPECT_EQ(got.m_waterSpeed.y, want.m_waterSpeed.y) << where;
  EXPECT_EQ(got.m_reflectionNormalScale, want.m_reflectionNormalScale) << where;
  EXPECT_EQ(got.m_refractionNormalScale, want.m_refractionNormalScale) << where;
  EXPECT_EQ(got.m_reflectivity, want.m_reflectivity) << where;
  EXPECT_EQ(got.m_refractivity, want.m_refractivity) << where;
  EXPECT_EQ(got.m_maxRing, want.m_maxRing) << where;
  EXPECT_EQ(got.m_radius, want.m_radius) << where;
}

TEST(kWaterRecords, SetupDefaults) {
  const kWaterSetup setup;
  EXPECT_EQ(setup.m_reflectionPlane.getNormal().getReinterpretedAsVectorF3(), kVectorF3(0, 0, 1));
  EXPECT_EQ(setup.m_reflectionPlane.getDistance(), 0.0f);
  EXPECT_TRUE(setup.m_modelPath.isEmpty());
  EXPECT_EQ(setup.m_reflectionSpeed.x, 1.0f);
  EXPECT_EQ(setup.m_waterSpeed.y, 1.0f);
  EXPECT_EQ(setup.m_reflectivity, 0.5f);
  EXPECT_EQ(setup.m_refractivity, 0.9f);
  EXPECT_EQ(setup.m_maxRing, 0);
  EXPECT_EQ(setup.m_radius, 0.0f);
  EXPECT_FALSE(setup.m_hasBounds);
}

// Revisions 1 and 2 carry three scales that are read and dropped; only 4 has the box.
TEST(kWaterRecords, SetupRevisions) {
  for (s32 revision : {1, 2, 3, 4}) {
    kWaterSetup saved = sampleSetup();
    kWaterSetup loaded;
    loaded.m_hasBounds = true;  // a record without the box must clear it
    loaded.m_bounds = kAABB(kVectorF3(7, 7, 7), kVectorF3(8, 8, 8));
    const std::string error = rewrite([&](kScribe& s) { writeSetup(s, saved, revision); },
                                      [&](kScribe& s) { loaded.scribecall_transcribe(s); });
    EXPECT_EQ(error, "") << revision;
    expectSurfaceValues(loaded, saved, "revision " + std::to_string(revision));
    EXPECT_EQ(loaded.m_hasBounds, revision == 4) << revision;
    EXPECT_EQ(loaded.m_bounds.getMin(), revision == 4 ? kVectorF3(-2, -1, -0.5f) : kVectorF3()) << revision;
    EXPECT_EQ(loaded.m_bounds.getMax(), revision == 4 ? kVectorF3(2, 1, 0.5f) : kVectorF3()) << revision;
  }
  for (s32 revision : {0, 5}) {
    kWaterSetup saved = sampleSetup();
    kWaterSetup loaded;
    const std::string error = rewrite([&](kScribe& s) { writeSetup(s, saved, revision); },
                                      [&](kScribe& s) { loaded.scribecall_transcribe(s); });
    EXPECT_NE(error.find("Incompatible revision for class: kWaterSetup"), std::string::npos) << revision << error;
    EXPECT_TRUE(loaded.m_modelPath.isEmpty()) << revision;
  }
}

TEST(kWaterRecords, SetupWritesTheLatestRevisionAndMissingValuesFail) {
  kWaterSetup saved = sampleSetup();
  kWaterSetup loaded;
  EXPECT_EQ(rewrite([&](kScribe& s) { saved.scribecall_transcribe(s); },
                    [&](kScribe& s) { writeSetup(s, loaded, 4); }),
            "");
  // What the setup writes reads back as revision 4, box and all.
  kWaterSetup back;
  EXPECT_EQ(rewrite([&](kScribe& s) { saved.scribecall_transcribe(s); },
                    [&](kScribe& s) { back.scribecall_transcribe(s); }),
            "");
  expectSurfaceValues(back, saved, "written");
  EXPECT_TRUE(back.m_hasBounds);
  EXPECT_EQ(back.m_bounds.getMax(), kVectorF3(2, 1, 0.5f));

  const struct {
    s32 revision;
    const char* key;
  } missing[] = {{4, "ModelFileName"},  {4, "FresnelTextureFileName"},      {4, "MaxRing"},
                 {4, "HaveBounds"},     {4, "Bounds"},                      {4, "ReflectionPlane"},
                 {3, "Refractivity"},   {2, "RefractionTextureCoordScale"}, {1, "WaterTextureCoordSpeed"}};
  for (const auto& m : missing) {
    kWaterSetup read;
    const std::string error = rewrite([&](kScribe& s) { writeSetup(s, saved, m.revision, m.key); },
                                      [&](kScribe& s) { read.scribecall_transcribe(s); });
    EXPECT_NE(error, "") << m.revision << " " << m.key;
  }
}

// Records read normalise the properties: only the static one survives, the water's are set.
TEST(kWaterRecords, InstancePropertiesAndRevisions) {
  const struct {
    s32 revision;
    u32 written;
    u32 read;  // 0: the record fails
  } cases[] = {{1, 0x1Eu, 0x10202u}, {1, 0x400u | 0x1Eu, 0x10602u}, {1, 0u, 0x10202u}, {1, 0xFFFFFFFFu, 0x10602u},
               {2, 0x1Eu, 0u},       {0, 0x1Eu, 0u}};
  for (const auto& c : cases) {
    kWaterInstance saved, loaded;
    saved.setPropertyMask(c.written);
    const std::string error = rewrite(
        [&](kScribe& s) {
          saved.kRenderableInstance::scribecall_transcribe(s);
          s.transcribeRevision("kWaterInstance", c.revision, c.revision);
        },
        [&](kScribe& s) { loaded.scribecall_transcribe(s); });
    EXPECT_EQ(error.empty(), c.read != 0) << c.revision << " " << error;
    if (c.read != 0) {
      EXPECT_EQ(u32(loaded.getPropertyMask()), c.read) << std::hex << c.written;
    }
  }
  // A fresh pooled instance: invalid handles, no occlusion handle, no box.
  kWaterInstance* made = static_cast<kWaterInstance*>(kWaterInstance::instantiate(kMemorySystem::getDefaultHeap()));
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->getModel(0).isValid());
  EXPECT_FALSE(made->getWater().isValid());
  EXPECT_EQ(made->getOcclusionHandle(), -1);
  EXPECT_FALSE(made->isBoxUsed());
  EXPECT_EQ(made->getBox().getHalfExtents(), kVectorF3());
  made->del();
}

TEST(kWaterRecords, ElementRevisions) {
  for (s32 revision : {1, 2}) {
    kWaterElement saved, loaded;
    saved.getSetup() = sampleSetup();
    const std::string error = rewrite(
        [&](kScribe& s) {
          saved.kElement::scribecall_transcribe(s);
          s.transcribeRevision("kWaterElement", revision, revision);
          s.transcribe("WaterSetup", saved.getSetup());
        },
        [&](kScribe& s) { loaded.scribecall_transcribe(s); });
    EXPECT_EQ(error.empty(), revision == 1) << error;
    if (revision == 1) {
      expectSurfaceValues(loaded.getSetup(), saved.getSetup(), "element");
      EXPECT_TRUE(loaded.isElementLoaded());
    }
  }
}

// --- in a world ------------------------------------------------------------------------

// Water elements come from archives, whose post-load marks them loaded; one made here is
// marked at once.
struct tMadeWaterElement : kWaterElement {
  explicit tMadeWaterElement(kWorldComponent& component) : kWaterElement(component) { addLoadState(eElementLoaded); }
};

class Water : public VisualWorld {
 protected:
  std::vector<qvtools::PakMember> discFiles() const override {
    std::vector<qvtools::PakMember> files = VisualWorld::discFiles();
    for (const char* name : {"w.nif", "n1.tex", "n2.tex", "w.tex", "f.tex"})
      files.push_back({name, pattern(24, static_cast<uint32_t>(files.size()))});
    files.push_back({"bad.tex", damaged(1)});
    files.push_back({"bad.nif", damaged(2)});
    return files;
  }
  kWaterElement* element(const kWaterSetup& setup = sampleSetup()) {
    kWaterElement* made = new (kMemorySystem::getDefaultHeap()) tMadeWaterElement(*component_);
    made->getSetup() = setup;
    return made;
  }
  kWaterInstance* place(kWaterElement& made, const kTransform& at = kTransform(kVectorF3(0, 50, 0), kQuatF4())) {
    return static_cast<kWaterInstance*>(made.createInstance(at));
  }
  // Loads the element's assets until they settle; the last state.
  u8 loadAssets(kWaterElement& made) {
    u8 state = made.onAssetLoad();
    for (int f = 0; f < 200 && state == kElement::eAssetsLoading; ++f) {
      appFrame();
      state = made.onAssetUpdateLoad();
    }
    return state;
  }
  // The calls made on water objects, without the object's name.
  std::vector<std::string> waterCalls() const {
    std::vector<std::string> calls;
    for (const std::string& call : renderer_->matching("water#")) calls.push_back(call.substr(call.find('.') + 1));
    return calls;
  }
  static kFrustum frustum(float farDistance = 100.0f) {
    kCameraParams camera;  // at the origin looking along +Y
    camera.setFar(farDistance);
    kFrustum f;
    camera.getFrustum(f);
    return f;
  }
};

TEST_F(Water, ElementAssetStates) {
  const struct {
    const char* name;
    const char* texture;  // put in slot `slot`
    u32 slot;
    const char* model;
    u8 state;
  } cases[] = {
      {"all five", "n1.tex", 0, "w.nif", kElement::eAssetsLoaded},
      {"an empty texture path", "", 1, "w.nif", kElement::eLoadError},
      {"a texture not on the disc", "gone.tex", 3, "w.nif", kElement::eLoadError},
      {"a texture that fails", "bad.tex", 2, "w.nif", kElement::eLoadError},
      {"an empty model path", "n1.tex", 0, "", kElement::eLoadError},
      {"a model that fails", "n1.tex", 0, "bad.nif", kElement::eLoadError},
  };
  for (const auto& c : cases) {
    kWaterSetup setup = sampleSetup();
    setup.m_texturePaths[c.slot] = path(c.texture);
    setup.m_modelPath = path(c.model);
    kWaterElement* made = element(setup);
    EXPECT_EQ(made->onAssetLoad(), kElement::eAssetsLoading) << c.name;
    EXPECT_EQ(loadAssets(*made), c.state) << c.name;
    EXPECT_EQ(made->getModelData().isValid(), std::string(c.model) == "w.nif") << c.name;
    made->releaseAssets();
    for (u32 i = 0; i < kWaterSetup::TEXTURE_PATHS; ++i) EXPECT_EQ(made->getTexture(i), nullptr) << c.name;
    EXPECT_EQ(made->getModelAsset(), nullptr) << c.name;
    EXPECT_FALSE(made->getModelData().isValid()) << c.name;
  }
  // Nothing holds the assets any more.
  for (const char* name : {"w.nif", "n1.tex", "n2.tex", "w.tex", "f.tex"}) {
    const kAssetBase* asset = manager().find(path(name));
    EXPECT_TRUE(asset == nullptr || asset->getReferenceCount() == 0) << name;
  }
}

TEST_F(Water, ElementReportsLoadingUntilEveryAssetIsIn) {
  kWaterElement* made = element();
  EXPECT_EQ(made->onAssetLoad(), kElement::eAssetsLoading);
  EXPECT_EQ(made->onAssetUpdateLoad(), kElement::eAssetsLoading);
  EXPECT_FALSE(made->getModelData().isValid());
  EXPECT_EQ(loadAssets(*made), kElement::eAssetsLoaded);
  made->onAssetUnload();
  EXPECT_EQ(made->getModelAsset(), nullptr);
}

// An element deleted while it still holds its assets gives them back.
TEST_F(Water, ElementDestroyedWhileHoldingItsAssetsReturnsThem) {
  kWaterElement* made = new (kMemorySystem::getDefaultHeap()) kWaterElement();
  made->getSetup() = sampleSetup();
  ASSERT_EQ(loadAssets(*made), kElement::eAssetsLoaded);
  ASSERT_EQ(manager().find(path("w.nif"))->getReferenceCount(), 1);
  made->del();
  for (const char* name : {"w.nif", "n1.tex", "n2.tex", "w.tex", "f.tex"})
    EXPECT_EQ(manager().find(path(name))->getReferenceCount(), 0) << name;
}

TEST_F(Water, InstancesStartFromTheSetup) {
  kWaterElement* made = element();
  EXPECT_EQ(made->getMaxRing(), 1);
  kWaterInstance* instance = place(*made);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(u32(instance->getPropertyMask()), kWaterElement::NEW_PROPERTIES);
  EXPECT_FLOAT_EQ(instance->getRadius(), 6.0f);
  EXPECT_EQ(instance->getModelCount(), 0u);
  EXPECT_EQ(instance->getOcclusionHandle(), -1);
}

// Rings 0 to the maximum ring show the water; above it and -1 fade it out.
TEST_F(Water, RingsShowTheWaterUpToTheMaximumRing) {
  for (s32 maxRing : {0, 2}) {
    kWaterSetup setup = sampleSetup();
    setup.m_maxRing = maxRing;
    kWaterInstance* instance = place(*element(setup));
    ASSERT_TRUE(activate(*instance, 0)) << maxRing;
    for (s32 ring : {-1, 0, 1, maxRing, maxRing + 1}) {
      instance->ring(0, -1);
      ASSERT_LT(instance->getFadeDirection(), 0.0f);
      instance->ring(-1, ring);
      EXPECT_EQ(instance->getFadeDirection() > 0.0f, ring >= 0 && ring <= maxRing) << maxRing << " " << ring;
      EXPECT_TRUE(instance->isActive());
    }
  }
  // Inactive: a ring in range submits the activation, one past it a deactivation.
  kWaterInstance* instance = place(*element());
  instance->ring(-1, 2);
  world_->flushSceneDatabase();
  EXPECT_FALSE(instance->isActive());
  EXPECT_TRUE(activate(*instance, 1));
}

TEST_F(Water, ActivationMakesTheModelAndTheWaterWithTheSetupsValues) {
  kWaterInstance* instance = place(*element());
  const u32 handle = kRenderer::s_nextOcclusionHandle;
  ASSERT_TRUE(activate(*instance, 0));
  EXPECT_EQ(models(*instance), "model#6");
  ASSERT_TRUE(instance->getWater().isValid());
  EXPECT_EQ(instance->getOcclusionHandle(), static_cast<s32>(handle));
  EXPECT_EQ(renderer_->count("model#6.setUseOcclusionCulling 1"), 1);
  EXPECT_EQ(renderer_->count("model#6.setAlphaLayer 0"), 1);
  EXPECT_EQ(renderer_->count("model#6.setWorldTransform 0,50,0 1"), 1);
  EXPECT_EQ(waterCalls(), (std::vector<std::string>{
                              "setModel model#6",
                              "setReflectionPlane 0,0,1 2",
                              "setTextureCoordSpeed 0 0.25 0.5",
                              "setTextureCoordSpeed 1 -0.5 1.5",
                              "setTextureCoordSpeed 4 2 3",
                              "setNormalTextureScale 2 4",
                              "setNormalTextureScale 3 5",
                              "setReflectivity 0.25",
                              "setRefractivity 0.75",
                          }));
  // The box: the setup's bounds around the instance.
  ASSERT_TRUE(instance->isBoxUsed());
  EXPECT_EQ(instance->getBox().getCentre(), kVectorF3(0, 50, 0));
  EXPECT_EQ(instance->getBox().getHalfExtents(), kVectorF3(2, 1, 0.5f));

  // Made again: the old model and water go first, a new occlusion handle is taken.
  renderer_->clear();
  instance->create();
  EXPECT_EQ(renderer_->count("destroyModel"), 1);
  EXPECT_EQ(renderer_->count("destroyWater"), 1);
  EXPECT_EQ(renderer_->count("createModel"), 1);
  EXPECT_EQ(renderer_->count("createWater"), 1);
  EXPECT_EQ(instance->getModelCount(), 1u);
  EXPECT_EQ(instance->getOcclusionHandle(), static_cast<s32>(handle) + 1);
  const int liveBefore = renderer_->m_live;

  // Deactivation removes all of it.
  deactivate(*instance);
  EXPECT_EQ(instance->getModelCount(), 0u);
  EXPECT_FALSE(instance->getWater().isValid());
  EXPECT_EQ(instance->getOcclusionHandle(), -1);
  EXPECT_FALSE(instance->isBoxUsed());
  EXPECT_EQ(renderer_->m_live, liveBefore - 2);
}

TEST_F(Water, RenderAsksForTheWaterOnlyWhileTheBoxIsInTheFrustum) {
  kWaterSetup setup = sampleSetup();
  setup.m_bounds = kAABB(kVectorF3(-1, -1, -1), kVectorF3(1, 1, 1));
  kWaterInstance* instance = place(*element(setup));
  ASSERT_TRUE(activate(*instance, 0));
  const kFrustum view = frustum();
  const struct {
    const char* name;
    kVectorF3 at;
    float scale;
    bool drawn;
  } steps[] = {
      {"in the middle", {0, 50, 0}, 1, true},
      {"touching the far plane from beyond", {0, 101, 0}, 1, false},
      {"reaching over the far plane", {0, 100.5f, 0}, 1, true},
      {"grown over the far plane", {0, 103, 0}, 4, true},
      {"behind the eye", {0, -10, 0}, 1, false},
  };
  for (const auto& step : steps) {
    instance->submitTransformTransaction(kTransform(step.at, kQuatF4(), step.scale));
    world_->flushSceneDatabase();
    EXPECT_EQ(instance->getBox().getCentre(), step.at) << step.name;
    renderer_->clear();
    instance->render(view, true);
    EXPECT_EQ(renderer_->calls(), step.drawn ? std::vector<std::string>{"renderWater water#7"}
                                             : std::vector<std::string>{})
        << step.name;
  }
  // The box turns with the instance; the model follows, the plane stays.
  renderer_->clear();
  instance->submitTransformTransaction(
      kTransform(kVectorF3(0, 50, 0), kQuatF4(0, 0, 0.70710678f, 0.70710678f), 2.0f));
  world_->flushSceneDatabase();
  EXPECT_EQ(renderer_->count("model#6.setWorldTransform 0,50,0 2"), 1);
  EXPECT_EQ(renderer_->count("water#"), 0);
  EXPECT_EQ(instance->getBox().getHalfExtents(), kVectorF3(2, 2, 2));
  EXPECT_NEAR(instance->getBox().getAxes()[0].y, 1.0f, 1e-5f);
}

// A setup without a box never culls: the water is asked for wherever the instance is.
TEST_F(Water, WithoutBoundsNothingIsCulled) {
  kWaterSetup setup = sampleSetup();
  setup.m_hasBounds = false;
  kWaterInstance* instance = place(*element(setup), kTransform(kVectorF3(0, -500, 0), kQuatF4()));
  ASSERT_TRUE(activate(*instance, 0));
  EXPECT_FALSE(instance->isBoxUsed());
  renderer_->clear();
  instance->render(frustum(), false);
  EXPECT_EQ(renderer_->calls(), std::vector<std::string>{"renderWater water#7"});
}

// Without water in the renderer the instance holds its model alone and draws nothing.
TEST_F(Water, ARendererWithoutWaterGetsTheModelAlone) {
  renderer_->m_makesWater = false;
  kWaterInstance* instance = place(*element());
  ASSERT_TRUE(activate(*instance, 0));
  EXPECT_EQ(models(*instance), "model#6");
  EXPECT_FALSE(instance->getWater().isValid());
  EXPECT_GE(instance->getOcclusionHandle(), 0);
  EXPECT_EQ(renderer_->count("water#"), 0);
  renderer_->clear();
  instance->render(frustum(), true);
  EXPECT_TRUE(renderer_->calls().empty());
  deactivate(*instance);
  EXPECT_EQ(renderer_->count("destroyWater"), 0);
  EXPECT_EQ(renderer_->count("destroyModel"), 1);
}

// A model the renderer cannot make: the water still gets its values, but no model.
TEST_F(Water, AWaterWithoutAModelStillGetsItsValues) {
  kWaterInstance* instance = place(*element());
  ASSERT_TRUE(activate(*instance, 0));
  renderer_->clear();
  renderer_->m_makesObjects = false;  // for the model only
  renderer_->m_onCall = [&](const std::string& call) {
    if (call.compare(0, 12, "createModel ") == 0) renderer_->m_makesObjects = true;
  };
  instance->create();
  renderer_->m_onCall = nullptr;
  EXPECT_EQ(instance->getModelCount(), 0u);
  EXPECT_FALSE(instance->getModel(0).isValid());
  ASSERT_TRUE(instance->getWater().isValid());
  const std::vector<std::string> calls = waterCalls();
  ASSERT_EQ(calls.size(), 8u);
  EXPECT_EQ(calls.front(), "setReflectionPlane 0,0,1 2");
  EXPECT_EQ(calls.back(), "setRefractivity 0.75");
}

// Elements and instances are made by name from world archives.
TEST_F(Water, ElementsAndInstancesRoundTripInWorldArchives) {
  kWaterElement* made = element();
  kWaterInstance* instance = place(*made);
  instance->setPropertyMask(0x400u | 0x1Eu);
  world_->flushSceneDatabase();
  for (kScribe::keScribeMode mode : {kScribe::eScribeBinaryWrite, kScribe::eScribeTextWrite}) {
    const std::string bytes =
        scribetest::saveArchive(mode, [&](kScribe& s) { EXPECT_TRUE(kWorldSystem::get()->saveWorld(*world_, s)); });
    kWorld* read = nullptr;
    const kScribe::keScribeMode readMode =
        mode == kScribe::eScribeTextWrite ? kScribe::eScribeTextRead : kScribe::eScribeBinaryRead;
    EXPECT_EQ(loadError(readMode, bytes, [&](kScribe& s) { read = kWorldSystem::get()->loadWorld(s); }), "");
    ASSERT_NE(read, nullptr);
    read->flushSceneDatabase();
    ktArray<kInstance*> instances = worldtest::instancesOf(*read);
    ASSERT_EQ(instances.getCount(), 1);
    ASSERT_TRUE(instances[0]->isKindOf(kWaterInstance::s_typeinfo));
    EXPECT_EQ(u32(instances[0]->getPropertyMask()), 0x10602u);
    auto* element = static_cast<kWaterElement*>(instances[0]->getElement());
    ASSERT_NE(element, nullptr);
    ASSERT_TRUE(element->typeinfo().isKindOf(kWaterElement::s_typeinfo));
    EXPECT_TRUE(element->isElementLoaded());
    expectSurfaceValues(element->getSetup(), sampleSetup(), "archived");
    EXPECT_TRUE(element->getSetup().m_hasBounds);
    kWorldSystem::get()->releaseWorld(*read);
  }
}

}  // namespace
