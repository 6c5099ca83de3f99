// Visual elements and instances: level of detail by ring, model swaps only when the model
// data differ, placement and per-model boxes, culling, missing assets and short lists, and
// the records in world archives with their older revisions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/Math/kFrustum.h"
#include "tests/engine/core/VisualSystem/VisualFixture.h"
#include "engine/core/ScribeSystem/kScribeImp.h"
#include "tests/support/ScribeInMemory.h"

namespace {

using namespace visualtest;

kRingAssets ringOf(std::initializer_list<const char*> files, std::initializer_list<kVectorF3> places, bool boxes) {
  kRingAssets ring;
  for (const char* file : files) ring.m_paths.add(path(file));
  for (const kVectorF3& at : places) ring.m_transforms.add(kTransform(at, kQuatF4()));
  if (boxes)
    for (size_t i = 0; i < files.size(); ++i) ring.m_bounds.add(kAABB(kVectorF3(-1, -1, -1), kVectorF3(1, 1, 1)));
  return ring;
}

// Visual elements come from archives, whose post-load marks them loaded; one made here is
// marked at once.
struct tMadeVisualElement : kVisualElement {
  explicit tMadeVisualElement(kWorldComponent& component) : kVisualElement(component) {
    addLoadState(eElementLoaded);
  }
};

class Visuals : public VisualWorld {
 protected:
  // Rings: 0 a and b with boxes; 1 the same models placed elsewhere; 2 c alone; 3 a missing
  // file between a and b; 4 nothing; 5 b and c with one transform and no boxes.
  kVisualElement* element() {
    kVisualElement* made = new (kMemorySystem::getDefaultHeap()) tMadeVisualElement(*component_);
    kVisualSetup& setup = made->getSetup();
    setup.m_rings.add(ringOf({"a.nif", "b.nif"}, {{0, 10, 0}, {0, 20, 0}}, true));
    setup.m_rings.add(ringOf({"a.nif", "b.nif"}, {{5, 0, 0}, {6, 0, 0}}, false));
    setup.m_rings.add(ringOf({"c.nif"}, {{0, 0, 1}}, true));
    setup.m_rings.add(ringOf({"a.nif", "gone.nif", "b.nif"}, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, true));
    setup.m_rings.add(ringOf({}, {}, false));
    setup.m_rings.add(ringOf({"b.nif", "c.nif"}, {{7, 0, 0}}, false));
    setup.m_radius = 4.0f;
    return made;
  }
  kVisualInstance* place(kVisualElement& made, float scale = 1.0f) {
    return static_cast<kVisualInstance*>(made.createInstance(kTransform(kVectorF3(100, 0, 0), kQuatF4(), scale)));
  }
  std::string placements() const {
    std::string out;
    for (const std::string& call : renderer_->calls()) {
      const size_t at = call.find(".setWorldTransform ");
      if (at != std::string::npos) out += (out.empty() ? "" : " | ") + call.substr(at + 19);
    }
    return out;
  }
};

TEST_F(Visuals, RingsAndTheInstancesStart) {
  kVisualElement* made = element();
  EXPECT_EQ(made->getMaxRing(), 5);
  for (const auto& [ring, valid] : {std::pair{-1, false}, {-7, false}, {0, true}, {5, true}, {6, false}})
    EXPECT_EQ(made->isRingValid(ring), valid) << ring;
  kVisualInstance* instance = place(*made);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(u32(instance->getPropertyMask()), kVisualElement::NEW_PROPERTIES);
  EXPECT_FLOAT_EQ(instance->getRadius(), 4.0f);
  EXPECT_EQ(instance->getCurrentRing(), -1);
  EXPECT_EQ(instance->getModelRing(), -1);
  EXPECT_TRUE(instance->needsUpdating());

  kVisualElement* empty = new (kMemorySystem::getDefaultHeap()) kVisualElement(*component_);
  EXPECT_EQ(empty->getMaxRing(), -1);
  EXPECT_EQ(empty->onAssetLoad(), kElement::eAssetsLoading);
  EXPECT_EQ(empty->onAssetUpdateLoad(), kElement::eAssetsLoaded);
  empty->releaseAssets();
  EXPECT_EQ(empty->getModelData(0, 0), kModelData::invalidHandle());
}

// Ring changes while active: equal model data keep the models (and their placement), other
// rings rebuild them, destroying the old ones first.
TEST_F(Visuals, RingChangesSwapModelsOnlyWhenTheirDataDiffer) {
  kVisualInstance* instance = place(*element(), 2.0f);
  ASSERT_TRUE(activate(*instance, 0));
  EXPECT_EQ(models(*instance), "model#4 model#5");
  EXPECT_EQ(placements(), "100,20,0 2 | 100,40,0 2");
  ASSERT_EQ(instance->getBoxCount(), 2u);
  EXPECT_EQ(instance->getBox(1).getCentre(), kVectorF3(100, 40, 0));
  EXPECT_EQ(instance->getBox(1).getHalfExtents(), kVectorF3(2, 2, 2));

  const struct {
    s32 ring;
    const char* models;  // "" when the ring shows nothing
    s32 modelRing;
    u32 boxes;
    int destroyed;
  } steps[] = {
      {1, "model#4 model#5", 0, 2, 0},  // same data: untouched, still ring 0's
      {2, "model#6", 2, 1, 2},
      {3, "model#7 none model#8", 3, 3, 1},
      {4, "", 4, 0, 2},  // the invalid model has nothing to destroy
      {5, "model#9 model#10", 5, 0, 0},
  };
  for (const auto& step : steps) {
    renderer_->clear();
    instance->ring(0, step.ring);
    EXPECT_EQ(instance->getCurrentRing(), step.ring);
    EXPECT_EQ(models(*instance), step.models) << step.ring;
    EXPECT_EQ(instance->getModelRing(), step.modelRing) << step.ring;
    EXPECT_EQ(instance->getBoxCount(), step.boxes) << step.ring;
    EXPECT_EQ(renderer_->count("destroyModel "), step.destroyed) << step.ring;
    if (step.destroyed > 0) {
      // The old models go before the new ones come.
      const std::vector<std::string>& calls = renderer_->calls();
      size_t lastDestroy = 0, firstCreate = calls.size();
      for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].compare(0, 13, "destroyModel ") == 0) lastDestroy = i;
        if (calls[i].compare(0, 12, "createModel ") == 0 && firstCreate == calls.size()) firstCreate = i;
      }
      EXPECT_LT(lastDestroy, firstCreate) << step.ring;
    }
  }
  // The missing file keeps its slot: b sat third and kept the third transform; the ring with
  // one transform for two models placed the second at the instance itself.
  instance->ring(5, 3);
  EXPECT_EQ(placements().substr(placements().rfind("| ") + 2), "106,0,0 2");
  renderer_->clear();
  instance->ring(3, 5);
  EXPECT_EQ(placements(), "114,0,0 2 | 100,0,0 2");

  // Past the last ring: fading out, models kept; back in range during the fade-out.
  instance->ring(5, 6);
  EXPECT_EQ(instance->getCurrentRing(), 5);
  EXPECT_EQ(instance->getModelCount(), 2u);
  EXPECT_LT(instance->getFadeDirection(), 0.0f);
  instance->ring(6, 2);
  EXPECT_GT(instance->getFadeDirection(), 0.0f);
  EXPECT_EQ(instance->getModelCount(), 1u);

  deactivate(*instance);
  EXPECT_EQ(instance->getModelCount(), 0u);
  EXPECT_EQ(instance->getCurrentRing(), -1);
  EXPECT_EQ(instance->getModelRing(), -1);
  EXPECT_TRUE(instance->needsUpdating());
}

// An activation with no ring reported shows nothing and reads no ring.
TEST_F(Visuals, ActivationWithoutARingShowsNothing) {
  kVisualInstance* instance = place(*element());
  instance->submitActivationTransaction();
  for (int f = 0; f < 200 && !instance->isActive(); ++f) {
    world_->flushSceneDatabase();
    appFrame();
  }
  ASSERT_TRUE(instance->isActive());
  EXPECT_EQ(instance->getModelCount(), 0u);
  EXPECT_EQ(instance->getModelRing(), -1);
}

TEST_F(Visuals, TransformChangesPlaceModelsAndBoxesAgain) {
  kVisualInstance* instance = place(*element());
  ASSERT_TRUE(activate(*instance, 0));
  renderer_->clear();
  instance->submitTransformTransaction(kTransform(kVectorF3(0, 0, 50), kQuatF4(), 3.0f));
  world_->flushSceneDatabase();
  EXPECT_EQ(placements(), "0,30,50 3 | 0,60,50 3");
  EXPECT_EQ(instance->getBox(0).getCentre(), kVectorF3(0, 30, 50));
  EXPECT_EQ(instance->getBox(0).getHalfExtents(), kVectorF3(3, 3, 3));
}

// A box is outside when, for some plane, its centre lies at least its extent in front.
TEST(kVisualInstance, BoxesTouchingAPlaneFromOutsideAreCulled) {
  kCameraParams camera;  // at the origin looking along +Y, near 1, far 100
  kFrustum frustum;
  camera.getFrustum(frustum);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    kVectorF3 centre;
    float half;
    bool outside;
  } cases[] = {
      {"in the middle", {0, 50, 0}, 1, false},
      {"touching the far plane from beyond", {0, 101, 0}, 1, true},
      {"reaching over the far plane", {0, 100.5f, 0}, 1, false},
      {"touching the near plane from behind", {0, 0, 0}, 1, true},
      {"behind the eye", {0, -10, 0}, 1, true},
      {"far to the right", {500, 50, 0}, 1, true},
      {"a NaN centre", {nan, 50, 0}, 1, true},
  };
  for (const auto& c : cases) {
    const kOBB box(c.centre, kOrthoBasis3(kMathIdentity), kVectorF3(c.half, c.half, c.half));
    EXPECT_EQ(kVisualInstance::isOutside(box, frustum), c.outside) << c.name;
  }
}

TEST_F(Visuals, RenderCullsModelsByTheirBoxesOrDrawsAllWithout) {
  kCameraParams camera;
  camera.setPosition(kVectorF3(100, 0, 0));
  camera.setFar(15.0f);  // ring 0's first model at y = 10 is in, the second at y = 20 is not
  kFrustum frustum;
  camera.getFrustum(frustum);
  kVisualInstance* instance = place(*element());
  ASSERT_TRUE(activate(*instance, 0));
  renderer_->clear();
  instance->render(frustum, false);
  EXPECT_EQ(renderer_->calls(), std::vector<std::string>{"renderModel model#4 0"});
  instance->ring(0, 5);  // no boxes: everything is drawn
  renderer_->clear();
  instance->render(frustum, true);
  EXPECT_EQ(renderer_->count("renderModel"), 2);
}

// --- records -----------------------------------------------------------------------------

TEST_F(Visuals, ElementsAndInstancesRoundTripInWorldArchives) {
  kVisualElement* made = element();
  place(*made)->setPropertyMask(0x1Eu);
  world_->flushSceneDatabase();
  for (kScribe::keScribeMode mode : {kScribe::eScribeBinaryWrite, kScribe::eScribeTextWrite}) {
    const std::string bytes =
        scribetest::saveArchive(mode, [&](kScribe& s) { EXPECT_TRUE(kWorldSystem::get()->saveWorld(*world_, s)); });
    kWorld* read = nullptr;
    const kScribe::keScribeMode readMode =
        mode == kScribe::eScribeTextWrite ? kScribe::eScribeTextRead : kScribe::eScribeBinaryRead;
    EXPECT_EQ(loadError(readMode, bytes, [&](kScribe& s) { read = kWorldSystem::get()->loadWorld(s); }), "");
    ASSERT_NE(read, nullptr);
    EXPECT_NE(read->getComponentOf(system_), nullptr);
    read->flushSceneDatabase();
    ktArray<kInstance*> instances = worldtest::instancesOf(*read);
    ASSERT_EQ(instances.getCount(), 1);
    ASSERT_TRUE(instances[0]->isKindOf(kVisualInstance::s_typeinfo));
    EXPECT_EQ(u32(instances[0]->getPropertyMask()), 0x1Eu);
    auto* element = static_cast<kVisualElement*>(instances[0]->getElement());
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(element->isElementLoaded());
    const kVisualSetup& setup = element->getSetup();
    ASSERT_EQ(setup.m_rings.getCount(), 6);
    EXPECT_FLOAT_EQ(setup.m_radius, 4.0f);
    EXPECT_EQ(setup.m_rings[3].m_paths[1], path("gone.nif"));
    EXPECT_EQ(setup.m_rings[3].m_transforms[2].getTranslate(), kVectorF3(3, 0, 0));
    EXPECT_EQ(setup.m_rings[0].m_bounds.getCount(), 2);
    EXPECT_EQ(setup.m_rings[5].m_transforms.getCount(), 1);
    kWorldSystem::get()->releaseWorld(*read);
  }
}

// Older records: setups without a radius, rings without bounds, elements with a memory
// group, instances without the newer properties; revisions out of range fail.
TEST(kVisualRecords, OlderRevisions) {
  // A setup record of the revision whose rings are written at the ring revision.
  auto writeSetup = [](kScribe& scribe, kVisualSetup& setup, s32 revision, s32 ringRevision) {
    scribe.transcribeRevision("kVisualSetup", revision, revision);
    s32 count = setup.m_rings.getCount();
    scribe.section("Rings", &setup.m_rings, [&] {
      scribe.transcribe("Count", count);
      for (kRingAssets& ring : setup.m_rings)
        scribe.section("Item", &ring, [&] {
          scribe.transcribeRevision("kRingAssets", ringRevision, ringRevision);
          ring.transcribe(scribe, ringRevision);
        });
    });
    if (revision >= 2) scribe.transcribe("Radius", setup.m_radius);
  };
  const struct {
    s32 revision, ringRevision;
    bool loads;
    float radius;
    s32 bounds;
  } cases[] = {{2, 4, true, 6.0f, 1}, {1, 4, true, 10.0f, 1}, {2, 3, true, 6.0f, 0},
               {3, 4, false, 0, 0},  {2, 5, false, 0, 0},     {2, 2, false, 0, 0}};
  for (const auto& c : cases) {
    kVisualSetup saved;
    saved.m_radius = 6.0f;
    saved.m_rings.add(ringOf({"a.nif"}, {{1, 2, 3}}, true));
    kVisualSetup loaded;
    loaded.m_radius = 1.0f;
    const std::string error = rewrite([&](kScribe& s) { writeSetup(s, saved, c.revision, c.ringRevision); },
                                      [&](kScribe& s) { loaded.scribecall_transcribe(s); });
    EXPECT_EQ(error.empty(), c.loads) << c.revision << "/" << c.ringRevision << " " << error;
    if (!c.loads) continue;
    EXPECT_FLOAT_EQ(loaded.m_radius, c.radius) << c.revision;
    ASSERT_EQ(loaded.m_rings.getCount(), 1);
    EXPECT_EQ(loaded.m_rings[0].m_bounds.getCount(), c.bounds);
    EXPECT_EQ(loaded.m_rings[0].m_transforms[0].getTranslate(), kVectorF3(1, 2, 3));
  }

  // Instance markers below 3 add the properties older archives lacked.
  for (const auto& [revision, mask] : {std::pair{1, 0x39801Eu}, {2, 0x20001Eu}, {3, 0x1Eu}, {4, 0u}}) {
    kVisualInstance saved, loaded;
    saved.setPropertyMask(0x1Eu);
    const std::string error = rewrite(
        [&](kScribe& s) {
          saved.kRenderableInstance::scribecall_transcribe(s);
          s.transcribeRevision("kVisualInstance", revision, revision);
        },
        [&](kScribe& s) { loaded.scribecall_transcribe(s); });
    EXPECT_EQ(error.empty(), revision <= 3) << revision;
    if (revision <= 3) {
      EXPECT_EQ(u32(loaded.getPropertyMask()), mask) << revision;
    }
  }

  // An element of revision 3 with a memory group reads like revision 4.
  kVisualElement saved, loaded;
  saved.getSetup().m_radius = 2.5f;
  EXPECT_EQ(rewrite(
                [&](kScribe& s) {
                  saved.kElement::scribecall_transcribe(s);
                  s.transcribeRevision("kVisualElement", 3, 3);
                  s.transcribe("VisualSetup", saved.getSetup());
                  kToken group("Statics");
                  s.transcribe("MemoryGroup", group);
                },
                [&](kScribe& s) { loaded.scribecall_transcribe(s); }),
            "");
  EXPECT_FLOAT_EQ(loaded.getSetup().m_radius, 2.5f);
  EXPECT_TRUE(loaded.isElementLoaded());
}

TEST_F(Visuals, TheComponentRecordAndTheSystem) {
  system_.releaseWorldComponent(nullptr);
  EXPECT_EQ(system_.getName(), kToken("kVisualSystem"));
  EXPECT_EQ(component_->getParentSystem(), &system_);
  for (s32 revision : {2, 3, 4}) {
    kVisualComponent saved, loaded;
    const std::string error = rewrite(
        [&](kScribe& s) {
          saved.kWorldComponent::scribecall_transcribe(s);
          s.transcribeRevision("kVisualComponent", revision, revision);
        },
        [&](kScribe& s) { loaded.scribecall_transcribe(s); });
    EXPECT_EQ(error.empty(), revision == 3) << revision;
  }
}

}  // namespace
