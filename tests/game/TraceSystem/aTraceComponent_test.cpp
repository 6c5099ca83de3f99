// Weapon trails: outline encodings and validation of the foundation, the mesh of N rings of
// L vertices and its material bytes, the ring of samples growing and eroding, and the rebuilt
// vertices (oldest ring first, unfilled rings repeating the newest, the owner's motion left
// out) as the recording renderer receives them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/VisualSystem/kGeometryElement.h"
#include "engine/core/VisualSystem/kGeometrySetup.h"
#include "game/TraceSystem/aTraceComponent.h"
#include "tests/game/HeroSystem/GearTestSupport.h"

namespace {

using geartest::gearItems;
using geartest::joinItems;

kQuatF4 aboutZ(float degrees) {
  const float half = degrees * 3.14159265f / 360.0f;
  return kQuatF4(0.0f, 0.0f, std::sin(half), std::cos(half));
}

void expectVector(const kVectorF3& got, const kVectorF3& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

class Trails : public geartest::GearWorld {
 protected:
  // The foundation of the gear items with the given lines replaced (an empty line drops the
  // item); the error text, "" on success.
  std::string load(aTraceComponentFoundation& foundation, const std::map<std::string, std::string>& changes,
                   bool* result = nullptr) {
    std::map<std::string, std::string> items = gearItems();
    for (const auto& [key, line] : changes) {
      if (line.empty())
        items.erase(key);
      else
        items[key] = line;
    }
    const kArchetypeRecord* made = record(("Kind" + std::to_string(++kinds_)).c_str(), joinItems(items));
    if (made == nullptr) return "no record";
    kString error;
    const bool ok = foundation.initialise(*made, *world_, error);
    if (result != nullptr) *result = ok;
    return error.isEmpty() ? "" : error.str();
  }
  int kinds_ = 0;
};

TEST_F(Trails, OutlineEncodingsAcceptedAndRefused) {
  const char* pool = "vector[] traceVertexPool = {(0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1)};";
  const struct {
    const char* codes;
    std::string error;
    std::vector<int> lengths;
  } cases[] = {
      {"2, 0, 1, 3, 1, 2, 3", "", {2, 3}},
      {"0, 1, 2", "invalid outline length traceSizeIndexs[0] 0", {}},
      {"2, 0, 1, -1, 2", "invalid outline length traceSizeIndexs[3] -1", {}},
      {"2, 0, 1, 3, 1, 2", "invalid outline length too long traceSizeIndexs[3] 3", {}},
      {"2147483647, 0", "invalid outline length too long traceSizeIndexs[0] 2147483647", {}},
      {"2, 0, 4", "invalid outline vertex pool index traceSizeIndexs[2] 4", {}},
      {"1, 3, 2, 1, -2", "invalid outline vertex pool index traceSizeIndexs[4] -2", {}},
  };
  for (const auto& c : cases) {
    aTraceComponentFoundation foundation;
    std::map<std::string, std::string> items = gearItems();
    items["traceVertexPool"] = pool;
    items["traceSizeIndexs"] = std::string("int[] traceSizeIndexs = {") + c.codes + "};";
    const kArchetypeRecord* made = record(("Outline" + std::to_string(kinds_++)).c_str(), joinItems(items));
    ASSERT_NE(made, nullptr);
    kString error;
    EXPECT_EQ(foundation.loadOutlines(*made, error), c.error.empty()) << c.codes;
    EXPECT_EQ(std::string(error.str()), c.error) << c.codes;
    if (c.error.empty()) {
      ASSERT_EQ(foundation.outlines.getCount(), static_cast<s32>(c.lengths.size()));
      for (size_t i = 0; i < c.lengths.size(); ++i)
        EXPECT_EQ(foundation.outlines[static_cast<s32>(i)].getCount(), c.lengths[i]);
      // The second outline is pool vertices 1, 2, 3 in that order.
      expectVector(foundation.outlines[1][0], kVectorF3(1, 0, 0), "first");
      expectVector(foundation.outlines[1][2], kVectorF3(0, 0, 1), "last");
    }
  }
}

// Validation: the first array of the wrong size in order, then the ring count and the vertex
// budget of each trace (16-bit indices).
TEST_F(Trails, ValidationMessagesInOrder) {
  const struct {
    const char* what;
    std::map<std::string, std::string> changes;
    std::string error;
    bool ok;
  } cases[] = {
      {"all present", {}, "", true},
      {"no traces", {{"traceNames", "string[] traceNames = {};"}}, "", false},
      {"bones", {{"traceBoneNames", "string[] traceBoneNames = {\"a\", \"b\"};"},
                 {"traceSegmentLengths", "int[] traceSegmentLengths = {};"}}, "bone name array bad size", false},
      {"segments", {{"traceSegmentLengths", "int[] traceSegmentLengths = {};"},
                    {"traceAlphas", "float[] traceAlphas = {};"}}, "trace segment count array bad size", false},
      {"outlines", {{"traceSizeIndexs", "int[] traceSizeIndexs = {1, 0, 1, 1};"}}, "trace outline array bad size", false},
      {"textures", {{"traceTextureNames", "string[] traceTextureNames = {};"}}, "trace texture name array bad size", false},
      {"glows", {{"traceGlowTextureNames", "string[] traceGlowTextureNames = {\"a\", \"b\"};"}},
       "trace glow texture name array bad size", false},
      {"alphas", {{"traceAlphas", "float[] traceAlphas = {};"}}, "alpha colour array bad size", false},
      {"emittances", {{"traceEmittances", "vector[] traceEmittances = {};"}}, "emittance colour array bad size", false},
      {"no rings", {{"traceSegmentLengths", "int[] traceSegmentLengths = {0};"}}, "trace Blade segment count 0 is below 1",
       false},
      {"negative rings", {{"traceSegmentLengths", "int[] traceSegmentLengths = {-3};"}},
       "trace Blade segment count -3 is below 1", false},
      {"65536 vertices", {{"traceSegmentLengths", "int[] traceSegmentLengths = {32768};"}}, "", true},
      {"65538 vertices", {{"traceSegmentLengths", "int[] traceSegmentLengths = {32769};"}},
       "trace Blade has 65538 vertices, more than 65536", false},
      {"overflowing product", {{"traceSegmentLengths", "int[] traceSegmentLengths = {2147483647};"}},
       "trace Blade has 4294967294 vertices, more than 65536", false},
      {"missing radius", {{"traceRadius", ""}}, "Could not get item: traceRadius", false},
      {"mistyped blend", {{"traceBlendModeDst", "float traceBlendModeDst = 1.0;"}}, "Could not get item: traceBlendModeDst",
       false},
  };
  for (const auto& c : cases) {
    aTraceComponentFoundation foundation;
    bool ok = !c.ok;
    EXPECT_EQ(load(foundation, c.changes, &ok), c.error) << c.what;
    EXPECT_EQ(ok, c.ok) << c.what;
  }
  aTraceComponentFoundation foundation;
  ASSERT_EQ(load(foundation, {}), "");
  EXPECT_FLOAT_EQ(foundation.radius, 20.0f);
  EXPECT_EQ(foundation.srcBlendMode, 6);
  EXPECT_EQ(foundation.dstBlendMode, 112);
  EXPECT_FLOAT_EQ(foundation.emittances[0].getGreenF(), 0.5f);
  EXPECT_FLOAT_EQ(foundation.emittances[0].getAlphaF(), 1.0f);
  EXPECT_EQ(foundation.getTraceBoneName(0), kToken("grip"));
  EXPECT_TRUE(foundation.getTraceBoneName(1).isEmpty());
  EXPECT_TRUE(foundation.getTraceBoneName(-1).isEmpty());
}

// Texture coordinates run 0.01 to 0.99 across the outline and from 0.99 at the oldest ring to
// 0.01 at the newest; each outline edge and ring pair gives two triangles.
TEST(aTraceComponentData, RingMeshForSmallCounts) {
  kGeometrySetup setup;
  aTraceComponentData::describeRings(3, 2, setup);
  ASSERT_EQ(setup.getVertices().getCount(), 6u);
  ASSERT_EQ(setup.getUVSets().getCount(), 1);
  const float u[] = {0.01f, 0.99f};
  const float v[] = {0.99f, 0.5f, 0.01f};
  for (u32 i = 0; i < 3; ++i)
    for (u32 j = 0; j < 2; ++j) {
      EXPECT_FLOAT_EQ(setup.getUVSets()[0][i * 2 + j].u, u[j]) << i << "," << j;
      EXPECT_FLOAT_EQ(setup.getUVSets()[0][i * 2 + j].v, v[i]) << i << "," << j;
    }
  const kTriangleI3 expected[] = {{0, 1, 2}, {3, 2, 1}, {2, 3, 4}, {5, 4, 3}};
  ASSERT_EQ(setup.getTriangles().getCount(), 4u);
  for (u32 t = 0; t < 4; ++t) EXPECT_EQ(setup.getTriangles()[t], expected[t]) << t;
  kString why;
  EXPECT_TRUE(setup.validate(why)) << why.str();

  // One vertex per ring or one ring: coordinates 0 and no triangles.
  const struct {
    s32 n, l;
    u32 triangles;
  } small[] = {{1, 3, 0}, {4, 1, 0}, {2, 3, 4}};
  for (const auto& c : small) {
    kGeometrySetup s;
    aTraceComponentData::describeRings(c.n, c.l, s);
    EXPECT_EQ(s.getTriangles().getCount(), c.triangles) << c.n << "x" << c.l;
    if (c.n == 1) {
      EXPECT_FLOAT_EQ(s.getUVSets()[0][0].v, 0.0f);
    }
    if (c.l == 1) {
      EXPECT_FLOAT_EQ(s.getUVSets()[0][0].u, 0.0f);
    }
  }
}

// The trace's geometry: dynamic, double-sided, no depth writes, the emissive colour, and the
// alpha and blend bytes.
TEST_F(Trails, MaterialBytesAndFlags) {
  const struct {
    float alpha;
    s32 src, dst;
    u8 alphaByte, blendByte;
  } cases[] = {{0.5f, 6, 0x70, 127, 0x76}, {1.0f, 1, 0x20, 255, 0x21}, {2.0f, 0x106, 0x70, 254, 0x76},
               {0.0f, 0, 0, 0, 0}};
  for (const auto& c : cases) {
    aTraceComponentData trace;
    ASSERT_TRUE(trace.initialise(*world_, kToken("Blade"), kTransform(), 3, 2, c.alpha, kColour(1, 0.5f, 0, 1),
                                 kTokenPath(), kTokenPath(), 7.0f, c.src, c.dst));
    const kGeometrySetup& setup = static_cast<kGeometryElement*>(trace.getElement())->getSetup();
    EXPECT_EQ(setup.getMaterialValue(eMaterialValueAlpha), c.alphaByte) << c.alpha;
    EXPECT_EQ(setup.getMaterialValue(eMaterialValueAlphaBlending), 1);
    EXPECT_EQ(setup.getMaterialValue(eMaterialValueAlphaBlendMode), c.blendByte) << c.src;
    const u32 flags = u32(setup.getGeometryFlags());
    EXPECT_EQ(flags & (kGeometryDesc::eGeometryDynamic | kGeometryDesc::eGeometryDrawCCW | kGeometryDesc::eGeometryDrawCW |
                       kGeometryDesc::eGeometryDepthWrite),
              u32(kGeometryDesc::eGeometryDynamic | kGeometryDesc::eGeometryDrawCCW | kGeometryDesc::eGeometryDrawCW));
    EXPECT_FLOAT_EQ(setup.getMaterialColour(eMaterialColourEmissive).getGreenF(), 0.5f);
    EXPECT_FLOAT_EQ(setup.getRadius(), 7.0f);
    EXPECT_EQ(setup.getVertices().getCount(), 6u);
  }
  // Counts that cannot make a trail make none (the foundation refuses them first).
  for (s32 n : {0, -1, 65537}) {
    aTraceComponentData trace;
    EXPECT_FALSE(trace.initialise(*world_, kToken("Blade"), kTransform(), n, 1, 1.0f, kColour(), kTokenPath(), kTokenPath(),
                                  7.0f, 6, 0x70))
        << n;
    EXPECT_EQ(trace.getInstance(), nullptr);
  }
}

// Samples go into a fixed ring; erosion drops the oldest; the rebuilt rings run oldest to
// newest and rings past the filled ones repeat the newest.
TEST_F(Trails, RingOrderUnderErosion) {
  aTraceComponentData trace;
  ASSERT_TRUE(trace.initialise(*world_, kToken("Blade"), kTransform(), 4, 2, 1.0f, kColour(), kTokenPath(), kTokenPath(),
                               7.0f, 6, 0x70));
  ktArray<kVectorF3> outline;
  outline.add(kVectorF3(1, 0, 0));
  outline.add(kVectorF3(2, 0, 0));
  // Inactive traces take no samples.
  trace.addTraceTransform(kTransform(kVectorF3(), aboutZ(10), 1.0f));
  EXPECT_EQ(trace.getFilled(), 0);
  trace.setTraceActive(true);
  ktBuffer<kVectorF3, 16> vertices;
  // The sample at degree d turns the outline by d about Z.
  auto angleOfRing = [&](u32 ring) {
    const kVectorF3& p = vertices[ring * 2];
    return std::atan2(p.y, p.x) * 180.0f / 3.14159265f;
  };
  const struct {
    const char* step;
    float add;  // degrees of the next sample, or -1 to erode
    s32 filled, head;
    std::vector<float> rings;  // ring angles after the step; empty when nothing is built
  } steps[] = {
      {"first sample", 10, 1, 1, {}},
      {"second sample", 20, 2, 2, {10, 20, 20, 20}},
      {"third", 30, 3, 3, {10, 20, 30, 30}},
      {"fourth fills the ring", 40, 4, 0, {10, 20, 30, 40}},
      {"fifth overwrites the oldest", 50, 4, 1, {20, 30, 40, 50}},
      {"erode", -1, 3, 1, {30, 40, 50, 50}},
      {"erode again", -1, 2, 1, {40, 50, 50, 50}},
      {"erode to one", -1, 1, 1, {}},
      {"erode to none", -1, 0, 1, {}},
      {"erode past none", -1, 0, 1, {}},
  };
  for (const auto& s : steps) {
    if (s.add >= 0.0f)
      trace.addTraceTransform(kTransform(kVectorF3(5, 5, 5), aboutZ(s.add), 1.0f));
    else
      trace.erodeTraceTransform();
    EXPECT_EQ(trace.getFilled(), s.filled) << s.step;
    EXPECT_EQ(trace.getHead(), s.head) << s.step;
    const bool built = trace.buildVertices(outline, kTransform(), vertices);
    EXPECT_EQ(built, !s.rings.empty()) << s.step;
    if (!built) continue;
    ASSERT_EQ(vertices.getCount(), 8u);
    for (u32 r = 0; r < 4; ++r) EXPECT_NEAR(angleOfRing(r), s.rings[r], 1e-2f) << s.step << " ring " << r;
  }
}

// With the head at 0 and the ring full, ring i is slot i.
TEST_F(Trails, FullRingFromHeadZero) {
  aTraceComponentData trace;
  ASSERT_TRUE(trace.initialise(*world_, kToken("Blade"), kTransform(), 3, 1, 1.0f, kColour(), kTokenPath(), kTokenPath(),
                               7.0f, 6, 0x70));
  trace.setTraceActive(true);
  for (float d : {15.0f, 25.0f, 35.0f}) trace.addTraceTransform(kTransform(kVectorF3(), aboutZ(d), 1.0f));
  ASSERT_EQ(trace.getHead(), 0);
  ktArray<kVectorF3> outline;
  outline.add(kVectorF3(1, 0, 0));
  ktBuffer<kVectorF3, 16> vertices;
  ASSERT_TRUE(trace.buildVertices(outline, kTransform(), vertices));
  for (u32 i = 0; i < 3; ++i)
    expectVector(vertices[i], trace.getSample(static_cast<s32>(i)).getRotate().rotated(kVectorF3(1, 0, 0)),
                 "ring " + std::to_string(i));
}

// The trail records how the bone turned relative to the owner: the owner's position never
// enters, its rotation is taken out, and scales multiply (a zero owner scale counts as one).
TEST_F(Trails, MovingOwnerDoesNotSmear) {
  aTraceComponentData trace;
  ASSERT_TRUE(trace.initialise(*world_, kToken("Blade"), kTransform(), 2, 1, 1.0f, kColour(), kTokenPath(), kTokenPath(),
                               7.0f, 6, 0x70));
  trace.setTraceActive(true);
  // The bone follows an owner that runs along X and has turned 90 degrees; the bone itself
  // holds still relative to the owner.
  const kQuatF4 turned = aboutZ(90);
  trace.addTraceTransform(kTransform(kVectorF3(0, 0, 1), turned, 2.0f));
  trace.addTraceTransform(kTransform(kVectorF3(50, 0, 1), turned, 2.0f));
  ktArray<kVectorF3> outline;
  outline.add(kVectorF3(1, 0, 0));
  ktBuffer<kVectorF3, 16> vertices;
  const struct {
    const char* owner;
    kTransform transform;
    kVectorF3 ring;
  } cases[] = {
      {"turned with the bone", kTransform(kVectorF3(50, 0, 0), turned, 1.0f), kVectorF3(2, 0, 0)},
      {"far away", kTransform(kVectorF3(-400, 9, 3), turned, 1.0f), kVectorF3(2, 0, 0)},
      {"not turned", kTransform(kVectorF3(50, 0, 0), kQuatF4(), 1.0f), kVectorF3(0, 2, 0)},
      {"scaled by two", kTransform(kVectorF3(50, 0, 0), turned, 2.0f), kVectorF3(1, 0, 0)},
      {"scale zero", kTransform(kVectorF3(50, 0, 0), turned, 0.0f), kVectorF3(2, 0, 0)},
  };
  for (const auto& c : cases) {
    const kTransform inverse = aTraceComponent::inverseOwnerTransform(c.transform);
    EXPECT_TRUE(std::isfinite(inverse.getTranslate().x)) << c.owner;
    ASSERT_TRUE(trace.buildVertices(outline, inverse, vertices)) << c.owner;
    expectVector(vertices[0], c.ring, std::string(c.owner) + " oldest");
    expectVector(vertices[1], c.ring, std::string(c.owner) + " newest");
  }
}

// The component: selection by name, enabling, and what each frame's update submits.
TEST_F(Trails, SelectionEnablingAndRebuilds) {
  aTraceComponentFoundation foundation;
  ASSERT_EQ(load(foundation, {{"traceNames", "string[] traceNames = {\"Blade\", \"Tip\"};"},
                              {"traceBoneNames", "string[] traceBoneNames = {\"grip\", \"ProjNode\"};"},
                              {"traceSizeIndexs", "int[] traceSizeIndexs = {2, 0, 1, 1, 1};"},
                              {"traceTextureNames", "string[] traceTextureNames = {\"\", \"\"};"},
                              {"traceGlowTextureNames", "string[] traceGlowTextureNames = {\"\", \"\"};"},
                              {"traceSegmentLengths", "int[] traceSegmentLengths = {4, 3};"},
                              {"traceAlphas", "float[] traceAlphas = {0.5, 1.0};"},
                              {"traceEmittances", "vector[] traceEmittances = {(1, 1, 1), (0, 0, 1)};"}}),
            "");
  aTraceComponent traces;
  ASSERT_TRUE(traces.initialise(objtest::at(3.0f), foundation, level));
  ASSERT_EQ(traces.traceCountGet(), 2);
  EXPECT_EQ(traces.getTrace(1)->getSegmentCount(), 3);
  EXPECT_EQ(traces.getTrace(2), nullptr);

  EXPECT_FALSE(traces.getTraceActive(0));  // disabled at construction
  traces.setCurrentTrace(kToken("Tip"));
  EXPECT_FALSE(traces.getTraceActive(1));
  traces.setEnabled(true);
  EXPECT_FALSE(traces.getTraceActive(0));
  EXPECT_TRUE(traces.getTraceActive(1));
  traces.setEnabled(false);
  EXPECT_FALSE(traces.getTraceActive(1));
  EXPECT_TRUE(traces.getTrace(1)->getTraceActive());  // the selection stays
  traces.setEnabled(true);
  traces.setCurrentTrace(kToken("Nothing"));
  EXPECT_FALSE(traces.getTraceActive(0));
  EXPECT_FALSE(traces.getTraceActive(1));
  EXPECT_FALSE(traces.getTraceActive(5));

  // Both trails start hidden; a rebuild reaches the renderer only once a trace has two samples.
  kGeometryInstance* blade = traces.getTrace(0)->getInstance();
  ASSERT_NE(blade, nullptr);
  ASSERT_TRUE(activate(*blade));
  ASSERT_TRUE(activate(*traces.getTrace(1)->getInstance()));
  EXPECT_FALSE(visible(*blade));
  traces.setCurrentTrace(kToken("Blade"));
  const std::string data = dynamic_cast<rendertest::tRecorded*>(blade->getModelData().getObject())->name();
  const int frames = 4;
  int shownFrames = 0;
  for (int f = 0; f < frames; ++f) {
    renderer_->clear();
    traces.addTraceTransform(0, kTransform(kVectorF3(), aboutZ(10.0f * f), 1.0f));
    traces.addTraceTransform(3, kTransform());  // out of range: ignored
    traces.update(objtest::at(3.0f + f), foundation);
    world_->flushSceneDatabase();
    const int rebuilt = renderer_->count(data + ".setVertices 8");
    EXPECT_EQ(rebuilt, f == 0 ? 0 : 1) << f;
    shownFrames += visible(*blade) ? 1 : 0;
    EXPECT_EQ(visible(*blade), f > 0) << f;
    EXPECT_FLOAT_EQ(blade->getTransform().getTranslate().x, 3.0f + f) << f;
  }
  EXPECT_EQ(shownFrames, frames - 1);
  // Selecting the other trace erodes this one a sample a frame; it hides below two.
  traces.setCurrentTrace(kToken("Tip"));
  const bool shownAfter[] = {true, true, false};
  for (int f = 0; f < 3; ++f) {
    traces.erodeTraceTransform(0);
    traces.update(objtest::at(3.0f), foundation);
    world_->flushSceneDatabase();
    EXPECT_EQ(visible(*blade), shownAfter[f]) << f;
  }
  EXPECT_EQ(traces.getTrace(0)->getFilled(), 1);
}

// One ring never shows; no traces or no world fail the component.
TEST_F(Trails, SingleRingAndRefusedComponents) {
  aTraceComponentData single;
  ASSERT_TRUE(single.initialise(*world_, kToken("One"), kTransform(), 1, 2, 1.0f, kColour(), kTokenPath(), kTokenPath(),
                                7.0f, 6, 0x70));
  single.setTraceActive(true);
  ktArray<kVectorF3> outline;
  outline.add(kVectorF3(1, 0, 0));
  outline.add(kVectorF3(2, 0, 0));
  ktBuffer<kVectorF3, 16> vertices;
  for (int f = 0; f < 3; ++f) {
    single.addTraceTransform(kTransform());
    EXPECT_EQ(single.getFilled(), 1);
    EXPECT_FALSE(single.buildVertices(outline, kTransform(), vertices));
  }

  aTraceComponentFoundation empty;
  aTraceComponent none;
  EXPECT_FALSE(none.initialise(kTransform(), empty, level));
  EXPECT_EQ(none.traceCountGet(), 0);

  aTraceComponentFoundation foundation;
  ASSERT_EQ(load(foundation, {}), "");
  objtest::TestLevel worldless;
  aTraceComponent noWorld;
  EXPECT_FALSE(noWorld.initialise(kTransform(), foundation, worldless));
  // A foundation whose arrays disagree (validation skipped) is refused, not read past.
  foundation.alphas.clear();
  aTraceComponent shortArrays;
  EXPECT_FALSE(shortArrays.initialise(kTransform(), foundation, level));
}

}  // namespace
