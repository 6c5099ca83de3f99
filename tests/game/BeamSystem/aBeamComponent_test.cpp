#include "game/BeamSystem/aBeamComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/VisualSystem/kGeometryElement.h"
#include "engine/core/VisualSystem/kGeometryInstance.h"
#include "engine/core/VisualSystem/kGeometrySetup.h"
#include "engine/core/VisualSystem/kVisualSystem.h"
#include "engine/core/WorldSystem/kRenderGroup.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/BodySystem/aiBodyComponentOwner.h"
#include "tests/game/ProjectileSystem/ProjectileTestSupport.h"
#include "tests/support/RecordingRenderer.h"

namespace {

// The visual system of these tests, made once (worlds of earlier tests may still hold its
// components as they go).
kVisualSystem& visualSystem() {
  static kVisualSystem* s_system = new (kMemorySystem::getDefaultHeap()) kVisualSystem();
  return *s_system;
}

// What the beam may meet: notes its messages; some shapes are body parts with names.
class Victim : public objtest::TestThing, public kABCCollisionListener, public aiBodyComponentOwner {
 public:
  s32 getThunk(const char* name) const override {
    const std::string n = name != nullptr ? name : "";
    if (n == "kABCCollisionListener") return aInterfaceThunk<kABCCollisionListener>(*this);
    if (n == "aiBodyComponentOwner" && hasBody) return aInterfaceThunk<aiBodyComponentOwner>(*this);
    return objtest::TestThing::getThunk(name);
  }
  void onCollide(kCollisionInstance&, kCollisionInstance&, kABCCollisionListener*, const kContactData&) override {}
  void getBodyPartName(const kCollisionInstance* instance, kToken& name) const override {
    auto found = parts.find(instance);
    if (found != parts.end()) name = kToken(found->second.c_str());
  }
  bool processMessage(const kToken& name, const kMessageVariantArray& args) override {
    std::string text = std::string(name.str()) + "(";
    for (s32 i = 0; i < args.getCount(); ++i) text += (i > 0 ? "," : "") + projtest::argText(args[i]);
    messages.push_back(text + ")");
    return objtest::TestThing::processMessage(name, args);
  }
  std::vector<std::string> messages;
  std::map<const kCollisionInstance*, std::string> parts;
  bool hasBody = true;
};

class VictimArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(VictimArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<Victim>(*this, record, error);
  }
};

class RecordingOwner : public aiBeamComponentOwner {
 public:
  s32 getThunk(const char*) const override { return -1; }
  void targetHit(const kCollisionInstance& instance) override { hits.push_back(&instance); }
  std::vector<const kCollisionInstance*> hits;
};

// The beam's items under the prefix "testBeam", with lines replaced by key (an empty line
// drops the item).
std::string beamDDF(const std::map<std::string, std::string>& changes = {}) {
  std::map<std::string, std::string> items = {
      {"BaseTextureFilename", "string testBeamBaseTextureFilename = \"beam.tga\";"},
      {"GlowTextureFilename", "string testBeamGlowTextureFilename = \"\";"},
      {"Radius", "float testBeamRadius = 12.0;"},
      {"ColourFallback", "vector testBeamColourFallback = (1, 0.5, 0);"},
      {"Width", "float testBeamWidth = 0.25;"},
      {"MaxLength", "float testBeamMaxLength = 10.0;"},
      {"FadeInTime", "float testBeamFadeInTime = 1.0;"},
      {"FadeOutTime", "float testBeamFadeOutTime = 2.0;"},
      {"MaximumAlpha", "float testBeamMaximumAlpha = 0.8;"},
      {"ExpansionSpeed", "float testBeamExpansionSpeed = 0.0;"},
      {"DamageAmount", "float testBeamDamageAmount = 2.5;"},
      {"CollidesWithMask", "string[] testBeamCollidesWithMask = {\"Wall\", \"Avatar\"};"},
      {"NotifyOwnerOnHitObjectMask", "string[] testBeamNotifyOwnerOnHitObjectMask = {\"Avatar\"};"},
      {"DamageType", "string[] testBeamDamageType = {\"Laser\"};"},
      {"ImpactEffectPropName", "string testBeamImpactEffectPropName = \"\";"},
  };
  for (const auto& [key, line] : changes) items[key] = line;
  std::string ddf = "inherits Thing;\n";
  for (const auto& [key, line] : items)
    if (!line.empty()) ddf += line + "\n";
  return ddf;
}

class BeamFixture : public projtest::ProjectileFixture {
 protected:
  void SetUp() override {
    renderer = new rendertest::RecordingRenderer;
    renderer->install();
    ProjectileFixture::SetUp();
    kVisualSystem::set(&visualSystem());
    world.registerWorldableSystem(visualSystem());
    VictimArchetype::getFactory().reg(kToken("VictimArchetype"), &VictimArchetype::instantiate);
    owner.add("Victim", "inherits Thing;\noverride string typeName = \"Victim\";\n"
                        "override string[] objectMask = {\"Avatar\"};\noverride float activationRadius = 1000.0;\n");
    begin({{"victim", objtest::at(0.0f, -6.0f, 0.0f)}}, {"Victim"});
    victim = static_cast<Victim*>(manager.getGameObject(kToken("victim")));
  }
  // The drawn beam goes with the flush that carries out its destruction.
  void release() {
    delete beam;
    beam = nullptr;
    delete foundation;
    foundation = nullptr;
    world.flushSceneDatabase();
  }
  void TearDown() override {
    release();
    ProjectileFixture::TearDown();
    kVisualSystem::set(nullptr);
    kRenderer::destroy();
  }

  // The foundation of the items with the changes; the error text, "" on success.
  std::string found(aBeamComponentFoundation& foundation, const std::map<std::string, std::string>& changes = {}) {
    const std::string kind = "Beam" + std::to_string(++kinds);
    owner.add(kind.c_str(), beamDDF(changes).c_str());
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(kind.c_str()), errors);
    if (record == nullptr) return std::string("no record: ") + errors.str();
    kString error;
    const bool ok = foundation.initialise(*record, kToken("testBeam"), level, error);
    EXPECT_EQ(ok, error.isEmpty()) << error.str();
    return error.str();
  }
  // A beam of the items from the origin along -y, its drawn geometry active.
  aBeamComponent& make(const std::map<std::string, std::string>& changes = {}) {
    release();
    foundation = new (kMemorySystem::getDefaultHeap()) aBeamComponentFoundation();
    EXPECT_EQ(found(*foundation, changes), "");
    beam = new (kMemorySystem::getDefaultHeap()) aBeamComponent();
    kString error;
    EXPECT_TRUE(beam->initialise(beamOwner, nullptr, *foundation, manager, 77, objtest::at(0.0f), error)) << error.str();
    if (beam->getGeometryInstance() != nullptr) beam->getGeometryInstance()->ring(-1, 0);
    world.flushSceneDatabase();
    return *beam;
  }
  kCollisionInstance* wall(float y) {
    kCollisionInstance* box = colltest::placeBox(world.collision(), kVectorF3(0, y - 0.5f, 0), kVectorF3(3, 0.5f, 3),
                                                 projtest::bitOf("Wall"));
    world.flushSceneDatabase();
    return box;
  }
  kCollisionInstance* part(float y, float radius = 0.5f) {
    kCollisionInstance* sphere = colltest::placeSphere(world.collision(), kVectorF3(0, y, 0), radius,
                                                       projtest::bitOf("Avatar"), 0u, victim);
    world.flushSceneDatabase();
    return sphere;
  }

  rendertest::RecordingRenderer* renderer = nullptr;
  aBeamComponentFoundation* foundation = nullptr;
  aBeamComponent* beam = nullptr;
  RecordingOwner beamOwner;
  Victim* victim = nullptr;
  int kinds = 0;
};

TEST_F(BeamFixture, TheFoundationReadsItsItemsAndBuildsTwoCrossedQuads) {
  aBeamComponentFoundation f;
  ASSERT_EQ(found(f), "");
  EXPECT_TRUE(f.fadesIn());
  EXPECT_TRUE(f.fadesOut());
  EXPECT_FALSE(f.expands());
  EXPECT_TRUE(f.damages());
  EXPECT_EQ(f.collidesWithMask.toMask(), projtest::bitOf("Wall") | projtest::bitOf("Avatar"));
  EXPECT_EQ(f.notifyOwnerOnHitObjectMask.toMask(), projtest::bitOf("Avatar"));
  EXPECT_EQ(f.getImpactEffectElement(), nullptr);
  EXPECT_NE(f.getCollisionComponent(), nullptr);
  ASSERT_NE(f.getGeometryElement(), nullptr);
  const kGeometrySetup& setup = f.getGeometryElement()->getSetup();
  ASSERT_EQ(setup.getVertices().getCount(), 8);
  for (s32 i = 0; i < 8; ++i) EXPECT_EQ(setup.getVertices()[i], kVectorF3());
  const u16 indices[4][3] = {{0, 1, 2}, {3, 2, 1}, {4, 5, 6}, {7, 6, 5}};
  ASSERT_EQ(setup.getTriangles().getCount(), 4);
  for (s32 i = 0; i < 4; ++i) {
    EXPECT_EQ(setup.getTriangles()[i].i1, indices[i][0]);
    EXPECT_EQ(setup.getTriangles()[i].i2, indices[i][1]);
    EXPECT_EQ(setup.getTriangles()[i].i3, indices[i][2]);
  }
  ASSERT_GE(setup.getUVSets().getCount(), 1);
  EXPECT_EQ(setup.getUVSets()[0].getCount(), 8);
  EXPECT_FLOAT_EQ(setup.getRadius(), 12.0f);
  EXPECT_EQ(setup.getGeometryFlags() & 0xC1u, 0xC1u);
  EXPECT_EQ(setup.getMaterialValue(eMaterialValueAlphaBlending), 1);
  EXPECT_EQ(setup.getMaterialValue(eMaterialValueAlphaBlendMode), 118);
  EXPECT_EQ(setup.getMaterialValue(eMaterialValueAlpha), 204) << "255 x 0.8, truncated";
  EXPECT_EQ(std::string(setup.getTexturePath(eTextureMapBase).asString('/').str()), "BEAM.TGA");
  for (keMaterialColour c : {eMaterialColourAmbient, eMaterialColourDiffuse, eMaterialColourSpecular})
    EXPECT_EQ(setup.getMaterialColour(c), kColour(0.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(setup.getMaterialColour(eMaterialColourEmissive), kColour(1.0f, 1.0f, 1.0f, 1.0f)) << "textured: white";

  aBeamComponentFoundation plain;
  ASSERT_EQ(found(plain, {{"BaseTextureFilename", "string testBeamBaseTextureFilename = \"\";"}}), "");
  const kGeometrySetup& untextured = plain.getGeometryElement()->getSetup();
  EXPECT_TRUE(untextured.getTexturePath(eTextureMapBase).isEmpty());
  EXPECT_EQ(untextured.getMaterialColour(eMaterialColourEmissive), kColour(1.0f, 0.5f, 0.0f, 1.0f))
      << "untextured: the fallback";
}

TEST_F(BeamFixture, TheFoundationStopsAtTheFirstMissingItemOrFailingElement) {
  const struct {
    const char* key;
    std::string line;
    std::string error;
  } cases[] = {
      {"Radius", "", "Could not get item: testBeamRadius"},
      {"DamageAmount", "int testBeamDamageAmount = 2;", "Could not get item: testBeamDamageAmount"},
      {"DamageType", "", "Could not get item: testBeamDamageType"},
      {"ImpactEffectPropName", "string testBeamImpactEffectPropName = \"spark.xml\";",
       "Failed to load a Beam prop element."},
  };
  for (const auto& c : cases) {
    aBeamComponentFoundation f;
    EXPECT_EQ(found(f, {{c.key, c.line}}), c.error) << c.key;
  }
}

TEST_F(BeamFixture, StartAndStopActOnlyFromTheirStates) {
  struct tCase {
    const char* what;
    std::map<std::string, std::string> changes;
    aBeamComponent::eBeamState from;
    bool start;
    aBeamComponent::eBeamState to;
  };
  const std::map<std::string, std::string> instant = {{"FadeInTime", "float testBeamFadeInTime = 0.0;"},
                                                      {"FadeOutTime", "float testBeamFadeOutTime = 0.0;"}};
  const tCase cases[] = {
      {"start off", {}, aBeamComponent::eOff, true, aBeamComponent::eFadingIn},
      {"start off, no fade", instant, aBeamComponent::eOff, true, aBeamComponent::eOn},
      {"start fading out", {}, aBeamComponent::eFadingOut, true, aBeamComponent::eFadingIn},
      {"start fading in", {}, aBeamComponent::eFadingIn, true, aBeamComponent::eFadingIn},
      {"start on", instant, aBeamComponent::eOn, true, aBeamComponent::eOn},
      {"stop on", {}, aBeamComponent::eOn, false, aBeamComponent::eFadingOut},
      {"stop on, no fade", instant, aBeamComponent::eOn, false, aBeamComponent::eOff},
      {"stop fading in", {}, aBeamComponent::eFadingIn, false, aBeamComponent::eFadingOut},
      {"stop fading out", {}, aBeamComponent::eFadingOut, false, aBeamComponent::eFadingOut},
      {"stop off", {}, aBeamComponent::eOff, false, aBeamComponent::eOff},
  };
  for (const tCase& c : cases) {
    aBeamComponent& b = make(c.changes);
    // Reach the state: on through a start and a full fade, fading out by a stop after that.
    if (c.from != aBeamComponent::eOff) b.startBeam();
    if (c.from == aBeamComponent::eOn || c.from == aBeamComponent::eFadingOut) b.tick(1.5f);
    if (c.from == aBeamComponent::eFadingOut) b.stopBeam();
    ASSERT_EQ(b.getState(), c.from) << c.what;
    if (c.start)
      b.startBeam();
    else
      b.stopBeam();
    EXPECT_EQ(b.getState(), c.to) << c.what;
  }
}

TEST_F(BeamFixture, AlphaFadesInAndOutAndTheMaterialFollows) {
  aBeamComponent& b = make();
  EXPECT_FLOAT_EQ(b.getAlpha(), 0.0f);
  b.startBeam();
  b.tick(0.25f);
  b.tick(0.25f);
  EXPECT_FLOAT_EQ(b.getAlpha(), 0.4f);
  const std::vector<std::string> values = renderer->matching("");
  EXPECT_TRUE(std::any_of(values.begin(), values.end(),
                          [](const std::string& call) { return call.find("setMaterialValue 0 102") != std::string::npos; }))
      << "255 x 0.4 = 102";
  b.tick(0.6f);
  EXPECT_EQ(b.getState(), aBeamComponent::eOn);
  EXPECT_FLOAT_EQ(b.getAlpha(), 0.4f) << "the alpha is left where the last fade step put it";

  // Maximum 1.0, fade-out 2.0: 0.75 after 0.5 s; off and hidden at 2.0 s.
  aBeamComponent& out = make({{"MaximumAlpha", "float testBeamMaximumAlpha = 1.0;"},
                              {"FadeInTime", "float testBeamFadeInTime = 0.0;"}});
  out.startBeam();
  EXPECT_EQ(out.getState(), aBeamComponent::eOn);
  EXPECT_FLOAT_EQ(out.getAlpha(), 1.0f);
  out.stopBeam();
  out.tick(0.5f);
  EXPECT_FLOAT_EQ(out.getAlpha(), 0.75f);
  out.tick(1.5f);
  EXPECT_EQ(out.getState(), aBeamComponent::eOff);
  // A beam that fades out but not in comes back with the alpha its last fade-out step left.
  out.startBeam();
  EXPECT_FLOAT_EQ(out.getAlpha(), 0.75f);
}

TEST_F(BeamFixture, AnExpandingBeamGrowsToItsMaximumAndRestartsWhenItTurnsOn) {
  aBeamComponent& b = make({{"FadeInTime", "float testBeamFadeInTime = 0.0;"},
                            {"ExpansionSpeed", "float testBeamExpansionSpeed = 5.0;"}});
  EXPECT_FLOAT_EQ(b.getLength(), 0.0f);
  b.startBeam();
  const float lengths[] = {5.0f, 10.0f, 10.0f};
  for (float want : lengths) {
    b.tick(1.0f);
    EXPECT_FLOAT_EQ(b.getLength(), want);
  }
  aBeamComponent& fading = make({{"ExpansionSpeed", "float testBeamExpansionSpeed = 5.0;"}});
  fading.startBeam();
  fading.tick(0.5f);
  EXPECT_FLOAT_EQ(fading.getLength(), 2.5f) << "grows while fading in";
  fading.tick(0.6f);
  EXPECT_EQ(fading.getState(), aBeamComponent::eOn);
  EXPECT_FLOAT_EQ(fading.getLength(), 0.0f) << "starts again from 0 when on";
}

TEST_F(BeamFixture, TheRayRunsEveryFiftiethOfASecondAndStopsAtAWall) {
  wall(-4.0f);
  aBeamComponent& b = make({{"FadeInTime", "float testBeamFadeInTime = 0.0;"}});
  b.startBeam();
  b.tick(0.016f);
  EXPECT_NEAR(b.getHitDistance(), 4.0f, 1e-3f);
  EXPECT_EQ(b.getVictimId(), -1);
  // Every tick rewrites the two quads: 8 vertices and 8 UVs, the normals recalculated.
  const std::vector<std::string> calls = renderer->matching("");
  for (const char* call : {"setVertices 8", "setUVCoords 0 8", "unlock 1"})
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                            [&](const std::string& c) { return c.find(call) != std::string::npos; }))
        << call;
  EXPECT_TRUE(beamOwner.hits.empty()) << "walls are not in the notify mask";
  EXPECT_FLOAT_EQ(b.getRayTimer(), 0.05f);
  b.tick(0.03f);
  EXPECT_NEAR(b.getRayTimer(), 0.02f, 1e-6f);
  b.tick(0.03f);
  EXPECT_FLOAT_EQ(b.getRayTimer(), 0.0f) << "never below 0";
  // The next tick casts again.
  b.tick(0.001f);
  EXPECT_FLOAT_EQ(b.getRayTimer(), 0.05f);
}

TEST_F(BeamFixture, AStoppedBeamCastsNothingAndReportsNoHitsUntilItStartsAgain) {
  part(-6.0f);
  const struct {
    const char* what;
    const char* fadeOut;
    aBeamComponent::eBeamState stopped;
  } cases[] = {
      {"fading out", "float testBeamFadeOutTime = 2.0;", aBeamComponent::eFadingOut},
      {"off", "float testBeamFadeOutTime = 0.0;", aBeamComponent::eOff},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    aBeamComponent& b = make({{"FadeInTime", "float testBeamFadeInTime = 0.0;"}, {"FadeOutTime", c.fadeOut}});
    b.startBeam();
    b.tick(0.02f);
    ASSERT_EQ(b.getVictimId(), victim->getID());
    ASSERT_EQ(beamOwner.hits.size(), 1u);
    b.stopBeam();
    ASSERT_EQ(b.getState(), c.stopped);
    EXPECT_EQ(b.getVictimId(), -1) << "a stopped beam has no victim";
    beamOwner.hits.clear();
    victim->messages.clear();
    for (int i = 0; i < 10; ++i) b.tick(0.03f);  // the ray timer runs out several times
    EXPECT_EQ(b.getState(), c.stopped);
    EXPECT_TRUE(beamOwner.hits.empty()) << "the owner hears of nothing";
    EXPECT_EQ(b.getVictimId(), -1);
    EXPECT_TRUE(victim->messages.empty());
    // Started again, it casts on its first tick.
    b.startBeam();
    b.tick(0.001f);
    EXPECT_EQ(b.getVictimId(), victim->getID());
    EXPECT_EQ(beamOwner.hits.size(), 1u);
    beamOwner.hits.clear();
  }
}

TEST_F(BeamFixture, ABodyPartInTheWayIsTheVictimAndIsHitEveryOnTick) {
  kCollisionInstance* head = part(-6.0f);
  victim->parts[head] = "head";
  aBeamComponent& b = make({{"FadeInTime", "float testBeamFadeInTime = 0.0;"}});
  b.startBeam();
  for (int i = 0; i < 3; ++i) b.tick(0.02f);
  EXPECT_EQ(b.getVictimId(), victim->getID());
  EXPECT_EQ(b.getVictimPartName(), kToken("head"));
  EXPECT_NEAR(b.getHitDistance(), 5.5f, 1e-3f);
  ASSERT_FALSE(beamOwner.hits.empty());
  EXPECT_EQ(beamOwner.hits[0], head);
  // One message per on tick, the damage unscaled, the direction the beam's.
  std::vector<std::string> hits;
  for (const std::string& m : victim->messages)
    if (m.rfind("message_hit", 0) == 0) hits.push_back(m);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0], "message_hit(77," + std::to_string(static_cast<s32>(foundation->damageType.toMask())) +
                         ",(0,-1,0),2.5f,'head')");

  // A shape of the object that is no part: an empty name.
  victim->hasBody = false;
  b.tick(0.05f);  // the timer runs out
  b.tick(0.001f);  // and the ray is cast again
  EXPECT_EQ(b.getVictimId(), victim->getID());
  EXPECT_TRUE(b.getVictimPartName().isEmpty());
}

TEST_F(BeamFixture, WithoutDamageNoHitsAreSentButTheOwnerStillHears) {
  part(-6.0f);
  aBeamComponent& b = make({{"FadeInTime", "float testBeamFadeInTime = 0.0;"},
                            {"DamageAmount", "float testBeamDamageAmount = 0.0;"}});
  b.startBeam();
  b.tick(0.02f);
  b.tick(0.02f);
  EXPECT_EQ(b.getVictimId(), victim->getID());
  EXPECT_FALSE(beamOwner.hits.empty());
  for (const std::string& m : victim->messages) EXPECT_NE(m.rfind("message_hit", 0), 0u) << m;
}

TEST_F(BeamFixture, AVictimDestroyedWhileTheBeamIsOnIsDroppedWithoutAMessage) {
  part(-6.0f);
  aBeamComponent& b = make({{"FadeInTime", "float testBeamFadeInTime = 0.0;"}});
  b.startBeam();
  b.tick(0.02f);
  ASSERT_EQ(b.getVictimId(), victim->getID());
  manager.destroyGameObject(*victim);
  update({kVectorF3(0.0f, 0.0f, 0.0f)}, 0.0f);
  ASSERT_EQ(manager.getGameObject(b.getVictimId()), nullptr);
  b.tick(0.02f);  // the ray waits; the on step finds the id gone
  EXPECT_EQ(b.getVictimId(), -1);
  EXPECT_TRUE(b.getVictimPartName().isEmpty());
}

}  // namespace
