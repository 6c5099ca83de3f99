// Static geometry: setups and their records, model data shared unless dynamic, the checks
// made before the renderer gets a mesh, and geometry instances through their life.
#include <gtest/gtest.h>

#include "tests/engine/core/VisualSystem/VisualFixture.h"
#include "tests/support/ScribeInMemory.h"

namespace {

using namespace visualtest;

template <class T>
ktBuffer<T, 16> buffer(std::initializer_list<T> items) {
  ktArray<T> listed;
  for (const T& item : items) listed.add(item);
  return ktBuffer<T, 16>(listed);
}

// A quad: four corners, two triangles, one UV set and a colour per corner.
kGeometrySetup quad(bool dynamic = false) {
  kGeometrySetup setup;
  setup.setVertices(buffer<kVectorF3>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
  setup.setTriangles(buffer<kTriangleI3>({{0, 1, 2}, {0, 2, 3}}));
  setup.setUVCoords(0, buffer<kUVCoordF2>({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  setup.setColours(buffer<kColour>({kColour::WHITE, kColour::WHITE, kColour::WHITE, kColour::WHITE}));
  setup.setGeometryFlag(kGeometryDesc::eGeometryDynamic, dynamic);
  return setup;
}

TEST(kGeometrySetup, DefaultsUVSetsAndRings) {
  kGeometrySetup setup;
  EXPECT_EQ(u32(setup.getGeometryFlags()), 0x10846u);
  EXPECT_EQ(setup.getMaterialValue(eMaterialValueAlphaBlendMode), 118);
  EXPECT_FLOAT_EQ(setup.getRadius(), 10.0f);
  EXPECT_EQ(setup.getRings(), 4);
  EXPECT_FLOAT_EQ(setup.getMaterialColour(eMaterialColourBloom).getRedF(), 1.0f);
  EXPECT_EQ(setup.getUVSets().getCount(), 0);
  setup.setUVCoords(3, buffer<kUVCoordF2>({{1, 2}}));
  ASSERT_EQ(setup.getUVSets().getCount(), 4);
  for (s32 s = 0; s < 3; ++s) EXPECT_EQ(setup.getUVSets()[s].getCount(), 0u);
  EXPECT_EQ(setup.getUVSets()[3].getCount(), 1u);
  // Setting a mode inside a field replaces the whole field.
  setup.setGeometryFlag(0x0300u, true);
  EXPECT_EQ(u32(setup.getGeometryFlags()), 0x10346u);
  setup.setGeometryFlag(0x20000u, true);
  EXPECT_EQ(u32(setup.getGeometryFlags()), 0x20346u);
}

// Triangles and per-vertex lists that do not fit the vertices are refused with a reason.
TEST(kGeometrySetup, ValidationOfIndicesAndLengths) {
  const struct {
    const char* name;
    void (*spoil)(kGeometrySetup&);
    bool valid;
  } cases[] = {
      {"a plain quad", [](kGeometrySetup&) {}, true},
      {"no colours, an empty UV set", [](kGeometrySetup& s) {
         s.setColours(ktBuffer<kColour, 16>());
         s.setUVCoords(1, ktBuffer<kUVCoordF2, 16>());
       }, true},
      {"index at the vertex count", [](kGeometrySetup& s) { s.setTriangles(buffer<kTriangleI3>({{0, 1, 4}})); }, false},
      {"index far past", [](kGeometrySetup& s) { s.setTriangles(buffer<kTriangleI3>({{65535, 1, 2}})); }, false},
      {"three colours", [](kGeometrySetup& s) {
         s.setColours(buffer<kColour>({kColour::WHITE, kColour::WHITE, kColour::WHITE}));
       }, false},
      {"a short second UV set", [](kGeometrySetup& s) { s.setUVCoords(1, buffer<kUVCoordF2>({{0, 0}})); }, false},
      {"no vertices but triangles", [](kGeometrySetup& s) { s.setVertices(ktBuffer<kVectorF3, 16>()); }, false},
  };
  for (const auto& c : cases) {
    kGeometrySetup setup = quad();
    c.spoil(setup);
    kString why;
    EXPECT_EQ(setup.validate(why), c.valid) << c.name;
    EXPECT_EQ(why.str() != nullptr && why.str()[0] != 0, !c.valid) << c.name;
  }
}

// Each revision writes its own keys; reading keeps the slots a revision lacks.
TEST(kGeometrySetup, RecordsOfRevisionsFiveToSeven) {
  struct tAtRevision {
    kGeometrySetup& setup;
    s32 revision;
    void scribecall_transcribe(kScribe& scribe) {
      scribe.transcribeRevision("kGeometrySetup", revision, revision);
      setup.transcribe(scribe, revision);
    }
  };
  struct tRead {
    kGeometrySetup& setup;
    void scribecall_transcribe(kScribe& scribe) { setup.scribecall_transcribe(scribe); }
  };
  const struct {
    s32 revision;
    const char* dark;     // slot 2 after reading
    const char* light1;   // slot 6
    const char* bump;     // slot 1
  } cases[] = {
      {5, "old/dark.tex", "old/light1.tex", "old/bump.tex"},
      {6, "new/dark.tex", "old/light1.tex", "new/bump.tex"},
      {7, "new/dark.tex", "new/light1.tex", "new/bump.tex"},
  };
  for (const auto& c : cases) {
    kGeometrySetup saved = quad(true);
    saved.setRadius(3.5f);
    saved.setRings(2);
    saved.setMaterialValue(eMaterialValueShininess, 7);
    saved.setMaterialColour(eMaterialColourSpecular, kColour(0.25f, 0.5f, 0.75f, 1.0f));
    saved.setGeometryFlag(0x0400u, true);   // depth-test mode
    saved.setGeometryFlag(0x20u, true);     // not stored
    for (const auto& [slot, name] : {std::pair{eTextureMapBase, "base"}, {eTextureMapDark, "dark"},
                                      {eTextureMapLight1, "light1"}, {eTextureMapBump, "bump"}})
      saved.setTexture(slot, kTokenPath(kString::format("new/%s.tex", name)), 9);
    for (kScribe::keScribeMode mode : {kScribe::eScribeTextWrite, kScribe::eScribeBinaryWrite}) {
      tAtRevision out{saved, c.revision};
      const std::string bytes = scribetest::saveArchive(mode, [&](kScribe& s) { s.transcribe("Setup", out); });
      kGeometrySetup loaded;
      for (const auto& [slot, name] : {std::pair{eTextureMapDark, "dark"}, {eTextureMapLight1, "light1"},
                                        {eTextureMapBump, "bump"}})
        loaded.setTexture(slot, kTokenPath(kString::format("old/%s.tex", name)), 0);
      tRead in{loaded};
      const kScribe::keScribeMode read = mode == kScribe::eScribeTextWrite ? kScribe::eScribeTextRead : kScribe::eScribeBinaryRead;
      ASSERT_EQ(loadError(read, bytes, [&](kScribe& s) { s.transcribe("Setup", in); }), "") << c.revision;
      EXPECT_EQ(loaded.getTexturePath(eTextureMapBase), kTokenPath(kString("new/base.tex"))) << c.revision;
      EXPECT_EQ(loaded.getTexturePath(eTextureMapDark), kTokenPath(kString(c.dark))) << c.revision;
      EXPECT_EQ(loaded.getTexturePath(eTextureMapLight1), kTokenPath(kString(c.light1))) << c.revision;
      EXPECT_EQ(loaded.getTexturePath(eTextureMapBump), kTokenPath(kString(c.bump))) << c.revision;
      EXPECT_EQ(loaded.getTextureFlags(eTextureMapBase), 0u);  // flags are not stored
      EXPECT_EQ(loaded.getVertices().getCount(), 4u);
      ASSERT_EQ(loaded.getTriangles().getCount(), 2u);
      EXPECT_EQ(loaded.getTriangles()[1], kTriangleI3(0, 2, 3));
      ASSERT_EQ(loaded.getUVSets().getCount(), 1);
      EXPECT_FLOAT_EQ(loaded.getUVSets()[0][2].u, 1.0f);
      EXPECT_EQ(loaded.getColours().getCount(), 4u);
      EXPECT_FLOAT_EQ(loaded.getRadius(), 3.5f);
      EXPECT_EQ(loaded.getRings(), 2);
      EXPECT_EQ(loaded.getMaterialValue(eMaterialValueShininess), 7);
      EXPECT_FLOAT_EQ(loaded.getMaterialColour(eMaterialColourSpecular).getGreenF(), 0.5f);
      EXPECT_EQ(u32(loaded.getGeometryFlags()), 0x10447u) << c.revision;  // dynamic, mode 4, no 0x20
    }
  }
  // Revisions outside 5 to 7 fail the load.
  for (s32 revision : {4, 8}) {
    kGeometrySetup setup = quad();
    tAtRevision out{setup, revision};
    const std::string bytes = scribetest::saveArchive(kScribe::eScribeTextWrite, [&](kScribe& s) { s.transcribe("Setup", out); });
    kGeometrySetup loaded;
    tRead in{loaded};
    EXPECT_NE(loadError(kScribe::eScribeTextRead, bytes, [&](kScribe& s) { s.transcribe("Setup", in); }), "");
  }
}

// --- elements and instances -------------------------------------------------------------

class Geometry : public VisualWorld {
 protected:
  kGeometryInstance* place(kGeometryElement& element, const kVectorF3& at = kVectorF3()) {
    return static_cast<kGeometryInstance*>(element.createInstance(kTransform(at, kQuatF4())));
  }
};

TEST_F(Geometry, RingsAndTheElementsRecordedState) {
  kGeometryElement* element = component_->loadGeometryElement(quad());
  ASSERT_NE(element, nullptr);
  EXPECT_TRUE(element->isElementLoaded());
  EXPECT_EQ(element->getMaxRing(), 3);
  for (const auto& [ring, valid] : {std::pair{-1, false}, {0, true}, {3, true}, {4, false}})
    EXPECT_EQ(element->isRingValid(ring), valid) << ring;
  kGeometryInstance* instance = place(*element, kVectorF3(1, 2, 3));
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(u32(instance->getPropertyMask()), kGeometryElement::NEW_PROPERTIES);
  EXPECT_FLOAT_EQ(instance->getRadius(), 10.0f);
  EXPECT_FALSE(instance->lockGeometry());  // inactive: nothing to lock
  EXPECT_EQ(renderer_->count("modelData"), 0);
}

// Instances of plain geometry share one model data; an edit through one shows on both.
// Dynamic geometry gives each its own, destroyed with the instance's model.
TEST_F(Geometry, ModelDataIsSharedUnlessDynamic) {
  for (bool dynamic : {false, true}) {
    renderer_->clear();
    kGeometrySetup setup = quad(dynamic);
    setup.setTexture(eTextureMapGlow, path("t.tex"), 5);
    kGeometryElement* element = component_->loadGeometryElement(setup);
    kGeometryInstance* a = place(*element);
    kGeometryInstance* b = place(*element, kVectorF3(4, 0, 0));
    ASSERT_TRUE(activate(*a));
    ASSERT_TRUE(activate(*b));
    const int made = renderer_->count("createModelData desc");
    EXPECT_EQ(made, dynamic ? 2 : 1) << dynamic;
    EXPECT_EQ(a->getModelData() == b->getModelData(), !dynamic);
    EXPECT_EQ(a->getModelCount(), 1u);
    // The model data was built with the mesh and the texture.
    const std::string data = dynamic_cast<rendertest::tRecorded*>(a->getModelData().getObject())->name();
    std::vector<std::string> built;
    for (const std::string& call : renderer_->matching(data + ".")) built.push_back(call.substr(data.size() + 1));
    ASSERT_GE(built.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(built.begin(), built.begin() + 5),
              (std::vector<std::string>{"lock", "setVertices 4", "setTriangles 2", "setColours 4", "setUVCoords 0 4"}));
    EXPECT_EQ(built[5].find("setTextureMap textureData#"), 0u) << built[5];
    EXPECT_NE(built[5].find(" 4 5"), std::string::npos) << built[5];
    EXPECT_EQ(built[6], "unlock 1");
    EXPECT_EQ(renderer_->count(dynamic_cast<rendertest::tRecorded*>(a->getModel(0).getObject())->name() +
                               ".setWorldTransform 0,0,0 1"), 1);

    renderer_->clear();
    ASSERT_TRUE(a->lockGeometry());
    a->setVertices(buffer<kVectorF3>({{0, 0, 1}}));
    a->unlockGeometry(false);
    EXPECT_EQ(renderer_->count(data + ".setVertices 1"), 1);
    EXPECT_EQ(b->getModelData() == a->getModelData(), !dynamic);

    renderer_->clear();
    deactivate(*a);
    EXPECT_EQ(a->getModelCount(), 0u);
    EXPECT_EQ(renderer_->count("destroyModelData"), dynamic ? 1 : 0);
    EXPECT_EQ(element->getSharedModelData().isValid(), !dynamic);
    deactivate(*b);
    // The last user gone, the element unloads its assets and with them the shared model data.
    world_->flushSceneDatabase();
    EXPECT_FALSE(element->getSharedModelData().isValid());
    EXPECT_EQ(renderer_->count("destroyModelData"), dynamic ? 2 : 1);
    // Every model data made went back.
    a->submitDestroyTransaction();
    b->submitDestroyTransaction();
    world_->flushSceneDatabase();
  }
}

// A mesh the renderer must not read past makes no model data; the instance is active
// without a model. Model data whose model the renderer refuses is not kept.
TEST_F(Geometry, BadMeshesAndRefusedModelsLeaveNothingBehind) {
  kGeometrySetup bad = quad(true);
  bad.setTriangles(buffer<kTriangleI3>({{0, 1, 9}}));
  kGeometryInstance* broken = place(*component_->loadGeometryElement(bad));
  ASSERT_TRUE(activate(*broken));
  EXPECT_EQ(renderer_->count("createModelData"), 0);
  EXPECT_EQ(broken->getModelCount(), 0u);
  EXPECT_FALSE(broken->lockGeometry());

  for (bool dynamic : {false, true}) {
    renderer_->clear();
    const int live = renderer_->m_live;
    kGeometryInstance* refused = place(*component_->loadGeometryElement(quad(dynamic)));
    renderer_->m_onCall = [&](const std::string& call) {
      if (call.compare(0, 15, "createModelData") == 0) renderer_->m_makesObjects = false;
    };
    ASSERT_TRUE(activate(*refused));
    renderer_->m_onCall = nullptr;
    renderer_->m_makesObjects = true;
    EXPECT_EQ(renderer_->count("createModel modelData"), 1);
    EXPECT_EQ(refused->getModelCount(), 0u);
    EXPECT_FALSE(refused->getModelData().isValid());
    // Dynamic data goes back at once; the shared data waits for the element's unload.
    EXPECT_EQ(renderer_->m_live, live + (dynamic ? 0 : 1)) << dynamic;
    refused->submitDestroyTransaction();
    world_->flushSceneDatabase();
  }
}

TEST_F(Geometry, FollowsRingsTransformsAndDraws) {
  kGeometrySetup setup = quad();
  setup.setRings(2);
  kGeometryElement* element = component_->loadGeometryElement(setup);
  kGeometryInstance* instance = place(*element);
  ASSERT_TRUE(activate(*instance, 1));
  EXPECT_EQ(instance->getRing(), 1);
  const std::string model = dynamic_cast<rendertest::tRecorded*>(instance->getModel(0).getObject())->name();
  EXPECT_EQ(renderer_->count(model + ".setAlphaLayer 1"), 1);
  EXPECT_EQ(renderer_->count(model + ".setUseOcclusionCulling 1"), 1);
  instance->submitTransformTransaction(kTransform(kVectorF3(5, 6, 7), kQuatF4(), 2.0f));
  world_->flushSceneDatabase();
  EXPECT_EQ(renderer_->count(model + ".setWorldTransform 5,6,7 2"), 1);
  renderer_->clear();
  instance->render(kFrustum(), true);
  EXPECT_EQ(renderer_->calls(), std::vector<std::string>{"renderModel " + model + " 1"});
  // Past the last ring it fades out but keeps its model until the deactivation commits.
  instance->ring(1, 2);
  EXPECT_EQ(instance->getModelCount(), 1u);
  EXPECT_LT(instance->getFadeDirection(), 0.0f);
}

TEST_F(Geometry, InstanceRecordsGainPropertiesBeforeTheSecondRevision) {
  for (const auto& [revision, mask] : {std::pair{1, 0x19001Eu}, {2, 0x1Eu}, {3, 0u}}) {
    kGeometryInstance saved, loaded;
    saved.setPropertyMask(0x1Eu);
    const std::string error = rewrite(
        [&](kScribe& s) {
          saved.kRenderableInstance::scribecall_transcribe(s);
          s.transcribeRevision("kGeometryInstance", revision, revision);
        },
        [&](kScribe& s) { loaded.scribecall_transcribe(s); });
    EXPECT_EQ(error.empty(), revision != 3) << revision;
    if (revision != 3) {
      EXPECT_EQ(u32(loaded.getPropertyMask()), mask) << revision;
    }
  }
}

}  // namespace
